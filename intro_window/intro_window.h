// Form提示帮助_关于本软件: the introduction text, its copy to the clipboard and
// the link to the users' discussion group.
#pragma once

namespace intro_window {

// Opens the window, or shows it again when it is already open.
void Open();
// While a run holds the program, its menu commands are greyed.
void TakeCommands(bool take);

}  // namespace intro_window
