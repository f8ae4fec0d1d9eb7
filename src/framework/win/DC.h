// CDC and the GDI objects: thin owners of device contexts, pens, brushes, fonts, bitmaps and regions.
#pragma once

#include "framework/win/WinHeaders.h"

#include "framework/base/Geometry.h"
#include "framework/base/String.h"
#include "framework/win/Wnd.h"

// Owns (or borrows) one GDI object handle; deletes what it owns.
class CGdiObject
{
public:
    CGdiObject() = default;
    // Deletes the held handle on destruction, so call Detach first to keep the handle alive beyond
    // the wrapper.
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Null means nothing is held. The field is public, so CDC::SelectObject reads it directly.
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    // Copies up to nCount bytes describing the object into pObject and returns the number of bytes
    // written, or 0 on failure.
    int GetObject(int nCount, LPVOID pObject) const { return ::GetObjectA(m_hObject, nCount, pObject); }
};

class CPen : public CGdiObject
{
public:
    CPen() = default;
    // The constructor cannot report a failed creation, so check GetSafeHandle afterwards.
    CPen(int nPenStyle, int nWidth, COLORREF clr) { CreatePen(nPenStyle, nWidth, clr); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF clr) { return Attach(::CreatePen(nPenStyle, nWidth, clr)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject
{
public:
    CBrush() = default;
    // The constructor cannot report a failed creation, so check GetSafeHandle afterwards.
    explicit CBrush(COLORREF clr) { CreateSolidBrush(clr); }
    BOOL CreateSolidBrush(COLORREF clr) { return Attach(::CreateSolidBrush(clr)); }
    BOOL CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject
{
public:
    // Any font already held is deleted and replaced.
    BOOL CreateFontIndirect(const LOGFONTA* pLogFont) { return Attach(::CreateFontIndirectA(pLogFont)); }
    // A font of nPointSize tenths of a point on the screen.
    BOOL CreatePointFont(int nPointSize, LPCTSTR pszFaceName, HDC hDC = nullptr);
    // TRUE when any bytes of the LOGFONT were filled.
    BOOL GetLogFont(LOGFONTA* pLogFont) const { return GetObject(sizeof(LOGFONTA), pLogFont) != 0; }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject
{
public:
    BOOL CreateCompatibleBitmap(HDC hDC, int nWidth, int nHeight) { return Attach(::CreateCompatibleBitmap(hDC, nWidth, nHeight)); }
    BOOL LoadBitmap(UINT nIDResource);
    CSize GetBitmapDimension() const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CRgn : public CGdiObject
{
public:
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
    BOOL CreateRectRgnIndirect(const NUV_RECT* pRect) { return Attach(::CreateRectRgnIndirect(AsRECT(pRect))); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

// A device context. Owns m_hDC when created or attached with ownership; the window DC classes
// below release theirs.
class CDC
{
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // operator HDC lets a CDC be passed straight to GDI calls.
    HDC m_hDC = nullptr;
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    // Borrowed wrapper: the handle is not deleted.
    static CDC* FromHandle(HDC hDC);
    BOOL Attach(HDC hDC);
    // Returns the handle and drops ownership, which leaves releasing or deleting it to the caller.
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();

    HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
    // Returns the previously selected object, which should be selected back before the DC or
    // pObject goes away.
    HGDIOBJ SelectObject(CGdiObject* pObject) { return ::SelectObject(m_hDC, pObject->m_hObject); }
    HGDIOBJ SelectStockObject(int nIndex) { return ::SelectObject(m_hDC, ::GetStockObject(nIndex)); }
    COLORREF SetTextColor(COLORREF clr) { return ::SetTextColor(m_hDC, clr); }
    COLORREF SetBkColor(COLORREF clr) { return ::SetBkColor(m_hDC, clr); }
    int SetBkMode(int nMode) { return ::SetBkMode(m_hDC, nMode); }
    BOOL TextOut(int x, int y, LPCTSTR psz, int nCount) { return ::TextOutA(m_hDC, x, y, psz, nCount); }
    // pRect and pDx may be null, and AsRECT converts the framework rectangle for the call.
    BOOL ExtTextOut(int x, int y, UINT nOptions, const NUV_RECT* pRect, LPCTSTR psz, UINT nCount, const int* pDx = nullptr)
    {
        return ::ExtTextOutA(m_hDC, x, y, nOptions, AsRECT(pRect), psz, nCount, pDx);
    }
    int DrawText(LPCTSTR psz, int nCount, NUV_RECT* pRect, UINT nFormat) { return ::DrawTextA(m_hDC, psz, nCount, AsRECT(pRect), nFormat); }
    CSize GetTextExtent(LPCTSTR psz, int nCount) const;
    BOOL GetTextMetrics(TEXTMETRICA* pMetrics) const { return ::GetTextMetricsA(m_hDC, pMetrics); }
    void FillSolidRect(const NUV_RECT& rc, COLORREF clr);
    BOOL FillRect(const NUV_RECT* pRect, HBRUSH hBrush) { return ::FillRect(m_hDC, AsRECT(pRect), hBrush) != 0; }
    BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
    BOOL MoveTo(int x, int y) { return ::MoveToEx(m_hDC, x, y, nullptr); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
    {
        // A null source DC is passed on for raster operations that use no source.
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
    }
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }
    // Narrows the clip region to rc in logical coordinates and returns the resulting region type.
    int IntersectClipRect(const NUV_RECT& rc) { return ::IntersectClipRect(m_hDC, rc.left, rc.top, rc.right, rc.bottom); }

private:
    BOOL m_bOwned = FALSE;   // m_hDC was created here and is deleted here
};

// The DC of BeginPaint/EndPaint for one WM_PAINT.
class CPaintDC : public CDC
{
public:
    // pWnd must not be null, because its handle is read without a check.
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    // BeginPaint fills this in the constructor, and its rcPaint member holds the area to redraw.
    PAINTSTRUCT m_ps{};

private:
    // Kept for EndPaint in the destructor, which needs the same window and PAINTSTRUCT.
    HWND m_hWnd;
};

// The client-area DC of a window, released at the end of the scope.
class CClientDC : public CDC
{
public:
    // pWnd may be null, in which case the screen's DC is used.
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

private:
    // The window handed back to ReleaseDC in the destructor.
    HWND m_hWnd;
};

// The whole-window DC (frame included), released at the end of the scope.
class CWindowDC : public CDC
{
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

private:
    // The window handed back to ReleaseDC in the destructor; when it is null, the DC covers the
    // whole screen.
    HWND m_hWnd;
};
