// Every text the main window and its messages show, byte for byte as the
// user sees it; the introduction window's own are in intro_window/intro_texts.h.
// These are never translated or reworded; CR LF breaks are part of them.
#pragma once

namespace texts {

inline constexpr wchar_t kApplicationTitle[] = L"青禾";

// Main window.
inline constexpr wchar_t kRefreshButton[] = L"刷新";
inline constexpr wchar_t kCaptureButton[] = L"截屏并发送";
inline constexpr wchar_t kHideCheckBox[] = L"截屏时隐藏";
// What "截屏并发送" says while a run is on, and for a moment after it sent.
inline constexpr wchar_t kCaptureSending[] = L"正在发送…";
inline constexpr wchar_t kCaptureSent[] = L"已发送";
inline constexpr wchar_t kMenu致刷手[] = L"致刷手";
inline constexpr wchar_t kMenu帮助[] = L"帮助";
inline constexpr wchar_t kMenu使用帮助[] = L"使用帮助";
inline constexpr wchar_t kMenu完整版功能介绍[] = L"完整版功能介绍";

// Chat window list.
inline constexpr wchar_t kPromptEntry[] = L"请选择卖家的QQ聊天窗口";
inline constexpr wchar_t kNoChatWindowMessage[] =
    L"请打开卖家QQ聊天窗口，\r\n"
    L"然后再点击刷新。\r\n"
    L"\r\n"
    L"点击右键可以直接发起QQ聊天(完整版本专属)。";
// When the only QQ window of today's client is its main window, and it
// shows no conversation, or its page cannot be read.
inline constexpr wchar_t kMainWindowShowsNoChatMessage[] =
    L"QQ的主窗口里没有打开聊天，\r\n"
    L"请在QQ里打开卖家的聊天，然后再点击刷新。\r\n"
    L"\r\n"
    L"如果聊天已经打开，仍然找不到，\r\n"
    L"请在QQ里把这个聊天用「打开独立聊天窗口」单独打开，然后再点击刷新。";
inline constexpr wchar_t kSeveralChatWindowsMessage[] =
    L"你当前打开了多个QQ聊天窗口(包含腾讯旗下的其他软件)，请在下拉列表中选择要发送消息的聊天窗口名称。"
    L"注意：关闭聊天窗口再打开时需要重新刷新。";

// Capture and send.
inline constexpr wchar_t kCannotReachChatMessage[] =
    L"无法发起聊天，\r\n"
    L"请先“刷新”并选择一个聊天QQ窗口，\r\n"
    L"如果未刷新到，\r\n"
    L"原因可能是你还未打开聊天窗口\r\n"
    L"\r\n"
    L"但是系系统已经进行了文字复制或屏幕截图，\r\n"
    L"可以先手动粘贴再去“刷新”";
// When the fresh screenshot is not on the clipboard at the paste (another
// program held the clipboard, or copied something meanwhile): nothing is sent.
inline constexpr wchar_t kScreenshotNotOnClipboardMessage[] =
    L"截图没能放到剪贴板上（剪贴板可能正被其他程序占用，或在截图后又复制了别的内容），\r\n"
    L"这次没有向聊天窗口发送任何内容。\r\n"
    L"\r\n"
    L"请稍后再点击“截屏并发送”。";

// When the screen could not be read, or the picture not held in memory:
// nothing was sent, and the clipboard keeps what it had.
inline constexpr wchar_t kScreenshotNotTakenMessage[] =
    L"没能截取屏幕（内存不足以存放这么大的屏幕画面，或者屏幕此时无法读取，例如电脑已锁定），\r\n"
    L"这次没有向聊天窗口发送任何内容，剪贴板上原有的内容也没有改动。\r\n"
    L"\r\n"
    L"请稍后再点击“截屏并发送”。";
// When the clipboard was emptied for the picture and the picture could then
// not be placed: what the user had copied is gone.
inline constexpr wchar_t kClipboardEmptiedMessage[] =
    L"截图没能放到剪贴板上，而剪贴板已被清空（之前复制的内容已经不在剪贴板上了），\r\n"
    L"这次没有向聊天窗口发送任何内容。\r\n"
    L"\r\n"
    L"请稍后再点击“截屏并发送”。";
// When a check fails after the paste: the picture sits in the chat's input
// box, and a paste by hand would put it there twice.
inline constexpr wchar_t kScreenshotUnsentInChatMessage[] =
    L"截图已经粘贴到聊天窗口的输入框里，但没有发送出去\r\n"
    L"（聊天窗口不在最前面了，或者它换成了别的聊天）。\r\n"
    L"\r\n"
    L"请到那个聊天窗口里直接发送，不用再粘贴。";

// Help messages.
inline constexpr wchar_t kFreeSoftwareTitle[] = L"免费软件";
inline constexpr wchar_t k致刷手Message[] =
    L"本软件(精简版和完整版)为免费软件，欢迎使用。\r\n"
    L"\r\n"
    L"功能：\r\n"
    L"使用本软件可以快速截屏并发送给卖家。极大的提高你的截屏效率，具体使用方法见帮助。\r\n"
    L"\r\n"
    L"原理：\r\n"
    L"模拟键盘上的“PrintSysRq截屏键”、“Alt+Tab切换键”和“Ctrl+V粘贴键”还有QQ中的“Alt+S发送键”，"
    L"就是先截屏，然后切换出QQ聊天窗口来，然后粘贴发送。";
inline constexpr wchar_t k使用帮助Message[] =
    L"“刷新”按钮功能，将你当前打开的所有QQ窗口名称罗列到左侧的下拉列表中，然后使用者选择好对应的卖家，"
    L"点击“截屏并发送”即可完成整个屏幕的截图及发送，方便快捷。\r\n"
    L"\r\n"
    L"补充说明：如果电脑只打开了一个QQ窗口会自动为你选择好该窗口。但为了精简缩小软件体积，功能也进行了优化及简化。"
    L"比如当你电脑装有“电脑管家”打开了“QQ钱包”“腾讯迷你页”时，系统不会自动过滤掉，如果想使用全功能的，"
    L"请使用完整版本(免费的)。";

}  // namespace texts
