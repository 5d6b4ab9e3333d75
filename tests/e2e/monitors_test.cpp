// The picture is the whole virtual screen: every monitor, one left of the
// primary included. Run with several monitors (QINGHE_E2E_MONITORS, the
// e2e_monitors test); a run that asked for none skips these, and one whose
// monitors did not all take effect where they were asked for fails them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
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
    if (GetMonitorInfoW(monitor, &info))
        reinterpret_cast<std::vector<RECT>*>(list)->push_back(info.rcMonitor);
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
// tells them: what a layout that did not take effect looks like (Wine 10
// reading Xinerama puts every monitor at 0,0 and the virtual screen on the
// primary alone, though the work areas are right).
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

// The monitors the run asked for, as Windows programs should see them:
// QINGHE_E2E_MONITORS lists them in X's pixels, WxH+X+Y comma-separated, the
// primary first, whose top-left corner is 0,0 for Windows programs. None when
// it is not set; an empty list when it does not parse.
std::vector<RECT> MonitorsAskedFor(bool* set) {
    char layout[512];
    const DWORD n = GetEnvironmentVariableA("QINGHE_E2E_MONITORS", layout, sizeof layout);
    *set = n > 0 && n < sizeof layout;
    std::vector<RECT> asked;
    if (!*set) return asked;
    for (const char* at = layout; *at;) {
        int w, h, x, y, used = 0;
        if (std::sscanf(at, "%dx%d+%d+%d%n", &w, &h, &x, &y, &used) != 4) return {};
        asked.push_back({x, y, x + w, y + h});
        at += used;
        if (*at == ',')
            ++at;
        else if (*at)
            return {};
    }
    const POINT origin = asked.empty() ? POINT{} : POINT{asked[0].left, asked[0].top};
    for (RECT& r : asked) OffsetRect(&r, -origin.x, -origin.y);
    return asked;
}

TEST(TwoMonitors, PictureHoldsEveryMonitor) {
    bool set = false;
    const auto asked = MonitorsAskedFor(&set);
    if (!set) GTEST_SKIP() << "run with QINGHE_E2E_MONITORS (the e2e_monitors test)";
    ASSERT_GE(asked.size(), 2u) << "the layout asks for fewer than two monitors, or does not parse";
    const auto monitors = Monitors();
    ASSERT_EQ(monitors.size(), asked.size())
        << "Wine does not show the monitors asked for: " << MonitorsSaid();
    for (const RECT& a : asked) {
        EXPECT_TRUE(std::any_of(monitors.begin(), monitors.end(),
                                [&](const RECT& m) { return EqualRect(&m, &a); }))
            << "no monitor at " << a.left << "," << a.top << "-" << a.right << "," << a.bottom
            << ": " << MonitorsSaid();
    }
    ASSERT_TRUE(
        std::any_of(monitors.begin(), monitors.end(), [](const RECT& m) { return m.right <= 0; }))
        << "no monitor left of the primary: " << MonitorsSaid();
    const COLORREF kColours[] = {RGB(0, 160, 80), RGB(200, 40, 160), RGB(40, 90, 220),
                                 RGB(230, 150, 0)};
    ASSERT_LE(monitors.size(), std::size(kColours)) << "a colour for each monitor";
    const int originX = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int originY = GetSystemMetrics(SM_YVIRTUALSCREEN);

    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Taskbar(40).Start();
    // A patch of its own colour on each monitor.
    std::vector<std::unique_ptr<e2e::ColourPatch>> patches;
    for (size_t i = 0; i < monitors.size(); ++i)
        patches.push_back(std::make_unique<e2e::ColourPatch>(PatchOn(monitors[i]), kColours[i]));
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
    for (size_t i = 0; i < monitors.size(); ++i) {
        RECT patch = PatchOn(monitors[i]);
        OffsetRect(&patch, -originX, -originY);
        InflateRect(&patch, -4, -4);
        EXPECT_EQ(picture->Dominant(patch), kColours[i])
            << "monitor " << monitors[i].left << "," << monitors[i].top << ", in the picture at "
            << patch.left << "," << patch.top << ": " << e2e::ColourName(picture->Dominant(patch));
    }
}

}  // namespace
