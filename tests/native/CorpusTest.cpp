// Every image of the public corpora gives the manifest's width and height
// through the probe.
#include "tag/ImageProbe.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ManifestRow {
    std::string folder, file;
    long width, height, size;
};

std::vector<ManifestRow> ReadManifests()
{
    std::vector<ManifestRow> rows;
    DIR* corpus = opendir(PINDLE_CORPUS_DIR);
    if (corpus == nullptr)
        return rows;
    while (dirent* entry = readdir(corpus)) {
        std::string folder = std::string(PINDLE_CORPUS_DIR) + "/" + entry->d_name;
        std::ifstream manifest(folder + "/MANIFEST.tsv");
        std::string line;
        std::getline(manifest, line);  // column names
        while (std::getline(manifest, line)) {
            std::istringstream fields(line);
            ManifestRow row{folder};
            std::string width, height, size;
            std::getline(fields, row.file, '\t');
            std::getline(fields, width, '\t');
            std::getline(fields, height, '\t');
            std::getline(fields, size, '\t');
            row.width = std::stol(width);
            row.height = std::stol(height);
            row.size = std::stol(size);
            rows.push_back(row);
        }
    }
    closedir(corpus);
    return rows;
}

TEST(Corpus, EveryImageGivesTheManifestFigures)
{
    std::vector<ManifestRow> rows = ReadManifests();
    ASSERT_GT(rows.size(), 250u) << "corpus manifests not found under " << PINDLE_CORPUS_DIR;
    for (const ManifestRow& row : rows) {
        std::ifstream in(row.folder + "/" + row.file, std::ios::binary);
        ASSERT_TRUE(in) << row.file;
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        MemoryBytes memory = {bytes.data(), bytes.size()};
        ImageSize size = ProbeImageSize(MemoryByteSource(memory), bytes.size());
        EXPECT_EQ(long(bytes.size()), row.size) << row.file;
        EXPECT_EQ(size.width, row.width) << row.folder << "/" << row.file;
        EXPECT_EQ(size.height, row.height) << row.folder << "/" << row.file;
    }
}

}  // namespace
