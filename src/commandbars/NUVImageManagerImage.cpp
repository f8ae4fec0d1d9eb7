/*
 * Stores a picture as a row-major vector of 0xAARRGGBB pixels, top row first, and converts it to
 * and from uncompressed device-independent bitmap blocks. ReadDib calls ParseDibHeader to check
 * every header field and derive the stride, masks and colour table into a DibInfo. It then decodes
 * each pixel with DibPixel into a fresh image, which replaces *this only on success. ReadIconDibs
 * applies a 1-bit mask over a colour bitmap read by ReadDib. GetDibHeader and GetDibBits write the
 * reverse form: a 40-byte header, 32 bits per pixel, rows bottom-up.
 */
#include "commandbars/NUVImageManagerImage.h"

#include <algorithm>

namespace
{
// The basic header size; shorter headers are rejected, and GetDibHeader writes exactly this many
// bytes.
constexpr DWORD kHeaderSize = 40;
// The two compression values ParseDibHeader accepts: uncompressed and bit fields.
constexpr DWORD kBiRgb = 0;
constexpr DWORD kBiBitFields = 3;

// Little-endian read at nOffset; callers must have checked that four bytes exist there. The top
// byte is widened before its 24-bit shift so a byte above 0x7F is not shifted into the sign bit of
// an int.
DWORD ReadDWord(const std::vector<BYTE>& data, size_t nOffset)
{
    return static_cast<DWORD>(data[nOffset] | (data[nOffset + 1] << 8) | (data[nOffset + 2] << 16) |
                              (static_cast<DWORD>(data[nOffset + 3]) << 24));
}

WORD ReadWord(const std::vector<BYTE>& data, size_t nOffset)
{
    return static_cast<WORD>(data[nOffset] | (data[nOffset + 1] << 8));
}

// Appends dw as four little-endian bytes, so 40 becomes 28 00 00 00.
void WriteDWord(std::vector<BYTE>& data, DWORD dw)
{
    for (int i = 0; i < 4; i++)
        data.push_back(static_cast<BYTE>(dw >> (8 * i)));
}

// nShift 24 gives alpha, 16 red, 8 green, 0 blue.
BYTE Channel(DWORD dwARGB, int nShift)
{
    return static_cast<BYTE>((dwARGB >> nShift) & 0xFF);
}

DWORD MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
{
    return (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | b;
}

// Scales a masked field of a pixel to 0..255.
BYTE FromMask(DWORD dwPixel, DWORD dwMask)
{
    // A zero mask would make the loop below run forever, so it yields 0 first. For mask 0x7C00,
    // the shift is 10 and the max is 31, so a field of 16 gives (16*255+15)/31 = 132.
    if (!dwMask)
        return 0;
    int nShift = 0;
    while (!(dwMask & (1u << nShift)))
        nShift++;
    const DWORD dwMax = dwMask >> nShift;
    const DWORD dwValue = (dwPixel & dwMask) >> nShift;
    return static_cast<BYTE>(dwMax ? (dwValue * 255 + dwMax / 2) / dwMax : 0);
}

// The parsed fields of a stored bitmap, checked.
struct DibInfo
{
    // cy is the absolute height, and bTopDown records that the stored height was negative.
    int cx = 0;
    int cy = 0;
    BOOL bTopDown = FALSE;
    int nBitCount = 0;
    // Red, green and blue masks. They are all zero for uncompressed 32-bit data, which tells
    // DibPixel to take the stored word as-is.
    DWORD arMasks[3] = {0, 0, 0};
    std::vector<DWORD> arColors;   // colour table as 0x00RRGGBB
    // Bytes per stored row, rounded up to a multiple of 4.
    size_t nStride = 0;
};

// Fills info only partly when it fails, so callers use info only after TRUE.
BOOL ParseDibHeader(const std::vector<BYTE>& header, const std::vector<BYTE>& bits, DibInfo& info)
{
    if (header.size() < kHeaderSize)
        return FALSE;
    const DWORD dwSize = ReadDWord(header, 0);
    // A header larger than 40 bytes is accepted if the block holds it; the masks or colour table
    // then start at dwSize.
    if (dwSize < kHeaderSize || dwSize > header.size())
        return FALSE;
    const int32_t nWidth = static_cast<int32_t>(ReadDWord(header, 4));
    const int32_t nHeight = static_cast<int32_t>(ReadDWord(header, 8));
    const WORD wPlanes = ReadWord(header, 12);
    const WORD wBitCount = ReadWord(header, 14);
    const DWORD dwCompression = ReadDWord(header, 16);
    const DWORD dwSizeImage = ReadDWord(header, 20);
    const DWORD dwClrUsed = ReadDWord(header, 32);
    // Checking against -NUV_IMAGE_MAX_EXTENT also rules out INT32_MIN, so negating the height
    // below cannot overflow.
    if (nWidth < 1 || nWidth > NUV_IMAGE_MAX_EXTENT || nHeight == 0 || nHeight < -NUV_IMAGE_MAX_EXTENT ||
        nHeight > NUV_IMAGE_MAX_EXTENT || wPlanes != 1)
        return FALSE;
    if (wBitCount != 1 && wBitCount != 4 && wBitCount != 8 && wBitCount != 16 && wBitCount != 24 && wBitCount != 32)
        return FALSE;
    size_t nOffset = dwSize;
    if (dwCompression == kBiBitFields)
    {
        if (wBitCount != 16 && wBitCount != 32)
            return FALSE;
        // A header of 52 bytes or more holds the masks at offset 40 inside itself. Otherwise the
        // masks follow the header as 12 extra bytes, and the colour table moves past them.
        if (dwSize >= kHeaderSize + 12)
        {
            for (int i = 0; i < 3; i++)
                info.arMasks[i] = ReadDWord(header, kHeaderSize + 4 * static_cast<size_t>(i));
        }
        else
        {
            if (header.size() < nOffset + 12)
                return FALSE;
            for (int i = 0; i < 3; i++)
                info.arMasks[i] = ReadDWord(header, nOffset + 4 * static_cast<size_t>(i));
            nOffset += 12;
        }
        if (!info.arMasks[0] || !info.arMasks[1] || !info.arMasks[2])
            return FALSE;
    }
    else if (dwCompression != kBiRgb)
        return FALSE;
    else if (wBitCount == 16)
    {
        // Uncompressed 16-bit data uses fixed 5-5-5 masks.
        info.arMasks[0] = 0x7C00;
        info.arMasks[1] = 0x03E0;
        info.arMasks[2] = 0x001F;
    }
    // At 8 bits or less, a zero count means the full 2^bits (16 at 4 bits) and a larger count is
    // rejected. At higher depths up to 256 entries are allowed; they are only size-checked, not
    // read.
    DWORD nColors = dwClrUsed;
    if (wBitCount <= 8)
    {
        const DWORD nMax = 1u << wBitCount;
        if (nColors == 0)
            nColors = nMax;
        if (nColors > nMax)
            return FALSE;
    }
    else if (nColors > 256)
        return FALSE;
    if (header.size() < nOffset + static_cast<size_t>(nColors) * 4)
        return FALSE;
    if (wBitCount <= 8)
    {
        for (DWORD i = 0; i < nColors; i++)
            info.arColors.push_back(ReadDWord(header, nOffset + 4 * static_cast<size_t>(i)) & 0x00FFFFFF);
    }
    info.cx = nWidth;
    info.cy = nHeight < 0 ? -nHeight : nHeight;
    info.bTopDown = nHeight < 0;
    info.nBitCount = wBitCount;
    // Width 5 at 24 bits is 120 bits, so (120+31)/32 = 4 words, or 16 bytes per row.
    info.nStride = ((static_cast<size_t>(nWidth) * wBitCount + 31) / 32) * 4;
    const uint64_t nNeeded = static_cast<uint64_t>(info.nStride) * static_cast<uint64_t>(info.cy);
    // A zero image size in the header stands for the bits block's length. Both the declared size
    // and the real block must cover every row.
    const uint64_t nSizeImage = dwSizeImage ? dwSizeImage : bits.size();
    return nSizeImage >= nNeeded && bits.size() >= nNeeded;
}

// The pixel at (x, y) of a parsed bitmap, as 0xAARRGGBB with alpha 255 (32-bit: its own alpha).
DWORD DibPixel(const DibInfo& info, const std::vector<BYTE>& bits, int x, int y)
{
    // y counts from the top, and stored rows run bottom-up unless bTopDown. ParseDibHeader
    // guarantees the row lies inside bits for any y below cy.
    const size_t nRow = static_cast<size_t>(info.bTopDown ? y : info.cy - 1 - y);
    const BYTE* pRow = bits.data() + nRow * info.nStride;
    switch (info.nBitCount)
    {
    case 1:
    case 4:
    case 8:
    {
        // Packed pixels fill each byte from its high bits. At 4 bits, x = 3 gives bit 12, so byte
        // 1 with shift 0, the low nibble. An index past the colour table gives opaque black.
        const size_t nBit = static_cast<size_t>(x) * static_cast<size_t>(info.nBitCount);
        const BYTE b = pRow[nBit / 8];
        const int nShift = 8 - info.nBitCount - static_cast<int>(nBit % 8);
        const DWORD nIndex = (b >> nShift) & ((1u << info.nBitCount) - 1);
        return 0xFF000000u | (nIndex < info.arColors.size() ? info.arColors[nIndex] : 0);
    }
    case 16:
    {
        const DWORD dw = static_cast<DWORD>(pRow[2 * x] | (pRow[2 * x + 1] << 8));
        return MakeARGB(255, FromMask(dw, info.arMasks[0]), FromMask(dw, info.arMasks[1]), FromMask(dw, info.arMasks[2]));
    }
    case 24:
        // Stored byte order is blue, green, red.
        return MakeARGB(255, pRow[3 * x + 2], pRow[3 * x + 1], pRow[3 * x]);
    case 32:
    {
        const BYTE* p = pRow + 4 * x;
        const DWORD dw = static_cast<DWORD>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<DWORD>(p[3]) << 24);
        // With masks, the fourth byte is the alpha and the masks give the colour. Without them,
        // the little-endian word already is 0xAARRGGBB.
        if (info.arMasks[0])
            return MakeARGB(p[3], FromMask(dw, info.arMasks[0]), FromMask(dw, info.arMasks[1]), FromMask(dw, info.arMasks[2]));
        return dw;
    }
    }
    return 0;
}
}

CNUVImageManagerImage::CNUVImageManagerImage(int cx, int cy)
{
    // Out-of-range sizes leave the default empty image; otherwise every pixel is 0, which is
    // transparent black.
    if (cx < 1 || cy < 1 || cx > NUV_IMAGE_MAX_EXTENT || cy > NUV_IMAGE_MAX_EXTENT)
        return;
    m_cx = cx;
    m_cy = cy;
    m_arPixels.assign(static_cast<size_t>(cx) * static_cast<size_t>(cy), 0);
}

DWORD CNUVImageManagerImage::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_cx || y >= m_cy)
        return 0;
    return m_arPixels[static_cast<size_t>(y) * static_cast<size_t>(m_cx) + static_cast<size_t>(x)];
}

void CNUVImageManagerImage::SetPixel(int x, int y, DWORD dwARGB)
{
    if (x < 0 || y < 0 || x >= m_cx || y >= m_cy)
        return;
    m_arPixels[static_cast<size_t>(y) * static_cast<size_t>(m_cx) + static_cast<size_t>(x)] = dwARGB;
}

CNUVImageManagerImage CNUVImageManagerImage::Crop(int x, int y, int cx, int cy) const
{
    // Clips the requested rectangle to the image. On 10x10, Crop(-2, 3, 5, 20) gives left 0, top
    // 3, right 3 and bottom 10, so a 3x7 image; no overlap gives an empty image.
    const int nLeft = std::max(x, 0);
    const int nTop = std::max(y, 0);
    const int nRight = std::min(x + cx, m_cx);
    const int nBottom = std::min(y + cy, m_cy);
    if (nRight <= nLeft || nBottom <= nTop)
        return CNUVImageManagerImage();
    CNUVImageManagerImage image(nRight - nLeft, nBottom - nTop);
    for (int j = nTop; j < nBottom; j++)
    {
        for (int i = nLeft; i < nRight; i++)
            image.SetPixel(i - nLeft, j - nTop, GetPixel(i, j));
    }
    return image;
}

void CNUVImageManagerImage::MakeTransparent(COLORREF clrTransparent)
{
    // Reorders the 0x00BBGGRR colour into 0x00RRGGBB to compare with the pixels' colour bits,
    // ignoring their alpha. Matches become 0 entirely; every other pixel keeps its colour with
    // alpha 255.
    const DWORD dwRGB = (static_cast<DWORD>(NUVGetRValue(clrTransparent)) << 16) |
                        (static_cast<DWORD>(NUVGetGValue(clrTransparent)) << 8) | NUVGetBValue(clrTransparent);
    for (DWORD& dw : m_arPixels)
        dw = (dw & 0x00FFFFFF) == dwRGB ? 0 : (dw | 0xFF000000u);
}

void CNUVImageManagerImage::FlattenOnto(COLORREF clrBackground)
{
    const int r = NUVGetRValue(clrBackground);
    const int g = NUVGetGValue(clrBackground);
    const int b = NUVGetBValue(clrBackground);
    for (DWORD& dw : m_arPixels)
    {
        const int a = Channel(dw, 24);
        // Straight-alpha blend with rounding. With a = 128, foreground 255 and background 0, the
        // result is (32640+127)/255 = 128.
        auto mix = [a](int nFore, int nBack) { return static_cast<BYTE>((nFore * a + nBack * (255 - a) + 127) / 255); };
        dw = MakeARGB(255, mix(Channel(dw, 16), r), mix(Channel(dw, 8), g), mix(Channel(dw, 0), b));
    }
}

BOOL CNUVImageManagerImage::HasTransparency() const
{
    // Any alpha other than 255 counts, including partial alpha.
    return std::any_of(m_arPixels.begin(), m_arPixels.end(), [](DWORD dw) { return (dw >> 24) != 0xFF; });
}

CNUVImageManagerImage CNUVImageManagerImage::MakeDisabled() const
{
    CNUVImageManagerImage image(*this);
    for (DWORD& dw : image.m_arPixels)
    {
        // Percent luma weights 30/59/11, then mapped into 128..255: black gives 128 and white 255.
        // Alpha is halved.
        const int nGrey = (Channel(dw, 16) * 30 + Channel(dw, 8) * 59 + Channel(dw, 0) * 11) / 100;
        const BYTE v = static_cast<BYTE>(128 + nGrey / 2);   // lighter grey
        dw = MakeARGB(static_cast<BYTE>(Channel(dw, 24) / 2), v, v, v);
    }
    return image;
}

CNUVImageManagerImage CNUVImageManagerImage::MakeFaded() const
{
    CNUVImageManagerImage image(*this);
    for (DWORD& dw : image.m_arPixels)
    {
        // Moves each channel a fifth of the way to 255: 0 becomes 51, 200 becomes 211. Alpha is
        // kept.
        auto pale = [](int n) { return static_cast<BYTE>(n + (255 - n) / 5); };
        dw = MakeARGB(Channel(dw, 24), pale(Channel(dw, 16)), pale(Channel(dw, 8)), pale(Channel(dw, 0)));
    }
    return image;
}

CNUVImageManagerImage CNUVImageManagerImage::MakeShadow() const
{
    CNUVImageManagerImage image(*this);
    for (DWORD& dw : image.m_arPixels)
        dw = MakeARGB(static_cast<BYTE>(Channel(dw, 24) / 2), 0x40, 0x40, 0x40);
    return image;
}

std::vector<BYTE> CNUVImageManagerImage::GetDibHeader() const
{
    std::vector<BYTE> header;
    // Field order: size, width, positive height (bottom-up), planes, bit count, compression, image
    // size, then four zero fields, 40 bytes in all.
    WriteDWord(header, kHeaderSize);
    WriteDWord(header, static_cast<DWORD>(m_cx));
    WriteDWord(header, static_cast<DWORD>(m_cy));   // bottom-up
    header.push_back(1);
    header.push_back(0);   // planes
    header.push_back(32);
    header.push_back(0);   // bit count
    WriteDWord(header, kBiRgb);
    WriteDWord(header, static_cast<DWORD>(m_arPixels.size() * 4));
    for (int i = 0; i < 4; i++)
        WriteDWord(header, 0);
    return header;
}

std::vector<BYTE> CNUVImageManagerImage::GetDibBits() const
{
    std::vector<BYTE> bits;
    bits.reserve(m_arPixels.size() * 4);
    // Bottom-up row order matches the positive height in the header. Each pixel goes out as bytes
    // B, G, R, A, which ReadDib reads back unchanged through its unmasked 32-bit path.
    for (int y = m_cy - 1; y >= 0; y--)
    {
        for (int x = 0; x < m_cx; x++)
            WriteDWord(bits, GetPixel(x, y));
    }
    return bits;
}

BOOL CNUVImageManagerImage::ReadDib(const std::vector<BYTE>& header, const std::vector<BYTE>& bits)
{
    *this = CNUVImageManagerImage();
    // *this was reset just before this, so every failure return leaves the image empty.
    DibInfo info;
    if (!ParseDibHeader(header, bits, info))
        return FALSE;
    CNUVImageManagerImage image(info.cx, info.cy);
    BOOL bAnyAlpha = FALSE;
    for (int y = 0; y < info.cy; y++)
    {
        for (int x = 0; x < info.cx; x++)
        {
            const DWORD dw = DibPixel(info, bits, x, y);
            // Only 32-bit data can decode with a zero top byte; the other depths always give alpha
            // 255.
            bAnyAlpha = bAnyAlpha || (dw >> 24) != 0;
            image.SetPixel(x, y, dw);
        }
    }
    // A 32-bit bitmap whose fourth byte is never used is opaque.
    if (info.nBitCount == 32 && !bAnyAlpha)
    {
        for (DWORD& dw : image.m_arPixels)
            dw |= 0xFF000000u;
    }
    *this = std::move(image);
    return TRUE;
}

BOOL CNUVImageManagerImage::ReadIconDibs(const std::vector<BYTE>& colorHeader, const std::vector<BYTE>& colorBits,
                                         const std::vector<BYTE>& maskHeader, const std::vector<BYTE>& maskBits)
{
    // The colour bitmap goes into a local image, so *this changes only after the mask is checked
    // to be 1 bit and the same size.
    CNUVImageManagerImage color;
    DibInfo maskInfo;
    if (!color.ReadDib(colorHeader, colorBits) || !ParseDibHeader(maskHeader, maskBits, maskInfo) ||
        maskInfo.nBitCount != 1 || maskInfo.cx != color.m_cx || maskInfo.cy != color.m_cy)
    {
        *this = CNUVImageManagerImage();
        return FALSE;
    }
    // TRUE only for a 32-bit colour bitmap whose alpha is actually used (not all 255). Its
    // unmasked pixels then keep their own alpha instead of being forced opaque.
    const BOOL bOwnAlpha = color.HasTransparency();
    for (int y = 0; y < color.m_cy; y++)
    {
        for (int x = 0; x < color.m_cx; x++)
        {
            // The mask bit's palette entry decides: a set bit (white) is transparent.
            const size_t nRow = static_cast<size_t>(maskInfo.bTopDown ? y : maskInfo.cy - 1 - y);
            // The mask's own orientation picks the row. Bit 7 of each byte is the leftmost of its
            // eight pixels, and ParseDibHeader has checked that the row fits in maskBits.
            const BYTE b = maskBits[nRow * maskInfo.nStride + static_cast<size_t>(x) / 8];
            const BOOL bTransparent = (b >> (7 - x % 8)) & 1;
            if (bTransparent)
                color.SetPixel(x, y, 0);
            else if (!bOwnAlpha)
                color.SetPixel(x, y, color.GetPixel(x, y) | 0xFF000000u);
        }
    }
    *this = std::move(color);
    return TRUE;
}
