// The users' discussion group, built in: its number, shown in M2's caption,
// and the link to its join page on the QQ group service. Change both here
// together when the group changes.
#pragma once

namespace intro_window {

inline constexpr wchar_t kGroupNumber[] = L"58316027";

// The page asks QQ to open the group by its key; the number alone is not enough.
inline constexpr wchar_t kGroupLink[] =
    L"https://shang.qq.com/wpa/qunwpa?idkey="
    L"cbbd8e84ba3271104f7dad8011ebb0f95c721c5c6d016ba1a658ef56b73f48b1";

}  // namespace intro_window
