// Gradient fills, alpha blending (with and without the system library) and the off-screen buffer.
#include <gtest/gtest.h>

#include "common/win/NUVDrawHelpers.h"
#include "common/win/NUVDrawScopes.h"

namespace
{
// A 32-bit memory bitmap to draw into and read back.
class CCanvas
{
public:
    CCanvas(int cx, int cy) : m_cx(cx), m_cy(cy)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = cx;
        // A negative height makes the bitmap top-down, so row y starts at m_pBits[y * m_cx], which
        // is the index At and Fill rely on.
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        m_hDC = ::CreateCompatibleDC(nullptr);
        m_hBitmap = ::CreateDIBSection(m_hDC, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_pBits), nullptr, 0);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    }
    ~CCanvas()
    {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    // Reads back one pixel; GdiFlush first so any GDI drawing still queued has reached the bits
    // before they are read.
    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        const DWORD n = m_pBits[y * m_cx + x];
        // Each 32-bit pixel holds red in bits 16-23, green in 8-15 and blue in 0-7; RGB repacks
        // them into a COLORREF.
        return RGB((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF);
    }
    // Writes the colour to every pixel, with nAlpha in the top byte.
    void Fill(COLORREF clr, BYTE nAlpha = 0)
    {
        ::GdiFlush();
        for (int i = 0; i < m_cx * m_cy; i++)
            m_pBits[i] = (static_cast<DWORD>(nAlpha) << 24) | (GetRValue(clr) << 16) | (GetGValue(clr) << 8) | GetBValue(clr);
    }
    HDC m_hDC;

private:
    int m_cx;
    int m_cy;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
    DWORD* m_pBits = nullptr;
};

// Compares channel by channel, so blends that round differently still match within the tolerance.
bool Near(COLORREF a, COLORREF b, int nTolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= nTolerance && std::abs(GetGValue(a) - GetGValue(b)) <= nTolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= nTolerance;
}
}

class DrawHelpersTest : public ::testing::TestWithParam<bool>
{
protected:
    // Each parameterised test runs twice, once forcing the fallback; TearDown clears it so later
    // tests use the system path.
    void SetUp() override { CNUVDrawHelpers::ForceFallback(GetParam()); }
    void TearDown() override { CNUVDrawHelpers::ForceFallback(FALSE); }
};

TEST_P(DrawHelpersTest, GradientRunsFromOneColourToTheOther)
{
    CCanvas canvas(101, 10);
    CNUVDrawHelpers::GradientFill(canvas.m_hDC, CRect(0, 0, 101, 10), RGB(0, 0, 0), RGB(200, 100, 0), TRUE);
    EXPECT_TRUE(Near(canvas.At(0, 5), RGB(0, 0, 0), 3));
    // Across 101 pixels, x = 50 is half way: 200 / 2 = 100 red and 100 / 2 = 50 green, with room
    // for rounding.
    EXPECT_TRUE(Near(canvas.At(50, 5), RGB(100, 50, 0), 4));
    EXPECT_TRUE(Near(canvas.At(100, 5), RGB(200, 100, 0), 4));
}

TEST_P(DrawHelpersTest, ConstantAlphaBlendsHalfWay)
{
    CCanvas dest(8, 8);
    CCanvas src(8, 8);
    dest.Fill(RGB(0, 0, 0));
    src.Fill(RGB(200, 100, 50));
    // A constant alpha of 128 is about half: 200 * 128 / 255 ≈ 100, 100 gives 50 and 50 gives 25.
    ASSERT_TRUE(CNUVDrawHelpers::AlphaBlend(dest.m_hDC, 0, 0, 8, 8, src.m_hDC, 0, 0, 8, 8, 128, FALSE));
    EXPECT_TRUE(Near(dest.At(3, 3), RGB(100, 50, 25), 2));
}

INSTANTIATE_TEST_SUITE_P(SystemAndFallback, DrawHelpersTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Fallback" : "System"); });

TEST(DrawScopesTest, BufferIsCopiedToTheTargetAtTheEndAndSelectionsAreRestored)
{
    CCanvas target(20, 20);
    target.Fill(RGB(255, 255, 255));
    // Kept so the end of the test can check the pen scopes put back the original pen.
    const HGDIOBJ hPenBefore = ::GetCurrentObject(target.m_hDC, OBJ_PEN);
    {
        CNUVBufferDC buffer(target.m_hDC, CRect(5, 5, 15, 15));
        buffer.FillSolidRect(CRect(5, 5, 10, 10), RGB(255, 0, 0));
        {
            CNUVPenDC pen(&buffer, RGB(0, 0, 255));
            buffer.MoveTo(5, 12);
            buffer.LineTo(15, 12);
        }
        EXPECT_EQ(target.At(6, 6), RGB(255, 255, 255)) << "nothing reaches the target before the end";
    }
    EXPECT_EQ(target.At(6, 6), RGB(255, 0, 0));
    EXPECT_EQ(target.At(8, 12), RGB(0, 0, 255));
    // Inside the buffer's rectangle but never painted, so it must still come out white after the
    // copy.
    EXPECT_EQ(target.At(12, 6), RGB(255, 255, 255));
    EXPECT_EQ(target.At(2, 2), RGB(255, 255, 255));
    {
        CDC* pDC = CDC::FromHandle(target.m_hDC);
        CNUVPenDC pen(pDC, RGB(1, 2, 3));
        // Changing the colour mid-scope must still leave the original pen selected once the scope
        // ends.
        pen.SetColor(RGB(4, 5, 6));
    }
    EXPECT_EQ(::GetCurrentObject(target.m_hDC, OBJ_PEN), hPenBefore);
}
