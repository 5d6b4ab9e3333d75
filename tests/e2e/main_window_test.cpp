// Form截屏 as it opens: class, caption, frame, controls, colours and place.
// The prefix runs at 96 DPI, where 15 twips make one pixel.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

using e2e::ColourName;

// The fake desktop starts before the program in this test and the others here, because the program
// takes its place from the taskbar it finds on opening.
TEST(MainWindow, OpensAsASmallTopmostFixedWindow) {
    e2e::FakeQQ qq;
    qq.Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();

    const HWND w = app.Window();
    EXPECT_EQ(e2e::ClassOf(w), L"Form截屏");
    EXPECT_EQ(e2e::TitleOf(w), texts::kApplicationTitle);
    const LONG style = GetWindowLongW(w, GWL_STYLE), exStyle = GetWindowLongW(w, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_NE(GetMenu(w), nullptr);

    EXPECT_EQ(e2e::TitleOf(app.Control(IDC_COMMAND_REFRESH)), texts::kRefreshButton);
    EXPECT_EQ(e2e::TitleOf(app.Control(IDC_COMMAN_CAPTURE)), texts::kCaptureButton);
    EXPECT_EQ(e2e::TitleOf(app.Control(IDC_CHECK_HIDE)), texts::kHideCheckBox);
    EXPECT_EQ(e2e::ClassOf(app.Control(IDC_COMBO_QQ)), L"ComboBox");
    const LONG comboStyle = GetWindowLongW(app.Control(IDC_COMBO_QQ), GWL_STYLE);
    // The combo box kind is a number in the two lowest style bits, not a set of flags:
    // CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST is 3. Testing for a nonzero result would accept
    // either, so the masked value is compared whole.
    EXPECT_EQ(comboStyle & 3, CBS_DROPDOWNLIST);
    // Sorting would move entries away from the order they were added in, and the list tests
    // compare that order with the prompt last.
    EXPECT_FALSE(comboStyle & CBS_SORT);
    for (int id : {IDC_COMBO_QQ, IDC_COMMAND_REFRESH, IDC_COMMAN_CAPTURE, IDC_CHECK_HIDE}) {
        EXPECT_TRUE(IsWindowVisible(app.Control(id))) << id;
        EXPECT_TRUE(IsWindowEnabled(app.Control(id))) << id;
    }
    EXPECT_EQ(SendMessageW(app.Control(IDC_CHECK_HIDE), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // Empty until the first refresh, and the selector has the focus.
    EXPECT_TRUE(app.Entries().empty());
    // Polled, since the focus may settle only after the window has appeared.
    EXPECT_TRUE(e2e::WaitUntil([&] { return app.Focus() == app.Control(IDC_COMBO_QQ); }))
        << "focus is on " << e2e::Utf8(e2e::ClassOf(app.Focus()));
}

TEST(MainWindow, LaysOutItsControlsInPixels) {
    // At 120 DPI a pixel is 12 twips, not 15, so every figure below would differ.
    if (e2e::ScreenDpi() != 96) GTEST_SKIP() << "pixel figures are for 96 DPI";
    e2e::FakeQQ qq;
    qq.Start();
    e2e::Qinghe app;
    app.Start();

    const RECT client = app.ClientOnScreen();
    EXPECT_EQ(client.right - client.left, 197);
    EXPECT_EQ(client.bottom - client.top, 54);

    struct Expected {
        int id;
        RECT box;  // left, top, right, bottom in client pixels
    };
    // Right and bottom are exclusive, as in any RECT: the selector's 3 to 151 by 3 to 23 is 148 by
    // 20 pixels.
    for (const Expected& e : {Expected{IDC_COMBO_QQ, {3, 3, 151, 23}},
                              Expected{IDC_COMMAND_REFRESH, {153, 3, 193, 22}},
                              Expected{IDC_COMMAN_CAPTURE, {6, 27, 82, 49}},
                              Expected{IDC_CHECK_HIDE, {105, 30, 187, 46}}}) {
        const RECT r = app.ControlInClient(e.id);
        EXPECT_EQ(r.left, e.box.left) << "control " << e.id;
        EXPECT_EQ(r.top, e.box.top) << "control " << e.id;
        EXPECT_EQ(r.right, e.box.right) << "control " << e.id;
        EXPECT_EQ(r.bottom, e.box.bottom) << "control " << e.id;
    }
}

TEST(MainWindow, SitsInTheBottomRightCornerAboveTheTaskbar) {
    if (e2e::ScreenDpi() != 96) GTEST_SKIP() << "pixel figures are for 96 DPI";
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // 100 twips above the taskbar's top: 6.67 pixels, drawn as 7.
    struct Case {
        int taskbar;  // pixels; -1 for no taskbar of ours
    };
    for (const Case& c : {Case{40}, Case{-1}, Case{0}, Case{72}}) {
        SCOPED_TRACE("taskbar " + std::to_string(c.taskbar));
        e2e::FakeQQ qq;
        if (c.taskbar >= 0) qq.Taskbar(c.taskbar);
        qq.Start();
        int bottom = screenHeight - c.taskbar - 7;
        if (c.taskbar >= 0) {
            ASSERT_EQ(qq.TrayFound(), qq.TaskbarWindow()) << "Wine's own Shell_TrayWnd is found first";
        } else {
            // Wine's own, if any: hidden and empty under Wine 8; under Wine 10
            // a small bar in the top-left corner, no taskbar along the bottom,
            // so the window takes the work area's corner, as beside a taskbar
            // docked at the top.
            const RECT r = qq.TrayFound() ? qq.TrayRect() : RECT{};
            RECT work{};
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            bottom = r.bottom - r.top == 0 ? screenHeight - 7 : work.bottom;
            ASSERT_TRUE(r.bottom - r.top == 0 || r.bottom <= screenHeight / 2)
                << "Wine's own taskbar: " << r.left << "," << r.top << "-" << r.right << ","
                << r.bottom;
        }
        e2e::Qinghe app;
        app.Start();
        RECT r{};
        GetWindowRect(app.Window(), &r);
        EXPECT_EQ(r.right, screenWidth);
        EXPECT_EQ(r.bottom, bottom);
    }
}

TEST(MainWindow, PaintsItsOwnColoursAndLeavesTheSelectorPlainUntilARefresh) {
    if (e2e::ScreenDpi() != 96) GTEST_SKIP() << "pixel figures are for 96 DPI";
    e2e::FakeQQ qq;
    qq.Start();
    e2e::Qinghe app;
    app.Start();

    // Client offsets 84 to 103 lie between the capture button's right edge at 82 and the check
    // box's left at 105. Rows 24 to 52 start under the selector, which ends at 23, and stop short
    // of the client height of 54.
    const RECT client = app.ClientOnScreen();
    // The strip right of "截屏并发送" and below "刷新" is bare background.
    const RECT bare{client.left + 84, client.top + 24, client.left + 103, client.top + 52};
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::DominantColour(bare) == RGB(0, 0, 255); }))
        << ColourName(e2e::DominantColour(bare));

    RECT check = app.ControlInClient(IDC_CHECK_HIDE);
    // The colour is read from the screen, so the client-relative box is moved by the client area's
    // screen origin.
    OffsetRect(&check, client.left, client.top);
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::DominantColour(check) == RGB(255, 128, 255); }))
        << ColourName(e2e::DominantColour(check));

    // Read once, after both waits above have seen the window painted; an unpainted selector would
    // pass these inequalities without proving anything.
    const COLORREF selector = app.SelectorColour();
    EXPECT_NE(selector, RGB(255, 0, 0)) << ColourName(selector);
    EXPECT_NE(selector, RGB(255, 0, 255)) << ColourName(selector);
}

}  // namespace
