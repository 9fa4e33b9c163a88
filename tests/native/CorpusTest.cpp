// Every image of the public corpora gives the manifest's width and height
// through the probe; ORIENTED.tsv's rows, for photos that Exif turns a
// quarter, and tests/corpus-changes.tsv's, for files a browser draws at
// another size or not at all, take the place of the manifest's figures.
#include "tag/ImageProbe.h"
#include "tests/CorpusChanges.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each name is a folder under the corpus directory and also the first half of the key that the
// ORIENTED.tsv and corpus-changes.tsv rows are looked up by.
const char* const corpusSets[] = {"pngsuite", "image-size", "gif-suite", "libjpeg-turbo"};

// An empty field between two tabs is kept, but one after the last tab is lost: "a\t\tb" gives
// three fields and "a\t" gives one. The callers therefore check the number of fields before they
// index a row.
std::vector<std::string> TabFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

// The rows of a tab-separated file after its column names; false when the
// file cannot be read.
bool ReadRows(const std::string& path, std::vector<std::vector<std::string>>& rows)
{
    std::ifstream in(path);
    std::string line;
    // The column names are read and dropped here. A file with that line alone succeeds and adds no
    // rows; a file without any line fails.
    if (!in || !std::getline(in, line))
        return false;
    while (std::getline(in, line))
        if (!line.empty())
            rows.push_back(TabFields(line));
    return true;
}

// Set and file name lead to the width and height after the turn.
typedef std::map<std::pair<std::string, std::string>, std::pair<long, long>> OrientedSizes;

TEST(Corpus, EveryImageGivesTheManifestFigures)
{
    const std::string corpus = PINDLE_CORPUS_DIR;
    std::vector<std::vector<std::string>> orientedRows;
    ASSERT_TRUE(ReadRows(corpus + "/ORIENTED.tsv", orientedRows)) << "ORIENTED.tsv missing under " << corpus;
    OrientedSizes oriented;
    for (const std::vector<std::string>& row : orientedRows) {
        ASSERT_EQ(row.size(), 4u) << "ORIENTED.tsv row of " << row.size() << " fields";
        // A repeated key overwrites the earlier row, so the final count is compared with the
        // number of distinct keys.
        oriented[{row[0], row[1]}] = {std::stol(row[2]), std::stol(row[3])};
    }

    std::ifstream changesFile(PINDLE_CORPUS_CHANGES);
    std::stringstream changesText;
    changesText << changesFile.rdbuf();
    CorpusChanges changes;
    ASSERT_TRUE(changesFile && ParseCorpusChanges(changesText.str(), changes)) << PINDLE_CORPUS_CHANGES;

    // These count the replacement rows that were met, so that a row with a misspelt set or file
    // name cannot go unnoticed.
    size_t orientedUsed = 0, changesUsed = 0;
    for (const char* set : corpusSets) {
        std::string folder = corpus + "/" + set;
        std::vector<std::vector<std::string>> rows;
        // A set that cannot be read is reported without ending the test, so the remaining sets
        // still run.
        EXPECT_TRUE(ReadRows(folder + "/MANIFEST.tsv", rows)) << "corpus set " << set << ": no MANIFEST.tsv";
        EXPECT_FALSE(rows.empty()) << "corpus set " << set << ": empty manifest";
        // A manifest cut short would leave images of its folder unrun.
        std::set<std::string> listed;
        for (const std::vector<std::string>& row : rows)
            listed.insert(row.empty() ? "" : row[0]);
        // With an error code, a folder that cannot be opened gives an empty loop in place of an
        // exception; the check after the loop reports it.
        std::error_code error;
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error)) {
            std::string extension = entry.path().extension().string();
            // The comparison is case-sensitive, and files with other extensions may lie in the
            // folder unlisted.
            if (extension == ".png" || extension == ".gif" || extension == ".jpg")
                EXPECT_EQ(listed.count(entry.path().filename().string()), 1u)
                    << "corpus set " << set << ": " << entry.path().filename().string() << " not in its manifest";
        }
        EXPECT_FALSE(error) << "corpus set " << set << ": folder not read: " << error.message();
        for (const std::vector<std::string>& row : rows) {
            ASSERT_GE(row.size(), 4u) << set << ": short manifest row";
            const std::string& file = row[0];
            long width = std::stol(row[1]), height = std::stol(row[2]), size = std::stol(row[3]);
            OrientedSizes::const_iterator turned = oriented.find({set, file});
            if (turned != oriented.end()) {
                width = turned->second.first;
                height = turned->second.second;
                ++orientedUsed;
            }
            // This lookup comes second, so a corpus-changes.tsv row wins over an ORIENTED.tsv row
            // for the same file.
            CorpusChanges::const_iterator changed = changes.find({set, file});
            if (changed != changes.end()) {
                width = std::stol(changed->second.width);
                height = std::stol(changed->second.height);
                ++changesUsed;
            }
            std::ifstream in(folder + "/" + file, std::ios::binary);
            EXPECT_TRUE(in) << set << "/" << file << " listed but missing";
            // The replacement rows were counted before this point, so a missing image is reported
            // once, as missing, and not again as an unused row.
            if (!in)
                continue;
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            MemoryBytes memory = {bytes.data(), bytes.size()};
            ImageSize probed = ProbeImageSize(MemoryByteSource(memory), bytes.size());
            // The byte count is compared too, so a truncated or exchanged image shows up as such
            // beside any wrong size.
            EXPECT_EQ(long(bytes.size()), size) << set << "/" << file;
            EXPECT_EQ(probed.width, width) << set << "/" << file;
            EXPECT_EQ(probed.height, height) << set << "/" << file;
        }
    }
    EXPECT_EQ(orientedUsed, oriented.size()) << "an ORIENTED.tsv row names no manifest row";
    EXPECT_EQ(changesUsed, changes.size()) << "a corpus-changes.tsv row names no manifest row";
}

}  // namespace
