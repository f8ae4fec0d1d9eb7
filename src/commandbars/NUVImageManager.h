// CNUVImageManager: the icons of commands, kept by icon id and width, with the pictures of their
// states, custom icons, and their saved form.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "commandbars/NUVImageManagerImage.h"
#include "common/NUVSmartPtr.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"

class CNUVImageManager;
class CNUVPropExchange;

// The states an icon may have a picture for; the normal one is always there.
enum NUVIconState : int
{
    nuvIconNormal = 0,
    nuvIconDisabled = 1,
    nuvIconHot = 2,
    nuvIconChecked = 3,
    nuvIconPressed = 4
};
constexpr int NUV_ICON_STATES = 5;

// Something the drawing side keeps with an icon (prepared bitmaps); dropped when the icon's
// pictures change or the icon goes.
class INUVImageDrawCache
{
public:
    virtual ~INUVImageDrawCache() = default;
};

// One icon of one width: its height and a picture per state.
class CNUVImageManagerIcon : public CCmdTarget
{
public:
    CNUVImageManagerIcon(UINT nID, int nWidth, int nHeight) : m_nID(nID), m_nWidth(nWidth), m_nHeight(nHeight) {}

    UINT GetID() const { return m_nID; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // The picture of a state as registered; empty when none was.
    const CNUVImageManagerImage& GetImage(int nState = nuvIconNormal) const;
    void SetImage(const CNUVImageManagerImage& image, int nState);
    // The disabled picture: the registered one, else one made from the normal picture.
    const CNUVImageManagerImage& GetDisabledImage();
    // The hot picture: the registered one, else the normal.
    const CNUVImageManagerImage& GetHotImage() const;
    const CNUVImageManagerImage& GetFadedImage();
    const CNUVImageManagerImage& GetShadowImage();

    INUVImageDrawCache* GetDrawCache() const { return m_pDrawCache.get(); }
    void SetDrawCache(std::unique_ptr<INUVImageDrawCache> pCache) { m_pDrawCache = std::move(pCache); }

    // The icon's saved bytes (height, schema, the pictures of the states); ReadData checks them
    // and returns FALSE, changing nothing, for anything malformed.
    std::vector<BYTE> WriteData() const;
    BOOL ReadData(const std::vector<BYTE>& data);

protected:
    ~CNUVImageManagerIcon() override = default;

private:
    UINT m_nID;
    int m_nWidth;
    int m_nHeight;
    CNUVImageManagerImage m_arImages[NUV_ICON_STATES];
    CNUVImageManagerImage m_imageDisabled;   // made on demand from the normal picture
    CNUVImageManagerImage m_imageFaded;
    CNUVImageManagerImage m_imageShadow;
    std::unique_ptr<INUVImageDrawCache> m_pDrawCache;
};
using CNUVImageManagerIconPtr = CNUVSmartPtrInternalT<CNUVImageManagerIcon>;

// The icons of one id, by width.
class CNUVImageManagerIconSet : public CCmdTarget
{
public:
    CNUVImageManagerIconSet(UINT nID, CNUVImageManager* pManager) : m_nID(nID), m_pManager(pManager) {}

    UINT GetID() const { return m_nID; }
    CNUVImageManager* GetManager() const { return m_pManager; }
    // Width 0: the narrowest; 1: the widest; any other: that width exactly, or with bScaled the
    // nearest width (the narrower one on a tie). Null when the set is empty.
    CNUVImageManagerIcon* GetIcon(int nWidth, BOOL bScaled = TRUE) const;
    // The icon of that width, made (with that height) when missing.
    CNUVImageManagerIcon* AddIcon(int nWidth, int nHeight);
    const std::map<int, CNUVImageManagerIconPtr>& GetIcons() const { return m_mapIcons; }
    void RemoveAll() { m_mapIcons.clear(); }

protected:
    ~CNUVImageManagerIconSet() override = default;

private:
    UINT m_nID;
    CNUVImageManager* m_pManager;   // not owned
    std::map<int, CNUVImageManagerIconPtr> m_mapIcons;
};
using CNUVImageManagerIconSetPtr = CNUVSmartPtrInternalT<CNUVImageManagerIconSet>;

// The icons of a manager's bars, or of the whole process (GetGlobal). User-interface thread only.
class CNUVImageManager : public CCmdTarget
{
    DECLARE_DYNAMIC(CNUVImageManager)
public:
    CNUVImageManager() = default;

    // The process's image manager, made on first use.
    static CNUVImageManager* GetGlobal();

    // Splits a strip into pictures and registers picture i for ids[i] in the given state. With
    // szIcon (0, 0) and nCount > 0 the width is the strip's width / nCount and the height the
    // strip's; with nCount 0 the count is the strip's width / szIcon.cx. When there are as many
    // pictures as ids, picture i goes to ids[i]; otherwise ids equal to 0 (separators) are skipped
    // without taking a picture. Without bAlpha the mask colour (or the top-left pixel when it is
    // -1) is transparent. With bAlpha the strip's width must be a multiple of the picture width;
    // when alpha pictures cannot be drawn the strip is first flattened onto the mask colour (green
    // when it is -1). FALSE for an empty strip, bad sizes, or a state picture for an id without
    // a normal one.
    BOOL SetIcons(const CNUVImageManagerImage& strip, const UINT* pIDs, int nCount, CSize szIcon, int nState = nuvIconNormal,
                  BOOL bAlpha = FALSE);
    // State 0 makes the id's set when missing; other states need the set's normal icon.
    BOOL SetIcon(const CNUVImageManagerImage& image, UINT nID, int nState = nuvIconNormal);
    // A new id above every id in use, with a set holding the picture; 0 for an empty picture.
    UINT AddCustomIcon(const CNUVImageManagerImage& image);
    // Keeps a strip from which icons are made when they are first asked for.
    void AddImageList(const CNUVImageManagerImage& strip, const UINT* pIDs, int nCount, CSize szIcon);
    // The id's icon for a width (CNUVImageManagerIconSet::GetIcon); null when there is none.
    CNUVImageManagerIcon* GetImage(UINT nID, int nWidth = 0);
    CNUVImageManagerIconSet* GetIconSet(UINT nID) const;
    BOOL IsEmpty() const { return m_mapSets.empty(); }
    void RemoveAll();

    // The mask colour of strips without alpha (-1: the strip's top-left pixel).
    COLORREF GetMaskColor() const { return m_clrMask; }
    void SetMaskColor(COLORREF clr) { m_clrMask = clr; }
    UINT GetLastCustomID() const { return m_nCustomID; }
    // Whether pictures with alpha can be drawn (the drawing side says so).
    void SetAlphaDrawing(BOOL bAlpha) { m_bAlphaDrawing = bAlpha; }

    // All sets: enumerator "IconSet", per set "Id" and the set. Loading replaces every set; a set
    // whose pictures are malformed is left out and the others load. A wrong "CheckSum" throws
    // CArchiveException::badClass.
    void DoPropExchange(CNUVPropExchange* pPX);
    // One set (a control's custom icon): "CheckSum", then enumerator "Icon" with "Width" and
    // "Data" per icon. Returns FALSE when the stored pictures were malformed (nothing is added).
    BOOL DoPropExchangeIconSet(UINT nID, CNUVPropExchange* pPX);
    // Reads past one stored set without keeping it.
    static void SkipIconSet(CNUVPropExchange* pPX);

protected:
    ~CNUVImageManager() override;

private:
    struct ImageSource
    {
        CNUVImageManagerImage strip;
        std::vector<UINT> arIDs;
        CSize szIcon;
    };
    CNUVImageManagerIconSet* AddIconSet(UINT nID);
    // Makes the sets of every id of a kept strip.
    BOOL MakeFromSource(const ImageSource& source);

    std::map<UINT, CNUVImageManagerIconSetPtr> m_mapSets;
    std::vector<ImageSource> m_arSources;
    COLORREF m_clrMask = NUV_COLOR_NOTSET;
    UINT m_nCustomID = 68266;   // the last custom id given; custom ids only grow
    BOOL m_bAlphaDrawing = TRUE;
};

// The check text of a stored icon set.
constexpr const char* NUV_ICONSET_CHECKSUM = "CNUVImageManagerIcons";
