// Strings of the test resource library, written for the string-resource tests: short and long texts in
// both string types, with characters outside ASCII that code page 1252 holds and one it does not.
#include "test_string_table.h"

namespace osu_test {

const TestString kTestStrings[] = {
    {1, 1, u"Hello", nullptr},
    {2, 0, nullptr,
     "Gr\xfc\xdf"
     "e"},  // "Gruesse" with u-umlaut and sharp s, in 1252
    {3, 1, u"Stra\u00dfe \u20ac5", nullptr},  // sharp s and the euro sign: both in 1252
    {4, 1, u"\u4f60\u597d", nullptr},  // two Chinese characters: not in 1252
    {5, 0, nullptr, "plain eight-bit text"},
    {6, 1, u"", nullptr},  // an empty string counts as missing
};

const std::size_t kTestStringCount = sizeof kTestStrings / sizeof kTestStrings[0];

}  // namespace osu_test
