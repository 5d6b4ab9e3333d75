// Other programs on the desktop, played by the driver itself: each runs on a
// thread of its own with a window of its own, so it keeps answering while a
// test waits.
//
//   e2e::KeyWatch keys;                       // every synthesized key, any window
//   e2e::ColourPatch patch({-900, 100, -600, 300}, RGB(0, 160, 80));
//   e2e::ClipboardHolder holder;
//   holder.Hold();                            // OpenClipboard(its window)
//   holder.Release();
#pragma once

#include <windows.h>

#include <mutex>
#include <vector>

#include "harness/harness.h"

namespace e2e {

// A thread with one window of a private class and a message loop; ends
// with this.
class DriverWindow {
public:
    DriverWindow(const RECT& rect, DWORD exStyle, COLORREF colour);
    DriverWindow(const DriverWindow&) = delete;
    DriverWindow& operator=(const DriverWindow&) = delete;
    virtual ~DriverWindow();
    HWND Hwnd() const { return hwnd_; }

protected:
    // Runs fn on the window's thread and waits for it.
    void OnThread(void (*fn)(DriverWindow*));

private:
    static DWORD WINAPI Run(void* self);
    HANDLE thread_ = nullptr;
    HANDLE ready_ = nullptr;
    HWND hwnd_ = nullptr;
    RECT rect_;
    DWORD exStyle_;
    COLORREF colour_;
};

// A topmost window of one colour over a rectangle of the virtual screen.
class ColourPatch : public DriverWindow {
public:
    ColourPatch(const RECT& screenRect, COLORREF colour);
};

// Holds the clipboard open, as another program may while it copies. Opened
// with a window of its own: Wine lets two openers that pass no window share it.
class ClipboardHolder : public DriverWindow {
public:
    ClipboardHolder();
    ~ClipboardHolder() override;
    void Hold();     // throws Failure when the clipboard cannot be had
    void Release();

private:
    bool held_ = false;
};

// Every key event synthesized on the desktop (a low-level keyboard hook),
// whichever window it goes to, 青禾's own included.
class KeyWatch {
public:
    KeyWatch();
    KeyWatch(const KeyWatch&) = delete;
    KeyWatch& operator=(const KeyWatch&) = delete;
    ~KeyWatch();
    struct Key {
        int vk;
        bool up;
    };
    std::vector<Key> Keys() const;
    bool Saw(int vk) const;

private:
    static DWORD WINAPI Run(void* self);
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp);
    HANDLE thread_ = nullptr;
    HANDLE ready_ = nullptr;
    DWORD threadId_ = 0;
    bool hooked_ = false;
    mutable std::mutex mutex_;
    std::vector<Key> keys_;
};

}  // namespace e2e
