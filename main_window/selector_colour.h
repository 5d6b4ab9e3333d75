// The selector's background, which tells at a glance whether a chat is
// chosen: red while the prompt entry shows, magenta for a chat.
#pragma once

#include <cstdint>
#include <string_view>

#include "resources/texts.h"

namespace selector_colour {

inline constexpr std::uint32_t kPrompt = 0x000000FF;  // red
inline constexpr std::uint32_t kChosen = 0x00FF00FF;  // magenta

// For the selector's current text.
inline std::uint32_t ForText(std::wstring_view selectedText) {
    return selectedText == texts::kPromptEntry ? kPrompt : kChosen;
}

}  // namespace selector_colour
