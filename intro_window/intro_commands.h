// What the introduction window's two menu commands do, apart from the window:
// they only reach the world through the desktop services.
#pragma once

#include <string_view>

#include "desktop/desktop.h"
#include "intro_window/group_settings.h"
#include "intro_window/intro_texts.h"
#include "resources/texts.h"

namespace intro_window {

// How long a clipboard held by another program is waited for.
inline constexpr double kClipboardPatience = 0.5;

// Replaces whatever the clipboard held, a screenshot left there included;
// true once the text is there.
inline bool Sub复制信息到系统粘贴板(desktop::Window owner, std::wstring_view text) {
    return desktop::CopyTextToClipboard(owner, text, desktop::Now() + kClipboardPatience);
}

// M1: the text as it stands in Text1, the user's edits included.
inline void Sub复制介绍文字(desktop::Window owner, std::wstring_view text) {
    const bool copied = Sub复制信息到系统粘贴板(owner, text);
    desktop::ShowMessage(owner,
                         copied ? intro_texts::kCopiedMessage : intro_texts::kCopyFailedMessage,
                         texts::kApplicationTitle);
}

// M2: the link also goes to the clipboard, for when no browser comes up and
// the user has to paste it into one.
inline void Sub加入交流群(desktop::Window owner) {
    desktop::OpenLink(kGroupLink);
    const bool copied = Sub复制信息到系统粘贴板(owner, kGroupLink);
    desktop::ShowMessage(
        owner, copied ? intro_texts::kLinkOpenedMessage : intro_texts::kLinkNotCopiedMessage,
        texts::kApplicationTitle);
}

}  // namespace intro_window
