// What the introduction window's two menu commands do, apart from the window:
// they only reach the world through the desktop services.
#pragma once

#include <string_view>

#include "desktop/desktop.h"
#include "intro_window/group_settings.h"
#include "intro_window/intro_texts.h"
#include "resources/texts.h"

namespace intro_window {

// Replaces whatever the clipboard held, a screenshot left there included.
inline void Sub复制信息到系统粘贴板(std::wstring_view text) {
    desktop::CopyTextToClipboard(text);
}

// M1: the text as it stands in Text1, the user's edits included.
inline void Sub复制介绍文字(desktop::Window owner, std::wstring_view text) {
    Sub复制信息到系统粘贴板(text);
    desktop::ShowMessage(owner, texts::kCopiedMessage, ::texts::kApplicationTitle);
}

// M2: the link also goes to the clipboard, for when no browser comes up and
// the user has to paste it into one.
inline void Sub加入交流群(desktop::Window owner) {
    desktop::OpenLink(kGroupLink);
    Sub复制信息到系统粘贴板(kGroupLink);
    desktop::ShowMessage(owner, texts::kLinkOpenedMessage, ::texts::kApplicationTitle);
}

}  // namespace intro_window
