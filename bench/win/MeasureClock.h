// The wall clock of the measurement programs, in milliseconds.
#pragma once

#include "framework/win/WinHeaders.h"

inline double NuvMeasureNow()
{
    LARGE_INTEGER f;
    LARGE_INTEGER t;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}
