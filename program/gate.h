// What may happen while the program waits with its events running. A walk of
// the desktop waits for today's client's pages, and a capture-and-send run
// waits between its steps; both handle events meanwhile, so a click, a pick,
// a menu command, a window event or a timer can arrive in the middle of them.
// Each asks here whether it acts now, once the wait has ended, or not at all;
// nothing else decides it.
#pragma once

#include <cstdint>

namespace gate {

enum class Input : std::uint8_t {
    kRefresh,      // "刷新"
    kCapture,      // "截屏并发送"
    kPick,         // an entry picked in ComboQQ昵称
    kCommand,      // a menu command of either window: a message box, the clipboard, a link
    kWindowEvent,  // another program's window changed
    kTimer,        // the selector's settle or look timer, which may walk the desktop
};

enum class Activity : std::uint8_t { kIdle, kWalking, kRunning };

enum class When : std::uint8_t {
    kNow,
    kAfter,  // once what runs has ended: once, however often it came meanwhile
    kNever,  // dropped; its control is greyed meanwhile, so that the user sees why
};

// The rule itself, for each input while each activity runs.
When Rule(Input input, Activity activity);

// A menu command kept for later: the window it went to and its id.
struct Command {
    std::uintptr_t window = 0;
    unsigned id = 0;
    bool operator==(const Command&) const = default;
};

// What the rule says for what runs now. An input told kAfter is kept for
// TakeWaiting; of commands, the last one.
When Ask(Input input, Command command = {});

// A walk or a run starts and ends; the program's thread runs one at a time,
// and only what Ask let through starts.
void Begin(Activity activity);
void End();
Activity Current();

// What was kept, taken once the outermost event that started the wait has
// been handled, so that nothing of it runs inside a message box it showed.
struct Waiting {
    bool refresh = false;
    bool capture = false;
    bool timer = false;  // a walk the selector could not make meanwhile is due
    Command command;
    bool Any() const { return refresh || capture || timer || command.id != 0; }
};
Waiting TakeWaiting();

}  // namespace gate
