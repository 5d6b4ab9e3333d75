#include "main_window/placement.h"

#include <cstdint>

namespace placement {
namespace {

// Rounds to the nearest, halves away from zero, as MulDiv does.
int ScaleRounded(int value, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

desktop::Rect TaskbarRect() {
    return desktop::WindowRect(desktop::FirstWindowOfClass(L"Shell_TrayWnd"));
}

bool DockedAtBottom(const desktop::Rect& taskbar, desktop::Size screen) {
    const int width = taskbar.right - taskbar.left;
    const int height = taskbar.bottom - taskbar.top;
    if (width <= 0 || height <= 0) return true;  // none, or hidden: nothing to avoid
    return width > height && taskbar.top >= screen.height / 2;
}

}  // namespace

int TwipsToPixels(int twips, int dpi) { return ScaleRounded(twips, dpi, 1440); }
int PixelsToTwips(int pixels, int dpi) { return ScaleRounded(pixels, 1440, dpi); }

int Fun获取状态栏高度(int dpi) {
    const desktop::Rect taskbar = TaskbarRect();
    // 15 twips to a 96-DPI pixel, whatever the scale; rounded only once.
    return ScaleRounded((taskbar.bottom - taskbar.top) * 15, 96, dpi);
}

Point StartPosition(desktop::Size window, int dpi) {
    const desktop::Size screen = desktop::ScreenSize();
    // Worked in pixels, the right edge stays exact at every scale.
    const int aboveTaskbar = TwipsToPixels(Fun获取状态栏高度(dpi) + kGapAboveTaskbar, dpi);
    const Point formula{screen.width - window.width,
                        screen.height - window.height - aboveTaskbar};
    if (formula.y >= 0 && DockedAtBottom(TaskbarRect(), screen)) return formula;

    const desktop::Rect work = desktop::WorkArea();
    return {work.right - window.width, work.bottom - window.height};
}

}  // namespace placement
