#include "main_window/chat_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "main_window/chat_judgement.h"
#include "main_window/process_lookup.h"
#include "main_window/selector_colour.h"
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
    EXPECT_EQ(selector_colour::ForText(texts::kPromptEntry), selector_colour::kPrompt);
    EXPECT_EQ(selector_colour::ForText(L"卖家小王"), selector_colour::kChosen);
    EXPECT_EQ(selector_colour::ForText(L""), selector_colour::kChosen) << "nothing selected";
}

// Which client's chat a window is: the class says which client's kind of
// window it may be; for the newer client's class, shared with every Chromium
// browser and Electron app, only a QQ.exe process makes it QQ's.
using chat_judgement::Client;
constexpr wchar_t kChromium[] = L"Chrome_WidgetWin_1";
constexpr wchar_t kQQImage[] = L"C:\\Program Files\\Tencent\\QQNT\\QQ.exe";

struct Judged {
    const char* name;
    const wchar_t* className;
    const wchar_t* image;  // the process's image file, as the system reports it
    std::wstring title;
    bool visible;
    Client client;
};

void PrintTo(const Judged& c, std::ostream* os) { *os << c.name; }

class WhoseChat : public testing::TestWithParam<Judged> {};

TEST_P(WhoseChat, IsDecidedByClassProcessTitleAndVisibility) {
    const Judged& c = GetParam();
    fake::Reset();
    fake::State().processImages[40] = c.image;
    const desktop::Window window = fake::AddWindowOf(40, c.className, c.title);
    fake::Find(window)->visible = c.visible;

    const chat_judgement::Judgement judged =
        chat_judgement::Judged(chat_judgement::ReadFacts(window));
    EXPECT_EQ(judged.chat ? judged.client : Client::kNone, c.client);
    if (judged.chat) {
        EXPECT_EQ(judged.name, c.title) << "listed under its title, as it is";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WhoseChat,
    testing::Values(
        Judged{"ClassicChat", kQQ, L"", L"卖家小王", true, Client::kClassic},
        Judged{"ClassicHiddenChat", kQQ, L"", L"卖家小王", false, Client::kClassic},
        Judged{"ClassicWhateverItsProcess", kQQ, L"C:\\x\\chrome.exe", L"卖家小王", true,
               Client::kClassic},
        Judged{"ClassicMainWindow", kQQ, L"", L"QQ", true, Client::kNone},
        Judged{"ClassicSpacedQQIsAChat", kQQ, L"", L" QQ ", true, Client::kClassic},
        Judged{"ClassicFloatingWindow", kQQ, L"", L"TXFloatingWnd", true, Client::kNone},
        Judged{"ClassicQQ2014", kQQ, L"", L" qq2014 ", true, Client::kNone},
        Judged{"NewerChat", kChromium, kQQImage, L"卖家小王", true, Client::kQQNT},
        Judged{"NewerGroupChat", kChromium, kQQImage, L"某某群 (50)", true, Client::kQQNT},
        Judged{"NewerImageInAnyCase", kChromium, L"D:\\QQNT\\qq.EXE", L"卖家", true,
               Client::kQQNT},
        Judged{"NewerImageWithForwardSlashes", kChromium, L"D:/QQNT/QQ.exe", L"卖家", true,
               Client::kQQNT},
        Judged{"NewerImageNameOnly", kChromium, L"QQ.exe", L"卖家", true, Client::kQQNT},
        Judged{"NewerMainWindow", kChromium, kQQImage, L"QQ", true, Client::kNone},
        Judged{"NewerSpacedQQIsAChat", kChromium, kQQImage, L" QQ ", true, Client::kQQNT},
        Judged{"NewerHiddenPoolWindow", kChromium, kQQImage, L"卖家小王", false, Client::kNone},
        Judged{"NewerBlankTitle", kChromium, kQQImage, L"", true, Client::kNone},
        Judged{"NewerSpacesOnly", kChromium, kQQImage, L" \u3000 ", true, Client::kNone},
        // Not the classic client's odd windows: their titles are its own.
        Judged{"NewerTitledLikeAClassicFloatingWindow", kChromium, kQQImage, L"TXFloatingWnd",
               true, Client::kQQNT},
        Judged{"Browser", kChromium, L"C:\\Program Files\\Google\\Chrome\\chrome.exe",
               L"卖家小王 - 淘宝", true, Client::kNone},
        Judged{"ProcessThatCannotBeOpened", kChromium, L"", L"卖家小王", true, Client::kNone},
        Judged{"ImageNamedLikeQQ", kChromium, L"C:\\x\\QQ.exe.exe", L"卖家", true, Client::kNone},
        Judged{"ImageEndingInQQ", kChromium, L"C:\\x\\MyQQ.exe", L"卖家", true, Client::kNone},
        Judged{"FolderNamedQQExe", kChromium, L"C:\\QQ.exe\\electron.exe", L"卖家", true,
               Client::kNone},
        Judged{"FullWidthName", kChromium, L"C:\\x\\ＱＱ.exe", L"卖家", true, Client::kNone},
        Judged{"OtherChromiumClass", L"Chrome_WidgetWin_0", kQQImage, L"卖家", true, Client::kNone},
        Judged{"OtherClass", L"Notepad", kQQImage, L"卖家", true, Client::kNone}),
    [](const testing::TestParamInfo<Judged>& p) { return p.param.name; });

// Both generations on one desktop, with a browser among them.
class BothClients : public testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        fake::State().processImages = {{kQQProcess, kQQImage},
                                       {kBrowser, L"C:\\Chrome\\chrome.exe"},
                                       {kClassicProcess, L"C:\\Tencent\\QQ\\Bin\\QQ.exe"}};
    }
    static constexpr std::uint32_t kQQProcess = 40, kBrowser = 80, kClassicProcess = 120;
    static constexpr std::uint32_t kGone = 160;  // cannot be opened
};

TEST_F(BothClients, OneWalkListsBothInReverseZOrder) {
    const auto browserTab = fake::AddWindowOf(kBrowser, kChromium, L"卖家甲 - 淘宝");
    const auto newerA = fake::AddWindowOf(kQQProcess, kChromium, L"卖家甲");
    const auto classicB = fake::AddWindowOf(kClassicProcess, kQQ, L"卖家乙");
    const auto newerMain = fake::AddWindowOf(kQQProcess, kChromium, L"QQ");
    const auto pool = fake::AddWindowOf(kQQProcess, kChromium, L"卖家丙");
    fake::Find(pool)->visible = false;
    const auto newerGroup = fake::AddWindowOf(kQQProcess, kChromium, L"某某群 (50)");
    fake::Find(newerGroup)->minimized = true;  // still visible, as Windows has it
    const auto classicHidden = fake::AddWindowOf(kClassicProcess, kQQ, L"卖家丁");
    fake::Find(classicHidden)->visible = false;
    fake::AddWindowOf(kGone, kChromium, L"卖家戊");

    const auto listing = chat_list::ListChatWindows();

    const std::vector<chat_list::Entry> expected = {{L"卖家丁", classicHidden},
                                                    {L"某某群 (50)", newerGroup},
                                                    {L"卖家乙", classicB},
                                                    {L"卖家甲", newerA},
                                                    {kPrompt, 0}};
    EXPECT_EQ(listing.entries, expected);
    EXPECT_EQ(listing.selected, 4);
    EXPECT_EQ(listing.message, texts::kSeveralChatWindowsMessage);

    // What a later look needs: every window judged by its title, hidden ones
    // included, topmost first; never the browser's. Only the newer client's
    // chat rule asks whether a window is shown.
    const std::vector<chat_list::Candidate> candidates = {
        {newerA, L"卖家甲", true, true, {}},          {classicB, L"卖家乙", true, false, {}},
        {newerMain, L"QQ", true, true, {}},           {pool, L"卖家丙", false, true, {}},
        {newerGroup, L"某某群 (50)", true, true, {}}, {classicHidden, L"卖家丁", false, false, {}}};
    EXPECT_EQ(listing.candidates, candidates);
    (void)browserTab;
}

// A walk asks each window of the newer client's class its process and each
// process its image once, and no window of another class. The next walk asks
// again: a process id may name another program by then.
TEST_F(BothClients, EachProcessIsAskedOncePerWalkAndOnlyForTheNewerClientsClass) {
    for (int i = 0; i < 50; ++i) {
        fake::AddWindowOf(kBrowser, kChromium, L"标签页 " + std::to_wstring(i));
    }
    fake::AddWindowOf(kQQProcess, kChromium, L"卖家甲");
    fake::AddWindowOf(kQQProcess, kChromium, L"卖家乙");
    fake::AddWindowOf(kClassicProcess, kQQ, L"卖家丙");
    fake::AddWindowOf(kClassicProcess, L"Notepad", L"记事本");
    fake::AddWindowOf(kGone, kChromium, L"卖家丁");
    fake::AddWindowOf(kGone, kChromium, L"卖家戊");

    const auto listing = chat_list::ListChatWindows();

    EXPECT_EQ(listing.entries.size(), 4u);
    const std::map<std::uint32_t, int> asked = {{kQQProcess, 1}, {kBrowser, 1}, {kGone, 1}};
    EXPECT_EQ(fake::State().imageQueries, asked);
    EXPECT_EQ(fake::State().processQuestions, 54);
    EXPECT_EQ(fake::State().processListings, 0) << "the process list read for a small desktop";

    chat_list::ListChatWindows();
    EXPECT_EQ(fake::State().imageQueries[kQQProcess], 2);
}

// Past the first windows of that class, the process list is read once, and
// with no QQ.exe running a browser's further windows cost no question at all;
// once QQ.exe runs, its windows are found, however far down.
TEST(Processes, ABrowsersManyWindowsCostNoQuestionWhileNoQQRuns) {
    constexpr std::uint32_t kBrowser = 80, kQQProcess = 40;
    fake::Reset();
    fake::State().processImages = {{kBrowser, L"C:\\Chrome\\chrome.exe"}};
    fake::AddWindowOf(kBrowser, L"TXGuiFoundation", L"卖家甲");
    for (int i = 0; i < 1000; ++i) {
        fake::AddWindowOf(kBrowser, kChromium, L"卖家 " + std::to_wstring(i));
    }
    EXPECT_EQ(chat_list::ListChatWindows().entries.size(), 2u);
    EXPECT_EQ(fake::State().processListings, 1);
    EXPECT_EQ(fake::State().processQuestions, process_lookup::kWindowsAskedBeforeTheList)
        << "windows asked past the list";
    EXPECT_EQ(fake::State().imageQueries, (std::map<std::uint32_t, int>{{kBrowser, 1}}));

    fake::State().processImages[kQQProcess] = L"D:\\QQNT\\qq.EXE";
    const auto chat = fake::AddWindowOf(kQQProcess, kChromium, L"卖家乙");
    const auto listing = chat_list::ListChatWindows();
    ASSERT_EQ(listing.entries.size(), 3u);
    EXPECT_EQ(listing.entries[0], (chat_list::Entry{L"卖家乙", chat}));
    EXPECT_EQ(fake::State().processListings, 2);
}

// The check before a key asks its one window's process, not the whole list.
TEST_F(BothClients, ASingleCheckAsksItsWindowsProcessAlone) {
    const auto chat = fake::AddWindowOf(kQQProcess, kChromium, L"卖家甲");
    const auto tab = fake::AddWindowOf(kBrowser, kChromium, L"卖家甲");
    EXPECT_TRUE(chat_judgement::Judged(chat_judgement::ReadFacts(chat)).chat);
    EXPECT_EQ(chat_judgement::Judged(chat_judgement::ReadFacts(tab)).client,
              chat_judgement::Client::kNone);
    const std::map<std::uint32_t, int> asked = {{kQQProcess, 1}, {kBrowser, 1}};
    EXPECT_EQ(fake::State().imageQueries, asked);
    EXPECT_EQ(fake::State().processListings, 0);
}

TEST_F(BothClients, ASingleNewerChatIsChosenForTheUser) {
    fake::AddWindowOf(kQQProcess, kChromium, L"QQ");
    const auto chat = fake::AddWindowOf(kQQProcess, kChromium, L"卖家甲");
    fake::AddWindowOf(kBrowser, kChromium, L"卖家乙");

    const auto listing = chat_list::ListChatWindows();

    EXPECT_EQ(listing.entries, (std::vector<chat_list::Entry>{{L"卖家甲", chat}, {kPrompt, 0}}));
    EXPECT_EQ(listing.selected, 0);
    EXPECT_EQ(listing.message, nullptr);
}

TEST_F(BothClients, OnlyTheNewerClientsMainWindowSaysThereIsNoChat) {
    fake::AddWindowOf(kQQProcess, kChromium, L"QQ");
    fake::Find(fake::AddWindowOf(kQQProcess, kChromium, L"卖家甲"))->visible = false;

    const auto listing = chat_list::ListChatWindows();

    EXPECT_EQ(listing.entries, (std::vector<chat_list::Entry>{{kPrompt, 0}}));
    EXPECT_EQ(listing.message, texts::kMainWindowShowsNoChatMessage);
}

// The same reads as the classic client's: the stored caption, cut at the buffer.
TEST_F(BothClients, NewerTitlesAreReadLikeClassicOnes) {
    fake::AddWindowOf(kQQProcess, kChromium, std::wstring(5000, L'长'));
    const auto listing = chat_list::ListChatWindows();
    ASSERT_EQ(listing.entries.size(), 2u);
    EXPECT_EQ(listing.entries[0].text, std::wstring(desktop::kMaxTextLength, L'长'));
}

// Windows raised or lowered while the walk goes through them: each is judged
// once, where it lay when the walk began.
TEST_F(BothClients, WindowsReorderedDuringTheWalkAreListedOnceEach) {
    const auto a = fake::AddWindowOf(kQQProcess, kChromium, L"甲");
    const auto b = fake::AddWindowOf(kClassicProcess, kQQ, L"乙");
    const auto c = fake::AddWindowOf(kQQProcess, kChromium, L"丙");
    fake::AddWindowOf(kClassicProcess, L"Notepad", L"记事本");
    // Each window, once looked at, drops to the bottom, as one the user
    // clicks away from may; a walk from window to window would meet a again
    // after the notepad, and b and c would follow it round.
    fake::State().onClassRead = [](desktop::Window window) {
        auto& windows = fake::State().windows;
        auto it = std::find_if(windows.begin(), windows.end(),
                               [&](const fake::Window& w) { return w.handle == window; });
        if (it == windows.end()) return;
        fake::Window moved = *it;
        windows.erase(it);
        windows.push_back(moved);
    };

    const auto listing = chat_list::ListChatWindows();

    EXPECT_EQ(listing.entries,
              (std::vector<chat_list::Entry>{{L"丙", c}, {L"乙", b}, {L"甲", a}, {kPrompt, 0}}));
}

// Only a process whose image file is QQ.exe makes a window of the newer
// client's class QQ's; one the system cannot tell about is not, in the walk
// and in the check before each key alike.
struct Process {
    const char* name;
    std::uint32_t process;  // the window's, as the system reports it
    const wchar_t* image;   // that process's image file; none: it cannot be opened
    bool qq;
};

void PrintTo(const Process& c, std::ostream* os) { *os << c.name; }

class WhoseProcess : public testing::TestWithParam<Process> {};

TEST_P(WhoseProcess, DecidesWhetherItIsQQ) {
    const Process& c = GetParam();
    fake::Reset();
    // Process 0 is nobody's: were it asked, it would answer QQ.
    fake::State().processImages[0] = kQQImage;
    if (c.image) fake::State().processImages[c.process] = c.image;
    const auto window = fake::AddWindowOf(c.process, kChromium, L"卖家甲");

    const chat_judgement::Judgement judged =
        chat_judgement::Judged(chat_judgement::ReadFacts(window));
    EXPECT_EQ(judged.client, c.qq ? Client::kQQNT : Client::kNone);
    EXPECT_EQ(judged.chat, c.qq);
    const auto listing = chat_list::ListChatWindows();
    EXPECT_EQ(listing.entries.size(), c.qq ? 2u : 1u) << "the walk judges otherwise";
    EXPECT_EQ(listing.candidates.size(), c.qq ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Processes, WhoseProcess,
    testing::Values(
        Process{"QQ", 40, kQQImage, true},
        Process{"CannotBeOpened", 40, nullptr, false},
        Process{"SystemCannotTell", 40, L"", false},
        Process{"WindowGoneReadsAsProcessZero", 0, nullptr, false},
        Process{"OddCase", 40, L"C:\\x\\qQ.ExE", true},
        Process{"NameOnly", 40, L"QQ.exe", true},
        Process{"DevicePath", 40, L"\\Device\\HarddiskVolume3\\QQNT\\QQ.exe", true},
        Process{"FoldersNamedQQExe", 40, L"C:\\QQ.exe\\QQ.exe\\electron.exe", false},
        Process{"PathEndsInAFolder", 40, L"C:\\Tencent\\QQ.exe\\", false},
        Process{"TrailingSpace", 40, L"C:\\x\\QQ.exe ", false},
        Process{"StreamOfQQExe", 40, L"C:\\x\\QQ.exe:zone", false}),
    [](const testing::TestParamInfo<Process>& p) { return p.param.name; });

// Today's client's own windows stay no chats whatever their pages show: a
// chat's history may show the conversation's header, but has no input box.
// The titles decide first; the page names only what they let through.
TEST(TodaysClient, ItsOwnWindowsStayNoChatsWhateverTheirPagesShow) {
    const desktop::PageName named{desktop::PageRead::kNamed, L"卖家小王"};
    struct Window {
        std::wstring title;
        bool taskbarButton;
        bool chat;
    };
    const std::vector<Window> windows = {
        {L"图片查看器", true, false}, {L"设置", true, false},     {L" 群文件 ", true, false},
        {L"卖家小王的聊天记录", true, false}, {L"卖家小王", false, false}, {L"QQ", false, false},
        {L"QQ", true, true},          {L"卖家甲", true, true},    {L"", true, true},
    };
    for (const Window& w : windows) {
        const chat_judgement::Facts facts{chat_judgement::Client::kQQNT, w.title, true,
                                          w.taskbarButton, named};
        const chat_judgement::Judgement judged = chat_judgement::Judged(facts);
        EXPECT_EQ(judged.chat, w.chat) << "\"" << testing::PrintToString(w.title) << "\"";
        EXPECT_EQ(chat_judgement::ReadsPage(facts), w.chat) << "its page read for nothing";
        if (w.chat) {
            EXPECT_EQ(judged.name, L"卖家小王");
        }
    }
}

// A group's header ends in its member count, which is no part of its name.
TEST(TodaysClient, AGroupsMemberCountIsNoPartOfItsName) {
    const std::vector<std::pair<std::wstring, std::wstring>> names = {
        {L"卖家群(9)", L"卖家群"},       {L"卖家群 (128)", L"卖家群"},
        {L"卖家群\u3000(3)", L"卖家群"}, {L"卖家(小王)", L"卖家(小王)"},
        {L"卖家群(9) ", L"卖家群(9) "},  {L"(9)", L"(9)"},
        {L"卖家群()", L"卖家群()"},      {L"卖家群9)", L"卖家群9)"},
        {L"卖家群（9）", L"卖家群（9）"}, {L"群(1)(2)", L"群(1)"},
    };
    for (const auto& [header, name] : names) {
        EXPECT_EQ(chat_judgement::WithoutMemberCount(header), name)
            << testing::PrintToString(header);
    }
    const chat_judgement::Facts facts{chat_judgement::Client::kQQNT,
                                      L"QQ",
                                      true,
                                      true,
                                      {desktop::PageRead::kNamed, L"卖家群 (9)"}};
    EXPECT_EQ(chat_judgement::Judged(facts).name, L"卖家群");
}

// The main window with no conversation open asks the user to open one; hidden
// to the tray, it is no window to open one in, and the user hears that no
// chat window is open.
TEST(TodaysClient, OnlyAShownMainWindowAsksForAConversation) {
    for (const bool shown : {true, false}) {
        fake::Reset();
        fake::State().processImages[40] = L"C:\\QQNT\\QQ.exe";
        const auto main = fake::AddWindowOf(40, L"Chrome_WidgetWin_1", L"QQ");
        fake::Find(main)->page = {desktop::PageRead::kNoHeader, {}};
        fake::Find(main)->visible = shown;
        EXPECT_EQ(chat_list::ListChatWindows().message,
                  shown ? texts::kMainWindowShowsNoChatMessage : texts::kNoChatWindowMessage)
            << (shown ? "shown" : "hidden to the tray");
    }
}

}  // namespace
