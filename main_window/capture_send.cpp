#include "main_window/capture_send.h"

#include "main_window/chat_keys.h"
#include "main_window/chosen_chat.h"
#include "main_window/main_window.h"
#include "main_window/timed_wait.h"
#include "program/gate.h"
#include "resources/texts.h"

namespace capture_send {
namespace {

using timed_wait::Sub延迟一下;

// Seconds, as the clock counts them. The step and the send waits are the
// single-precision values they have always been (0.3f is 0.30000001 s).
constexpr double kStepWait = 0.3f;
constexpr double kSendWait = 0.5f;
// Bringing the chat up: the step's wait in slices, the front asked for again
// after each but the last while another window keeps it.
constexpr int kFrontSlices = 3;
// Right before a chord, a front lost since is asked back up to this many
// times, each followed by this wait for the switch.
constexpr int kRefrontTries = 3;
constexpr double kRefrontWait = 0.05;
// How long a page may take to say, right before a key, that it still shows
// the chosen conversation: one round trip, or a search of the page where
// its header changed.
constexpr double kPageCheckSeconds = 0.5;

// The one check after every wait of a run, and after every call that handles
// events: 青禾's window may have been closed meanwhile, and from then on
// nothing of the run may touch the clipboard, press a key or show a window.
// A new wait goes through Waited, and its caller stops when it says so.
[[nodiscard]] bool GoesOn() { return main_window::IsOpen(); }

[[nodiscard]] bool Waited(double seconds) {
    Sub延迟一下(seconds);
    return GoesOn();
}

// The chat the user chose, as listed, and whose chat it is now; none when
// nothing is selected, or the selection can be no chat under that name now.
struct Chosen {
    chat_list::Entry entry;
    chat_judgement::Client client = chat_judgement::Client::kNone;
};

Chosen ChosenNow(const selector::Selector& selector) {
    const chat_list::Entry* entry = selector::Selected(selector);
    if (!entry) return {};
    const chat_judgement::Client client = chosen_chat::ClientNow(*entry);
    return client == chat_judgement::Client::kNone ? Chosen{} : Chosen{*entry, client};
}

// Still that client's chat under the chosen name, by its title or by its
// page: the check made right before every key.
bool StillTheChat(const Chosen& chat) {
    return chosen_chat::StillTheChat(chat.entry, chat.client, kPageCheckSeconds, GoesOn);
}

// Modifier down, key down, modifier up, key up: QQ sees the chord complete
// before the key is released. A key alone goes down and up.
void SendChord(const chat_keys::Chord& chord) {
    if (chord.modifier == 0) {
        const desktop::KeyEvent press[2] = {{chord.key, false}, {chord.key, true}};
        return desktop::SendKeys(press);
    }
    const desktop::KeyEvent keys[4] = {
        {chord.modifier, false}, {chord.key, false}, {chord.modifier, true}, {chord.key, true}};
    desktop::SendKeys(keys);
}

// Keys go to the chat itself only: a dialog of the chat in front would take
// Alt+S as the press of one of its buttons.
bool InFront(const Chosen& chat) { return desktop::ForegroundWindow() == chat.entry.window; }

// Restores the chat and brings it to the front within one step's wait, trying
// again while Windows keeps another window in front. A chat whose thread does
// not answer within the step would take the keys only once it recovers, into
// whatever it shows then: it gets none.
bool BringChatToFront(const Chosen& chat) {
    const desktop::Window window = chat.entry.window;
    const std::uint32_t question = desktop::AskForAnswer(window);
    desktop::Restore(window);
    desktop::BringToForeground(window);
    for (int slice = 1; slice <= kFrontSlices; ++slice) {
        if (!Waited(kStepWait / kFrontSlices)) return false;
        if (slice < kFrontSlices && !InFront(chat)) desktop::BringToForeground(window);
    }
    return desktop::HasAnswered(question);
}

// Right before each chord, after the wait before it: still the chat, and in
// front. Something may take the front during the waits (a click on 青禾's
// own window does), and right after a switch the front can read as none for
// a moment: take it back for the chat, waiting with events handled, and give
// up when Windows refuses or the chat no longer shows the chosen contact.
bool ReadyForChord(const Chosen& chat) {
    for (int refronts = 0;; ++refronts) {
        if (!GoesOn() || !StillTheChat(chat)) return false;
        if (InFront(chat)) return true;
        if (refronts == kRefrontTries) return false;
        desktop::BringToForeground(chat.entry.window);
        if (!Waited(kRefrontWait)) return false;
    }
}

// Our picture is what a paste takes only while the clipboard still holds
// what our capture put there: not what was there before, nor anything copied
// since.
bool PictureOnClipboard(std::uint32_t picture) {
    return picture != 0 && desktop::ClipboardSequence() == picture && desktop::ClipboardHasBitmap();
}

double TimeLeftOf(double wait, double since) {
    const double left = wait - (desktop::Now() - since);
    return left > 0 ? left : 0;
}

// The window comes back in any case; a closed one stays closed and tells nothing.
void Report(const wchar_t* message) {
    if (!GoesOn()) return;
    main_window::ShowAfterRun(false);
    desktop::ShowMessage(main_window::Handle(), message, texts::kApplicationTitle);
}

// The usual message says the screenshot waits on the clipboard for a paste by
// hand; when it does not, the user hears that instead.
void ReportNoChat(std::uint32_t picture) {
    Report(PictureOnClipboard(picture) ? texts::kCannotReachChatMessage
                                       : texts::kScreenshotNotOnClipboardMessage);
}

// Why no picture reached the clipboard, in the user's terms.
const wchar_t* WhyNoPicture(desktop::CaptureOutcome outcome) {
    switch (outcome) {
    case desktop::CaptureOutcome::kNotTaken:
        return texts::kScreenshotNotTakenMessage;
    case desktop::CaptureOutcome::kClipboardEmptied:
        return texts::kClipboardEmptiedMessage;
    default:
        return texts::kScreenshotNotOnClipboardMessage;
    }
}

void CaptureAndSend(const selector::Selector& selector) {
    if (main_window::HideWhileCapturing()) {
        main_window::Hide();
        if (!Waited(kStepWait)) return;
    }
    // The whole screen, taken by the program itself: the same picture on every
    // system, whatever Print Screen is set to do there. A clipboard another
    // program holds is tried for a step's time once the picture is ready,
    // however long the screen took; the step's wait is what is left of it.
    const double captureStarted = desktop::Now();
    const desktop::CaptureResult capture =
        desktop::CaptureScreenToClipboard(main_window::Handle(), kStepWait);
    if (!GoesOn()) return;
    // Without a picture there is nothing to paste: no chat is brought up.
    if (capture.outcome != desktop::CaptureOutcome::kOnClipboard) {
        return Report(WhyNoPicture(capture.outcome));
    }
    const std::uint32_t picture = capture.sequence;
    desktop::ProcessPendingEvents();
    if (!GoesOn() || !Waited(TimeLeftOf(kStepWait, captureStarted))) return;

    // Read the selection only now: a pick made during the waits counts. The
    // step's wait gives a pick made at the last moment its time; before any
    // "刷新" there is nothing to pick, and the user hears so at once.
    if (!selector.entries.empty() && !Waited(kStepWait)) return;
    const Chosen chat = ChosenNow(selector);
    if (chat.client == chat_judgement::Client::kNone) return ReportNoChat(picture);
    if (!BringChatToFront(chat) || !ReadyForChord(chat)) return ReportNoChat(picture);
    if (!PictureOnClipboard(picture)) return Report(texts::kScreenshotNotOnClipboardMessage);
    SendChord(chat_keys::kPaste);
    if (!Waited(kStepWait)) return;

    // From here on the picture is in the chat's input box.
    for (const chat_keys::Chord& chord : chat_judgement::SendChords(chat.client)) {
        if (!ReadyForChord(chat)) return Report(texts::kScreenshotUnsentInChatMessage);
        SendChord(chord);
    }
    if (!Waited(kSendWait)) return;
    main_window::ShowAfterRun(true);
}

}  // namespace

// The capture-and-send click. The name is historical: its 新版 never meant
// today's QQ client (QQNT), which the selector tells apart by its windows.
gate::When Sub新版QQ聊天(const selector::Selector& selector) {
    const gate::When when = gate::Ask(gate::Input::kCapture);
    if (when != gate::When::kNow) return when;
    gate::Begin(gate::Activity::kRunning);
    CaptureAndSend(selector);
    gate::End();
    return when;
}

}  // namespace capture_send
