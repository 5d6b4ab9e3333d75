#include "main_window/placement.h"

#include <algorithm>

#include "desktop/twips.h"

namespace placement {
namespace {

desktop::Rect TaskbarRect() {
    return desktop::WindowRect(desktop::FirstWindowOfClass(L"Shell_TrayWnd"));
}

bool DockedAtBottom(const desktop::Rect& taskbar, desktop::Size screen) {
    const int width = taskbar.right - taskbar.left;
    const int height = taskbar.bottom - taskbar.top;
    if (width <= 0 || height <= 0) return true;  // none, or hidden: nothing to avoid
    return width > height && taskbar.top >= screen.height / 2;
}

// The start of a span of this size, moved as little as it takes to lie in
// [low, high); the low end wins when it cannot.
int KeptWithin(int start, int size, int low, int high) {
    if (start + size > high) start = high - size;
    return start < low ? low : start;
}

// The position nearest to the window's that puts it wholly inside the area;
// its top-left corner wins when it is larger than the area.
Point PulledInto(desktop::Rect window, desktop::Rect area) {
    return {KeptWithin(window.left, window.right - window.left, area.left, area.right),
            KeptWithin(window.top, window.bottom - window.top, area.top, area.bottom)};
}

// The work area less the taskbar where they overlap. Windows leaves the
// taskbar out of the work area already; under Wine the work area is the
// whole screen, and the taskbar is known only by its window, as start-up
// placement finds it. A taskbar on another monitor, or none, changes nothing.
desktop::Rect ClearOfTaskbar(desktop::Rect area) {
    const desktop::Rect taskbar = TaskbarRect();
    const int width = taskbar.right - taskbar.left;
    const int height = taskbar.bottom - taskbar.top;
    if (width <= 0 || height <= 0 || taskbar.left >= area.right || taskbar.right <= area.left ||
        taskbar.top >= area.bottom || taskbar.bottom <= area.top) {
        return area;
    }
    // Docked along the edge nearer its middle.
    if (width > height) {
        if (taskbar.top + taskbar.bottom > area.top + area.bottom)
            area.bottom = std::min(area.bottom, taskbar.top);
        else
            area.top = std::max(area.top, taskbar.bottom);
    } else {
        if (taskbar.left + taskbar.right > area.left + area.right)
            area.right = std::min(area.right, taskbar.left);
        else
            area.left = std::max(area.left, taskbar.right);
    }
    return area;
}

}  // namespace

// Returns the taskbar's height in twips, not pixels, whatever its name says.
int Fun获取状态栏高度(int dpi) {
    const desktop::Rect taskbar = TaskbarRect();
    // 15 twips to a 96-DPI pixel, whatever the scale; rounded only once.
    return twips::Scaled((taskbar.bottom - taskbar.top) * 15, 96, dpi);
}

Point StartPosition(desktop::Size window, int dpi) {
    const desktop::Size screen = desktop::ScreenSize();
    // Worked in pixels, the right edge stays exact at every scale.
    const int aboveTaskbar = twips::ToPixels(Fun获取状态栏高度(dpi) + kGapAboveTaskbar, dpi);
    const Point formula{screen.width - window.width, screen.height - window.height - aboveTaskbar};
    if (formula.y >= 0 && DockedAtBottom(TaskbarRect(), screen)) return formula;

    const desktop::Rect work = desktop::WorkArea();
    return {work.right - window.width, work.bottom - window.height};
}

void MoveStarted(State& state, desktop::Rect window) {
    state.moving = true;
    state.loopStart = window;
}

std::optional<Point> MoveEnded(State& state, desktop::Rect window, desktop::Rect workArea) {
    if (!state.moving) return std::nullopt;
    state.moving = false;
    if (window.left == state.loopStart.left && window.top == state.loopStart.top) {
        return std::nullopt;
    }
    state.userPlaced = true;
    const Point to = PulledInto(window, ClearOfTaskbar(workArea));
    if (to == Point{window.left, window.top}) return std::nullopt;
    return to;
}

std::optional<Point> MovedWithoutLoop(State& state, desktop::Rect before, desktop::Rect now,
                                      desktop::Rect workArea) {
    if (state.moving) return std::nullopt;
    MoveStarted(state, before);
    return MoveEnded(state, now, workArea);
}

std::optional<Point> AfterDesktopChange(const State& state, desktop::Rect window,
                                        desktop::Rect nearestWorkArea, int dpi) {
    if (state.moving) return std::nullopt;
    if (state.userPlaced) return PulledInto(window, ClearOfTaskbar(nearestWorkArea));
    return StartPosition({window.right - window.left, window.bottom - window.top}, dpi);
}

}  // namespace placement
