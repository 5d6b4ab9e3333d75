// 青禾: one click sends a screenshot of the whole screen into a QQ chat.
#include <windows.h>

#include <commctrl.h>

#include "app/single_instance.h"
#include "desktop/message_loop_win32.h"
#include "main_window/main_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    if (!single_instance::ClaimOrHandOver()) return 0;

    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    if (!main_window::Open()) return 1;

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) message_loop::Dispatch(message);
    return static_cast<int>(message.wParam);
}
