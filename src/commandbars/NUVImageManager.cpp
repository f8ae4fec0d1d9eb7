/*
 * Keeps command icons in sets by id, with one icon per width and one picture per state in each
 * icon. SetIcon and SetIcons register pictures, cutting strips into icons. AddImageList keeps a
 * strip whose icons GetImage makes only when one of its ids is first asked for. Disabled, faded
 * and shadow pictures are derived from the normal one on demand and cached until a picture
 * changes. DoPropExchange and DoPropExchangeIconSet store and load sets through WriteData and
 * ReadData, which check every stored size.
 */
#include "commandbars/NUVImageManager.h"

#include <algorithm>
#include <cstdlib>

#include "common/NUVPropExchange.h"
#include "framework/base/Archive.h"
#include "framework/base/Exceptions.h"
#include "framework/base/MemFile.h"

IMPLEMENT_DYNAMIC(CNUVImageManager, CCmdTarget)

namespace
{
// Written into every icon's data; the reader works out from it how many states were stored.
constexpr int kIconDataSchema = 36;
constexpr int kDefaultStoredWidth = 16;
// Icons larger than this are not believed when loaded.
constexpr int kMaxStoredIconExtent = 256;
// Returned for an out-of-range state, so that GetImage can always return a reference.
const CNUVImageManagerImage g_imageEmpty;

std::vector<BYTE> ReadBlock(CArchive& ar)
{
    const uint32_t nCount = ar.ReadCount();
    // The count is checked against the remaining bytes before allocating, so a corrupt count
    // throws endOfFile instead of allocating that much.
    if (nCount > ar.GetRemaining())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    std::vector<BYTE> block(nCount);
    if (nCount && ar.Read(block.data(), nCount) != nCount)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    return block;
}

void WriteBlock(CArchive& ar, const std::vector<BYTE>& block)
{
    ar.WriteCount(static_cast<uint32_t>(block.size()));
    if (!block.empty())
        ar.Write(block.data(), static_cast<UINT>(block.size()));
}
}

const CNUVImageManagerImage& CNUVImageManagerIcon::GetImage(int nState) const
{
    // A state outside 0 to NUV_ICON_STATES - 1 gets the shared empty picture.
    return nState >= 0 && nState < NUV_ICON_STATES ? m_arImages[nState] : g_imageEmpty;
}

void CNUVImageManagerIcon::SetImage(const CNUVImageManagerImage& image, int nState)
{
    if (nState < 0 || nState >= NUV_ICON_STATES)
        return;
    // A new picture drops the derived pictures and the draw cache, so they are made again from it.
    m_arImages[nState] = image;
    m_imageDisabled = CNUVImageManagerImage();
    m_imageFaded = CNUVImageManagerImage();
    m_imageShadow = CNUVImageManagerImage();
    m_pDrawCache.reset();
}

const CNUVImageManagerImage& CNUVImageManagerIcon::GetDisabledImage()
{
    if (!m_arImages[nuvIconDisabled].IsEmpty())
        return m_arImages[nuvIconDisabled];
    // The derived disabled picture is made once and kept until SetImage clears it.
    if (m_imageDisabled.IsEmpty())
        m_imageDisabled = m_arImages[nuvIconNormal].MakeDisabled();
    return m_imageDisabled;
}

const CNUVImageManagerImage& CNUVImageManagerIcon::GetHotImage() const
{
    return m_arImages[nuvIconHot].IsEmpty() ? m_arImages[nuvIconNormal] : m_arImages[nuvIconHot];
}

const CNUVImageManagerImage& CNUVImageManagerIcon::GetFadedImage()
{
    if (m_imageFaded.IsEmpty())
        m_imageFaded = m_arImages[nuvIconNormal].MakeFaded();
    return m_imageFaded;
}

const CNUVImageManagerImage& CNUVImageManagerIcon::GetShadowImage()
{
    if (m_imageShadow.IsEmpty())
        m_imageShadow = m_arImages[nuvIconNormal].MakeShadow();
    return m_imageShadow;
}

// Writes all NUV_ICON_STATES states. An empty state is two zero counts (header, bits), and a
// filled one is its header, its bits and a zero mask count.
std::vector<BYTE> CNUVImageManagerIcon::WriteData() const
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar << static_cast<unsigned int>(m_nHeight) << static_cast<unsigned int>(kIconDataSchema);
    for (const CNUVImageManagerImage& image : m_arImages)
    {
        if (image.IsEmpty())
        {
            ar.WriteCount(0);
            ar.WriteCount(0);
            continue;
        }
        WriteBlock(ar, image.GetDibHeader());
        WriteBlock(ar, image.GetDibBits());
        ar.WriteCount(0);   // no mask: the picture has its alpha
    }
    ar.Flush();
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

BOOL CNUVImageManagerIcon::ReadData(const std::vector<BYTE>& data)
{
    if (data.empty())
        return FALSE;
    std::vector<BYTE> bytes(data);
    CNUVImageManagerImage arImages[NUV_ICON_STATES];
    int nHeight = 0;
    try
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        unsigned int nStoredHeight = 0;
        unsigned int nSchema = 0;
        // A height outside 1 to kMaxStoredIconExtent is rejected.
        ar >> nStoredHeight >> nSchema;
        if (nStoredHeight < 1 || nStoredHeight > kMaxStoredIconExtent)
            return FALSE;
        nHeight = static_cast<int>(nStoredHeight);
        // The schema fixes how many states follow: schema 5 gives 3, 10 gives 4, and
        // kIconDataSchema (36) gives all 5.
        int nStates = 3;
        if (nSchema > 7)
            nStates++;
        if (nSchema > 16)
            nStates++;
        for (int i = 0; i < nStates; i++)
        {
            const std::vector<BYTE> header = ReadBlock(ar);
            const std::vector<BYTE> bits = ReadBlock(ar);
            // An empty header marks an empty state; bits without a header are malformed.
            if (header.empty())
            {
                if (!bits.empty())
                    return FALSE;
                continue;
            }
            const std::vector<BYTE> maskHeader = ReadBlock(ar);
            BOOL bRead;
            // Without a mask header the DIB carries alpha; otherwise a fourth block holds the mask
            // bits.
            if (maskHeader.empty())
                bRead = arImages[i].ReadDib(header, bits);
            else
                bRead = arImages[i].ReadIconDibs(header, bits, maskHeader, ReadBlock(ar));
            // Each picture must match the icon's width and the stored height.
            if (!bRead || arImages[i].GetWidth() != m_nWidth || arImages[i].GetHeight() != nHeight)
                return FALSE;
        }
    }
    catch (const CArchiveException&)
    {
        return FALSE;
    }
    // Pictures go into locals first, so any failure returns before the icon changes; an icon
    // without a normal picture is refused.
    if (arImages[nuvIconNormal].IsEmpty())
        return FALSE;
    m_nHeight = nHeight;
    for (int i = 0; i < NUV_ICON_STATES; i++)
        SetImage(arImages[i], i);
    return TRUE;
}

CNUVImageManagerIcon* CNUVImageManagerIconSet::GetIcon(int nWidth, BOOL bScaled) const
{
    if (m_mapIcons.empty())
        return nullptr;
    // The map is ordered by width, so width 0 gets the narrowest icon and width 1 the widest.
    if (nWidth == 0)
        return m_mapIcons.begin()->second.Get();
    if (nWidth == 1)
        return m_mapIcons.rbegin()->second.Get();
    auto it = m_mapIcons.find(nWidth);
    if (it != m_mapIcons.end())
        return it->second.Get();
    if (!bScaled)
        return nullptr;
    CNUVImageManagerIcon* pBest = nullptr;
    int nBestDistance = 0;
    for (const auto& [nIconWidth, ptrIcon] : m_mapIcons)
    {
        const int nDistance = std::abs(nIconWidth - nWidth);
        // With widths 16, 24 and 32 and a request for 20, both 16 and 24 are 4 away; the strict
        // comparison keeps the first, 16.
        if (!pBest || nDistance < nBestDistance)
        {
            pBest = ptrIcon.Get();
            nBestDistance = nDistance;
        }
    }
    return pBest;
}

CNUVImageManagerIcon* CNUVImageManagerIconSet::AddIcon(int nWidth, int nHeight)
{
    auto it = m_mapIcons.find(nWidth);
    // An existing icon is returned as it is; the height is used only for a new one.
    if (it == m_mapIcons.end())
        it = m_mapIcons.emplace(nWidth, CNUVImageManagerIconPtr::Adopt(new CNUVImageManagerIcon(m_nID, nWidth, nHeight))).first;
    return it->second.Get();
}

CNUVImageManager* CNUVImageManager::GetGlobal()
{
    // Lives until the process ends.
    static CNUVImageManager* s_pGlobal = new CNUVImageManager;
    return s_pGlobal;
}

CNUVImageManager::~CNUVImageManager()
{
    RemoveAll();
}

void CNUVImageManager::RemoveAll()
{
    m_mapSets.clear();
    m_arSources.clear();
}

CNUVImageManagerIconSet* CNUVImageManager::AddIconSet(UINT nID)
{
    auto it = m_mapSets.find(nID);
    if (it == m_mapSets.end())
        it = m_mapSets.emplace(nID, CNUVImageManagerIconSetPtr::Adopt(new CNUVImageManagerIconSet(nID, this))).first;
    return it->second.Get();
}

CNUVImageManagerIconSet* CNUVImageManager::GetIconSet(UINT nID) const
{
    auto it = m_mapSets.find(nID);
    return it == m_mapSets.end() ? nullptr : it->second.Get();
}

BOOL CNUVImageManager::SetIcon(const CNUVImageManagerImage& image, UINT nID, int nState)
{
    if (image.IsEmpty() || nState < 0 || nState >= NUV_ICON_STATES)
        return FALSE;
    // The normal state creates the set and an icon of the picture's own width.
    if (nState == nuvIconNormal)
    {
        CNUVImageManagerIcon* pIcon = AddIconSet(nID)->AddIcon(image.GetWidth(), image.GetHeight());
        pIcon->SetImage(image, nuvIconNormal);
        return TRUE;
    }
    CNUVImageManagerIconSet* pSet = GetIconSet(nID);
    // Other states need an icon of exactly the picture's width, not a scaled match.
    CNUVImageManagerIcon* pIcon = pSet ? pSet->GetIcon(image.GetWidth(), FALSE) : nullptr;
    if (!pIcon || pIcon->GetImage(nuvIconNormal).IsEmpty())
        return FALSE;
    pIcon->SetImage(image, nState);
    return TRUE;
}

BOOL CNUVImageManager::SetIcons(const CNUVImageManagerImage& strip, const UINT* pIDs, int nCount, CSize szIcon, int nState,
                                BOOL bAlpha)
{
    if (strip.IsEmpty() || nCount < 0 || !pIDs)
        return FALSE;
    CSize sz = szIcon;
    if (sz.cx == 0 && sz.cy == 0)
    {
        if (nCount <= 0)
            return FALSE;
        // A strip 160 wide with nCount 10 gives 16-pixel pictures as tall as the strip.
        sz = CSize(strip.GetWidth() / nCount, strip.GetHeight());
    }
    if (sz.cx <= 0 || sz.cy <= 0 || sz.cy > strip.GetHeight())
        return FALSE;
    if (bAlpha && strip.GetWidth() % sz.cx != 0)
        return FALSE;
    const int nImages = strip.GetWidth() / sz.cx;
    // With szIcon.cx 16 and a strip 160 wide, nCount 0 becomes 10.
    if (nCount == 0)
        nCount = nImages;   // the ids array holds one id per picture
    CNUVImageManagerImage source(strip);
    COLORREF clrMask = m_clrMask;
    if (bAlpha && !m_bAlphaDrawing)
    {
        // Flattened onto the mask colour, which then marks the transparent pixels.
        if (clrMask == NUV_COLOR_NOTSET)
            clrMask = NUVRgb(0, 0xFF, 0);
        source.FlattenOnto(clrMask);
        bAlpha = FALSE;
    }
    if (!bAlpha)
    {
        if (clrMask == NUV_COLOR_NOTSET)
        {
            // The top-left pixel's bits 16 to 23, 8 to 15 and 0 to 7 are taken as red, green and
            // blue.
            const DWORD dw = source.GetPixel(0, 0);
            clrMask = NUVRgb(static_cast<BYTE>(dw >> 16), static_cast<BYTE>(dw >> 8), static_cast<BYTE>(dw));
        }
        source.MakeTransparent(clrMask);
    }
    // When the pictures and ids are equal in number, an id of 0 still uses up its picture.
    const BOOL bOneToOne = nImages == nCount;
    BOOL bAll = TRUE;
    int nImage = 0;
    // The loop stops when the pictures run out. With ids {1, 0, 2} and two pictures, id 1 gets
    // picture 0 and id 2 gets picture 1.
    for (int i = 0; i < nCount && nImage < nImages; i++)
    {
        if (!bOneToOne && pIDs[i] == 0)
            continue;   // a separator takes no picture
        const CNUVImageManagerImage image = source.Crop(nImage * sz.cx, 0, sz.cx, sz.cy);
        nImage++;
        if (pIDs[i] == 0)
            continue;
        // SetIcon comes before && so every id is registered even after one fails.
        bAll = SetIcon(image, pIDs[i], nState) && bAll;
    }
    return bAll;
}

UINT CNUVImageManager::AddCustomIcon(const CNUVImageManagerImage& image)
{
    if (image.IsEmpty())
        return 0;
    // The new id is one above the larger of the last custom id and the highest set id. With 100
    // and 150 it is 151.
    UINT nID = m_nCustomID;
    if (!m_mapSets.empty())
        nID = std::max(nID, m_mapSets.rbegin()->first);
    nID++;
    m_nCustomID = nID;
    SetIcon(image, nID, nuvIconNormal);
    return nID;
}

void CNUVImageManager::AddImageList(const CNUVImageManagerImage& strip, const UINT* pIDs, int nCount, CSize szIcon)
{
    if (strip.IsEmpty() || nCount <= 0 || !pIDs)
        return;
    // The strip and ids are kept as they are; nothing is cut until GetImage asks for one of the
    // ids.
    m_arSources.push_back(ImageSource{strip, std::vector<UINT>(pIDs, pIDs + nCount), szIcon});
}

BOOL CNUVImageManager::MakeFromSource(const ImageSource& source)
{
    // The kept strip is made in the normal state and without alpha.
    return SetIcons(source.strip, source.arIDs.data(), static_cast<int>(source.arIDs.size()), source.szIcon);
}

CNUVImageManagerIcon* CNUVImageManager::GetImage(UINT nID, int nWidth)
{
    CNUVImageManagerIconSet* pSet = GetIconSet(nID);
    if (!pSet)
    {
        for (size_t i = 0; i < m_arSources.size(); i++)
        {
            const std::vector<UINT>& arIDs = m_arSources[i].arIDs;
            if (std::find(arIDs.begin(), arIDs.end(), nID) == arIDs.end())
                continue;
            // The strip is taken out of the list before its sets are made, so it is never made
            // twice.
            const ImageSource source = std::move(m_arSources[i]);
            m_arSources.erase(m_arSources.begin() + static_cast<ptrdiff_t>(i));
            MakeFromSource(source);
            break;
        }
        // The set is looked up again because the strip may not have given this id a picture.
        pSet = GetIconSet(nID);
    }
    return pSet ? pSet->GetIcon(nWidth, TRUE) : nullptr;
}

BOOL CNUVImageManager::DoPropExchangeIconSet(UINT nID, CNUVPropExchange* pPX)
{
    CString strCheckSum = NUV_ICONSET_CHECKSUM;
    pPX->ExchangeString("CheckSum", strCheckSum, "");
    // Only loading checks the text; storing writes NUV_ICONSET_CHECKSUM.
    if (pPX->IsLoading() && strCheckSum != NUV_ICONSET_CHECKSUM)
        AfxThrowArchiveException(CArchiveException::badClass);
    CNUVPropExchangeEnumeratorPtr ptrEnum = pPX->OpenEnumerator("Icon");
    if (pPX->IsStoring())
    {
        CNUVImageManagerIconSet* pSet = GetIconSet(nID);
        std::vector<CNUVImageManagerIcon*> arIcons;
        if (pSet)
        {
            for (const auto& [nWidth, ptrIcon] : pSet->GetIcons())
                arIcons.push_back(ptrIcon.Get());
        }
        ptrEnum->ExchangeCount(static_cast<DWORD>(arIcons.size()));
        for (size_t i = 0; i < arIcons.size(); i++)
        {
            CNUVPropExchangePtr ptrIcon = ptrEnum->OpenItem(static_cast<DWORD>(i));
            int nWidth = arIcons[i]->GetWidth();
            ptrIcon->ExchangeInt("Width", nWidth, kDefaultStoredWidth);
            std::vector<BYTE> data = arIcons[i]->WriteData();
            ptrIcon->ExchangeBlob("Data", data);
        }
        return TRUE;
    }
    const DWORD nCount = ptrEnum->ExchangeCount();
    std::vector<CNUVImageManagerIconPtr> arLoaded;
    BOOL bValid = TRUE;
    for (DWORD i = 0; i < nCount; i++)
    {
        // Every icon is read, also after a bad one, so that an archive stream stays in step.
        CNUVPropExchangePtr ptrIcon = ptrEnum->OpenItem(i);
        int nWidth = kDefaultStoredWidth;
        ptrIcon->ExchangeInt("Width", nWidth, kDefaultStoredWidth);
        std::vector<BYTE> data;
        ptrIcon->ExchangeBlob("Data", data);
        // Once one icon is bad, the rest are read and dropped.
        if (!bValid || nWidth < 1 || nWidth > kMaxStoredIconExtent)
        {
            bValid = FALSE;
            continue;
        }
        // The height is 0 until ReadData sets it from the stored data.
        auto ptrNew = CNUVImageManagerIconPtr::Adopt(new CNUVImageManagerIcon(nID, nWidth, 0));
        if (!ptrNew->ReadData(data))
        {
            bValid = FALSE;
            continue;
        }
        arLoaded.push_back(ptrNew);
    }
    // Loaded icons are added only when all were valid. Zero stored icons return TRUE and add no
    // set.
    if (!bValid || arLoaded.empty())
        return bValid;
    CNUVImageManagerIconSet* pSet = AddIconSet(nID);
    for (const CNUVImageManagerIconPtr& ptrIcon : arLoaded)
    {
        // An existing icon of that width is kept, and all five of its states are overwritten,
        // including with empty pictures.
        CNUVImageManagerIcon* pIcon = pSet->AddIcon(ptrIcon->GetWidth(), ptrIcon->GetHeight());
        for (int nState = 0; nState < NUV_ICON_STATES; nState++)
            pIcon->SetImage(ptrIcon->GetImage(nState), nState);
    }
    return TRUE;
}

void CNUVImageManager::SkipIconSet(CNUVPropExchange* pPX)
{
    // The scratch manager holds the set it reads and is released at the end of the scope.
    auto ptrScratch = CNUVSmartPtrInternalT<CNUVImageManager>::Adopt(new CNUVImageManager);
    ptrScratch->DoPropExchangeIconSet(0, pPX);
}

void CNUVImageManager::DoPropExchange(CNUVPropExchange* pPX)
{
    CNUVPropExchangeEnumeratorPtr ptrEnum = pPX->OpenEnumerator("IconSet");
    if (pPX->IsStoring())
    {
        ptrEnum->ExchangeCount(static_cast<DWORD>(m_mapSets.size()));
        DWORD i = 0;
        // The sets are stored in ascending id order.
        for (const auto& [nID, ptrSet] : m_mapSets)
        {
            CNUVPropExchangePtr ptrSection = ptrEnum->OpenItem(i++);
            int nStoredID = static_cast<int>(nID);
            ptrSection->ExchangeInt("Id", nStoredID, 0);
            DoPropExchangeIconSet(nID, ptrSection.Get());
        }
        return;
    }
    // Loading replaces everything, the kept strips included.
    RemoveAll();
    const DWORD nCount = ptrEnum->ExchangeCount();
    for (DWORD i = 0; i < nCount; i++)
    {
        CNUVPropExchangePtr ptrSection = ptrEnum->OpenItem(i);
        int nStoredID = 0;
        ptrSection->ExchangeInt("Id", nStoredID, 0);
        // A stored id of 0 or less is read past, so the following sets stay in step. The result of
        // DoPropExchangeIconSet is not checked, so a malformed set does not stop the others.
        if (nStoredID <= 0)
            SkipIconSet(ptrSection.Get());
        else
            DoPropExchangeIconSet(static_cast<UINT>(nStoredID), ptrSection.Get());
    }
}
