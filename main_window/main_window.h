// Form截屏, the main window: a small topmost strip above the taskbar with the
// chat window selector, "刷新", "截屏并发送" and "截屏时隐藏".
//
// The functions below are what the portable logic reads and does of the live
// window; main_window_win32.cpp implements them, the unit tests fake them.
#pragma once

#include "desktop/desktop.h"

namespace main_window {

// The window's class, by which a second start finds the running strip.
inline constexpr wchar_t kClassName[] = L"Form截屏";

// Creates and shows the window; false when Windows refuses. `closed` runs
// once the window has gone.
bool Open(void (*closed)());
bool IsOpen();  // a capture under way stops once the window has closed

desktop::Window Handle();
bool HideWhileCapturing();  // the state of Check截屏时隐藏
void Hide();
// The run is over: the window shows again, leaving the chat in front, and
// says whether the picture went. Before any message of the run.
void ShowAfterRun(bool lastKeyPressed);

}  // namespace main_window
