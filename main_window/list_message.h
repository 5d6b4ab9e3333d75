// What the user is told once "刷新" has filled the selector: how to get a
// chat listed where none is, to choose where there are several; nothing for
// just one.
#pragma once

#include <cstddef>

#include "resources/texts.h"

namespace list_message {

// For that many chats listed; mainWindowWithoutChat where a client's main
// window that names its chats by its page shows no conversation
// (chat_judgement::Judgement).
inline const wchar_t* For(size_t chats, bool mainWindowWithoutChat) {
    if (chats == 0) {
        return mainWindowWithoutChat ? texts::kMainWindowShowsNoChatMessage
                                     : texts::kNoChatWindowMessage;
    }
    return chats > 1 ? texts::kSeveralChatWindowsMessage : nullptr;
}

}  // namespace list_message
