// The checks behind the format tables (FormatCases.h): each read inside the
// file, the size as the table gives it.
#include "FormatCases.h"

TEST_P(FormatRules, GiveTheSizeBrowsersDraw)
{
    const FormatCase& c = GetParam();
    CountingFile file{c.bytes, c.bytes.size()};
    ImageSize size = Probe(file);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    EXPECT_FALSE(file.readPastClaimedEnd);
}

TEST_P(CutFiles, GiveTheSizeOnlyOnceTheNeededBytesAreThere)
{
    const CutCase& c = GetParam();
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
