// The checks behind the format tables (FormatCases.h): each read inside the
// file, the size as the table gives it.
#include "FormatCases.h"

#include <cstdlib>
#include <fstream>

namespace {

// With PINDLE_WRITE_FORMAT_CASES=folder, each table case also leaves its file
// there and a line in index.tsv (file, width, height, case), so the browser
// check can hold the tables against Chromium.
void WriteCaseFile(const std::string& name, const Bytes& bytes, int32_t width, int32_t height)
{
    const char* folder = std::getenv("PINDLE_WRITE_FORMAT_CASES");
    if (!folder)
        return;
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    std::string file = std::string(test.test_suite_name()).substr(0, std::string(test.test_suite_name()).find('/')) +
                       "-" + std::string(test.name()).substr(std::string(test.name()).rfind('/') + 1) + ".img";
    std::ofstream out(std::string(folder) + "/" + file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream index(std::string(folder) + "/index.tsv", std::ios::app);
    index << file << '\t' << width << '\t' << height << '\t' << name << '\n';
}

}  // namespace

TEST_P(FormatRules, GiveTheSizeBrowsersDraw)
{
    const FormatCase& c = GetParam();
    WriteCaseFile(c.name, c.bytes, c.width, c.height);
    CountingFile file{c.bytes, c.bytes.size()};
    ImageSize size = Probe(file);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    EXPECT_FALSE(file.readPastClaimedEnd);
}

TEST_P(FormatCuts, GiveTheSizeOnlyOnceTheNeededBytesAreThere)
{
    const FormatCutCase& c = GetParam();
    ASSERT_LE(c.needed, c.bytes.size());
    for (size_t length = 0; length <= c.bytes.size(); ++length) {
        CountingFile file{Bytes(c.bytes.begin(), c.bytes.begin() + length), length};
        ImageSize size = Probe(file);
        bool whole = length >= c.needed;
        EXPECT_EQ(size.width, whole ? c.width : -1) << "cut at " << length;
        EXPECT_EQ(size.height, whole ? c.height : -1) << "cut at " << length;
        EXPECT_FALSE(file.readPastClaimedEnd) << "cut at " << length;
    }
}

