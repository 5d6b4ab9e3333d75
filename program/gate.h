// What may happen while the program waits with its events running, and what
// runs after. A walk of the desktop waits for today's client's pages, and a
// capture-and-send run waits between its steps; both handle events
// meanwhile, so a click, a menu command, a timer or a click that would bring
// the strip to the front can arrive in the middle of them. The user may also
// hold the selector's drop-down open. Each asks here whether it acts now,
// once the wait has ended, or not at all; nothing else decides it. A pick
// and a note of another program's window changing always act at once (a run
// reads the choice after its waits, and a note walks nothing): they ask
// nothing.
//
// What was kept is carried out by Handle, which every message of the main
// window passes through.
#pragma once

#include <cstdint>

namespace gate {

enum class Input : std::uint8_t {
    kRefresh,   // "刷新"
    kCapture,   // "截屏并发送"
    kCommand,   // a menu command of either window: a message box, the clipboard, a link
    kTimer,     // the selector's settle or look timer, which may walk the desktop
    kActivate,  // a click on the strip, which would take the front from the chat
};

enum class Activity : std::uint8_t { kIdle, kWalking, kRunning };

enum class When : std::uint8_t {
    kNow,
    kAfter,  // once what holds it has ended: once, however often it came meanwhile
    kNever,  // dropped; a button or a menu so refused is greyed meanwhile, for the user to see
};

// The rule itself, for each input while each activity runs, with the
// selector's drop-down open or not.
When Rule(Input input, Activity activity, bool droppedDown = false);

// A menu command kept for later: the window it went to and its id.
struct Command {
    std::uintptr_t window = 0;
    unsigned id = 0;
    bool operator==(const Command&) const = default;
};

// What the rule says for what holds now. An input told kAfter is kept for
// later; of commands, the last one.
When Ask(Input input, Command command = {});

// A walk or a run starts and ends; the program's thread runs one at a time,
// and only what Ask let through starts.
void Begin(Activity activity);
void End();
Activity Current();
// The selector's drop-down opens or closes: the list does not change under
// the user's eyes.
void DroppedDown(bool open);

// What was kept. A timer's walk is taken only once the drop-down is closed too.
struct Waiting {
    bool refresh = false;
    bool capture = false;
    bool timer = false;  // a walk the selector could not make meanwhile is due
    Command command;
    bool Any() const { return refresh || capture || timer || command.id != 0; }
};
Waiting TakeWaiting();

// What the main window does with what was kept for it.
struct Carriers {
    bool (*open)();            // the main window is still there: nothing runs after it closed
    void (*walkDue)();         // the selector catches up with the desktop
    void (*command)(Command);  // the command goes back to its window, as new
    void (*refresh)();         // "刷新" once more
    void (*capture)();         // the run the click asked for, with the choice as it stands then
};

// Handle's two halves. A walk, a run or a message box handles messages
// inside the handler that started it: only once the outermost message is
// handled does what was kept come, never inside a message box that handler
// showed; in this order: a walk due, a menu command, "刷新", then a capture.
// What they ask for meanwhile comes in the next round.
void Entered();
void Left(const Carriers& carriers);

// Every message of the main window: `handle` handles it, and what a walk or
// a run kept meanwhile follows.
template <typename Handler>
auto Handle(const Carriers& carriers, Handler handle) {
    Entered();
    const auto result = handle();
    Left(carriers);
    return result;
}

}  // namespace gate
