#include "main_window/live_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "resources/texts.h"
#include "tests/unit/fake_desktop.h"

namespace {

constexpr wchar_t kQQ[] = L"TXGuiFoundation";
const std::wstring kPrompt = texts::kPromptEntry;

// The desktop of one case, its windows named by the title they opened with.
std::map<std::wstring, desktop::Window> g_windows;

void Open(const std::wstring& title) { g_windows[title] = fake::AddWindow(kQQ, title); }
void OpenOther(const std::wstring& title) { g_windows[title] = fake::AddWindow(L"Notepad", title); }
void Close(const std::wstring& title) { fake::Close(g_windows.at(title)); }
void Retitle(const std::wstring& title, const std::wstring& to) {
    fake::Find(g_windows.at(title))->title = to;
}
void Hide(const std::wstring& title) { fake::Find(g_windows.at(title))->visible = false; }

// One change of the desktop, then one update: `created` when the system told
// of a window created, otherwise the timed look.
struct Step {
    std::function<void()> change;
    bool created;
};

struct Case {
    const char* name;
    std::vector<std::wstring> before;  // chat windows at "刷新", topmost first
    const wchar_t* picked;             // the user's pick after it, or none
    std::vector<Step> steps;
    std::vector<std::wstring> expected;  // entry texts after the last step
    std::wstring selected;               // the selected entry's text then
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LiveListTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        fake::Reset();
        g_windows.clear();
    }
};

TEST_P(LiveListTest, FollowsTheDesktop) {
    const Case& c = GetParam();
    for (const std::wstring& title : c.before) Open(title);
    chat_list::Listing listing = chat_list::ListChatWindows();
    live_list::Follower follower;
    live_list::Shown shown{listing.entries, listing.selected};
    live_list::Refreshed(follower, listing.candidates);
    if (c.picked) {
        for (size_t i = 0; i < shown.entries.size(); ++i) {
            if (shown.entries[i].text == c.picked) shown.selected = static_cast<int>(i);
        }
    }

    for (const Step& step : c.steps) {
        step.change();
        if (auto next = live_list::Update(follower, shown, step.created, true)) shown = *next;
    }

    std::vector<std::wstring> texts;
    for (const auto& entry : shown.entries) texts.push_back(entry.text);
    EXPECT_EQ(texts, c.expected);
    ASSERT_GE(shown.selected, 0);
    ASSERT_LT(shown.selected, static_cast<int>(shown.entries.size()));
    const chat_list::Entry& selected = shown.entries[shown.selected];
    EXPECT_EQ(selected.text, c.selected);
    if (selected.window != 0) {
        EXPECT_TRUE(fake::Find(selected.window)) << "the selection names a window that is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Updates, LiveListTest,
    testing::Values(
        // Kept: the choice follows its window wherever the list moves it.
        Case{"AutomaticChoiceStaysWhenAnotherOpens",
             {L"甲"},
             nullptr,
             {{[] { Open(L"乙"); }, true}},
             {L"乙", L"甲", kPrompt},
             L"甲"},
        Case{"PickStaysWhenOthersClose",
             {L"甲", L"乙", L"丙"},
             L"乙",
             {{[] { Close(L"甲"); }, false}, {[] { Close(L"丙"); }, false}},
             {L"乙", kPrompt},
             L"乙"},
        Case{"PickStaysWhileItsWindowIsHidden",
             {L"甲", L"乙"},
             L"甲",
             {{[] { Hide(L"甲"); }, false}},
             {L"乙", L"甲", kPrompt},
             L"甲"},
        Case{"PickStaysWhenAnotherIsRetitled",
             {L"甲", L"乙"},
             L"甲",
             {{[] { Retitle(L"乙", L"丁"); }, false}},
             {L"丁", L"甲", kPrompt},
             L"甲"},
        // Dropped: never another chat in its place, not even the only one left.
        Case{"ChoiceDroppedWhenItsWindowCloses",
             {L"甲", L"乙"},
             L"甲",
             {{[] { Close(L"甲"); }, false}},
             {L"乙", kPrompt},
             kPrompt},
        Case{"AutomaticChoiceDroppedWhenRetitled",
             {L"甲"},
             nullptr,
             {{[] { Retitle(L"甲", L"群聊"); }, false}},
             {L"群聊", kPrompt},
             kPrompt},
        Case{"ChoiceDroppedWhenAnotherWindowTakesItsTitle",
             {L"甲"},
             nullptr,
             {{[] {
                   Close(L"甲");
                   Open(L"甲");
               },
               true}},
             {L"甲", kPrompt},
             kPrompt},
        Case{"DroppedStaysDroppedThroughLaterChanges",
             {L"甲", L"乙"},
             L"甲",
             {{[] { Close(L"甲"); }, false},
              {[] { Open(L"丙"); }, true},
              {[] { Close(L"丙"); }, false}},
             {L"乙", kPrompt},
             kPrompt},
        // The single one: chosen as "刷新" would, while no choice was dropped.
        Case{"SingleChatOpenedAfterAnEmptyRefreshIsChosen",
             {},
             nullptr,
             {{[] { Open(L"甲"); }, true}},
             {L"甲", kPrompt},
             L"甲"},
        Case{"SingleChatLeftWithNothingChosenIsChosen",
             {L"甲", L"乙"},
             nullptr,
             {{[] { Close(L"乙"); }, false}},
             {L"甲", kPrompt},
             L"甲"},
        Case{"SeveralWithNothingChosenStayUnchosen",
             {L"甲", L"乙"},
             nullptr,
             {{[] { Open(L"丙"); }, true}},
             {L"丙", L"乙", L"甲", kPrompt},
             kPrompt},
        Case{"OtherClassesAndDecoysDoNotCount",
             {},
             nullptr,
             {{[] {
                   OpenOther(L"卖家");
                   Open(L"TXMenuWindow");
                   Hide(L"TXMenuWindow");
               },
               true}},
             {kPrompt},
             kPrompt},
        // An update that leaves the list as it was changes nothing of it.
        Case{"UsersPickOfThePromptStands",
             {L"甲"},
             texts::kPromptEntry,
             {{[] { Hide(L"甲"); }, false}},
             {L"甲", kPrompt},
             kPrompt},
        // A look that finds the judged windows as they were walks nothing.
        Case{"LookWithoutChangeDoesNotWalk",
             {L"甲"},
             nullptr,
             {{[] { Open(L"乙"); }, false}},
             {L"甲", kPrompt},
             L"甲"}),
    [](const testing::TestParamInfo<Case>& p) { return p.param.name; });

// The look tells every change of a judged window that a walk may judge
// differently: the newer client's windows count only while shown.
TEST(LiveList, LookSeesEachKindOfChange) {
    const std::vector<std::pair<const char*, std::function<void(desktop::Window)>>> changes = {
        {"closed", [](desktop::Window w) { fake::Close(w); }},
        {"retitled", [](desktop::Window w) { fake::Find(w)->title = L"别人"; }},
        {"hidden", [](desktop::Window w) { fake::Find(w)->visible = false; }},
        {"shown", [](desktop::Window w) { fake::Find(w)->visible = true; }},
    };
    for (const auto& [name, change] : changes) {
        fake::Reset();
        fake::AddWindow(kQQ, L"上面");
        const desktop::Window window = fake::AddWindow(kQQ, L"甲");
        fake::Find(window)->visible = std::string(name) != "shown";
        const auto candidates = chat_list::ListChatWindows().candidates;
        EXPECT_FALSE(live_list::CandidatesChanged(candidates)) << name;
        change(window);
        EXPECT_TRUE(live_list::CandidatesChanged(candidates)) << name;
    }
}

TEST(LiveList, NothingBeforeTheFirstRefresh) {
    fake::Reset();
    fake::AddWindow(kQQ, L"甲");
    live_list::Follower follower;
    EXPECT_FALSE(live_list::Update(follower, {}, true, true));
    EXPECT_FALSE(live_list::HasCandidates(follower));
}

// While the drop-down is open or a capture runs, the change waits for the
// next update that may show it, even one that finds nothing new itself.
TEST(LiveList, ChangeWaitsUntilItMayShow) {
    fake::Reset();
    const desktop::Window first = fake::AddWindow(kQQ, L"甲");
    chat_list::Listing listing = chat_list::ListChatWindows();
    live_list::Follower follower;
    live_list::Refreshed(follower, listing.candidates);
    const live_list::Shown shown{listing.entries, listing.selected};

    fake::Close(first);
    EXPECT_FALSE(live_list::Update(follower, shown, false, false));
    EXPECT_FALSE(live_list::Update(follower, shown, false, false));
    const auto next = live_list::Update(follower, shown, false, true);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->entries, (std::vector<chat_list::Entry>{{kPrompt, 0}}));
    EXPECT_FALSE(live_list::Update(follower, *next, false, true)) << "shown once";
}

}  // namespace
