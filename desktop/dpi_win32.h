// DPI helpers for both windows, on every Windows from 7 on: the per-monitor
// calls are looked up at run time and fall back to the system DPI.
#pragma once

#include <windows.h>

namespace dpi {

// The DPI the window is laid out at (its monitor's, when Windows tells).
UINT OfWindow(HWND window);

// The outer size of a window whose client area is clientWidth × clientHeight.
SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool hasMenu,
               UINT dpiValue);

// Gives the window the client size asked for and returns its outer size: the
// frame as the system reckons it first, then grown by what the client area
// still lacks, since the frame drawn may differ (Wine 10's, at some scales)
// and a narrow window's menu bar may wrap onto a second row.
SIZE FitClient(HWND window, int clientWidth, int clientHeight, DWORD style, DWORD exStyle,
               bool hasMenu, UINT dpiValue);

// The system's message font at the given DPI; the caller deletes it.
HFONT CreateMessageFont(UINT dpiValue);

}  // namespace dpi
