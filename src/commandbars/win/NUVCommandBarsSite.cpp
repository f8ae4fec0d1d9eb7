/*
 * Registers CNUVMDIFrameWnd's runtime class so DYNAMIC_DOWNCAST and IsKindOf recognize it.
 */
#include "commandbars/win/NUVCommandBarsSite.h"

IMPLEMENT_DYNAMIC(CNUVMDIFrameWnd, CMDIFrameWnd)
