// The image manager: strips cut by the separator rule, widths, custom ids, transparency, state
// pictures, and the saved form with its checks on damaged pictures.
#include <gtest/gtest.h>

#include "commandbars/NUVImageManager.h"
#include "common/NUVPropExchangeArchive.h"
#include "common/NUVPropExchangeRegistry.h"
#include "framework/base/Archive.h"
#include "framework/base/Exceptions.h"
#include "framework/base/MemFile.h"
#include "support/FakeRegistryKey.h"

namespace
{
using CImageManagerPtr = CNUVSmartPtrInternalT<CNUVImageManager>;
// Each test gets its own manager, held by a smart pointer that adopts the new object.
CImageManagerPtr NewManager()
{
    return CImageManagerPtr::Adopt(new CNUVImageManager);
}

// Opaque magenta in the ARGB layout the images use.
constexpr DWORD kMagenta = 0xFFFF00FF;

// A strip of n pictures of cx x cy: picture i is filled with the colour 0xFF0000i0 + i, with a
// magenta top-left corner (the transparent colour of strips without alpha).
CNUVImageManagerImage MakeStrip(int n, int cx, int cy)
{
    // Picture i fills x from i*cx to i*cx+cx-1 with 0xFF000000 | 0x10 * (i + 1), so picture 0 is
    // 0xFF000010 and picture 4 is 0xFF000050, except its magenta corner.
    CNUVImageManagerImage strip(n * cx, cy);
    for (int i = 0; i < n; i++)
    {
        for (int y = 0; y < cy; y++)
        {
            for (int x = 0; x < cx; x++)
                strip.SetPixel(i * cx + x, y, (x == 0 && y == 0) ? kMagenta : 0xFF000000u | static_cast<DWORD>(0x10 * (i + 1)));
        }
    }
    return strip;
}

// Reads pixel (1, 1), past the magenta corner, to tell which strip picture an id got; 0 when the
// id has no icon near that width.
DWORD MarkOf(CNUVImageManager* pManager, UINT nID, int nWidth = 16)
{
    CNUVImageManagerIcon* pIcon = pManager->GetImage(nID, nWidth);
    return pIcon ? pIcon->GetImage().GetPixel(1, 1) : 0;
}
}

// Zero ids are separators and take no picture, so the five non-zero ids get the five pictures in
// order.
TEST(ImageManagerTest, EachButtonGetsThePictureAtItsPlaceAmongTheNonSeparators)
{
    auto pManager = NewManager();
    const UINT arIDs[] = {57600, 57601, 0, 57603, 0, 57635, 57634};
    // 57603 is the third non-zero id and so gets picture 2, 0xFF000030.
    ASSERT_TRUE(pManager->SetIcons(MakeStrip(5, 16, 15), arIDs, 7, CSize(16, 15)));
    EXPECT_EQ(MarkOf(pManager.Get(), 57600), 0xFF000010u);
    EXPECT_EQ(MarkOf(pManager.Get(), 57601), 0xFF000020u);
    EXPECT_EQ(MarkOf(pManager.Get(), 57603), 0xFF000030u);
    EXPECT_EQ(MarkOf(pManager.Get(), 57635), 0xFF000040u);
    EXPECT_EQ(MarkOf(pManager.Get(), 57634), 0xFF000050u);
    // Id 0 never gets an icon.
    EXPECT_EQ(pManager->GetImage(0), nullptr);
    // The top-left colour is transparent, every other pixel opaque.
    EXPECT_EQ(pManager->GetImage(57600)->GetImage().GetPixel(0, 0), 0u);
    // The height comes from the given size, 15.
    EXPECT_EQ(pManager->GetImage(57600)->GetHeight(), 15);
}

// When the strip holds as many pictures as there are ids, each id, the zero one included, takes
// one; a 0 x 0 size lets the 60 x 20 strip give 20-pixel icons.
TEST(ImageManagerTest, AsManyPicturesAsIdsGoOneToOneAndSizesComeFromTheStrip)
{
    auto pManager = NewManager();
    const UINT arIDs[] = {1, 0, 3};
    ASSERT_TRUE(pManager->SetIcons(MakeStrip(3, 20, 20), arIDs, 3, CSize(0, 0)));
    EXPECT_EQ(MarkOf(pManager.Get(), 1, 20), 0xFF000010u);
    EXPECT_EQ(MarkOf(pManager.Get(), 3, 20), 0xFF000030u);   // the second picture belonged to the 0
    EXPECT_EQ(pManager->GetImage(3)->GetWidth(), 20);

    // With a count of 0 the strip's width gives the count.
    const UINT arMore[] = {7, 8};
    // 32 / 16 = 2 pictures, so id 8 gets the second, 0xFF000020.
    ASSERT_TRUE(pManager->SetIcons(MakeStrip(2, 16, 16), arMore, 0, CSize(16, 16)));
    EXPECT_EQ(MarkOf(pManager.Get(), 8), 0xFF000020u);
}

// Width 0 gives the narrowest and 1 the widest; other widths give the nearest, ties going to the
// narrower: 20 gives 16, 28 gives 32, 24 gives 16.
TEST(ImageManagerTest, WidthsResolveToTheNarrowestTheWidestOrTheNearest)
{
    auto pManager = NewManager();
    const UINT nID = 57600;
    ASSERT_TRUE(pManager->SetIcon(CNUVImageManagerImage(16, 16), nID));
    ASSERT_TRUE(pManager->SetIcon(CNUVImageManagerImage(32, 32), nID));
    EXPECT_EQ(pManager->GetImage(nID, 20)->GetWidth(), 16);
    EXPECT_EQ(pManager->GetImage(nID, 0)->GetWidth(), 16);
    EXPECT_EQ(pManager->GetImage(nID, 1)->GetWidth(), 32);
    EXPECT_EQ(pManager->GetImage(nID, 28)->GetWidth(), 32);
    EXPECT_EQ(pManager->GetImage(nID, 24)->GetWidth(), 16);   // a tie goes to the narrower
    // GetIcon with FALSE finds no icon for 20, where no icon is exactly that wide.
    EXPECT_EQ(pManager->GetIconSet(nID)->GetIcon(20, FALSE), nullptr);
}

// Custom ids start at 68267 and go up by one; an empty image is refused with 0.
TEST(ImageManagerTest, CustomIconsGetNewIdsAboveEveryIdInUse)
{
    auto pManager = NewManager();
    EXPECT_EQ(pManager->AddCustomIcon(CNUVImageManagerImage(16, 16)), 68267u);
    EXPECT_EQ(pManager->AddCustomIcon(CNUVImageManagerImage(16, 16)), 68268u);
    EXPECT_EQ(pManager->AddCustomIcon(CNUVImageManagerImage()), 0u);

    // Ids loaded from a saved layout (here 70000) are never handed out again.
    ASSERT_TRUE(pManager->SetIcon(CNUVImageManagerImage(16, 16), 70000));
    // Ids in use go up to 70000, so the next custom id is 70001.
    EXPECT_EQ(pManager->AddCustomIcon(CNUVImageManagerImage(16, 16)), 70001u);
}

// A state picture cannot be set before the normal one of its id; once it is set, a
// half-transparent grey disabled look is made, and the hot look shows the normal picture until one
// is given.
TEST(ImageManagerTest, StatePicturesNeedTheNormalOneAndDisabledLooksAreMadeWhenMissing)
{
    auto pManager = NewManager();
    CNUVImageManagerImage normal(16, 16);
    normal.SetPixel(3, 3, 0xFFFF0000u);
    EXPECT_FALSE(pManager->SetIcon(normal, 5, nuvIconHot));
    ASSERT_TRUE(pManager->SetIcon(normal, 5));
    CNUVImageManagerIcon* pIcon = pManager->GetImage(5);
    // Pixel (3, 3) is the red one, so its grey form must have equal red and green bytes and alpha
    // 0x7F.
    const DWORD dwDisabled = pIcon->GetDisabledImage().GetPixel(3, 3);
    EXPECT_EQ(dwDisabled >> 24, 0x7Fu);   // half transparent
    EXPECT_EQ((dwDisabled >> 16) & 0xFF, (dwDisabled >> 8) & 0xFF);   // grey
    EXPECT_EQ(pIcon->GetHotImage().GetPixel(3, 3), 0xFFFF0000u);

    CNUVImageManagerImage hot(16, 16);
    hot.SetPixel(3, 3, 0xFF00FF00u);
    // Setting a hot picture changes what the same icon object returns.
    ASSERT_TRUE(pManager->SetIcon(hot, 5, nuvIconHot));
    EXPECT_EQ(pIcon->GetHotImage().GetPixel(3, 3), 0xFF00FF00u);
}

// With the alpha flag the strip width must be a whole multiple of the icon width: 33 at 16 fails,
// 32 makes two icons.
TEST(ImageManagerTest, AlphaStripsMustDivideEvenlyAndAreFlattenedWhenAlphaCannotBeDrawn)
{
    auto pManager = NewManager();
    const UINT arIDs[] = {1, 2};
    CNUVImageManagerImage strip(33, 16);
    EXPECT_FALSE(pManager->SetIcons(strip, arIDs, 2, CSize(16, 16), nuvIconNormal, TRUE));

    CNUVImageManagerImage alpha(32, 16);
    alpha.SetPixel(0, 0, 0x80FF0000u);   // half-transparent red
    ASSERT_TRUE(pManager->SetIcons(alpha, arIDs, 2, CSize(16, 16), nuvIconNormal, TRUE));
    // With alpha drawing on, pixel (0, 0) keeps its alpha.
    EXPECT_EQ(pManager->GetImage(1)->GetImage().GetPixel(0, 0), 0x80FF0000u);

    // From here alpha strips are flattened onto a background that then counts as transparent:
    // unset pixel (2, 2) reads 0 and the opaque blue at (1, 1) stays.
    pManager->SetAlphaDrawing(FALSE);
    alpha.SetPixel(1, 1, 0xFF0000FFu);
    ASSERT_TRUE(pManager->SetIcons(alpha, arIDs, 2, CSize(16, 16), nuvIconNormal, TRUE));
    const CNUVImageManagerImage& flat = pManager->GetImage(1)->GetImage();
    EXPECT_EQ(flat.GetPixel(0, 0), 0xFF807F00u);   // red over green, opaque
    EXPECT_EQ(flat.GetPixel(2, 2), 0u);            // the green background is the mask colour
    EXPECT_EQ(flat.GetPixel(1, 1), 0xFF0000FFu);
}

// AddImageList keeps the strip without making icons, so the manager is still empty; the first
// GetImage of one of its ids cuts the icons, and GetIconSet finds them from then on.
TEST(ImageManagerTest, KeptStripsMakeTheirIconsWhenFirstAskedFor)
{
    auto pManager = NewManager();
    const UINT arIDs[] = {11, 12};
    pManager->AddImageList(MakeStrip(2, 16, 16), arIDs, 2, CSize(16, 16));
    EXPECT_TRUE(pManager->IsEmpty());
    EXPECT_EQ(MarkOf(pManager.Get(), 12), 0xFF000020u);
    EXPECT_NE(pManager->GetIconSet(11), nullptr);
}

namespace
{
// Stores the manager's sets through an archive and loads them into another manager.
std::vector<BYTE> StoreSets(CNUVImageManager* pManager)
{
    // Writes every set into an in-memory file through an archive-backed property exchange; Flush
    // runs before the bytes are read, so buffered data is in the file.
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeArchive(ar));
    pManager->DoPropExchange(ptrPX.Get());
    ar.Flush();
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// Takes the bytes by value, so the buffer the memory file reads lives through the whole load.
void LoadSets(CNUVImageManager* pManager, std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeArchive(ar));
    pManager->DoPropExchange(ptrPX.Get());
}
}

// A store and load keep every width and state picture and drop the sets the target had before; a
// single set also goes to and comes from a registry key under any id.
TEST(ImageManagerExchangeTest, SetsRoundTripThroughAnArchiveAndTheRegistry)
{
    auto pManager = NewManager();
    const UINT arIDs[] = {57600, 57601};
    ASSERT_TRUE(pManager->SetIcons(MakeStrip(2, 16, 16), arIDs, 2, CSize(16, 16)));
    CNUVImageManagerImage big(32, 24);
    big.SetPixel(31, 23, 0x40123456u);
    ASSERT_TRUE(pManager->SetIcon(big, 57600));
    CNUVImageManagerImage hot(16, 16);
    hot.SetPixel(0, 0, 0xFFABCDEFu);
    ASSERT_TRUE(pManager->SetIcon(hot, 57601, nuvIconHot));

    auto pLoaded = NewManager();
    pLoaded->SetIcon(CNUVImageManagerImage(16, 16), 999);   // replaced by the load
    LoadSets(pLoaded.Get(), StoreSets(pManager.Get()));
    EXPECT_EQ(pLoaded->GetIconSet(999), nullptr);
    EXPECT_EQ(pLoaded->GetImage(57600, 16)->GetImage(), pManager->GetImage(57600, 16)->GetImage());
    // The 32 x 24 picture keeps its own height, not the strip's 16.
    EXPECT_EQ(pLoaded->GetImage(57600, 32)->GetImage(), big);
    EXPECT_EQ(pLoaded->GetImage(57600, 32)->GetHeight(), 24);
    EXPECT_EQ(pLoaded->GetImage(57601)->GetImage(nuvIconHot), hot);

    // One set in a registry key, as a control's custom icon is kept.
    CFakeRegistryKey root;
    {
        auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(FALSE, &root, "Icon"));
        // FALSE writes this set into the key; the TRUE below reads it back.
        EXPECT_TRUE(pManager->DoPropExchangeIconSet(57601, ptrPX.Get()));
    }
    auto pFromRegistry = NewManager();
    auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(TRUE, &root, "Icon"));
    // Loading under id 68300 puts the set there, so the next custom id becomes 68301.
    EXPECT_TRUE(pFromRegistry->DoPropExchangeIconSet(68300, ptrPX.Get()));
    EXPECT_EQ(pFromRegistry->GetImage(68300)->GetImage(nuvIconHot), hot);
    EXPECT_EQ(pFromRegistry->AddCustomIcon(hot), 68301u);
}

// A CheckSum value other than the expected one makes the load throw CArchiveException.
TEST(ImageManagerExchangeTest, AWrongCheckSumFailsTheLoad)
{
    CFakeRegistryKey root;
    std::unique_ptr<INUVRegistryKey> pKey = root.OpenSubKey("Icon", TRUE);
    const char szCheck[] = "Something";
    pKey->SetValue("CheckSum", NUV_REG_SZ, reinterpret_cast<const BYTE*>(szCheck), sizeof(szCheck));
    auto pManager = NewManager();
    auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(TRUE, &root, "Icon"));
    EXPECT_THROW(pManager->DoPropExchangeIconSet(1, ptrPX.Get()), CArchiveException);
}

namespace
{
// An icon's stored bytes: height 16, schema 36, then the normal picture as given and four empty.
std::vector<BYTE> IconData(const std::vector<BYTE>& header, const std::vector<BYTE>& bits)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    // Height and schema first, then the header and the bits, each as a count followed by its
    // bytes.
    ar << 16u << 36u;
    ar.WriteCount(static_cast<uint32_t>(header.size()));
    ar.Write(header.data(), static_cast<UINT>(header.size()));
    ar.WriteCount(static_cast<uint32_t>(bits.size()));
    // Write is skipped for empty bits, so the NoBits case stores only the zero count.
    if (!bits.empty())
        ar.Write(bits.data(), static_cast<UINT>(bits.size()));
    ar.WriteCount(0);
    for (int i = 0; i < 4; i++)
    {
        ar.WriteCount(0);
        ar.WriteCount(0);
    }
    ar.Flush();
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// Writes dw lowest byte first at nOffset; 40 becomes 28 00 00 00.
void PutDWord(std::vector<BYTE>& data, size_t nOffset, DWORD dw)
{
    for (int i = 0; i < 4; i++)
        data[nOffset + static_cast<size_t>(i)] = static_cast<BYTE>(dw >> (8 * i));
}
}

// One way to spoil a stored picture, written into its header or cut from its bits.
struct DibDamage
{
    const char* pszName;
    size_t nOffset;   // where to write into the header (SIZE_MAX: cut the bits instead)
    DWORD dwValue;
    int nBytes;       // 2 or 4
};
void PrintTo(const DibDamage& c, std::ostream* os) { *os << c.pszName; }
class DamagedIconTest : public ::testing::TestWithParam<DibDamage>
{
};

// A damaged picture in the middle of three sets fails only its set: ids 1 and 3 still load and id
// 2 is absent.
TEST_P(DamagedIconTest, FailsOnlyItsOwnSet)
{
    const DibDamage& c = GetParam();
    CNUVImageManagerImage picture(16, 16);
    picture.SetPixel(2, 2, 0xFF010203u);
    std::vector<BYTE> header = picture.GetDibHeader();
    std::vector<BYTE> bits = picture.GetDibBits();
    // SIZE_MAX means cutting the bits to dwValue bytes instead of writing into the header.
    if (c.nOffset == SIZE_MAX)
        bits.resize(c.dwValue);
    else if (c.nBytes == 2)
    {
        // Two-byte fields are written low byte first.
        header[c.nOffset] = static_cast<BYTE>(c.dwValue);
        header[c.nOffset + 1] = static_cast<BYTE>(c.dwValue >> 8);
    }
    else
        PutDWord(header, c.nOffset, c.dwValue);

    // Three sets stored through the registry: the middle one carries the damaged picture.
    CFakeRegistryKey root;
    for (int i = 0; i < 3; i++)
    {
        // Set i gets key S\IconSet(i) with Id i + 1, the checksum, Count 1 under its Icon key and
        // the picture data under Icon0.
        std::unique_ptr<INUVRegistryKey> pSet = root.OpenSubKey(("S\\IconSet" + std::to_string(i)).c_str(), TRUE);
        const BYTE arId[4] = {static_cast<BYTE>(i + 1), 0, 0, 0};
        pSet->SetValue("Id", NUV_REG_DWORD, arId, 4);
        pSet->SetValue("CheckSum", NUV_REG_SZ, reinterpret_cast<const BYTE*>(NUV_ICONSET_CHECKSUM), 22);
        const BYTE arOne[4] = {1, 0, 0, 0};
        root.OpenSubKey(("S\\IconSet" + std::to_string(i) + "\\Icon").c_str(), TRUE)->SetValue("Count", NUV_REG_DWORD, arOne, 4);
        std::unique_ptr<INUVRegistryKey> pIcon = root.OpenSubKey(("S\\IconSet" + std::to_string(i) + "\\Icon0").c_str(), TRUE);
        // Only set i == 1, id 2, gets the spoilt header or bits.
        const std::vector<BYTE> data = i == 1 ? IconData(header, bits) : IconData(picture.GetDibHeader(), picture.GetDibBits());
        pIcon->SetValue("Data", NUV_REG_BINARY, data.data(), static_cast<UINT>(data.size()));
    }
    const BYTE arThree[4] = {3, 0, 0, 0};
    // Count 3 under S\IconSet tells the loader how many sets to read.
    root.OpenSubKey("S\\IconSet", TRUE)->SetValue("Count", NUV_REG_DWORD, arThree, 4);

    auto pManager = NewManager();
    auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(TRUE, &root, "S"));
    pManager->DoPropExchange(ptrPX.Get());
    ASSERT_NE(pManager->GetImage(1), nullptr);
    EXPECT_EQ(pManager->GetImage(1)->GetImage(), picture);
    EXPECT_EQ(pManager->GetImage(2), nullptr);
    ASSERT_NE(pManager->GetImage(3), nullptr);
}

// Header offsets: 0 size, 4 width, 8 height, 12 planes, 14 bit count, 16 compression, 20 image
// size, 32 colours used.
INSTANTIATE_TEST_SUITE_P(Headers, DamagedIconTest, ::testing::Values(
    DibDamage{"HeaderSizeTooSmall", 0, 12, 4},
    DibDamage{"HeaderSizeBeyondTheBlock", 0, 4000, 4},
    DibDamage{"ZeroWidth", 4, 0, 4},
    DibDamage{"NegativeWidth", 4, 0xFFFFFFF0u, 4},
    DibDamage{"HugeWidth", 4, 100000, 4},
    DibDamage{"WidthOtherThanTheIcon", 4, 17, 4},
    DibDamage{"ZeroHeight", 8, 0, 4},
    DibDamage{"HugeHeight", 8, 0x7FFFFFFF, 4},
    DibDamage{"TwoPlanes", 12, 2, 2},
    DibDamage{"BitCountSeven", 14, 7, 2},
    DibDamage{"BitCountZero", 14, 0, 2},
    DibDamage{"RunLengthCompression", 16, 1, 4},
    DibDamage{"ImageSizeBelowTheRows", 20, 100, 4},
    DibDamage{"ColourTableTooLarge", 32, 300, 4},
    DibDamage{"BitsCutShort", SIZE_MAX, 1000, 4},
    DibDamage{"NoBits", SIZE_MAX, 0, 4}),
    [](const auto& info) { return std::string(info.param.pszName); });

// ReadDib decodes 1-bit paletted rows stored bottom-up; ReadIconDibs applies a mask whose set bits
// make pixels transparent, and refuses a mask of another size.
TEST(ImageManagerImageTest, ReadsPalettedAndMaskedBitmaps)
{
    // 2 x 2 at 1 bit with a black-and-white palette, bottom-up, and a mask that hides one pixel.
    std::vector<BYTE> header(40 + 8, 0);
    // A 40-byte header: width 2, height 2 (positive, so bottom-up), 1 plane, 1 bit per pixel; the
    // palette follows at offset 40.
    PutDWord(header, 0, 40);
    PutDWord(header, 4, 2);
    PutDWord(header, 8, 2);
    header[12] = 1;
    header[14] = 1;
    // Palette entry 0 is black, entry 1 white.
    PutDWord(header, 40, 0x000000);
    PutDWord(header, 44, 0xFFFFFF);
    const std::vector<BYTE> bits = {0x40, 0, 0, 0, 0x80, 0, 0, 0};   // bottom row: 0 1; top row: 1 0
    CNUVImageManagerImage image;
    ASSERT_TRUE(image.ReadDib(header, bits));
    EXPECT_EQ(image.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF000000u);
    EXPECT_EQ(image.GetPixel(1, 1), 0xFFFFFFFFu);
    // Mask rows are bottom-up and 4 bytes each too: the bottom row 0x00 keeps both pixels, and the
    // top row 0x40 sets the bit of x = 1, so (1, 0) becomes 0.
    const std::vector<BYTE> mask = {0x00, 0, 0, 0, 0x40, 0, 0, 0};   // top row: the second pixel hidden
    ASSERT_TRUE(image.ReadIconDibs(header, bits, header, mask));
    EXPECT_EQ(image.GetPixel(1, 0), 0u);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFFFFFFFFu);
    // A mask of another size is refused.
    std::vector<BYTE> wide(header);
    // The mask header says width 3 against the picture's 2.
    PutDWord(wide, 4, 3);
    EXPECT_FALSE(image.ReadIconDibs(header, bits, wide, mask));
    // The failed read leaves the image empty, not holding the earlier picture.
    EXPECT_TRUE(image.IsEmpty());
}
