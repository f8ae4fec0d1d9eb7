// CNUVImageManagerImage: one picture of a command icon, 32-bit with an alpha channel, and its
// device-independent bitmap form.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Types.h"

// Pixels are 0xAARRGGBB with straight (not premultiplied) alpha, top row first. An empty image
// has no pixels. A value type: copies are independent.
class CNUVImageManagerImage
{
public:
    CNUVImageManagerImage() = default;
    // A transparent image; sizes outside 1..NUV_IMAGE_MAX_EXTENT give an empty one.
    CNUVImageManagerImage(int cx, int cy);

    int GetWidth() const { return m_cx; }
    int GetHeight() const { return m_cy; }
    BOOL IsEmpty() const { return m_cx == 0; }
    // 0 outside the image.
    DWORD GetPixel(int x, int y) const;
    void SetPixel(int x, int y, DWORD dwARGB);
    const std::vector<DWORD>& GetPixels() const { return m_arPixels; }

    // The part at (x, y) of that size, clipped to the image.
    CNUVImageManagerImage Crop(int x, int y, int cx, int cy) const;
    // Every pixel of the colour (0x00BBGGRR) becomes transparent, every other opaque.
    void MakeTransparent(COLORREF clrTransparent);
    // Blends every pixel onto an opaque background colour (0x00BBGGRR).
    void FlattenOnto(COLORREF clrBackground);
    // Whether any pixel is partly or fully transparent.
    BOOL HasTransparency() const;

    // The look of a disabled command: grey, lighter, half transparent.
    CNUVImageManagerImage MakeDisabled() const;
    // The look of a command that is not hot when faded icons are on: a little paler.
    CNUVImageManagerImage MakeFaded() const;
    // A dark silhouette for the shadow under a hot icon.
    CNUVImageManagerImage MakeShadow() const;

    // The bitmap header (40 bytes, 32 bits, uncompressed, bottom-up rows) and the pixel bits.
    std::vector<BYTE> GetDibHeader() const;
    std::vector<BYTE> GetDibBits() const;
    // Reads a stored bitmap: a header block (header, masks, colour table) and a bits block. Every
    // field is checked before use: header size, dimensions (1..NUV_IMAGE_MAX_EXTENT), planes, bit
    // count (1, 4, 8, 16, 24, 32), compression (none, or bit fields at 16 and 32 bits), colour
    // table size and the length of the bits (a zero image size in the header means the bits
    // block's length). FALSE, with the image left empty, for anything out of range.
    BOOL ReadDib(const std::vector<BYTE>& header, const std::vector<BYTE>& bits);
    // The same for an icon stored as a colour bitmap and a 1-bit mask of the same size (mask bit
    // set = transparent). The colour's own alpha is used when it has any.
    BOOL ReadIconDibs(const std::vector<BYTE>& colorHeader, const std::vector<BYTE>& colorBits,
                      const std::vector<BYTE>& maskHeader, const std::vector<BYTE>& maskBits);

    friend bool operator==(const CNUVImageManagerImage& a, const CNUVImageManagerImage& b)
    {
        return a.m_cx == b.m_cx && a.m_cy == b.m_cy && a.m_arPixels == b.m_arPixels;
    }

private:
    int m_cx = 0;
    int m_cy = 0;
    std::vector<DWORD> m_arPixels;   // invariant: size == m_cx * m_cy
};

// The largest width or height an image may have (toolbar strips are the widest).
constexpr int NUV_IMAGE_MAX_EXTENT = 4096;
