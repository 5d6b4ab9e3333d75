/*
 * Checks what desktop::TitleFromRead keeps of a read: the text before the first NUL, at most 511
 * units, with no half of a surrogate pair left at the end. Each row gives a read and the text
 * expected from it, and one parameterised test compares the two.
 */
#include "desktop/title_text.h"

#include <gtest/gtest.h>

namespace {

struct Cut {
    const char* what;
    std::wstring read;
    std::wstring held;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Cut;
// without it a failure would dump the struct's raw bytes.
void PrintTo(const Cut& c, std::ostream* os) { *os << c.what; }

class TitleFromReadTest : public testing::TestWithParam<Cut> {};

TEST_P(TitleFromReadTest, HoldsAtMost511WholeCharacters) {
    EXPECT_EQ(desktop::TitleFromRead(GetParam().read), GetParam().held);
}

// With 510 units in front, a pair's first half is unit 511 and its second unit 512, so a cut at
// 511 would split it and 510 units are expected.
const std::wstring k510(510, L'字');
// U+1F600 as Windows holds it, in UTF-16: two units, whatever wchar_t is here.
const std::wstring kEmoji{wchar_t(0xD83D), wchar_t(0xDE00)};

// The NUL row passes its length, 2 + 1 + 2 = 5, because building from the pointer alone would stop
// at the NUL. The labels become test names, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Reads, TitleFromReadTest,
    testing::Values(Cut{"Short", L"卖家小王", L"卖家小王"},
                    Cut{"UpToTheFirstNul", std::wstring(L"卖家\0旧的", 5), L"卖家"},
                    Cut{"LongCutAt511", std::wstring(600, L'a'), std::wstring(511, L'a')},
                    Cut{"PairEndingAt511Kept", std::wstring(509, L'字') + kEmoji,
                        std::wstring(509, L'字') + kEmoji},
                    Cut{"PairSplitBy511Dropped", k510 + kEmoji + L"尾", k510},
                    Cut{"PairSplitByTheReadDropped", k510 + kEmoji.substr(0, 1), k510},
                    Cut{"Empty", L"", L""}),
    [](const testing::TestParamInfo<Cut>& param) { return std::string(param.param.what); });

}  // namespace
