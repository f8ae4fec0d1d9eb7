// Per-thread state of the framework's window layer (handle maps, creation hook, current message).
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/win/WinHeaders.h"

class CWnd;
class CDC;

struct NUV_THREAD_STATE
{
    std::unordered_map<HWND, CWnd*> mapPermanent;                // windows attached to C++ objects
    std::unordered_map<HWND, std::unique_ptr<CWnd>> mapTemporary; // wrappers made by FromHandle
    std::vector<std::unique_ptr<CDC>> arTemporaryDCs;            // wrappers made by CDC::FromHandle
    CWnd* pWndInit = nullptr;                                    // the object the next created window attaches to
    HHOOK hHookCbt = nullptr;
    MSG msgCurrent{};                                            // the message being handled (for Default)
};

NUV_THREAD_STATE& AfxGetThreadState();
