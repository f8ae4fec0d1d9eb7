// The editor's clipboard under Wine: both text forms and the column mark out, and what comes in
// from other programs (NUL bytes, UTF-16 only, a column mark of the wrong size, a held clipboard).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/control/win/NUVLexoraClipboard.h"

namespace
{
// Puts one item on the clipboard as another program would.
void PutItem(UINT nFormat, const void* pData, size_t nBytes, BOOL bEmpty = TRUE)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    if (bEmpty)
        ::EmptyClipboard();
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, nBytes ? nBytes : 1);
    if (nBytes)
        std::memcpy(::GlobalLock(hMem), pData, nBytes);
    ::GlobalUnlock(hMem);
    ::SetClipboardData(nFormat, hMem);
    ::CloseClipboard();
}

UINT ColumnFormat()
{
    return ::RegisterClipboardFormatA(NUV_CLIPBOARD_COLUMN_FORMAT);
}

TEST(NUVLexoraClipboardWinTest, TextGoesOutAsAnsiAndUtf16WithTheColumnMarkAndComesBack)
{
    const std::string strText = "caf\xE9\r\nab\r\n";
    ASSERT_TRUE(NUVSetClipboardText(nullptr, strText, TRUE, 1252));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    const auto* pWide = static_cast<const wchar_t*>(::GlobalLock(::GetClipboardData(CF_UNICODETEXT)));
    ASSERT_NE(nullptr, pWide);
    EXPECT_EQ(std::wstring(L"caf\u00E9\r\nab\r\n"), std::wstring(pWide)) << "converted with the code page";
    ::GlobalUnlock(::GetClipboardData(CF_UNICODETEXT));
    EXPECT_TRUE(::IsClipboardFormatAvailable(ColumnFormat()));
    ::CloseClipboard();

    CString str;
    BOOL bColumn = FALSE;
    ASSERT_TRUE(NUVGetClipboardText(nullptr, str, bColumn, 1252));
    EXPECT_EQ(strText, std::string(str.View()));
    EXPECT_TRUE(bColumn);
    ASSERT_TRUE(NUVSetClipboardText(nullptr, "plain", FALSE, 1252));
    ASSERT_TRUE(NUVGetClipboardText(nullptr, str, bColumn, 1252));
    EXPECT_FALSE(bColumn) << "a stream replaces the mark";
}

TEST(NUVLexoraClipboardWinTest, ForeignTextIsReadSafely)
{
    CString str;
    BOOL bColumn = TRUE;
    // NUL bytes: the text ends at the first.
    PutItem(CF_TEXT, "ab\0cd", 6);
    ASSERT_TRUE(NUVGetClipboardText(nullptr, str, bColumn, 1252));
    EXPECT_EQ("ab", std::string(str.View()));
    EXPECT_FALSE(bColumn);
    // UTF-16 only, with a character code page 1252 lacks: replaced, the rest kept.
    const wchar_t szWide[] = L"x\u4E2Dy";
    PutItem(CF_UNICODETEXT, szWide, sizeof(szWide));
    ASSERT_TRUE(NUVGetClipboardText(nullptr, str, bColumn, 1252));
    ASSERT_EQ(3, str.GetLength());
    EXPECT_EQ('x', str[0]);
    EXPECT_EQ('y', str[2]);
    // Text without a terminating NUL never reads past its item.
    PutItem(CF_TEXT, "abc", 3);
    ASSERT_TRUE(NUVGetClipboardText(nullptr, str, bColumn, 1252));
    EXPECT_LE(str.GetLength(), 3);
    // An empty column mark is no mark.
    PutItem(CF_TEXT, "q", 2);
    PutItem(ColumnFormat(), nullptr, 0, FALSE);
    ASSERT_TRUE(NUVGetClipboardText(nullptr, str, bColumn, 1252));
    EXPECT_EQ("q", std::string(str.View()));
}

TEST(NUVLexoraClipboardWinTest, AClipboardHeldOpenIsGivenUpOnQuickly)
{
    ASSERT_TRUE(NUVSetClipboardText(nullptr, "before", FALSE, 1252));
    // This thread holds the clipboard for a window; another thread's attempt must fail soon.
    const HWND hHolder = ::CreateWindowExA(0, "STATIC", "holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hHolder);
    ASSERT_TRUE(::OpenClipboard(hHolder));
    struct RESULT
    {
        BOOL bDone = TRUE;
        DWORD dwMs = 0;
    } result;
    HANDLE hThread = ::CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* pResult = static_cast<RESULT*>(p);
            const DWORD dwStart = ::GetTickCount();
            pResult->bDone = NUVSetClipboardText(nullptr, "after", FALSE, 1252);
            pResult->dwMs = ::GetTickCount() - dwStart;
            return 0;
        },
        &result, 0, nullptr);
    ASSERT_NE(nullptr, hThread);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hThread, 5000));
    ::CloseHandle(hThread);
    ::CloseClipboard();
    ::DestroyWindow(hHolder);
    EXPECT_FALSE(result.bDone);
    EXPECT_LT(result.dwMs, 2000u) << "the program is never held up for long";
    CString str;
    BOOL bColumn = FALSE;
    ASSERT_TRUE(NUVGetClipboardText(nullptr, str, bColumn, 1252));
    EXPECT_EQ("before", std::string(str.View())) << "a failed copy leaves the clipboard alone";
}
}   // namespace
