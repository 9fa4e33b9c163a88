// Every image of the public corpora and of the generated hostile set, through
// the real Pindle.exe: it ends, exits with 0 and copies the expected line.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

struct ManifestRow {
    std::string file, width, height, size;
};

std::vector<ManifestRow> ReadManifest(const std::string& folder)
{
    std::vector<ManifestRow> rows;
    std::istringstream lines(ReadBytes(folder + "\\MANIFEST.tsv"));
    std::string line;
    std::getline(lines, line);  // column names
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        ManifestRow row;
        std::getline(fields, row.file, '\t');
        std::getline(fields, row.width, '\t');
        std::getline(fields, row.height, '\t');
        std::getline(fields, row.size, '\t');
        if (!row.file.empty())
            rows.push_back(row);
    }
    return rows;
}

// Runs every file of the folder's manifest through one copy of Pindle.exe
// whose template prints the name, width, height and size.
int RunManifest(const std::string& folder)
{
    TempFolder program;
    std::string settings = "%n|%w|%h|%s";
    settings.resize(1025, '\0');
    WriteBytes(program.Path("Quill.dat"), settings);
    std::vector<ManifestRow> rows = ReadManifest(folder);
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
    int files = 0;
    for (const char* folder : {"pngsuite", "gif-suite", "image-size", "libjpeg-turbo"})
        files += RunManifest(corpus + "\\" + folder);
    EXPECT_GT(files, 250);
}

TEST(HostileFiles, EveryOneEndsWithTheExpectedLine)
{
    std::string hostile = FolderFromEnvironment("PINDLE_HOSTILE_DIR");
    ASSERT_FALSE(hostile.empty()) << "PINDLE_HOSTILE_DIR names the generated set";
    EXPECT_GT(RunManifest(hostile), 100);
}

}  // namespace
