// Comparing the ASCII letters of another program's text in any case: window
// titles and image file names that Windows treats so.
#pragma once

#include <string_view>

namespace ascii_case {

// Whether s is the lower-case ASCII word, its letters A–Z in either case.
inline bool Equal(std::wstring_view s, std::wstring_view lowerWord) {
    if (s.size() != lowerWord.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        wchar_t c = s[i];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != lowerWord[i]) return false;
    }
    return true;
}

}  // namespace ascii_case
