// CNUVImageDraw: command icons to and from Win32 bitmaps and icons, and drawn with their alpha.
#pragma once

#include "framework/win/WinHeaders.h"

#include "commandbars/NUVImageManager.h"

// Stateless helpers. Drawing keeps a premultiplied 32-bit copy of each picture with the icon that
// owns it (its draw cache), made on first use.
class CNUVImageDraw
{
public:
    // The pixels of a bitmap of any format as a 32-bit picture (alpha 255 unless the bitmap is
    // 32-bit with an alpha channel); empty on failure.
    static CNUVImageManagerImage FromBitmap(HBITMAP hBitmap);
    // An icon's colour and mask as one picture with alpha; empty on failure.
    static CNUVImageManagerImage FromIcon(HICON hIcon);
    // A bitmap resource of the program as a picture.
    static CNUVImageManagerImage LoadBitmapResource(UINT nID);

    // Draws a picture with its alpha (times nAlpha / 255) at (x, y), through the draw cache of
    // pCacheOwner (one entry per picture kind) when given.
    static void DrawImage(HDC hDC, int x, int y, const CNUVImageManagerImage& image, BYTE nAlpha = 255,
                          CNUVImageManagerIcon* pCacheOwner = nullptr, int nCacheSlot = 0);
};

// The kinds of picture kept in an icon's draw cache.
enum NUVImageCacheSlot : int
{
    nuvImageSlotNormal = 0,
    nuvImageSlotDisabled = 1,
    nuvImageSlotHot = 2,
    nuvImageSlotChecked = 3,
    nuvImageSlotPressed = 4,
    nuvImageSlotFaded = 5,
    nuvImageSlotShadow = 6,
    nuvImageSlotCount = 7
};
