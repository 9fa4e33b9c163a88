// A file name made safe where a tag puts it: as a URL path segment (%u) and
// as HTML text (%a), in UTF-16 and in the ANSI code page. Portable: what the
// code page holds is handed in.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The code page's bytes for one character (a code point), at most 4 of them
// into bytes, or 0 where the code page lacks it or gives back another
// character for them.
typedef size_t (*CodePageBytes)(char32_t character, char* bytes);

// %u in UTF-16: %, #, ?, &, space, ( ) [ ] ` ' " < >, U+0000 to U+001F and
// U+007F percent-encoded (as their UTF-8 byte, upper-case hex); every other
// unit as it is.
template <typename Unit>
std::basic_string<Unit> UrlSegment(std::basic_string_view<Unit> name);

// %u in the code page: the same characters percent-encoded, every other
// character the code page holds as its bytes, and any it lacks as its UTF-8
// bytes percent-encoded (a lone surrogate as U+FFFD's).
template <typename Unit>
std::string AnsiUrlSegment(std::basic_string_view<Unit> name, CodePageBytes codePage);

// %a in UTF-16: & as &amp; and ' as &#39;, every other unit as it is (a
// Windows name holds no ", < or >).
template <typename Unit>
std::basic_string<Unit> HtmlText(std::basic_string_view<Unit> name);

// %a in the code page: the same references, every other character the code
// page holds as its bytes, and any it lacks as a decimal character reference
// (&#233;; a lone surrogate as &#65533;).
template <typename Unit>
std::string AnsiHtmlText(std::basic_string_view<Unit> name, CodePageBytes codePage);
