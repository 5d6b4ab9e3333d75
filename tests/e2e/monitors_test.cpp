// The picture is the whole virtual screen: every monitor, one left of the
// primary included. Run with several monitors (QINGHE_E2E_MONITORS, the
// e2e_monitors test); a run that asked for none skips these, and one whose
// monitors did not all take effect fails them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/bystanders.h"
#include "harness/harness.h"
#include "harness/sending.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) reinterpret_cast<std::vector<RECT>*>(list)->push_back(info.rcMonitor);
    return TRUE;
}

std::vector<RECT> Monitors() {
    std::vector<RECT> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

BOOL CALLBACK SayMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM said) {
    auto text = [](const RECT& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
               std::to_string(r.right) + "," + std::to_string(r.bottom);
    };
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        *reinterpret_cast<std::string*>(said) +=
            "monitor " + text(info.rcMonitor) + " work area " + text(info.rcWork) + "; ";
    }
    return TRUE;
}

// Each monitor and its work area, and the virtual screen, as the system
// tells them: Wine 10 reading Xinerama puts every monitor at 0,0 and the
// virtual screen on the primary alone, though the work areas are right.
std::string MonitorsSaid() {
    std::string said;
    EnumDisplayMonitors(nullptr, nullptr, SayMonitor, reinterpret_cast<LPARAM>(&said));
    return said + "virtual screen " + std::to_string(GetSystemMetrics(SM_CXVIRTUALSCREEN)) + "x" +
           std::to_string(GetSystemMetrics(SM_CYVIRTUALSCREEN)) + " at " +
           std::to_string(GetSystemMetrics(SM_XVIRTUALSCREEN)) + "," +
           std::to_string(GetSystemMetrics(SM_YVIRTUALSCREEN));
}

// A patch of a monitor's, in from its top-left corner.
RECT PatchOn(const RECT& monitor) {
    return {monitor.left + 200, monitor.top + 150, monitor.left + 500, monitor.top + 350};
}

// How many monitors the run asked for: QINGHE_E2E_MONITORS lists them,
// comma-separated; none when it is not set.
int MonitorsAskedFor() {
    wchar_t layout[512];
    const DWORD n = GetEnvironmentVariableW(L"QINGHE_E2E_MONITORS", layout, 512);
    if (n == 0 || n >= 512) return 0;
    return 1 + static_cast<int>(std::count(layout, layout + n, L','));
}

TEST(TwoMonitors, PictureHoldsEveryMonitor) {
    const int asked = MonitorsAskedFor();
    if (asked == 0) GTEST_SKIP() << "run with QINGHE_E2E_MONITORS (the e2e_monitors test)";
    ASSERT_GE(asked, 2) << "the layout asks for one monitor";
    ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), asked) << "Wine does not show the monitors asked for";
    const RECT* left = nullptr;
    const auto monitors = Monitors();
    for (const RECT& m : monitors)
        if (m.right <= 0) left = &m;
    ASSERT_TRUE(left) << "no monitor left of the primary: " << MonitorsSaid();
    const int originX = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int originY = GetSystemMetrics(SM_YVIRTUALSCREEN);

    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Taskbar(40).Start();
    const COLORREF kLeftColour = RGB(0, 160, 80), kPrimaryColour = RGB(200, 40, 160);
    e2e::ColourPatch onLeft(PatchOn(*left), kLeftColour);
    e2e::ColourPatch onPrimary(PatchOn({}), kPrimaryColour);
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    e2e::InFront(app.Window());

    app.Click(IDC_COMMAN_CAPTURE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return qq.Keys().size() >= 12; }))
        << testing::PrintToString(qq.Keys());
    EXPECT_EQ(qq.Keys(), e2e::SentTo("alice"));
    const auto pastes = e2e::Pastes(qq);
    ASSERT_EQ(pastes.size(), 1u);
    EXPECT_EQ(pastes[0].Field("dib"), e2e::VirtualScreenSize());

    // The picture's top-left pixel is the virtual screen's: each patch where
    // its monitor lies.
    const auto picture = e2e::ClipboardPicture();
    ASSERT_TRUE(picture);
    for (auto [patch, colour] : {std::pair{PatchOn(*left), kLeftColour},
                                 {PatchOn({}), kPrimaryColour}}) {
        OffsetRect(&patch, -originX, -originY);
        InflateRect(&patch, -4, -4);
        EXPECT_EQ(picture->Dominant(patch), colour)
            << "at " << patch.left << "," << patch.top << ": "
            << e2e::ColourName(picture->Dominant(patch));
    }
}

}  // namespace
