// Every image of the public corpora and of the generated hostile set, through
// the real Pindle.exe: it ends, exits with 0 and copies the expected line.
// ORIENTED.tsv's rows, for photos that Exif turns a quarter, and
// tests/corpus-changes.tsv's, for files a browser draws at another size or
// not at all, take the place of the manifest's width and height.
#include "TestSupport.h"
#include "tests/CorpusChanges.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

namespace {

struct ManifestRow {
    std::string file, width, height, size;
};

// The rows of a tab-separated text after its column names.
std::vector<std::vector<std::string>> TabRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // column names
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '\t');)
            fields.push_back(field);
        if (!fields.empty() && !fields[0].empty())
            rows.push_back(fields);
    }
    return rows;
}

std::vector<ManifestRow> ReadManifest(const std::string& folder)
{
    std::vector<ManifestRow> rows;
    for (std::vector<std::string>& fields : TabRows(ReadBytes(folder + "\\MANIFEST.tsv"))) {
        fields.resize(4);
        rows.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return rows;
}

// Runs each row's file in folder through one copy of Pindle.exe
// whose template prints the name, width, height and size.
int RunRows(const std::string& folder, const std::vector<ManifestRow>& rows)
{
    TempFolder program;
    std::string settings = "%n|%w|%h|%s";
    settings.resize(1025, '\0');
    WriteBytes(program.Path("Quill.dat"), settings);
    for (const ManifestRow& row : rows) {
        SetClipboardText("unchanged");
        PindleRun run = RunPindle(program.path, "\"" + folder + "\\" + row.file + "\"");
        EXPECT_TRUE(run.finished) << row.file;
        EXPECT_EQ(run.exitCode, 0u) << row.file;
        EXPECT_TRUE(run.boxes.empty()) << row.file;
        EXPECT_EQ(ClipboardText(), row.file + "|" + row.width + "|" + row.height + "|" + row.size) << folder;
    }
    return int(rows.size());
}

std::string FolderFromEnvironment(const char* variable)
{
    const char* folder = std::getenv(variable);
    return folder != NULL ? folder : "";
}

TEST(Corpora, EveryImageGivesTheManifestLine)
{
    std::string corpus = FolderFromEnvironment("PINDLE_CORPUS_DIR");
    ASSERT_FALSE(corpus.empty()) << "PINDLE_CORPUS_DIR names the corpora";
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> oriented;
    std::vector<std::vector<std::string>> orientedRows = TabRows(ReadBytes(corpus + "\\ORIENTED.tsv"));
    ASSERT_FALSE(orientedRows.empty()) << "no rows in " << corpus << "\\ORIENTED.tsv";
    for (const std::vector<std::string>& row : orientedRows) {
        ASSERT_EQ(row.size(), 4u) << "ORIENTED.tsv row for " << row[0];
        oriented[{row[0], row[1]}] = {row[2], row[3]};
    }
    std::string changesPath = FolderFromEnvironment("PINDLE_CORPUS_CHANGES");
    CorpusChanges changes;
    ASSERT_TRUE(ParseCorpusChanges(ReadBytes(changesPath), changes)) << "PINDLE_CORPUS_CHANGES: " << changesPath;
    size_t orientedUsed = 0, changesUsed = 0;
    for (const char* set : {"pngsuite", "gif-suite", "image-size", "libjpeg-turbo"}) {
        std::string folder = corpus + "\\" + set;
        std::vector<ManifestRow> rows = ReadManifest(folder);
        EXPECT_FALSE(rows.empty()) << "corpus set " << set << ": MANIFEST.tsv missing or empty";
        for (ManifestRow& row : rows) {
            auto turned = oriented.find({set, row.file});
            if (turned != oriented.end()) {
                row.width = turned->second.first;
                row.height = turned->second.second;
                ++orientedUsed;
            }
            auto changed = changes.find({set, row.file});
            if (changed != changes.end()) {
                row.width = changed->second.width;
                row.height = changed->second.height;
                ++changesUsed;
            }
        }
        RunRows(folder, rows);
    }
    EXPECT_EQ(orientedUsed, oriented.size()) << "an ORIENTED.tsv row names no manifest row";
    EXPECT_EQ(changesUsed, changes.size()) << "a corpus-changes.tsv row names no manifest row";
}

TEST(HostileFiles, EveryOneEndsWithTheExpectedLine)
{
    std::string hostile = FolderFromEnvironment("PINDLE_HOSTILE_DIR");
    ASSERT_FALSE(hostile.empty()) << "PINDLE_HOSTILE_DIR names the generated set";
    EXPECT_GT(RunRows(hostile, ReadManifest(hostile)), 100);
}

}  // namespace
