// Form截屏's layout in twips; the window converts it at its DPI.
#pragma once

namespace layout {

struct Box {
    int left, top, width, height;
};

inline constexpr int kClientWidth = 2955;
inline constexpr int kClientHeight = 810;

inline constexpr Box kComboQQ昵称{45, 45, 2220, 300};
inline constexpr Box kCommand刷新{2295, 45, 600, 285};
inline constexpr Box kComman截屏{90, 405, 1140, 330};
inline constexpr Box kCheck截屏时隐藏{1575, 450, 1230, 240};

inline constexpr unsigned kBackground = 0x00FF0000;  // blue
inline constexpr unsigned kCheckBoxBackground = 0x00FF80FF;

}  // namespace layout
