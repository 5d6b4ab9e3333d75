// The keys that make QQ paste, then send what is in its input box: one chord
// to paste, and each client's chords to send, which the client table carries.
#pragma once

#include <cstdint>

namespace chat_keys {

inline constexpr std::uint8_t kVkControl = 0x11;
inline constexpr std::uint8_t kVkLeftAlt = 0xA4;
inline constexpr std::uint8_t kVkReturn = 0x0D;
inline constexpr std::uint8_t kVkV = 0x56;
inline constexpr std::uint8_t kVkS = 0x53;

// Modifier down, key down, modifier up, key up; with no modifier (0), the
// key alone, down and up.
struct Chord {
    std::uint8_t modifier;
    std::uint8_t key;
};

inline constexpr Chord kPaste{kVkControl, kVkV};

// In order, with nothing between them. The classic client sends on Alt+S or
// on Ctrl+Enter, whichever its user set; today's client sends on Enter, its
// default, where Ctrl+Enter would only add a line.
inline constexpr Chord kClassicSend[] = {{kVkLeftAlt, kVkS}, {kVkControl, kVkReturn}};
inline constexpr Chord kQQNTSend[] = {{0, kVkReturn}};

}  // namespace chat_keys
