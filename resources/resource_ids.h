// Resource, control and menu command ids. Plain macros so the .rc can use them.
#pragma once

#define IDI_QINGHE 1  // the lowest icon id is the executable's icon

// Form截屏
#define IDC_COMBO_QQ 101        // ComboQQ昵称
#define IDC_COMMAND_REFRESH 102 // Command刷新
#define IDC_COMMAN_CAPTURE 103  // Comman截屏
#define IDC_CHECK_HIDE 104      // Check截屏时隐藏
#define IDM_MAIN_M1 1001        // 致刷手
#define IDM_MAIN_M31 1031       // 帮助 > 使用帮助
#define IDM_MAIN_M32 1032       // 帮助 > 完整版功能介绍

// Form提示帮助_关于本软件
#define IDC_TEXT1 201
#define IDM_INTRO_M1 2001       // copy the introduction text
#define IDM_INTRO_M2 2002       // join the discussion group
#define IDM_INTRO_M3 2003       // the "||" divider, no command
