// Which window events 青禾 is told of: another program's whole top-level
// window, nothing of its own, of a child or message-only window, or of a part
// of a window (caret, cursor, client area).
#include "desktop/window_event_filter.h"

#include <gtest/gtest.h>

namespace {

using desktop::ChangeKind;
using desktop::Whose;

constexpr desktop::Window kWindow = 0x1234;
constexpr std::int32_t kCaret = -8, kCursor = -9, kClient = -4;

struct Case {
    const char* name;
    desktop::WindowEventFacts facts;
    bool told;
    ChangeKind kind = ChangeKind::kCreated;
    bool otherProgram = true;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WindowEventTold : public testing::TestWithParam<Case> {};

TEST_P(WindowEventTold, OnlyOtherProgramsTopLevelWindows) {
    const Case& c = GetParam();
    const auto change = desktop::ChangeTold(c.facts);
    ASSERT_EQ(change.has_value(), c.told);
    if (!change) return;
    EXPECT_EQ(change->kind, c.kind);
    EXPECT_EQ(change->otherProgram, c.otherProgram);
    EXPECT_EQ(change->window, kWindow);
}

using namespace desktop;
constexpr Whose kOther = Whose::kAnotherProgram, kOwn = Whose::kThisProgram,
                kUnknown = Whose::kUnknown;

INSTANTIATE_TEST_SUITE_P(
    Events, WindowEventTold,
    testing::Values(
        Case{"created", {kEventCreate, kObjectWindow, kChildSelf, kWindow, true, kOther}, true},
        Case{"shown", {kEventShow, kObjectWindow, kChildSelf, kWindow, true, kOther}, true,
             ChangeKind::kShownOrHidden},
        Case{"hidden", {kEventHide, kObjectWindow, kChildSelf, kWindow, true, kOther}, true,
             ChangeKind::kShownOrHidden},
        Case{"renamed", {kEventRename, kObjectWindow, kChildSelf, kWindow, true, kOther}, true,
             ChangeKind::kRenamed},
        Case{"destroyed_by_another", {kEventDestroy, kObjectWindow, kChildSelf, kWindow, false, kOther},
             true, ChangeKind::kDestroyed},
        Case{"destroyed_by_a_thread_gone",
             {kEventDestroy, kObjectWindow, kChildSelf, kWindow, false, kUnknown}, true,
             ChangeKind::kDestroyed, false},
        Case{"own_destroyed", {kEventDestroy, kObjectWindow, kChildSelf, kWindow, false, kOwn}, false},
        Case{"own_shown", {kEventShow, kObjectWindow, kChildSelf, kWindow, true, kOwn}, false},
        Case{"own_created", {kEventCreate, kObjectWindow, kChildSelf, kWindow, true, kOwn}, false},
        Case{"own_renamed", {kEventRename, kObjectWindow, kChildSelf, kWindow, true, kOwn}, false},
        Case{"child_or_message_only_shown",
             {kEventShow, kObjectWindow, kChildSelf, kWindow, false, kOther}, false},
        Case{"child_or_message_only_created",
             {kEventCreate, kObjectWindow, kChildSelf, kWindow, false, kOther}, false},
        Case{"shown_gone_meanwhile", {kEventShow, kObjectWindow, kChildSelf, kWindow, true, kUnknown},
             false},
        Case{"caret_shown", {kEventShow, kCaret, kChildSelf, kWindow, true, kOther}, false},
        Case{"caret_hidden", {kEventHide, kCaret, kChildSelf, kWindow, true, kOther}, false},
        Case{"caret_destroyed", {kEventDestroy, kCaret, kChildSelf, kWindow, false, kOther}, false},
        Case{"cursor_shown", {kEventShow, kCursor, kChildSelf, kWindow, true, kOther}, false},
        Case{"client_shown", {kEventShow, kClient, kChildSelf, kWindow, true, kOther}, false},
        Case{"an_item_of_the_window", {kEventShow, kObjectWindow, 3, kWindow, true, kOther}, false},
        Case{"no_window", {kEventCreate, kObjectWindow, kChildSelf, 0, true, kOther}, false}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
