// Virtual-key codes, numbered as the platform numbers them, for code that handles keys without it.
#pragma once

#include "framework/base/Types.h"

enum : UINT
{
    NUV_VK_CANCEL = 0x03,   // Ctrl+Break
    NUV_VK_BACK = 0x08,
    NUV_VK_TAB = 0x09,
    NUV_VK_RETURN = 0x0D,
    NUV_VK_SHIFT = 0x10,
    NUV_VK_CONTROL = 0x11,
    NUV_VK_MENU = 0x12,     // Alt
    NUV_VK_ESCAPE = 0x1B,
    NUV_VK_SPACE = 0x20,
    NUV_VK_PRIOR = 0x21,
    NUV_VK_NEXT = 0x22,
    NUV_VK_END = 0x23,
    NUV_VK_HOME = 0x24,
    NUV_VK_LEFT = 0x25,
    NUV_VK_UP = 0x26,
    NUV_VK_RIGHT = 0x27,
    NUV_VK_DOWN = 0x28,
    NUV_VK_INSERT = 0x2D,
    NUV_VK_DELETE = 0x2E,
    NUV_VK_LWIN = 0x5B
};
