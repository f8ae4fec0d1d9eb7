/*
 * Implements the GDI wrappers. CGdiObject owns one handle and deletes it when the handle is
 * replaced or the object is destroyed, while CDC records whether it created its DC. FromHandle
 * hands out borrowed wrappers that are kept in the thread state. The paint, client and window DC
 * classes acquire their DC in the constructor and release it in the destructor, detaching first so
 * that CDC's destructor leaves it alone.
 */
#include "framework/win/DC.h"

#include "framework/win/ThreadState.h"

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // Deletes the handle already held before taking the new one. Attaching null just empties the
    // object and returns FALSE.
    DeleteObject();
    m_hObject = hObject;
    return hObject != nullptr;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    const BOOL bOk = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return bOk;
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR pszFaceName, HDC hDC)
{
    const HDC hScreen = hDC ? hDC : ::GetDC(nullptr);
    LOGFONTA lf = {};
    // Converts tenths of a point to pixels. For example, 100 (10 pt) at 96 dpi gives MulDiv(100,
    // 96, 720) = 13. The value is negated so that it sets the character height rather than the
    // cell height.
    lf.lfHeight = -::MulDiv(nPointSize, ::GetDeviceCaps(hScreen, LOGPIXELSY), 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, pszFaceName ? pszFaceName : "", LF_FACESIZE);
    if (!hDC)
        ::ReleaseDC(nullptr, hScreen);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(nIDResource)));
}

CSize CBitmap::GetBitmapDimension() const
{
    BITMAP bm = {};
    if (!m_hObject || !GetObject(sizeof(bm), &bm))
        return CSize();
    return CSize(bm.bmWidth, bm.bmHeight);
}

CDC::~CDC()
{
    if (m_bOwned && m_hDC)
        ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC hDC)
{
    if (!hDC)
        return nullptr;
    auto pDC = std::make_unique<CDC>();
    pDC->m_hDC = hDC;
    CDC* p = pDC.get();
    // The thread state keeps ownership of the wrapper, so the caller gets a raw pointer and must
    // not delete it.
    AfxGetThreadState().arTemporaryDCs.push_back(std::move(pDC));
    return p;
}

BOOL CDC::Attach(HDC hDC)
{
    // An attached DC is borrowed: m_bOwned is FALSE, so neither DeleteDC nor the destructor
    // deletes it.
    m_hDC = hDC;
    m_bOwned = FALSE;
    return hDC != nullptr;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = nullptr;
    m_bOwned = FALSE;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    DeleteDC();
    m_hDC = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
    m_bOwned = TRUE;
    return m_hDC != nullptr;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    BOOL bOk = TRUE;
    if (m_bOwned)
        bOk = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_bOwned = FALSE;
    return bOk;
}

CSize CDC::GetTextExtent(LPCTSTR psz, int nCount) const
{
    SIZE sz = {};
    ::GetTextExtentPoint32A(m_hDC, psz, nCount, &sz);
    return CSize(sz.cx, sz.cy);
}

void CDC::FillSolidRect(const NUV_RECT& rc, COLORREF clr)
{
    // ExtTextOut with ETO_OPAQUE and no text fills the rectangle with the background colour. The
    // previous background colour is then put back.
    const COLORREF clrOld = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, AsRECT(&rc), nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, clrOld);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd)
{
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // Detach clears m_hDC after EndPaint has released the DC, so CDC's destructor does nothing
    // with it.
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
