#include "main_window/selector.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "main_window/capture_send.h"
#include "main_window/selector_colour.h"
#include "program/gate.h"
#include "resources/texts.h"
#include "tests/unit/fake_desktop.h"

namespace {

// The selected entry, or an empty one for none.
chat_list::Entry SelectedEntry(const selector::Selector& model) {
    const chat_list::Entry* selected = selector::Selected(model);
    return selected ? *selected : chat_list::Entry{L"", 0};
}

constexpr wchar_t kQQ[] = L"TXGuiFoundation";
constexpr wchar_t kChromium[] = L"Chrome_WidgetWin_1";
constexpr std::uint32_t kQQProcess = 40;
const std::wstring kPrompt = texts::kPromptEntry;

// The desktop of one case, its windows named by the title they opened with.
std::map<std::wstring, desktop::Window> g_windows;

void Open(const std::wstring& title) { g_windows[title] = fake::AddWindow(kQQ, title); }
void OpenNewer(const std::wstring& title) {
    g_windows[title] = fake::AddWindowOf(kQQProcess, kChromium, title);
}
void OpenOther(const std::wstring& title) { g_windows[title] = fake::AddWindow(L"Notepad", title); }
void Close(const std::wstring& title) { fake::Close(g_windows.at(title)); }
void Retitle(const std::wstring& title, const std::wstring& to) {
    fake::Find(g_windows.at(title))->title = to;
}
void Hide(const std::wstring& title) { fake::Find(g_windows.at(title))->visible = false; }
void Show(const std::wstring& title) { fake::Find(g_windows.at(title))->visible = true; }
// A window of the newer client whose page shows that conversation.
void OpenPaged(const std::wstring& title, const std::wstring& conversation) {
    OpenNewer(title);
    fake::Find(g_windows.at(title))->page = {desktop::PageRead::kNamed, conversation};
}
int PageReads(const std::wstring& title) { return fake::State().pageReads[g_windows.at(title)]; }

// The system tells of the window opened last.
desktop::WindowChange CreatedElsewhere() {
    return {desktop::ChangeKind::kCreated, true, fake::State().windows.back().handle};
}

void ResetDesktop() {
    fake::Reset();
    fake::State().processImages = {{kQQProcess, L"C:\\Program Files\\Tencent\\QQNT\\QQ.exe"}};
    g_windows.clear();
}

struct View;
View* g_view = nullptr;  // the one a case drives, for the gate's carriers

// The window as the answers alone make it: what ComboQQ昵称 shows, which
// timers run, how often a chat was chosen, what was said. The model beside
// it. Every event passes through the gate's Handle, as the window's do.
struct View {
    View() { g_view = this; }
    ~View() { g_view = nullptr; }
    View(const View&) = delete;

    selector::Selector model;
    std::vector<chat_list::Entry> entries;
    int selected = -1;
    bool watching = false, settleTimer = false, lookTimer = false;
    unsigned lookPeriod = 0;  // as the look timer was last set
    int fills = 0, chatsChosen = 0;
    std::vector<std::wstring> messages;
    std::uint32_t colour = 0;

    static void Order(bool& timer, selector::TimerOrder order) {
        if (order == selector::TimerOrder::kSet) timer = true;
        if (order == selector::TimerOrder::kKill) timer = false;
    }
    void Render(const selector::Answer& answer) {
        if (answer.fill) {
            ++fills;
            entries = model.entries;
            selected = model.selected;
        }
        watching = watching || answer.watchWindows;
        Order(settleTimer, answer.settle);
        Order(lookTimer, answer.look);
        if (answer.look == selector::TimerOrder::kSet) lookPeriod = answer.lookMs;
        chatsChosen += answer.chatChosen;
        if (answer.message) messages.emplace_back(answer.message);
        if (answer.recolour) colour = selector::Colour(model);
    }

    // What a walk or a run kept, as the gate carries it out: a capture and
    // a command are only counted.
    int keptCaptures = 0;
    std::vector<gate::Command> keptCommands;
    static bool Open() { return true; }
    static void WalkDue() { g_view->Render(selector::WaitEnded(g_view->model)); }
    static void CommandAgain(gate::Command command) { g_view->keptCommands.push_back(command); }
    static void RefreshAgain() { g_view->Refresh(); }
    static void CaptureAgain() { ++g_view->keptCaptures; }
    static constexpr gate::Carriers kCarriers{Open, WalkDue, CommandAgain, RefreshAgain,
                                              CaptureAgain};
    template <typename Handler>
    void Handle(Handler handler) {
        gate::Handle(kCarriers, [&] {
            handler();
            return 0;
        });
    }

    void Refresh() {
        Handle([this] { Render(selector::Refresh(model)); });
    }
    // As the control does, then tells.
    void Pick(int index) {
        selected = index;
        Handle([this, index] { Render(selector::Pick(model, index)); });
    }
    void PickText(const std::wstring& text) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].text == text) Pick(static_cast<int>(i));
        }
    }
    void DropDown() {
        Handle([this] { Render(selector::DropDownOpened(model)); });
    }
    void CloseUp() {
        Handle([this] { Render(selector::DropDownClosed(model, selected)); });
    }
    void WindowEvent(desktop::WindowChange change) {
        if (watching) Handle([this, change] { Render(selector::WindowChanged(model, change)); });
    }
    void FireSettle() {
        if (settleTimer) {
            Handle([this] { Render(selector::TimerFired(model, selector::Timer::kSettle)); });
        }
    }
    void FireLook() {
        if (lookTimer) {
            Handle([this] { Render(selector::TimerFired(model, selector::Timer::kLook)); });
        }
    }

    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        for (const auto& entry : entries) texts.push_back(entry.text);
        return texts;
    }
    std::wstring SelectedText() const {
        return selected >= 0 && selected < static_cast<int>(entries.size()) ? entries[selected].text
                                                                            : L"(none)";
    }
};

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
    bool newer = false;                  // the windows are the newer client's
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SelectorTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { ResetDesktop(); }
};

TEST_P(SelectorTest, FollowsTheDesktop) {
    const Case& c = GetParam();
    for (const std::wstring& title : c.before) c.newer ? OpenNewer(title) : Open(title);
    View view;
    view.Refresh();
    if (c.picked) view.PickText(c.picked);

    for (const Step& step : c.steps) {
        const chat_list::Entry before = SelectedEntry(view.model);
        step.change();
        if (step.created) {
            view.WindowEvent(CreatedElsewhere());
            ASSERT_TRUE(view.settleTimer) << "the update is not scheduled";
            view.FireSettle();
            EXPECT_FALSE(view.settleTimer) << "the settle timer runs on";
        } else {
            ASSERT_TRUE(view.lookTimer) << "nothing looks at the judged windows";
            view.FireLook();
        }
        // Never another chat in the place of the one chosen.
        const chat_list::Entry after = SelectedEntry(view.model);
        if (before.window != 0 && after.window != 0) {
            EXPECT_EQ(after, before);
        }
    }

    EXPECT_EQ(view.Texts(), c.expected);
    EXPECT_EQ(view.SelectedText(), c.selected);
    EXPECT_EQ(view.entries, view.model.entries) << "the view shows what the model holds";
    EXPECT_EQ(view.selected, view.model.selected);
    EXPECT_EQ(view.colour, selector_colour::ForText(c.selected)) << "coloured for the selection";
    const chat_list::Entry selected = SelectedEntry(view.model);
    if (selected.window != 0) {
        EXPECT_TRUE(fake::Find(selected.window)) << "the selection names a window that is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Updates, SelectorTest,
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

// A choice the user lost, whatever took it, is never replaced by another
// chat, not even the only one left or a single new one: only "刷新" chooses
// for the user again.
INSTANTIATE_TEST_SUITE_P(
    ChoiceLost, SelectorTest,
    testing::Values(
        Case{"ChosenWindowClosedTheOnlyChatLeftIsNotChosen",
             {L"甲", L"乙"},
             L"甲",
             {{[] { Close(L"甲"); }, false}},
             {L"乙", kPrompt},
             kPrompt},
        Case{"ChosenWindowRenamed",
             {L"甲"},
             nullptr,
             {{[] { Retitle(L"甲", L"群聊"); }, false}},
             {L"群聊", kPrompt},
             kPrompt},
        Case{"ChosenWindowRenamedAndBack",
             {L"甲"},
             nullptr,
             {{[] { Retitle(L"甲", L"群聊"); }, false}, {[] { Retitle(L"甲", L"甲"); }, false}},
             {L"甲", kPrompt},
             kPrompt},
        Case{"ChosenNewerChatHidden",
             {L"甲", L"乙"},
             L"甲",
             {{[] { Hide(L"甲"); }, false}},
             {L"乙", kPrompt},
             kPrompt,
             true},
        Case{"AnotherWindowTakesItsTitle",
             {L"甲"},
             nullptr,
             {{[] {
                   Close(L"甲");
                   Open(L"甲");
               },
               true}},
             {L"甲", kPrompt},
             kPrompt},
        Case{"ANewSingleChatAppears",
             {L"甲"},
             nullptr,
             {{[] { Close(L"甲"); }, false}, {[] { Open(L"乙"); }, true}},
             {L"乙", kPrompt},
             kPrompt},
        Case{"DroppedStaysDroppedThroughLaterChanges",
             {L"甲", L"乙"},
             L"甲",
             {{[] { Close(L"甲"); }, false},
              {[] { Open(L"丙"); }, true},
              {[] { Close(L"丙"); }, false}},
             {L"乙", kPrompt},
             kPrompt}),
    [](const testing::TestParamInfo<Case>& p) { return p.param.name; });

TEST(Selector, RefreshChoosesTheSingleChatAgainAfterALoss) {
    ResetDesktop();
    Open(L"甲");
    View view;
    view.Refresh();
    Close(L"甲");
    view.FireLook();
    Open(L"乙");
    view.WindowEvent(CreatedElsewhere());
    view.FireSettle();
    ASSERT_EQ(view.SelectedText(), kPrompt);

    view.Refresh();
    EXPECT_EQ(view.SelectedText(), L"乙");
    EXPECT_EQ(view.colour, selector_colour::kChosen);
}

// What "刷新" answers: the walk's entries, the single chat chosen and the
// focus on "截屏并发送" for it, the message, the colour; watching starts once.
TEST(Selector, RefreshAnswersWhatTheWindowShows) {
    ResetDesktop();
    View view;
    view.Refresh();
    EXPECT_EQ(view.Texts(), std::vector<std::wstring>{kPrompt});
    EXPECT_EQ(view.messages, std::vector<std::wstring>{texts::kNoChatWindowMessage});
    EXPECT_EQ(view.chatsChosen, 0);
    EXPECT_EQ(view.colour, selector_colour::kPrompt);
    EXPECT_TRUE(view.watching);
    EXPECT_FALSE(view.lookTimer) << "nothing to look at";

    Open(L"甲");
    view.watching = false;
    view.Refresh();
    EXPECT_FALSE(view.watching) << "watched already";
    EXPECT_EQ(view.SelectedText(), L"甲");
    EXPECT_EQ(view.chatsChosen, 1);
    EXPECT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.colour, selector_colour::kChosen);
    EXPECT_TRUE(view.lookTimer);

    Open(L"乙");
    view.Refresh();
    EXPECT_EQ(view.SelectedText(), kPrompt);
    EXPECT_EQ(view.chatsChosen, 1);
    EXPECT_EQ(view.messages.back(), texts::kSeveralChatWindowsMessage);
    EXPECT_EQ(view.colour, selector_colour::kPrompt);

    view.Pick(0);
    EXPECT_EQ(view.chatsChosen, 2) << "a pick chooses a chat";
    EXPECT_EQ(view.colour, selector_colour::kChosen);
    EXPECT_EQ(SelectedEntry(view.model), (chat_list::Entry{L"乙", g_windows.at(L"乙")}));
}

// The look tells every change of a judged window that a walk may judge
// differently: the newer client's windows count only while shown, the
// classic client's whether shown or not, so a look reads only their titles.
TEST(Selector, LookSeesEachKindOfChange) {
    struct Change {
        const char* name;
        std::function<void(desktop::Window)> make;
        bool seenInClassic;
    };
    const std::vector<Change> changes = {
        {"closed", [](desktop::Window w) { fake::Close(w); }, true},
        {"retitled", [](desktop::Window w) { fake::Find(w)->title = L"别人"; }, true},
        {"hidden", [](desktop::Window w) { fake::Find(w)->visible = false; }, false},
        {"shown", [](desktop::Window w) { fake::Find(w)->visible = true; }, false},
    };
    for (const Change& change : changes) {
        for (const bool newer : {true, false}) {
            ResetDesktop();
            newer ? OpenNewer(L"上面") : Open(L"上面");
            newer ? OpenNewer(L"甲") : Open(L"甲");
            const desktop::Window window = g_windows.at(L"甲");
            fake::Find(window)->visible = std::string(change.name) != "shown";
            const auto candidates = chat_list::ListChatWindows().candidates;
            EXPECT_FALSE(selector::CandidatesChanged(candidates, {})) << change.name;
            change.make(window);
            fake::State().titleReads.clear();
            fake::State().presenceReads.clear();
            EXPECT_EQ(selector::CandidatesChanged(candidates, {}), newer || change.seenInClassic)
                << change.name << (newer ? " newer" : " classic");
            if (!newer) {
                EXPECT_TRUE(fake::State().presenceReads.empty()) << "a classic window's state read";
            }
        }
    }
}

// Each kind of change is looked for until another program's window has shown
// that the system tells of that kind; then the look leaves it to the events,
// and once every kind is told it stops. The program's own windows (Wine tells
// of them) show nothing of the kind.
TEST(Selector, LookChecksOnlyTheKindsNotYetTold) {
    struct Kind {
        const char* name;
        desktop::ChangeKind kind;
        std::function<void(desktop::Window)> make;
        std::vector<std::wstring> after;
    };
    const std::vector<Kind> kinds = {
        {"gone", desktop::ChangeKind::kDestroyed, [](desktop::Window w) { fake::Close(w); },
         {L"乙", kPrompt}},
        {"hidden", desktop::ChangeKind::kShownOrHidden,
         [](desktop::Window w) { fake::Find(w)->visible = false; }, {L"乙", kPrompt}},
        {"renamed", desktop::ChangeKind::kRenamed,
         [](desktop::Window w) { fake::Find(w)->title = L"别人"; }, {L"乙", L"别人", kPrompt}},
    };
    for (const Kind& untold : kinds) {
        for (const bool otherProgram : {true, false}) {
            ResetDesktop();
            OpenNewer(L"甲");
            OpenNewer(L"乙");
            View view;
            view.Refresh();
            // Told of every other kind, from another program's window, or of
            // this one too but only from the program's own windows.
            for (const Kind& told : kinds) {
                if (&told != &untold || !otherProgram) view.WindowEvent({told.kind, otherProgram});
            }
            view.FireSettle();
            ASSERT_TRUE(view.lookTimer) << untold.name << ": the look stopped";
            untold.make(g_windows.at(L"甲"));
            view.FireLook();
            EXPECT_EQ(view.Texts(), untold.after) << untold.name << ": the look missed it";

            if (!otherProgram) continue;
            view.WindowEvent({untold.kind, true});
            view.FireSettle();
            EXPECT_FALSE(view.lookTimer) << untold.name << ": every kind is told, yet it looks";
        }
    }
}

// Told of a change, the update looks at every kind, whatever the look leaves out.
TEST(Selector, AnEventLooksAtEveryKind) {
    ResetDesktop();
    OpenNewer(L"甲");
    OpenNewer(L"乙");
    View view;
    view.Refresh();
    for (const auto kind : {desktop::ChangeKind::kDestroyed, desktop::ChangeKind::kShownOrHidden,
                            desktop::ChangeKind::kRenamed}) {
        view.WindowEvent({kind, true});
    }
    view.FireSettle();
    ASSERT_FALSE(view.lookTimer);
    const desktop::Window gone = g_windows.at(L"甲");
    Close(L"甲");
    view.WindowEvent({desktop::ChangeKind::kDestroyed, true, gone});
    view.FireSettle();
    EXPECT_EQ(view.Texts(), (std::vector<std::wstring>{L"乙", kPrompt}));
}

// While nothing changes the look comes less often, doubling up to its
// longest; "刷新", any event or a change found brings it back to its first.
TEST(Selector, LookBacksOffWhileNothingChanges) {
    ResetDesktop();
    Open(L"甲");
    Open(L"乙");
    View view;
    view.Refresh();
    ASSERT_TRUE(view.lookTimer);
    EXPECT_EQ(view.lookPeriod, selector::kLookMs);
    std::vector<unsigned> periods;
    for (int i = 0; i < 4; ++i) {
        view.FireLook();
        periods.push_back(view.lookPeriod);
    }
    EXPECT_EQ(periods, (std::vector<unsigned>{1500, 3000, 3000, 3000}));

    // Even one that tells nothing of the kinds: a window destroyed, whose is unknown.
    view.WindowEvent({desktop::ChangeKind::kDestroyed, false, g_windows.at(L"甲")});
    view.FireSettle();
    EXPECT_EQ(view.lookPeriod, selector::kLookMs) << "after an event";

    view.FireLook();
    view.FireLook();
    Retitle(L"甲", L"丙");
    view.FireLook();
    EXPECT_EQ(view.Texts(), (std::vector<std::wstring>{L"乙", L"丙", kPrompt}));
    EXPECT_EQ(view.lookPeriod, selector::kLookMs) << "after a change";

    view.FireLook();
    view.Refresh();
    EXPECT_EQ(view.lookPeriod, selector::kLookMs) << "after 刷新";
    EXPECT_TRUE(view.lookTimer);
}

// Where the look runs, at most one read of a classic window and two of a
// newer one; none of a page. A window without a title is read for whether it
// is still there: its title cannot tell.
TEST(Selector, ALookReadsAClassicWindowOnce) {
    ResetDesktop();
    Open(L"甲");
    OpenNewer(L"乙");
    Open(L"");
    View view;
    view.Refresh();
    fake::State().titleReads.clear();
    fake::State().presenceReads.clear();
    fake::State().pageReads.clear();
    view.FireLook();
    const desktop::Window classic = g_windows.at(L"甲"), newer = g_windows.at(L"乙");
    auto& state = fake::State();
    EXPECT_EQ(state.titleReads[classic] + state.presenceReads[classic], 1);
    EXPECT_EQ(state.titleReads[newer] + state.presenceReads[newer], 2);
    EXPECT_EQ(state.presenceReads[g_windows.at(L"")], 1);
    EXPECT_TRUE(state.pageReads.empty());
}

TEST(Selector, NothingBeforeTheFirstRefresh) {
    ResetDesktop();
    Open(L"甲");
    View view;
    view.watching = true;  // as if told anyway
    view.WindowEvent(CreatedElsewhere());
    view.FireSettle();
    EXPECT_TRUE(view.entries.empty());
    EXPECT_FALSE(view.lookTimer);
    EXPECT_FALSE(view.settleTimer);
}

// While the drop-down is open or a capture runs, the change waits for the
// next update that may show it, even one that finds nothing new itself.
TEST(Selector, ChangeWaitsUntilItMayShow) {
    ResetDesktop();
    Open(L"甲");
    View view;
    view.Refresh();
    view.DropDown();

    Close(L"甲");
    view.FireLook();
    view.FireLook();
    EXPECT_EQ(view.Texts(), (std::vector<std::wstring>{L"甲", kPrompt}));
    view.CloseUp();
    ASSERT_TRUE(view.settleTimer) << "the change is not followed up";
    view.FireSettle();
    EXPECT_EQ(view.entries, (std::vector<chat_list::Entry>{{kPrompt, 0}}));
    EXPECT_EQ(view.colour, selector_colour::kPrompt);
    const int fills = view.fills;
    view.FireLook();
    EXPECT_EQ(view.fills, fills) << "shown once";
}

// A window created while the list may not change, which no look can find
// again (it was never judged): once the list may change, the walk happens.
struct Blocked {
    const char* name;
    std::function<void(View&)> block, unblock;
};

void PrintTo(const Blocked& b, std::ostream* os) { *os << b.name; }

class SeenWhileBlocked : public testing::TestWithParam<Blocked> {
protected:
    void SetUp() override { ResetDesktop(); }
    void TearDown() override {
        gate::End();
        gate::DroppedDown(false);
    }
};

TEST_P(SeenWhileBlocked, IsNotForgotten) {
    const Blocked& b = GetParam();
    Open(L"甲");
    View view;
    view.Refresh();
    b.block(view);

    Open(L"乙");
    view.WindowEvent(CreatedElsewhere());
    view.FireSettle();
    view.FireLook();
    EXPECT_EQ(view.Texts(), (std::vector<std::wstring>{L"甲", kPrompt})) << "changed under the user";

    b.unblock(view);
    ASSERT_TRUE(view.settleTimer) << "the change seen meanwhile was forgotten";
    view.FireSettle();
    EXPECT_EQ(view.Texts(), (std::vector<std::wstring>{L"乙", L"甲", kPrompt}));
    EXPECT_EQ(view.SelectedText(), L"甲");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeenWhileBlocked,
    testing::Values(Blocked{"DropDownOpen", [](View& v) { v.DropDown(); },
                            [](View& v) { v.CloseUp(); }},
                    // The run or the walk ends inside the handler that started it.
                    Blocked{"CaptureRunning",
                            [](View&) { gate::Begin(gate::Activity::kRunning); },
                            [](View& v) { v.Handle([] { gate::End(); }); }},
                    Blocked{"Walking", [](View&) { gate::Begin(gate::Activity::kWalking); },
                            [](View& v) { v.Handle([] { gate::End(); }); }}),
    [](const testing::TestParamInfo<Blocked>& p) { return p.param.name; });

// A timer that fires while a walk waits for pages is one walk after it: a
// walk nested in that wait would read the pages the outer one is reading,
// and end the walk under it.
TEST(Selector, ATimerDuringThePageWaitIsOneWalkAfterIt) {
    ResetDesktop();
    OpenPaged(L"QQ", L"卖家甲");
    Open(L"乙");
    View view;
    view.Refresh();
    view.PickText(L"卖家甲");
    ASSERT_EQ(view.SelectedText(), L"卖家甲");

    // A chat of the newer client opens, whose page the next walk reads; as it
    // waits for it, a classic chat opens too and the settle timer fires.
    OpenPaged(L"卖家丙", L"卖家丙");
    bool opened = false;
    fake::State().onEvents = [&] {
        if (opened) return;
        opened = true;
        Open(L"丁");
        view.WindowEvent(CreatedElsewhere());
        view.FireSettle();
        view.FireLook();
        EXPECT_EQ(gate::Current(), gate::Activity::kWalking) << "the walk was ended under itself";
    };
    view.WindowEvent({desktop::ChangeKind::kCreated, true, g_windows.at(L"卖家丙")});
    view.FireSettle();
    ASSERT_TRUE(opened);
    EXPECT_EQ(view.Texts(), (std::vector<std::wstring>{L"卖家丙", L"乙", L"卖家甲", kPrompt}));

    ASSERT_TRUE(view.settleTimer) << "the walk due after it was forgotten";
    view.FireSettle();
    EXPECT_EQ(view.Texts(), (std::vector<std::wstring>{L"丁", L"卖家丙", L"乙", L"卖家甲", kPrompt}));
    EXPECT_EQ(view.SelectedText(), L"卖家甲");
    EXPECT_EQ(PageReads(L"QQ"), 1);
    EXPECT_EQ(PageReads(L"卖家丙"), 1);
}

// Only a window that can be a client's starts a walk, and a walk after
// "刷新" reads a page only where its window is new or was renamed, shown or
// hidden: reading a page makes windows in the client's process (Wine's UI
// Automation does), and these must not start the next read.
TEST(Selector, PagesAreReadAgainOnlyWhereTheirWindowChanged) {
    ResetDesktop();
    OpenPaged(L"QQ", L"卖家甲");
    View view;
    view.Refresh();
    ASSERT_EQ(PageReads(L"QQ"), 1);

    for (const wchar_t* otherClass : {L"Message", L"IME", L"Notepad"}) {
        g_windows[otherClass] = fake::AddWindowOf(kQQProcess, otherClass, L"");
        view.WindowEvent(CreatedElsewhere());
        EXPECT_FALSE(view.settleTimer) << "a walk for a window of class " << otherClass;
    }
    view.WindowEvent({desktop::ChangeKind::kDestroyed, true, g_windows.at(L"Message")});
    EXPECT_FALSE(view.settleTimer) << "a walk for a window no walk judged";

    Open(L"乙");
    view.WindowEvent(CreatedElsewhere());
    view.FireSettle();
    EXPECT_EQ(view.Texts(), (std::vector<std::wstring>{L"乙", L"卖家甲", kPrompt}));
    EXPECT_EQ(PageReads(L"QQ"), 1) << "read again, unchanged";
    for (int i = 0; i < 5; ++i) view.FireLook();
    EXPECT_EQ(PageReads(L"QQ"), 1) << "the look read a page";

    Hide(L"QQ");
    view.FireLook();
    EXPECT_EQ(view.Texts(), (std::vector<std::wstring>{L"乙", kPrompt}));
    Show(L"QQ");
    view.FireLook();
    EXPECT_EQ(view.Texts(), (std::vector<std::wstring>{L"乙", L"卖家甲", kPrompt}));
    EXPECT_EQ(PageReads(L"QQ"), 2) << "shown again, its page is read again";
}

// Clicks kept while "刷新" waits for pages: one more walk after it however
// often "刷新" came, and "截屏并发送" comes back once.
TEST(Selector, ClicksDuringAWalkComeOnceAfterIt) {
    ResetDesktop();
    OpenPaged(L"QQ", L"卖家甲");
    View view;
    int nested = 0;
    fake::State().onEvents = [&] {
        if (nested++ > 0) return;
        view.Refresh();
        view.Refresh();
        EXPECT_EQ(capture_send::Sub新版QQ聊天(view.model), gate::When::kAfter);
    };
    view.Refresh();
    EXPECT_EQ(PageReads(L"QQ"), 2) << "one walk, then one more";
    EXPECT_EQ(view.keptCaptures, 1);
    EXPECT_EQ(view.SelectedText(), L"卖家甲");
}

// A chat that opens while "刷新" waits for a page: the walk its event asks
// for is kept, and made right after the walk, without waiting for a look.
TEST(Selector, AChatOpenedDuringTheWalkIsListedRightAfterIt) {
    ResetDesktop();
    OpenPaged(L"QQ", L"卖家甲");
    Open(L"乙");
    View view;
    view.Refresh();
    bool opened = false;
    fake::State().onEvents = [&] {
        if (opened) return;
        opened = true;
        Open(L"丁");
        view.WindowEvent(CreatedElsewhere());
        view.FireSettle();
    };
    Retitle(L"QQ", L"QQ ");  // so that the second walk reads the page again
    view.Refresh();
    ASSERT_TRUE(opened) << "the walk did not wait";
    ASSERT_TRUE(view.settleTimer) << "the walk due after it was dropped";
    view.FireSettle();
    EXPECT_EQ(view.Texts(), (std::vector<std::wstring>{L"丁", L"乙", L"卖家甲", kPrompt}));
}

// A pick made while "刷新" waits for a page stays picked where its entry is
// still listed after the walk, as it does across a walk that follows the
// desktop; where it is not, the walk chooses as "刷新" does.
TEST(Selector, APickDuringTheWalkStays) {
    struct PickCase {
        const char* name;
        const wchar_t* picked;             // of the entries shown during the walk
        std::function<void()> sinceShown;  // what changed before the walk read the desktop
        std::wstring selected;
    };
    const std::vector<PickCase> cases = {
        {"still listed", L"乙", [] {}, L"乙"},
        {"the prompt", texts::kPromptEntry, [] { Close(L"乙"); }, kPrompt},
        {"closed", L"乙", [] { Close(L"乙"); }, L"卖家甲"},
        {"renamed", L"乙", [] { Retitle(L"乙", L"别人"); }, kPrompt},
    };
    for (const PickCase& c : cases) {
        ResetDesktop();
        OpenPaged(L"QQ", L"卖家甲");
        Open(L"乙");
        View view;
        view.Refresh();
        ASSERT_EQ(view.SelectedText(), kPrompt);
        bool picked = false;
        fake::State().onEvents = [&] {
            if (picked) return;
            picked = true;
            view.PickText(c.picked);
        };
        Retitle(L"QQ", L"QQ ");  // so that the walk reads the page again
        c.sinceShown();
        view.Refresh();
        ASSERT_TRUE(picked) << c.name << ": the walk did not wait";
        EXPECT_EQ(view.SelectedText(), c.selected) << c.name;
        EXPECT_EQ(view.selected, view.model.selected) << c.name;
    }
}

// A menu command chosen while "刷新" waits for a page comes back to its
// window once the walk is over, once.
TEST(Selector, ACommandDuringTheWalkComesAfterIt) {
    ResetDesktop();
    OpenPaged(L"QQ", L"卖家甲");
    View view;
    bool asked = false;
    fake::State().onEvents = [&] {
        if (asked) return;
        asked = true;
        view.Handle([&] {
            EXPECT_EQ(gate::Ask(gate::Input::kCommand, {0x42, 31}), gate::When::kAfter);
        });
        EXPECT_TRUE(view.keptCommands.empty()) << "in the middle of the walk";
    };
    view.Refresh();
    ASSERT_TRUE(asked);
    EXPECT_EQ(view.keptCommands, (std::vector<gate::Command>{{0x42, 31}}));
}

}  // namespace
