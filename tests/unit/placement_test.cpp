#include "main_window/placement.h"

#include <gtest/gtest.h>

#include "desktop/twips.h"
#include "tests/unit/fake_desktop.h"

namespace {

using placement::Point;

class PlacementTest : public testing::Test {
protected:
    void SetUp() override { fake::Reset(); }

    void AddTaskbar(desktop::Rect rect) {
        const auto taskbar = fake::AddWindow(L"Shell_TrayWnd", L"");
        fake::Find(taskbar)->rect = rect;
    }
};

TEST_F(PlacementTest, TwipsAtEveryScale) {
    struct Case { int dpi, twips, pixels; };
    for (const Case& c : {Case{96, 2955, 197}, Case{120, 2955, 246}, Case{144, 2955, 296},
                          Case{192, 2955, 394}, Case{96, 810, 54}, Case{144, 810, 81},
                          Case{120, 45, 4}, Case{96, -100, -7}, Case{144, 25, 3},
                          Case{144, -25, -3}, Case{144, 30000000, 3000000}}) {
        EXPECT_EQ(twips::ToPixels(c.twips, c.dpi), c.pixels) << c.dpi << " dpi";
    }
    // Pixels back to twips, as the taskbar's height is scaled.
    EXPECT_EQ(twips::Scaled(1280, 1440, 96), 19200);
    EXPECT_EQ(twips::Scaled(1920, 1440, 144), 19200);
    EXPECT_EQ(twips::Scaled(-3000000, 1440, 144), -30000000) << "beyond 32 bits times 1440";
}

TEST_F(PlacementTest, TaskbarHeightIsFifteenTwipsA96DpiPixel) {
    EXPECT_EQ(placement::Fun获取状态栏高度(96), 0) << "no taskbar";
    AddTaskbar({0, 760, 1280, 800});
    EXPECT_EQ(placement::Fun获取状态栏高度(96), 600);
    fake::Find(desktop::FirstWindowOfClass(L"Shell_TrayWnd"))->rect = {0, 1020, 1920, 1080};
    EXPECT_EQ(placement::Fun获取状态栏高度(144), 600) << "60 pixels at 150 % are 40 at 100 %";
    fake::Find(desktop::FirstWindowOfClass(L"Shell_TrayWnd"))->rect = {0, 760, 1280, 800};
    EXPECT_EQ(placement::Fun获取状态栏高度(144), 400) << "26⅔ pixels at 100 %, not rounded to 27";
}

TEST_F(PlacementTest, BottomRightAboveTheTaskbar) {
    AddTaskbar({0, 760, 1280, 800});
    // 197 × 54 client area with border, caption and menu bar.
    EXPECT_EQ(placement::StartPosition({203, 98}, 96), (Point{1077, 800 - 98 - 40 - 7}));
}

TEST_F(PlacementTest, WithoutATaskbarSitsAGapAboveTheBottom) {
    EXPECT_EQ(placement::StartPosition({203, 98}, 96), (Point{1077, 695}));
}

TEST_F(PlacementTest, AtEveryScaleTheGapIsAHundredTwips) {
    struct Case { int dpi; desktop::Size screen, window; int taskbar, gap; };
    for (const Case& c : {Case{120, {1600, 1000}, {253, 121}, 50, 8},
                          Case{144, {1920, 1200}, {305, 146}, 60, 10},
                          Case{192, {2560, 1600}, {406, 194}, 80, 13}}) {
        fake::Reset();
        fake::State().screen = c.screen;
        AddTaskbar({0, c.screen.height - c.taskbar, c.screen.width, c.screen.height});
        EXPECT_EQ(placement::StartPosition(c.window, c.dpi),
                  (Point{c.screen.width - c.window.width,
                         c.screen.height - c.window.height - c.taskbar - c.gap}))
            << c.dpi << " dpi";
    }
}

TEST_F(PlacementTest, ATaskbarAtAnotherEdgeLeavesTheWindowInTheWorkArea) {
    struct Case { const char* edge; desktop::Rect taskbar, workArea; };
    for (const Case& c : {Case{"left", {0, 0, 62, 800}, {62, 0, 1280, 800}},
                          Case{"right", {1218, 0, 1280, 800}, {0, 0, 1218, 800}},
                          Case{"top", {0, 0, 1280, 40}, {0, 40, 1280, 800}}}) {
        fake::Reset();
        fake::State().workArea = c.workArea;
        AddTaskbar(c.taskbar);
        EXPECT_EQ(placement::StartPosition({203, 98}, 96),
                  (Point{c.workArea.right - 203, c.workArea.bottom - 98}))
            << c.edge;
    }
}

}  // namespace

// The strip after the desktop changed under it: 203 × 98 at 96 DPI, on a
// 1280 × 800 primary screen with a second monitor to its right.
class FollowTest : public PlacementTest {
protected:
    static constexpr desktop::Rect kPrimaryWork{0, 0, 1280, 760};
    static constexpr desktop::Rect kRightWork{1280, 0, 2560, 1024};

    static desktop::Rect At(int left, int top) { return {left, top, left + 203, top + 98}; }

    // A move loop, as the user's drag or Alt+Space, Move makes it.
    static void Drag(placement::State& state, desktop::Rect from, desktop::Rect to) {
        placement::MoveStarted(state, from);
        (void)placement::MoveEnded(state, to, kPrimaryWork);
    }
};

TEST_F(FollowTest, AnchoredItGoesBackAboveTheTaskbarWhateverMovedIt) {
    placement::State state;
    AddTaskbar({0, 760, 1280, 800});
    const desktop::Rect start = At(1077, 655);
    ASSERT_EQ(placement::AfterDesktopChange(state, start, kPrimaryWork, 96), (Point{1077, 655}));

    // The taskbar grew to 80 pixels; then the screen grew.
    fake::Find(desktop::FirstWindowOfClass(L"Shell_TrayWnd"))->rect = {0, 720, 1280, 800};
    EXPECT_EQ(placement::AfterDesktopChange(state, start, kPrimaryWork, 96),
              (Point{1077, 800 - 80 - 7 - 98}));
    fake::State().screen = {1920, 1080};
    fake::Find(desktop::FirstWindowOfClass(L"Shell_TrayWnd"))->rect = {0, 1040, 1920, 1080};
    EXPECT_EQ(placement::AfterDesktopChange(state, start, kPrimaryWork, 96),
              (Point{1920 - 203, 1080 - 40 - 7 - 98}));

    // A move loop that ends where it began (Esc) is no placement of the user's.
    Drag(state, start, start);
    EXPECT_EQ(placement::AfterDesktopChange(state, At(300, 200), kPrimaryWork, 96),
              (Point{1920 - 203, 1080 - 40 - 7 - 98}));
}

TEST_F(FollowTest, AtANewScaleItTakesItsNewSizeIntoTheCorner) {
    placement::State state;
    AddTaskbar({0, 740, 1280, 800});  // 60 pixels at 150 %, 40 at 100 %
    // The rectangle Windows suggests at 144 DPI: 305 × 146, somewhere near.
    EXPECT_EQ(placement::AfterDesktopChange(state, {1000, 600, 1305, 746}, kPrimaryWork, 144),
              (Point{1280 - 305, 800 - 60 - 10 - 146}));
}

TEST_F(FollowTest, PlacedByTheUserItStaysOnlyPulledWhollyOntoTheNearestWorkArea) {
    AddTaskbar({0, 760, 1280, 800});
    struct Case {
        const char* what;
        desktop::Rect droppedAt, workArea;
        Point after;
    };
    for (const Case& c : {
             Case{"inside", At(400, 300), kPrimaryWork, {400, 300}},
             Case{"under the grown taskbar", At(400, 700), kPrimaryWork, {400, 760 - 98}},
             Case{"past the right and bottom", At(1200, 790), kPrimaryWork, {1280 - 203, 760 - 98}},
             Case{"past the left and top", At(-50, -20), kPrimaryWork, {0, 0}},
             Case{"on the second monitor", At(2000, 500), kRightWork, {2000, 500}},
             Case{"half off the second monitor", At(2500, 990), kRightWork, {2560 - 203, 1024 - 98}},
             Case{"larger than a tiny work area", At(10, 10), {0, 0, 150, 60}, {0, 0}},
         }) {
        placement::State state;
        Drag(state, At(1077, 655), c.droppedAt);
        EXPECT_EQ(placement::AfterDesktopChange(state, c.droppedAt, c.workArea, 96), c.after)
            << c.what;
    }
}

// A DPI change arrives while the user drags the strip onto a monitor of
// another scale: the window takes Windows' suggestion and nothing else.
TEST_F(FollowTest, WhileTheUserMovesItNothingMovesIt) {
    placement::State state;
    placement::MoveStarted(state, At(1077, 655));
    EXPECT_EQ(placement::AfterDesktopChange(state, At(1250, 400), kRightWork, 144), std::nullopt);
    EXPECT_EQ(placement::MoveEnded(state, At(1400, 400), kRightWork), std::nullopt);
    EXPECT_EQ(placement::AfterDesktopChange(state, At(1400, 400), kRightWork, 144), (Point{1400, 400}));
}

// As the user lets go: wholly on the work area of the monitor the strip is
// mostly on (which the view finds), or left where it was dropped.
TEST_F(FollowTest, LetGoPartlyOffTheScreenItComesBackWhollyOntoIt) {
    static constexpr desktop::Rect kWide{0, 0, 1600, 860};  // 1600 × 900, a 40-pixel taskbar
    struct Case {
        const char* what;
        desktop::Rect droppedAt, workArea;
        std::optional<Point> to;
    };
    for (const Case& c : {
             Case{"inside", At(400, 300), kPrimaryWork, std::nullopt},
             Case{"against the right edge", At(1077, 300), kPrimaryWork, std::nullopt},
             Case{"past the right edge, x 1526-1729", At(1526, 300), kWide, Point{1600 - 203, 300}},
             Case{"over the taskbar", At(700, 720), kPrimaryWork, Point{700, 760 - 98}},
             Case{"past the left and top", At(-120, -30), kPrimaryWork, Point{0, 0}},
             Case{"mostly on the second monitor, its bottom off", At(1250, 980), kRightWork,
                  Point{1280, 1024 - 98}},
             Case{"larger than a tiny work area: its corner in", At(10, 10), {0, 0, 150, 60},
                  Point{0, 0}},
         }) {
        placement::State state;
        placement::MoveStarted(state, At(1077, 655));
        EXPECT_EQ(placement::MoveEnded(state, c.droppedAt, c.workArea), c.to) << c.what;
        EXPECT_TRUE(state.userPlaced) << c.what;
    }
}

// Esc, or a loop without a move, leaves the strip anchored, and where it is:
// the view already put it back where the loop began.
TEST_F(FollowTest, ALoopThatEndsWhereItBeganMovesNothing) {
    placement::State state;
    placement::MoveStarted(state, At(1200, 790));
    EXPECT_EQ(placement::MoveEnded(state, At(1200, 790), kPrimaryWork), std::nullopt);
    EXPECT_FALSE(state.userPlaced);
    EXPECT_EQ(placement::MoveEnded(state, At(1300, 790), kPrimaryWork), std::nullopt)
        << "no loop was running";
}

// A window manager moved the strip by its own title bar: no loop, only where
// it ended up, which counts as the user's drop; inside the user's own loop,
// nothing happens until the loop ends.
TEST_F(FollowTest, MovedByAWindowManagerItIsPlacedAsLetGo) {
    struct Case {
        const char* what;
        desktop::Rect now;
        std::optional<Point> to;
        bool userPlaced;
    };
    for (const Case& c : {
             Case{"not moved", At(1077, 655), std::nullopt, false},
             Case{"inside", At(400, 300), std::nullopt, true},
             Case{"past the right edge", At(1178, 455), Point{1280 - 203, 455}, true},
         }) {
        placement::State state;
        EXPECT_EQ(placement::MovedWithoutLoop(state, At(1077, 655), c.now, kPrimaryWork), c.to)
            << c.what;
        EXPECT_EQ(state.userPlaced, c.userPlaced) << c.what;
        EXPECT_FALSE(state.moving) << c.what;
    }
    placement::State state;
    placement::MoveStarted(state, At(1077, 655));
    EXPECT_EQ(placement::MovedWithoutLoop(state, At(1077, 655), At(1178, 455), kPrimaryWork),
              std::nullopt);
    EXPECT_TRUE(state.moving);
    EXPECT_EQ(placement::MoveEnded(state, At(1178, 455), kPrimaryWork), (Point{1280 - 203, 455}));
}

// Under Wine the work area is the whole screen though a taskbar is there:
// let go over the taskbar, the strip comes back clear of it all the same, as
// it does where the work area leaves the taskbar out.
TEST_F(FollowTest, LetGoOverTheTaskbarItComesBackClearOfIt) {
    static constexpr desktop::Rect kScreen{0, 0, 1600, 900};
    struct Case {
        const char* what;
        desktop::Rect taskbar, droppedAt, workArea;
        std::optional<Point> to;
    };
    for (const Case& c : {
             Case{"at the bottom, the work area the whole screen", {0, 860, 1600, 900},
                  At(1100, 869 - 10), kScreen, Point{1100, 860 - 98}},
             Case{"at the bottom, the work area without it", {0, 860, 1600, 900},
                  At(1100, 869 - 10), {0, 0, 1600, 860}, Point{1100, 860 - 98}},
             Case{"at the top", {0, 0, 1600, 40}, At(300, 10), kScreen, Point{300, 40}},
             Case{"at the left", {0, 0, 62, 900}, At(20, 300), kScreen, Point{62, 300}},
             Case{"at the right", {1538, 0, 1600, 900}, At(1400, 300), kScreen,
                  Point{1538 - 203, 300}},
             Case{"clear of it already", {0, 860, 1600, 900}, At(400, 300), kScreen, std::nullopt},
             Case{"on the other monitor", {0, 860, 1600, 900}, At(1700, 880), {1600, 0, 2880, 1024},
                  std::nullopt},
             Case{"hidden, its rectangle empty", {0, 0, 0, 0}, At(1100, 900 - 98), kScreen,
                  std::nullopt},
         }) {
        fake::Reset();
        AddTaskbar(c.taskbar);
        placement::State state;
        placement::MoveStarted(state, At(1077, 655));
        EXPECT_EQ(placement::MoveEnded(state, c.droppedAt, c.workArea), c.to) << c.what;
        // And it stays clear as the desktop changes later.
        const desktop::Rect after =
            c.to ? At(c.to->x, c.to->y) : c.droppedAt;
        EXPECT_EQ(placement::AfterDesktopChange(state, after, c.workArea, 96),
                  (Point{after.left, after.top}))
            << c.what;
    }
}
