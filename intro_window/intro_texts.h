// Every text of its own that Form提示帮助_关于本软件 shows, byte for byte as
// the user sees it; the application title is resources/texts.h's.
// These are never translated or reworded; CR LF breaks are part of them.
#pragma once

#include <array>
#include <cstddef>

#include "intro_window/group_settings.h"

namespace intro_texts {

// Joins string literals at compile time, so M2's caption follows the group
// number kept in group_settings.h.
template <std::size_t... N>
constexpr auto JoinLiterals(const wchar_t (&... parts)[N]) {
    std::array<wchar_t, (N + ... + 1) - sizeof...(N)> joined{};  // the last element stays NUL
    std::size_t at = 0;
    auto append = [&](const wchar_t* part, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) joined[at++] = part[i];
    };
    (append(parts, N - 1), ...);
    return joined;
}

inline constexpr wchar_t kCaption[] = L"关于本软件(功能介绍)";

// The menu bar, left to right: M1, M3, M2.
inline constexpr wchar_t kMenuM1[] = L"【点击复制下面的介绍文字发送给朋友】";
inline constexpr wchar_t kMenuM3[] = L"||";
inline constexpr auto kMenuM2 =
    JoinLiterals(L"【加入软件交流QQ群(群号", intro_window::kGroupNumber, L")】");

inline constexpr wchar_t kCopiedMessage[] = L"你已经成功复制了软件介绍内容，可以发送给你的朋友了。";
// When another program keeps the clipboard and nothing could be copied.
inline constexpr wchar_t kCopyFailedMessage[] =
    L"复制失败：剪贴板正被其他程序占用，请稍后再点一次。";
inline constexpr wchar_t kLinkNotCopiedMessage[] =
    L"软件已经帮你打开了添加连接，但没能把链接复制到剪贴板（剪贴板正被其他程序占用）。"
    L"如果未自动打开，请稍后再点一次。";
inline constexpr wchar_t kLinkOpenedMessage[] =
    L"软件已经帮你打开了添加连接，如果未自动打开，请你打开浏览器，在地址栏中使用“Ctrl+V粘贴”功能粘贴链接，然后回车即可。";

// Text1's initial text: what the full edition adds, for the user to pass on.
// The banner's "=" lines and the heading's indent are counted in half-width
// columns, as 宋体 draws them.
inline constexpr wchar_t kIntroduction[] =
    L"================================================================\r\n"
    L"                      青禾(完整版)功能介绍\r\n"
    L"================================================================\r\n"
    L"下面介绍的是“青禾完整版”，它和你正在使用的精简版出自同一作者，同样完全免费，没有广告，不捆绑其他软件，也不收集任何个人信息。\r\n"
    L"\r\n"
    L"一、更快找到卖家的聊天窗口\r\n"
    L"1. 点击右键可以直接发起QQ聊天：在主窗口上点右键，输入卖家的QQ号码，就能打开和他的聊天窗口，不用再去QQ面板里翻找。\r\n"
    L"2. 自动过滤非聊天窗口：电脑装有“电脑管家”时打开的“QQ钱包”“腾讯迷你页”等窗口，不会再出现在下拉列表中。\r\n"
    L"3. 下拉列表除了窗口名称，还会显示对方的QQ号码，遇到昵称相同的卖家也不会选错。\r\n"
    L"4. 聊天窗口关闭后重新打开，点击“截屏并发送”时会自动重新查找，不必再手动“刷新”。\r\n"
    L"5. 下拉列表可以按窗口打开的先后或昵称排序，打开的窗口再多也能一眼找到。\r\n"
    L"\r\n"
    L"二、记住常用的卖家\r\n"
    L"1. 可以把经常联系的卖家加入“常用卖家”名单，下次打开软件时直接选择。\r\n"
    L"2. 每位卖家都可以添加备注，例如店铺名称或订单号，在列表中一并显示。\r\n"
    L"3. 名单只保存在你自己的电脑上，不会上传到网上的任何地方，你也可以随时清空。\r\n"
    L"4. 名单可以导出成一个文件再导入，换电脑或重装系统后不必一个个重新添加。\r\n"
    L"\r\n"
    L"三、截屏更加灵活\r\n"
    L"1. 除了整个屏幕，还可以只截取当前窗口，或者用鼠标框选一块区域后发送。\r\n"
    L"2. 可以设置快捷键，不用切换到本软件，在任何界面都能一键截屏并发送。\r\n"
    L"3. 发送前可以先预览截图，确认无误再发出，避免把不该发的内容发给卖家。\r\n"
    L"4. 可以在截图上添加文字说明、方框或箭头标注，让卖家一眼看清你要说明的地方。\r\n"
    L"\r\n"
    L"四、其他改进\r\n"
    L"1. 截屏前后的等待时间可以调整，在速度较慢的电脑上也能稳定发送。\r\n"
    L"2. 发送完成后会自动切回你原来正在使用的窗口，不会打断你手头的工作。\r\n"
    L"3. 可以一次把同一张截图依次发送给多位选中的卖家，每发完一位都会在列表中打勾提示。\r\n"
    L"4. 窗口的位置和各项设置会自动保存在本机，下次打开软件时保持不变。\r\n"
    L"5. 支持新版QQ和TIM，发送方式可在“回车发送”和“Ctrl+回车发送”之间选择。\r\n"
    L"6. 完整版同样是绿色软件，无需安装，解压后即可使用，下载地址和更新消息请到软件交流QQ群获取。\r\n";

}  // namespace intro_texts
