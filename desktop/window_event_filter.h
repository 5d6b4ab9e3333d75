// Which of the system's window events 青禾 is told of: only the whole
// top-level windows of other programs. The system's own filter is not relied
// on (Wine lets the program's own windows through it); the hook reads the
// facts and this decides.
#pragma once

#include <cstdint>
#include <optional>

#include "desktop/desktop.h"

namespace desktop {

// The system's numbers for the events hooked and the object they are about
// (winuser.h; checked against it where it is included).
inline constexpr std::uint32_t kEventCreate = 0x8000, kEventDestroy = 0x8001,
                               kEventShow = 0x8002, kEventHide = 0x8003,
                               kEventRename = 0x800C;
inline constexpr std::int32_t kObjectWindow = 0, kChildSelf = 0;

enum class Whose : std::uint8_t { kThisProgram, kAnotherProgram, kUnknown };

struct WindowEventFacts {
    std::uint32_t event;
    std::int32_t object, child;  // the window itself, or a part of it (caret, cursor, client)
    Window window;
    // A live window's: whether its parent is the desktop (a child's is its
    // window, a message-only one's the message window), and whose process it
    // is. A destroyed window can tell neither: whose is the destroying
    // thread's process, where the system can say.
    bool topLevel;
    Whose whose;
};

inline std::optional<WindowChange> ChangeTold(const WindowEventFacts& e) {
    if (!e.window || e.object != kObjectWindow || e.child != kChildSelf) return std::nullopt;
    if (e.whose == Whose::kThisProgram) return std::nullopt;
    if (e.event == kEventDestroy) {
        return WindowChange{ChangeKind::kDestroyed, e.whose == Whose::kAnotherProgram, e.window};
    }
    // A live window that cannot say whose it is has just gone: its destruction is told.
    if (!e.topLevel || e.whose != Whose::kAnotherProgram) return std::nullopt;
    if (e.event == kEventCreate) return WindowChange{ChangeKind::kCreated, true, e.window};
    if (e.event == kEventRename) return WindowChange{ChangeKind::kRenamed, true, e.window};
    if (e.event == kEventShow || e.event == kEventHide) {
        return WindowChange{ChangeKind::kShownOrHidden, true, e.window};
    }
    return std::nullopt;
}

}  // namespace desktop
