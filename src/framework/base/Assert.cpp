/*
 * Writes the failed assertion's location and message to stderr, flushes, then aborts.
 */
#include "framework/base/Assert.h"

void NUVAssertFailed(const char* pszExpr, const char* pszMessage, const char* pszFile, int nLine)
{
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", pszFile, nLine, pszExpr, pszMessage);
    std::fflush(stderr);
    std::abort();
}
