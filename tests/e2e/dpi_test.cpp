// Both windows at the screen's DPI, whatever it is: their twips converted at
// that scale, the main window in its corner above the taskbar, and the
// screenshot at the screen's true size. The suite runs these at 96, 120, 144
// and 192 DPI; Wine scales nothing for a program, so what 青禾 lays out is
// what the driver measures.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "harness/harness.h"
#include "harness/menus.h"
#include "harness/sending.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

constexpr int kSlack = 2;  // pixels a control may be off by rounding

int Px(int twips) { return MulDiv(twips, e2e::ScreenDpi(), 1440); }

std::string Dpi() { return "at " + std::to_string(e2e::ScreenDpi()) + " DPI"; }

// The scale the run asked for (QINGHE_E2E_DPI; 96 when not set) must be the
// one in effect before any expectation is worked out from the screen's DPI:
// a prefix that did not take it would have every check pass at 96.
class DisplayScale : public testing::Test {
protected:
    void SetUp() override {
        wchar_t asked[16];
        const DWORD n = GetEnvironmentVariableW(L"QINGHE_E2E_DPI", asked, 16);
        const int dpi = n > 0 && n < 16 ? static_cast<int>(std::wcstol(asked, nullptr, 10)) : 96;
        ASSERT_EQ(e2e::ScreenDpi(), dpi) << "the display scale asked for did not take effect";
    }
};

TEST_F(DisplayScale, MainWindowLaysOutItsTwips) {
    SCOPED_TRACE(Dpi());
    e2e::FakeQQ qq;
    qq.Start();
    e2e::Qinghe app;
    app.Start();

    const RECT client = app.ClientOnScreen();
    EXPECT_NEAR(client.right - client.left, Px(2955), 1);
    EXPECT_NEAR(client.bottom - client.top, Px(810), 1);

    struct Box {
        int id, left, top, width, height;  // twips; the selector's height is its field's
    };
    for (const Box& b : {Box{IDC_COMBO_QQ, 45, 45, 2220, 300},
                         Box{IDC_COMMAND_REFRESH, 2295, 45, 600, 285},
                         Box{IDC_COMMAN_CAPTURE, 90, 405, 1140, 330},
                         Box{IDC_CHECK_HIDE, 1575, 450, 1230, 240}}) {
        SCOPED_TRACE("control " + std::to_string(b.id));
        const RECT r = app.ControlInClient(b.id);
        EXPECT_NEAR(r.left, Px(b.left), kSlack);
        EXPECT_NEAR(r.top, Px(b.top), kSlack);
        EXPECT_NEAR(r.right - r.left, Px(b.width), kSlack);
        EXPECT_NEAR(r.bottom - r.top, Px(b.height), kSlack);
    }
}

TEST_F(DisplayScale, MainWindowSitsAtTheRightEdge100TwipsAboveTheTaskbar) {
    SCOPED_TRACE(Dpi());
    const int taskbar = MulDiv(40, e2e::ScreenDpi(), 96);  // 40 pixels at 100 %
    e2e::FakeQQ qq;
    qq.Taskbar(taskbar).Start();
    ASSERT_EQ(qq.TrayFound(), qq.TaskbarWindow()) << "Wine's own Shell_TrayWnd is found first";
    e2e::Qinghe app;
    app.Start();

    RECT r{};
    GetWindowRect(app.Window(), &r);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_NEAR(r.bottom, GetSystemMetrics(SM_CYSCREEN) - taskbar - Px(100), 1);
}

TEST_F(DisplayScale, IntroductionWindowLaysOutItsTwips) {
    SCOPED_TRACE(Dpi());
    e2e::FakeQQ qq;
    qq.Start();
    e2e::Qinghe app;
    app.Start();
    // 帮助 > 完整版功能介绍
    PostMessageW(app.Window(), WM_COMMAND, MAKEWPARAM(IDM_MAIN_M32, 0), 0);

    std::vector<HWND> intro;
    ASSERT_TRUE(e2e::WaitUntil([&] {
        return !(intro = e2e::WindowsOfClass(app.ProcessId(), L"Form提示帮助_关于本软件")).empty();
    })) << "the introduction window did not open";

    RECT client{};
    GetClientRect(intro.front(), &client);
    EXPECT_NEAR(client.right, Px(8430), 1);
    EXPECT_NEAR(client.bottom, Px(7530), 1);
}

// Each thing "截屏并发送" says, before, during and after a run, fits inside
// its frame whole, in the message font at this scale.
TEST_F(DisplayScale, CaptureButtonTextsFitIt) {
    SCOPED_TRACE(Dpi());
    e2e::FakeQQ qq;
    qq.Start();
    e2e::Qinghe app;
    app.Start();
    const RECT button = app.ControlInClient(IDC_COMMAN_CAPTURE);
    const int room = button.right - button.left - 2 * MulDiv(4, e2e::ScreenDpi(), 96);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    for (const wchar_t* text : {texts::kCaptureButton, texts::kCaptureSending, texts::kCaptureSent}) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
        EXPECT_LE(size.cx, room) << e2e::Utf8(text) << " in " << e2e::Utf8(metrics.lfMessageFont.lfFaceName);
    }
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
}

// The picture pasted is the screen pixel for pixel, not scaled to 96 DPI.
TEST_F(DisplayScale, ScreenshotHasTheScreensPhysicalSize) {
    SCOPED_TRACE(Dpi());
    // The X server's size, as run_e2e.sh made it.
    wchar_t given[32];
    const DWORD n = GetEnvironmentVariableW(L"QINGHE_E2E_SCREEN", given, 32);
    const std::wstring screen = n > 0 && n < 32 ? given : L"1280x800";

    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    app.Click(IDC_COMMAN_CAPTURE);

    std::vector<e2e::LogEvent> pastes;
    ASSERT_TRUE(e2e::WaitUntil([&] {
        pastes.clear();
        for (const auto& e : qq.Log())
            if (e.kind == "clipboard") pastes.push_back(e);
        return !pastes.empty();
    })) << "nothing was pasted";
    EXPECT_EQ(pastes[0].Field("dib"), e2e::Utf8(screen));
}

}  // namespace
