#include "main_window/chat_list.h"

#include <gtest/gtest.h>

#include "resources/texts.h"
#include "tests/unit/fake_desktop.h"

namespace {

constexpr wchar_t kQQ[] = L"TXGuiFoundation";
const std::wstring kPrompt = texts::kPromptEntry;

struct Case {
    const char* name;
    std::vector<std::pair<std::wstring, std::wstring>> windows;  // class, title; topmost first
    std::vector<std::wstring> expected;                          // entry texts in order
    int selected;
    const wchar_t* message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ChatListTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { fake::Reset(); }
};

TEST_P(ChatListTest, ListsTheChatWindows) {
    const Case& c = GetParam();
    for (const auto& [className, title] : c.windows) fake::AddWindow(className, title);

    const chat_list::Listing listing = chat_list::ListChatWindows();

    std::vector<std::wstring> texts;
    for (const auto& entry : listing.entries) texts.push_back(entry.text);
    EXPECT_EQ(texts, c.expected);
    EXPECT_EQ(listing.selected, c.selected);
    EXPECT_EQ(listing.message ? std::wstring(listing.message) : L"",
              c.message ? std::wstring(c.message) : L"");
    EXPECT_EQ(listing.entries.back().window, 0u) << "the prompt entry stands for no choice";
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, ChatListTest,
    testing::Values(
        Case{"NoQQ", {{L"Notepad", L"卖家"}}, {kPrompt}, 0, texts::kNoChatWindowMessage},
        Case{"OnlyTheQQMainWindow", {{kQQ, L"QQ"}}, {kPrompt}, 0, texts::kNoChatWindowMessage},
        Case{"OneChat", {{kQQ, L"卖家小王"}}, {L"卖家小王", kPrompt}, 0, nullptr},
        Case{"TwoChatsLowestFirst",
             {{kQQ, L"上面"}, {kQQ, L"下面"}},
             {L"下面", L"上面", kPrompt},
             2,
             texts::kSeveralChatWindowsMessage},
        Case{"OnlyExactQQIsRemoved",
             {{kQQ, L" QQ "}, {kQQ, L"QQ"}, {kQQ, L"qq"}},
             {L"qq", L" QQ ", kPrompt},
             2,
             texts::kSeveralChatWindowsMessage},
        Case{"QQWindowsThatAreNotChats",
             {{kQQ, L""},
              {kQQ, L"   "},
              {kQQ, L"\u3000"},
              {kQQ, L"QQ2014"},
              {kQQ, L"  qq2014新闻"},
              {kQQ, L"TXFloatingWnd"},
              {kQQ, L" txmenuwindow "}},
             {kPrompt},
             0,
             texts::kNoChatWindowMessage},
        Case{"NearMissesAreChats",
             {{kQQ, L"qq201"}, {kQQ, L"TXMenuWindow2"}, {kQQ, L"ＱＱ２０１４"}},
             {L"ＱＱ２０１４", L"TXMenuWindow2", L"qq201", kPrompt},
             3,
             texts::kSeveralChatWindowsMessage},
        Case{"OtherClassesAnywhere",
             {{L"Chrome_WidgetWin_1", L"卖家甲"},
              {kQQ, L"卖家乙"},
              {L"txguifoundation", L"卖家丙"},
              {L"TXGuiFoundation2", L"卖家丁"},
              {L"", L"卖家戊"}},  // a window that closed as its class was read
             {L"卖家乙", kPrompt},
             0,
             nullptr},
        Case{"TitlesAsTheyAre",
             {{kQQ, L"  小店😀𠀀 "}},
             {L"  小店😀𠀀 ", kPrompt},
             0,
             nullptr}),
    [](const testing::TestParamInfo<Case>& p) { return p.param.name; });

TEST(ChatList, EntriesCarryTheirWindows) {
    fake::Reset();
    const auto first = fake::AddWindow(kQQ, L"同名");
    fake::AddWindow(L"Shell_TrayWnd", L"");
    const auto second = fake::AddWindow(kQQ, L"同名");

    const auto listing = chat_list::ListChatWindows();

    const std::vector<chat_list::Entry> expected = {
        {L"同名", second}, {L"同名", first}, {kPrompt, 0}};
    EXPECT_EQ(listing.entries, expected);
}

TEST(ChatList, LongTitlesAreCutAtTheBuffer) {
    fake::Reset();
    fake::AddWindow(kQQ, std::wstring(5000, L'长'));

    const auto listing = chat_list::ListChatWindows();

    ASSERT_EQ(listing.entries.size(), 2u);
    EXPECT_EQ(listing.entries[0].text, std::wstring(desktop::kMaxTextLength, L'长'));
}

// Which colour goes with which selection; the end-to-end tests read the
// red and the magenta off the screen.
TEST(ChatList, SelectorIsRedUntilAChatIsChosen) {
    EXPECT_EQ(chat_list::SelectorColour(texts::kPromptEntry), chat_list::kPromptColour);
    EXPECT_EQ(chat_list::SelectorColour(L"卖家小王"), chat_list::kChosenColour);
    EXPECT_EQ(chat_list::SelectorColour(L""), chat_list::kChosenColour) << "nothing selected";
}

}  // namespace
