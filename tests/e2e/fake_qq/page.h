// The page of a fake window of the newer QQ client: a child window of class
// Chrome_RenderWidgetHostHWND whose UI Automation tree holds, as the client's
// does, the contact list and then the conversation's panel: its header (a
// button of class chat-header__contact-name among others, named after the
// conversation open) and an input box (class qq-msg-editor, a group).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace page {

enum class Kind {
    kHeader,      // a conversation is open: the header names it
    kNoHeader,    // no conversation open: the page has no header
    kNoProvider,  // the child window answers no UI Automation at all
    kBlank,       // a document with nothing in it, as before the page loads
    kDeep,        // the header, named, far down a chain of nested elements
    kLoop,        // an element that is its own next sibling
};

// Where the page reports what happens to it, one line at a time.
using LogFn = std::function<void(const std::string& line)>;

// Gives the window a page, on the window's own thread. name is the window's
// in the log; logCalls logs each call of the provider as well.
void Attach(HWND topLevel, const std::string& name, Kind kind, const std::wstring& conversation,
            bool logCalls, LogFn log);

// The window's thread is busy, or free again: its page answers nothing meanwhile.
void SetBusy(HWND topLevel, bool busy);

}  // namespace page
