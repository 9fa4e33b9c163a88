// The two tables every format's tests fill: whole files and the size they
// give, and well-formed files cut at every length, which give -1 until the
// bytes browsers need are all there and the size from then on.
#pragma once
#include "CountingFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

struct FormatCase {
    std::string name;
    Bytes bytes;
    int32_t width, height;
};

struct FormatCutCase {
    std::string name;
    Bytes bytes;
    size_t needed;  // the shortest prefix that gives the size
    int32_t width, height;
};

inline void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const FormatCutCase& c, std::ostream* out) { *out << c.name; }

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    std::string name = std::to_string(info.index) + "_";
    for (char ch : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

class FormatRules : public testing::TestWithParam<FormatCase> {};
class FormatCuts : public testing::TestWithParam<FormatCutCase> {};

#define INSTANTIATE_FORMAT_CASES(format, cases) \
    INSTANTIATE_TEST_SUITE_P(format, FormatRules, testing::ValuesIn(cases), CaseName<FormatCase>)
#define INSTANTIATE_CUT_CASES(format, cases) \
    INSTANTIATE_TEST_SUITE_P(format, FormatCuts, testing::ValuesIn(cases), CaseName<FormatCutCase>)
