// What a scenario makes happen some time after the desktop is ready, as a
// user opening, renaming and closing chats; the demo uses it to show the
// list following the desktop. Scenario lines (tab-separated):
//   after  MS  open    NAME          the window NAME, scripted "later", opens
//                                    (again, if it was closed)
//   after  MS  rename  NAME  TITLE   it takes another title (escaped as a window's)
//   after  MS  close   NAME          it closes
//   start  refresh                   the clock starts at a press of a "刷新"
//                                    button (a click, or Space while it has
//                                    the focus), not when the desktop is
//                                    ready, and again at such a press once
//                                    every step has run: the demo replays
// MS counts from the moment the desktop is ready, or from that press.
#pragma once

#include <string>
#include <vector>

namespace script {

// One scenario line's fields; false when it is no such step.
bool Parse(const std::vector<std::string>& fields);

// What the steps do, by the scenario's window names.
struct Actions {
    bool (*known)(const std::wstring& name);
    void (*open)(const std::wstring& name);
    void (*rename)(const std::wstring& name, const std::wstring& title);
    void (*close)(const std::wstring& name);
};
// Starts the clock, or waits for the click that starts it; each step runs on
// this thread's message loop at its time. False, and nothing started, when a
// step names no scripted window.
bool Start(const Actions& actions);

}  // namespace script
