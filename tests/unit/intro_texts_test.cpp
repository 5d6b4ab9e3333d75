#include "intro_window/intro_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "intro_window/group_settings.h"
#include "intro_window/intro_commands.h"
#include "resources/texts.h"
#include "tests/unit/fake_desktop.h"

namespace {

using namespace std::literals;

// The text split at each CR LF; a CR or LF on its own fails the test.
std::vector<std::wstring_view> Lines(std::wstring_view text) {
    std::vector<std::wstring_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find(L"\r\n");
        if (end == std::wstring_view::npos) {
            ADD_FAILURE() << "the last line does not end with CR LF";
            break;
        }
        const std::wstring_view line = text.substr(0, end);
        EXPECT_EQ(line.find_first_of(L"\r\n"), std::wstring_view::npos)
            << "a lone CR or LF in line " << lines.size() + 1;
        lines.push_back(line);
        text.remove_prefix(end + 2);
    }
    return lines;
}

bool AllOf(std::wstring_view text, wchar_t c) {
    return !text.empty() && text.find_first_not_of(c) == std::wstring_view::npos;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The number of the item line "N. …", or 0 when the line is not one.
int ItemNumber(std::wstring_view line) {
    std::size_t digits = 0;
    while (digits < line.size() && IsDigit(line[digits])) ++digits;
    if (digits == 0 || line.substr(digits, 2) != L". ") return 0;
    return std::stoi(std::wstring(line.substr(0, digits)));
}

TEST(IntroductionText, HasTheBannerSentenceAndFourNumberedSections) {
    constexpr std::wstring_view text = intro_texts::kIntroduction;
    // Counted as Text1 and the clipboard hold it: UTF-16 units, CR and LF one each.
    EXPECT_EQ(text.size(), 1088u);

    const std::vector<std::wstring_view> lines = Lines(text);
    ASSERT_EQ(lines.size(), 31u);

    EXPECT_TRUE(AllOf(lines[0], L'='));
    EXPECT_EQ(lines[2], lines[0]);
    const std::size_t headingStart = lines[1].find_first_not_of(L' ');
    ASSERT_NE(headingStart, std::wstring_view::npos) << "the banner has no heading";
    EXPECT_GT(headingStart, 0u) << "the heading sits in the middle of the banner";

    EXPECT_NE(lines[3].find(L"完整版"), std::wstring_view::npos)
        << "the sentence names the full edition";
    EXPECT_TRUE(lines[3].ends_with(L"。"));

    // Then each section: a blank line, its heading, its items numbered from 1.
    constexpr std::wstring_view kNumerals[] = {L"一、", L"二、", L"三、", L"四、"};
    const std::vector<int> expectedItems = {5, 4, 4, 6};
    std::vector<int> items;
    std::size_t at = 4;
    for (std::wstring_view numeral : kNumerals) {
        ASSERT_LT(at + 1, lines.size());
        EXPECT_TRUE(lines[at].empty()) << "line " << at + 1 << " should be blank";
        const std::wstring_view heading = lines[at + 1];
        EXPECT_TRUE(heading.starts_with(numeral) && heading.size() > numeral.size())
            << "line " << at + 2 << " should be a section heading";
        at += 2;
        int count = 0;
        while (at < lines.size() && ItemNumber(lines[at]) != 0) {
            EXPECT_EQ(ItemNumber(lines[at]), count + 1) << "line " << at + 1;
            EXPECT_GT(lines[at].size(), 3u) << "item without text in line " << at + 1;
            ++count;
            ++at;
        }
        items.push_back(count);
    }
    EXPECT_EQ(items, expectedItems);
    EXPECT_EQ(at, lines.size()) << "lines left over after the last section";
}

// The number's and the key's form are checked when the build is configured,
// and tests/release/group_settings_test.sh builds a distributor's group into
// the exe; here, M2's caption as the user reads it, around the number.
TEST(GroupSettings, M2ShowsTheGroupNumberBuiltIn) {
    EXPECT_EQ(std::wstring(intro_texts::kMenuM2.data()),
              L"【加入软件交流QQ群(群号"s + intro_window::kGroupNumber + L")】");
}

class IntroCommandsTest : public testing::Test {
protected:
    // That a copy replaces a screenshot left on the clipboard is the real
    // clipboard's doing, which the end-to-end tests of the window check.
    void SetUp() override { fake::Reset(); }
    static constexpr desktop::Window kForm = 0x77;
};

TEST_F(IntroCommandsTest, CopyPutsTheEditedTextOnTheClipboardAndSaysSo) {
    const std::wstring edited = std::wstring(intro_texts::kIntroduction) + L"我的补充\r\n";

    intro_window::Sub复制介绍文字(kForm, edited);

    const fake::Desktop& desk = fake::State();
    EXPECT_EQ(desk.clipboardText, edited);
    ASSERT_EQ(desk.messages.size(), 1u);
    EXPECT_EQ(desk.messages[0].text, intro_texts::kCopiedMessage);
    EXPECT_EQ(desk.messages[0].title, texts::kApplicationTitle);
    EXPECT_EQ(desk.messages[0].owner, kForm);
    EXPECT_TRUE(desk.openedLinks.empty());
}

TEST_F(IntroCommandsTest, JoinOpensTheLinkAndLeavesItOnTheClipboard) {
    intro_window::Sub加入交流群(kForm);

    const fake::Desktop& desk = fake::State();
    EXPECT_EQ(desk.log, (std::vector<std::wstring>{L"open link", L"copy text", L"message"}));
    EXPECT_EQ(desk.openedLinks, std::vector<std::wstring>{intro_window::kGroupLink});
    EXPECT_EQ(desk.clipboardText, intro_window::kGroupLink);
    ASSERT_EQ(desk.messages.size(), 1u);
    EXPECT_EQ(desk.messages[0].text, intro_texts::kLinkOpenedMessage);
    EXPECT_EQ(desk.messages[0].title, texts::kApplicationTitle);
    EXPECT_EQ(desk.messages[0].owner, kForm);
}

// Another program keeps the clipboard longer than the command waits for it:
// the message says so instead of claiming the copy.
TEST_F(IntroCommandsTest, AHeldClipboardIsReportedAsNotCopied) {
    for (const bool join : {false, true}) {
        SetUp();
        fake::State().clipboardText = L"别人的文字";
        fake::State().clipboardHeldUntil = fake::State().clock + 10;

        if (join) {
            intro_window::Sub加入交流群(kForm);
        } else {
            intro_window::Sub复制介绍文字(kForm, intro_texts::kIntroduction);
        }

        const fake::Desktop& desk = fake::State();
        ASSERT_EQ(desk.messages.size(), 1u);
        EXPECT_EQ(desk.messages[0].text, join ? intro_texts::kLinkNotCopiedMessage
                                              : intro_texts::kCopyFailedMessage);
    }
}

}  // namespace
