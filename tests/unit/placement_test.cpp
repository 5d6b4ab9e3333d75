#include "main_window/placement.h"

#include <gtest/gtest.h>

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
                          Case{120, 45, 4}, Case{96, -100, -7}}) {
        EXPECT_EQ(placement::TwipsToPixels(c.twips, c.dpi), c.pixels) << c.dpi << " dpi";
    }
    EXPECT_EQ(placement::PixelsToTwips(1280, 96), 19200);
    EXPECT_EQ(placement::PixelsToTwips(1920, 144), 19200);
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
