// A window title as the program holds it: up to the first NUL, at most
// kMaxTextLength characters, and never ending in the first half of a
// surrogate pair that the cut split (an emoji at the limit goes whole).
#pragma once

#include <string>
#include <string_view>

#include "desktop/desktop.h"

namespace desktop {

inline std::wstring TitleFromRead(std::wstring_view read) {
    const size_t nul = read.find(L'\0');
    if (nul != std::wstring_view::npos) read.remove_suffix(read.size() - nul);
    const size_t limit = static_cast<size_t>(kMaxTextLength);
    if (read.size() > limit) read.remove_suffix(read.size() - limit);
    if (!read.empty() && read.back() >= 0xD800 && read.back() <= 0xDBFF) read.remove_suffix(1);
    return std::wstring(read);
}

}  // namespace desktop
