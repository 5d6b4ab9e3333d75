// Where Form截屏 goes at start: the bottom-right corner, just above the taskbar.
#pragma once

#include "desktop/desktop.h"

namespace placement {

// The user interface is laid out in twips, 1440 to the inch.
int TwipsToPixels(int twips, int dpi);
int PixelsToTwips(int pixels, int dpi);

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

}  // namespace placement
