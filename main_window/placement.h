// Where Form截屏 goes: at start, the bottom-right corner just above the
// taskbar; back there whenever the desktop changes, until the user moves it.
#pragma once

#include <optional>

#include "desktop/desktop.h"

namespace placement {

// The taskbar's height in twips, from its height in 96-DPI pixels at the
// fixed 15 twips a pixel; 0 when there is no taskbar.
int Fun获取状态栏高度(int dpi);

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// The top-left corner, in pixels, for a window of the given outer size: it
// touches the screen's right edge and sits 100 twips above a taskbar along the
// bottom. A taskbar docked elsewhere puts it in the work area's corner instead.
Point StartPosition(desktop::Size window, int dpi);

inline constexpr int kGapAboveTaskbar = 100;  // twips, about 7 pixels at 96 DPI

// Whether the window still keeps to its corner: it does until the user moves
// it with the mouse or the keyboard, which Windows runs as a move loop.
struct State {
    bool userPlaced = false;
    bool moving = false;  // inside the user's move loop
    desktop::Rect loopStart;
};

// WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE, with the window's rectangle then. A
// loop that ends where it began (Esc, or no move) leaves the window anchored.
// One that left it partly off the work area of the monitor it is mostly on
// (workArea), or over the taskbar, ends with it pulled just far enough to lie
// wholly there and clear of the taskbar: the answer is where it goes, none
// when it stays.
void MoveStarted(State& state, desktop::Rect window);
std::optional<Point> MoveEnded(State& state, desktop::Rect window, desktop::Rect workArea);

// The window moved from before to now, and not by this program: a window
// manager that moves it by its own title bar runs no move loop of ours and
// tells only where the window ended up. Taken as a move loop of the user's,
// whole; while one runs, as part of it.
std::optional<Point> MovedWithoutLoop(State& state, desktop::Rect before, desktop::Rect now,
                                      desktop::Rect workArea);

// Where the window goes once the screen, the work area or the DPI changed:
// window is its rectangle now (for a DPI change, the one Windows suggests),
// nearestWorkArea that of the monitor nearest to it. Anchored, it goes back
// to its start corner; placed by the user, it stays, pulled just far enough
// to lie wholly in that work area and clear of the taskbar; while the user
// moves it, nowhere.
std::optional<Point> AfterDesktopChange(const State& state, desktop::Rect window,
                                        desktop::Rect nearestWorkArea, int dpi);

}  // namespace placement
