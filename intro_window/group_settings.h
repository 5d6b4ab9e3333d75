// The users' discussion group: its number, shown in M2's caption, and the link
// to its join page on the QQ group service. Whoever hands the exe out builds in
// their own group (QINGHE_GROUP_NUMBER and QINGHE_GROUP_KEY, checked and passed
// in by cmake/qinghe_settings.cmake).
#pragma once

#if !defined(QINGHE_GROUP_NUMBER) || !defined(QINGHE_GROUP_KEY)
#error "QINGHE_GROUP_NUMBER and QINGHE_GROUP_KEY come from cmake/qinghe_settings.cmake"
#endif

#define QINGHE_WIDE_(text) L##text
#define QINGHE_WIDE(text) QINGHE_WIDE_(text)

namespace intro_window {

inline constexpr wchar_t kGroupNumber[] = QINGHE_WIDE(QINGHE_GROUP_NUMBER);

// The page asks QQ to open the group by its key; the number alone is not enough.
inline constexpr wchar_t kGroupLink[] =
    L"https://shang.qq.com/wpa/qunwpa?idkey=" QINGHE_WIDE(QINGHE_GROUP_KEY);

}  // namespace intro_window
