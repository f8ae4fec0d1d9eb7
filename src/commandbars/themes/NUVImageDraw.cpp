/*
 * Converts Win32 bitmaps, icons and bitmap resources into 32-bit pictures with alpha, and draws
 * pictures by blending premultiplied DIB sections onto a device context. Reading goes through
 * GetDIBits into a top-down 32-bit buffer. Drawing builds a premultiplied copy and either deletes
 * it after one blend or keeps it in the owning icon's draw cache, one bitmap per slot, rebuilt
 * when a different picture is drawn in that slot.
 */
#include "commandbars/themes/NUVImageDraw.h"

#include <memory>
#include <vector>

#include "common/win/NUVDrawHelpers.h"

namespace
{
// Premultiplied DIB sections of an icon's pictures, one per slot; freed with the icon.
class CImageDrawCache : public INUVImageDrawCache
{
public:
    // The cache owns its bitmaps; empty slots hold null and are skipped.
    ~CImageDrawCache() override
    {
        for (HBITMAP hBitmap : m_arBitmaps)
        {
            if (hBitmap)
                ::DeleteObject(hBitmap);
        }
    }
    HBITMAP m_arBitmaps[nuvImageSlotCount] = {};
    // Compared only by address, to tell whether the slot's bitmap was made from the picture now
    // being drawn.
    const CNUVImageManagerImage* m_arSources[nuvImageSlotCount] = {};   // which picture each was made from
};

// A premultiplied top-down 32-bit DIB section of the picture.
HBITMAP MakePremultipliedBitmap(const CNUVImageManagerImage& image)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = image.GetWidth();
    // A negative height makes the DIB top-down, so pixel i lands in the same row order as the
    // picture's pixel array.
    bmi.bmiHeader.biHeight = -image.GetHeight();
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    // Failure gives null, and the callers then draw nothing.
    if (!hBitmap || !pBits)
        return nullptr;
    auto* pOut = static_cast<DWORD*>(pBits);
    const std::vector<DWORD>& arPixels = image.GetPixels();
    for (size_t i = 0; i < arPixels.size(); i++)
    {
        const DWORD dw = arPixels[i];
        const DWORD a = dw >> 24;
        // Each channel is scaled by alpha with integer division. Example: 0x80FF4020 has alpha 128
        // and becomes 0x80802010 (255*128/255 = 128, 64*128/255 = 32, 32*128/255 = 16).
        const DWORD r = ((dw >> 16) & 0xFF) * a / 255;
        const DWORD g = ((dw >> 8) & 0xFF) * a / 255;
        const DWORD b = (dw & 0xFF) * a / 255;
        pOut[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    return hBitmap;
}

// The bitmap is selected into a temporary memory DC only for the blend, and the previous object is
// put back before the DC is deleted, so the bitmap can be deleted or drawn again afterwards.
void BlendBitmap(HDC hDC, int x, int y, int cx, int cy, HBITMAP hBitmap, BYTE nAlpha)
{
    const HDC hMem = ::CreateCompatibleDC(hDC);
    const HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    CNUVDrawHelpers::AlphaBlend(hDC, x, y, cx, cy, hMem, 0, 0, cx, cy, nAlpha, TRUE);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
}
}

CNUVImageManagerImage CNUVImageDraw::FromBitmap(HBITMAP hBitmap)
{
    BITMAP bm = {};
    // Zero, negative or oversize extents give an empty picture before any buffer is allocated.
    if (!hBitmap || !::GetObjectA(hBitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0 ||
        bm.bmWidth > NUV_IMAGE_MAX_EXTENT || bm.bmHeight > NUV_IMAGE_MAX_EXTENT)
        return CNUVImageManagerImage();
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = bm.bmWidth;
    bmi.bmiHeader.biHeight = -bm.bmHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    // The product is formed in size_t, so width times height cannot overflow int.
    std::vector<DWORD> arPixels(static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight));
    const HDC hDC = ::GetDC(nullptr);
    // Asking for 32 bits per pixel makes GetDIBits convert any source format; fewer lines read
    // than the bitmap's height count as failure.
    const int nLines = ::GetDIBits(hDC, hBitmap, 0, static_cast<UINT>(bm.bmHeight), arPixels.data(), &bmi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, hDC);
    if (nLines != bm.bmHeight)
        return CNUVImageManagerImage();
    // Only a 32-bit bitmap can carry alpha; one whose alpha is never used is opaque.
    BOOL bAlpha = FALSE;
    if (bm.bmBitsPixel == 32)
    {
        for (DWORD dw : arPixels)
            bAlpha = bAlpha || (dw >> 24) != 0;
    }
    CNUVImageManagerImage image(bm.bmWidth, bm.bmHeight);
    for (int y = 0; y < bm.bmHeight; y++)
    {
        for (int x = 0; x < bm.bmWidth; x++)
        {
            const DWORD dw = arPixels[static_cast<size_t>(y) * static_cast<size_t>(bm.bmWidth) + static_cast<size_t>(x)];
            // Example: a 24-bit bitmap converted to 32 bits reads back with zero top bytes, so
            // bAlpha stays FALSE and each pixel is ORed with 0xFF000000 to become opaque.
            image.SetPixel(x, y, bAlpha ? dw : (dw | 0xFF000000u));
        }
    }
    return image;
}

CNUVImageManagerImage CNUVImageDraw::FromIcon(HICON hIcon)
{
    ICONINFO info = {};
    if (!hIcon || !::GetIconInfo(hIcon, &info))
        return CNUVImageManagerImage();
    // GetIconInfo creates bitmaps that the caller must delete; the end of this method deletes both
    // on every path past this point.
    CNUVImageManagerImage image = info.hbmColor ? FromBitmap(info.hbmColor) : CNUVImageManagerImage();
    CNUVImageManagerImage mask = info.hbmMask ? FromBitmap(info.hbmMask) : CNUVImageManagerImage();
    // The mask is applied only when it is as wide as the colour picture and at least as tall. A
    // mask pixel with any nonzero RGB clears the pixel to fully transparent; the other pixels keep
    // the picture's alpha or, when the picture has no transparency of its own, become opaque.
    if (!image.IsEmpty() && mask.GetWidth() == image.GetWidth() && mask.GetHeight() >= image.GetHeight())
    {
        const BOOL bOwnAlpha = image.HasTransparency();
        for (int y = 0; y < image.GetHeight(); y++)
        {
            for (int x = 0; x < image.GetWidth(); x++)
            {
                if ((mask.GetPixel(x, y) & 0x00FFFFFF) != 0)
                    image.SetPixel(x, y, 0);
                else if (!bOwnAlpha)
                    image.SetPixel(x, y, image.GetPixel(x, y) | 0xFF000000u);
            }
        }
    }
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return image;
}

CNUVImageManagerImage CNUVImageDraw::LoadBitmapResource(UINT nID)
{
    const HBITMAP hBitmap = static_cast<HBITMAP>(
        ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // LR_CREATEDIBSECTION keeps the resource's own bit depth, so a 32-bit resource reaches
    // FromBitmap with its alpha channel.
    if (!hBitmap)
        return CNUVImageManagerImage();
    CNUVImageManagerImage image = FromBitmap(hBitmap);
    ::DeleteObject(hBitmap);
    return image;
}

void CNUVImageDraw::DrawImage(HDC hDC, int x, int y, const CNUVImageManagerImage& image, BYTE nAlpha,
                              CNUVImageManagerIcon* pCacheOwner, int nCacheSlot)
{
    if (image.IsEmpty() || !hDC)
        return;
    // With no owner, or a slot outside the slot range, drawing takes the uncached path below.
    if (pCacheOwner && nCacheSlot >= 0 && nCacheSlot < nuvImageSlotCount)
    {
        auto* pCache = static_cast<CImageDrawCache*>(pCacheOwner->GetDrawCache());
        if (!pCache)
        {
            // The cache is made on the first cached draw and handed to the icon, which frees it
            // with itself.
            pCacheOwner->SetDrawCache(std::make_unique<CImageDrawCache>());
            pCache = static_cast<CImageDrawCache*>(pCacheOwner->GetDrawCache());
        }
        // The bitmap is rebuilt when the slot last held a different picture object or its bitmap
        // could not be made; a failed build leaves null, so the next draw tries again.
        if (pCache->m_arSources[nCacheSlot] != &image || !pCache->m_arBitmaps[nCacheSlot])
        {
            if (pCache->m_arBitmaps[nCacheSlot])
                ::DeleteObject(pCache->m_arBitmaps[nCacheSlot]);
            pCache->m_arBitmaps[nCacheSlot] = MakePremultipliedBitmap(image);
            pCache->m_arSources[nCacheSlot] = &image;
        }
        if (pCache->m_arBitmaps[nCacheSlot])
            BlendBitmap(hDC, x, y, image.GetWidth(), image.GetHeight(), pCache->m_arBitmaps[nCacheSlot], nAlpha);
        return;
    }
    // Uncached: one bitmap per call, deleted right after the blend.
    const HBITMAP hBitmap = MakePremultipliedBitmap(image);
    if (!hBitmap)
        return;
    BlendBitmap(hDC, x, y, image.GetWidth(), image.GetHeight(), hBitmap, nAlpha);
    ::DeleteObject(hBitmap);
}
