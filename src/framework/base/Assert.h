// Asserts for our own programming errors; each carries a message. Never used for outside input.
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] void NUVAssertFailed(const char* pszExpr, const char* pszMessage, const char* pszFile, int nLine);

#ifdef NDEBUG
#define NUV_ASSERT(expr, msg) ((void)0)
#else
#define NUV_ASSERT(expr, msg) ((expr) ? (void)0 : NUVAssertFailed(#expr, (msg), __FILE__, __LINE__))
#endif
