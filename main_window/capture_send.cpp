#include "main_window/capture_send.h"

#include <string>

#include "main_window/main_window.h"
#include "main_window/timed_wait.h"
#include "resources/texts.h"

namespace capture_send {
namespace {

using timed_wait::Sub延迟一下;

constexpr float kStepWait = 0.3f;
constexpr float kSendWait = 0.5f;
constexpr int kForegroundTries = 3;     // spread over one step's wait
constexpr float kRefrontWait = 0.05f;   // for a switch back mid-sequence

bool g_capturing = false;

// The chat the user chose: its window, the contact its title named then, and
// which client's chat it was.
struct Chosen {
    desktop::Window window = 0;
    std::wstring title;
    chat_list::Client client = chat_list::Client::kNone;
};

// Modifier down, key down, modifier up, key up: QQ sees the chord complete
// before the key is released. A key alone goes down and up.
void SendChord(const chat_list::Chord& chord) {
    if (chord.modifier == 0) {
        const desktop::KeyEvent press[2] = {{chord.key, false}, {chord.key, true}};
        return desktop::SendKeys(press);
    }
    const desktop::KeyEvent keys[4] = {
        {chord.modifier, false}, {chord.key, false}, {chord.modifier, true}, {chord.key, true}};
    desktop::SendKeys(keys);
}

// Still the person the selector names, in a chat window of the same client:
// a closed chat's handle may have been reused by another window (a browser's
// has the newer client's class), the newer client hides a closed chat's
// window for later, and QQ's merged chat window renames itself to the
// contact whose tab is active.
bool StillShowsTheChosenChat(const Chosen& chat) {
    return chat.client != chat_list::Client::kNone && desktop::WindowExists(chat.window) &&
           chat_list::ChatClientOf(chat.window) == chat.client &&
           desktop::WindowTitle(chat.window) == chat.title;
}

// Keys go to the chat itself only: a dialog of the chat in front would take
// Alt+S as the press of one of its buttons.
bool InFront(const Chosen& chat) { return desktop::ForegroundWindow() == chat.window; }

// Restores the chat and brings it to the front within one step's wait, trying
// again while Windows keeps another window in front. A chat whose thread does
// not answer within the step would take the keys only once it recovers, into
// whatever it shows then: it gets none.
bool BringChatToFront(const Chosen& chat) {
    desktop::AskForAnswer(chat.window);
    desktop::Restore(chat.window);
    desktop::BringToForeground(chat.window);
    for (int slice = 1; slice <= kForegroundTries; ++slice) {
        Sub延迟一下(kStepWait / kForegroundTries);
        if (slice < kForegroundTries && !InFront(chat)) desktop::BringToForeground(chat.window);
    }
    return desktop::HasAnswered(chat.window) && InFront(chat);
}

// Right before each chord. Something may take the front during the waits (a
// click on 青禾's own window does): take it back for the chat, and give up
// when Windows refuses or the chat no longer shows the chosen contact.
bool ReadyForChord(const Chosen& chat) {
    for (int attempt = 0;; ++attempt) {
        if (!main_window::IsOpen() || !StillShowsTheChosenChat(chat)) return false;
        if (InFront(chat)) return true;
        if (attempt == kForegroundTries) return false;
        desktop::BringToForeground(chat.window);
        Sub延迟一下(kRefrontWait);
    }
}

// Our picture is what a paste takes only while the clipboard still holds
// what our capture put there: not what was there before, nor anything copied
// since.
bool PictureOnClipboard(std::uint32_t picture) {
    return picture != 0 && desktop::ClipboardSequence() == picture &&
           desktop::ClipboardHasBitmap();
}

float TimeLeftOf(float wait, double since) {
    const double left = wait - (desktop::Now() - since);
    return left > 0 ? static_cast<float>(left) : 0.0f;
}

// The window comes back in any case; a closed one stays closed and tells nothing.
void Report(const wchar_t* message) {
    if (!main_window::IsOpen()) return;
    main_window::ShowWithoutActivating();
    desktop::ShowMessage(main_window::Handle(), message, texts::kApplicationTitle);
}

// The usual message says the screenshot waits on the clipboard for a paste by
// hand; when it does not, the user hears that instead.
void ReportNoChat(std::uint32_t picture) {
    Report(PictureOnClipboard(picture) ? texts::kCannotReachChatMessage
                                       : texts::kScreenshotNotOnClipboardMessage);
}

void CaptureAndSend() {
    if (main_window::HideWhileCapturing()) {
        main_window::Hide();
        Sub延迟一下(kStepWait);
    }
    // The whole screen, taken by the program itself: the same picture on every
    // system, whatever Print Screen is set to do there. A clipboard another
    // program holds is tried for the rest of the step.
    const double captureStarted = desktop::Now();
    const std::uint32_t picture =
        desktop::CaptureScreenToClipboard(main_window::Handle(), captureStarted + kStepWait);
    desktop::ProcessPendingEvents();
    Sub延迟一下(TimeLeftOf(kStepWait, captureStarted));

    // Read the selection only now: a pick made during the waits counts.
    Chosen chat;
    if (main_window::EntryCount() > 0) {
        Sub延迟一下(kStepWait);
        const desktop::Window window = main_window::SelectedChatWindow();
        chat = {window, main_window::SelectedChatTitle(), chat_list::ChatClientOf(window)};
    }
    // Closing 青禾 during the waits calls the sending off.
    if (!main_window::IsOpen()) return;
    if (chat.window == 0 || !StillShowsTheChosenChat(chat) || !BringChatToFront(chat) ||
        !ReadyForChord(chat)) {
        return ReportNoChat(picture);
    }
    if (!PictureOnClipboard(picture)) return Report(texts::kScreenshotNotOnClipboardMessage);
    SendChord(chat_list::kPasteChord);
    Sub延迟一下(kStepWait);

    for (const chat_list::Chord& chord : chat_list::SendChords(chat.client)) {
        if (!ReadyForChord(chat)) return ReportNoChat(picture);
        SendChord(chord);
    }
    Sub延迟一下(kSendWait);
    if (main_window::IsOpen()) main_window::ShowWithoutActivating();
}

}  // namespace

void Sub新版QQ聊天() {
    if (g_capturing) return;
    g_capturing = true;
    CaptureAndSend();
    g_capturing = false;
}

bool IsRunning() { return g_capturing; }

}  // namespace capture_send
