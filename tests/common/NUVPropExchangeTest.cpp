// The property exchange: round trips through the archive, registry and ini back ends, default rules,
// versions, id sets, sections, classes, and what each back end does with damaged data.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/NUVIniFileStore.h"
#include "common/NUVPropExchangeArchive.h"
#include "common/NUVPropExchangeEncoding.h"
#include "common/NUVPropExchangeIniFile.h"
#include "common/NUVPropExchangeRegistry.h"
#include "framework/base/Archive.h"
#include "framework/base/Exceptions.h"
#include "framework/base/FileSystem.h"
#include "framework/base/MemFile.h"
#include "support/FakeRegistryKey.h"

namespace
{
// One value of every type, exchanged with defaults.
struct Record
{
    // Initial values differ from the defaults passed in Exchange, so a back end that wrote nothing
    // would fail the round trip.
    BYTE nByte = 7;
    short nShort = -300;
    int nInt = -123456;
    BOOL bBool = TRUE;
    double dDouble = 2.5;
    CString strText = "line1\nline2\ttab \\ back\\slash";
    CSize szSize = CSize(16, -15);
    CRect rcRect = CRect(-1, 2, 300, 400);
    std::vector<BYTE> blob = {0x00, 0x1F, 0xFF, 0x80};

    // The same calls store or load depending on the exchange; the last argument of each call is
    // the default a missing or damaged value loads as.
    void Exchange(CNUVPropExchange* pPX)
    {
        pPX->ExchangeByte("Byte", nByte, 1);
        pPX->ExchangeShort("Short", nShort, 2);
        pPX->ExchangeInt("Int", nInt, 3);
        pPX->ExchangeBool("Bool", bBool, FALSE);
        pPX->ExchangeDouble("Double", dDouble, 0.0);
        pPX->ExchangeString("Text", strText, "");
        pPX->ExchangeSize("Size", szSize, CSize(0, 0));
        pPX->ExchangeRect("Rect", rcRect, CRect(2, 4, 2, 4));
        pPX->ExchangeBlob("Blob", blob);
    }
    // Moves fields away from the stored values so that any value failing to load shows up in the
    // comparison.
    void Clear()
    {
        nByte = 0;
        nShort = 0;
        nInt = 0;
        bBool = FALSE;
        dDouble = -1;
        strText = "x";
        szSize = CSize(-9, -9);
        rcRect = CRect();
        blob.clear();
    }
    friend bool operator==(const Record& a, const Record& b)
    {
        return a.nByte == b.nByte && a.nShort == b.nShort && a.nInt == b.nInt && a.bBool == b.bBool &&
               a.dDouble == b.dDouble && a.strText == b.strText && a.szSize == b.szSize && a.rcRect == b.rcRect &&
               a.blob == b.blob;
    }
};

// Makes storing and loading exchanges of one back end over the same storage.
class CBackEnd
{
public:
    virtual ~CBackEnd() = default;
    // The registry and ini tests release the storing exchange before loading, so its writes are in
    // place when Load reads them.
    virtual CNUVPropExchangePtr Store() = 0;
    // Ends the store (flushes) and starts loading what was stored.
    virtual CNUVPropExchangePtr Load() = 0;
};

class CArchiveBackEnd : public CBackEnd
{
public:
    CNUVPropExchangePtr Store() override
    {
        // Each Store starts a new memory file and archive, dropping any earlier stream.
        m_pFile = std::make_unique<CMemFile>();
        m_pArchive = std::make_unique<CArchive>(m_pFile.get(), CArchive::store);
        return CNUVPropExchangePtr::Adopt(new CNUVPropExchangeArchive(*m_pArchive));
    }
    CNUVPropExchangePtr Load() override
    {
        // Flush moves buffered archive bytes into the memory file before they are copied out.
        m_pArchive->Flush();
        m_bytes.assign(m_pFile->GetData(), m_pFile->GetData() + m_pFile->GetLength());
        return LoadBytes(m_bytes);
    }
    // The bytes are kept in m_bytes because the load memory file reads from that buffer, which
    // must outlive the load archive.
    CNUVPropExchangePtr LoadBytes(std::vector<BYTE> bytes)
    {
        m_bytes = std::move(bytes);
        m_pLoadFile = std::make_unique<CMemFile>(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
        m_pLoadArchive = std::make_unique<CArchive>(m_pLoadFile.get(), CArchive::load);
        return CNUVPropExchangePtr::Adopt(new CNUVPropExchangeArchive(*m_pLoadArchive));
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }
    uint64_t LoadPosition() const { return m_pLoadFile->GetPosition(); }

private:
    std::unique_ptr<CMemFile> m_pFile;
    std::unique_ptr<CArchive> m_pArchive;
    std::vector<BYTE> m_bytes;
    std::unique_ptr<CMemFile> m_pLoadFile;
    std::unique_ptr<CArchive> m_pLoadArchive;
};

class CRegistryBackEnd : public CBackEnd
{
public:
    CNUVPropExchangePtr Store() override
    {
        // Store and Load share the same fake root and path; the boolean is TRUE for loading and
        // FALSE for storing.
        return CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(FALSE, &m_root, "App\\Section"));
    }
    CNUVPropExchangePtr Load() override
    {
        return CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(TRUE, &m_root, "App\\Section"));
    }
    CFakeRegistryKey m_root;
};

class CIniBackEnd : public CBackEnd
{
public:
    CIniBackEnd()
    {
        // One fresh temporary file per back end, removed by the destructor.
        NUVFileSystem::CreateTempFile("nuvtest", m_strPath);
    }
    ~CIniBackEnd() override { NUVFileSystem::RemoveFile(m_strPath); }
    CNUVPropExchangePtr Store() override
    {
        return CNUVPropExchangePtr::Adopt(new CNUVPropExchangeIniFile(FALSE, "Section", m_strPath));
    }
    CNUVPropExchangePtr Load() override
    {
        return CNUVPropExchangePtr::Adopt(new CNUVPropExchangeIniFile(TRUE, "Section", m_strPath));
    }
    CString FileText() const
    {
        // Read in binary so the \r\n line ends stay exactly as written.
        std::ifstream in(m_strPath.GetString(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return CString(ss.str());
    }
    CString m_strPath;
};

enum class Kind { Archive, Registry, Ini };
// Each call makes fresh, empty storage, so every parameterized test starts from nothing.
std::unique_ptr<CBackEnd> MakeBackEnd(Kind kind)
{
    switch (kind)
    {
    case Kind::Archive: return std::make_unique<CArchiveBackEnd>();
    case Kind::Registry: return std::make_unique<CRegistryBackEnd>();
    case Kind::Ini: return std::make_unique<CIniBackEnd>();
    }
    // Reached only for a value outside the three enumerators.
    return nullptr;
}

// Classes for the class exchange.
class CPXShape : public CCmdTarget
{
    DECLARE_DYNCREATE(CPXShape)
};
IMPLEMENT_DYNCREATE(CPXShape, CCmdTarget)
class CPXCircle : public CPXShape
{
    DECLARE_DYNCREATE(CPXCircle)
};
IMPLEMENT_DYNCREATE(CPXCircle, CPXShape)
class CPXOther : public CCmdTarget
{
    DECLARE_DYNCREATE(CPXOther)
};
IMPLEMENT_DYNCREATE(CPXOther, CCmdTarget)

// A nested structure: a version, a list of items in numbered sections, each with its class.
void ExchangeTree(CNUVPropExchange* pPX, std::vector<std::pair<const CRuntimeClass*, int>>& items)
{
    // The version is exchanged first; on loading it sets the schema that GetSchema reports.
    pPX->ExchangeVersion();
    CNUVPropExchangePtr ptrItems = pPX->OpenSection("Items");
    CNUVPropExchangeEnumeratorPtr ptrEnum = ptrItems->OpenEnumerator("Item");
    // Storing writes the list size; loading returns the stored count, which then sizes the list.
    const DWORD nCount = ptrEnum->ExchangeCount(static_cast<DWORD>(items.size()));
    if (pPX->IsLoading())
        items.assign(nCount, {nullptr, 0});
    for (DWORD i = 0; i < nCount; i++)
    {
        CNUVPropExchangePtr ptrItem = ptrEnum->OpenItem(i);
        // The class must derive from CPXShape; storing one that does not throws, as a test below
        // shows.
        ptrItem->ExchangeClass("Class", items[i].first, RUNTIME_CLASS(CPXShape));
        ptrItem->ExchangeInt("Value", items[i].second, 0);
    }
}
}

class PropExchangeBackEndTest : public ::testing::TestWithParam<Kind>
{
};

TEST_P(PropExchangeBackEndTest, EveryTypeRoundTrips)
{
    auto pBackEnd = MakeBackEnd(GetParam());
    Record stored;
    // The temporary from Store is released at the end of this statement, before Load runs.
    stored.Exchange(pBackEnd->Store().Get());
    Record loaded;
    loaded.Clear();
    loaded.Exchange(pBackEnd->Load().Get());
    EXPECT_TRUE(loaded == stored);
}

TEST_P(PropExchangeBackEndTest, ValuesEqualToTheirDefaultsRoundTripToo)
{
    // Registry and ini leave them out; the archive writes them: either way they come back.
    auto pBackEnd = MakeBackEnd(GetParam());
    Record stored;
    // These four fields now equal their Exchange defaults: 1, 3, empty text and (2, 4, 2, 4).
    stored.nByte = 1;
    stored.nInt = 3;
    stored.strText = "";
    stored.rcRect = CRect(2, 4, 2, 4);
    stored.Exchange(pBackEnd->Store().Get());
    Record loaded;
    loaded.Clear();
    loaded.Exchange(pBackEnd->Load().Get());
    EXPECT_TRUE(loaded == stored);
}

TEST_P(PropExchangeBackEndTest, NestedSectionsVersionsAndClassesRoundTrip)
{
    auto pBackEnd = MakeBackEnd(GetParam());
    std::vector<std::pair<const CRuntimeClass*, int>> stored = {
        {RUNTIME_CLASS(CPXShape), 5}, {RUNTIME_CLASS(CPXCircle), 0}, {RUNTIME_CLASS(CPXCircle), -7}};
    {
        CNUVPropExchangePtr ptrPX = pBackEnd->Store();
        // The schema set before storing is what ExchangeVersion writes; loading starts from 0 and
        // must come back with it.
        ptrPX->SetSchema(NUV_PROPEXCHANGE_SCHEMA);
        ExchangeTree(ptrPX.Get(), stored);
    }
    std::vector<std::pair<const CRuntimeClass*, int>> loaded;
    CNUVPropExchangePtr ptrPX = pBackEnd->Load();
    ptrPX->SetSchema(0);
    ExchangeTree(ptrPX.Get(), loaded);
    EXPECT_EQ(ptrPX->GetSchema(), NUV_PROPEXCHANGE_SCHEMA);
    EXPECT_EQ(loaded, stored);
}

TEST_P(PropExchangeBackEndTest, IdSetsRoundTripAndAnEmptySetLoadsEmpty)
{
    auto pBackEnd = MakeBackEnd(GetParam());
    // Large ids, one close to the top of the unsigned 32-bit range, must survive every back end's
    // encoding.
    std::set<UINT> used = {57600, 32804, 0xFFFFFFF0u};
    std::set<UINT> empty;
    {
        CNUVPropExchangePtr ptrPX = pBackEnd->Store();
        ptrPX->ExchangeIdSet("UsedCommands", used);
        ptrPX->ExchangeIdSet("HiddenCommands", empty);
        // A value after the sets shows that reading both sets, the empty one included, ends where
        // the next value begins.
        int nAfter = 99;
        ptrPX->ExchangeInt("After", nAfter, 0);
    }
    // Loaded sets start non-empty, so the checks show loading replaces the contents and a stored
    // empty set clears them.
    std::set<UINT> usedLoaded = {1};
    std::set<UINT> hiddenLoaded = {2};
    int nAfter = 0;
    CNUVPropExchangePtr ptrPX = pBackEnd->Load();
    ptrPX->ExchangeIdSet("UsedCommands", usedLoaded);
    ptrPX->ExchangeIdSet("HiddenCommands", hiddenLoaded);
    ptrPX->ExchangeInt("After", nAfter, 0);
    EXPECT_EQ(usedLoaded, used);
    EXPECT_TRUE(hiddenLoaded.empty());
    EXPECT_EQ(nAfter, 99);
}

TEST_P(PropExchangeBackEndTest, StoringNoClassOrAClassOutsideTheExpectedBaseFails)
{
    auto pBackEnd = MakeBackEnd(GetParam());
    CNUVPropExchangePtr ptrPX = pBackEnd->Store();
    const CRuntimeClass* pClass = RUNTIME_CLASS(CPXOther);
    // A class outside the expected base throws CArchiveException when storing, and so does a null
    // class.
    EXPECT_THROW(ptrPX->ExchangeClass("Class", pClass, RUNTIME_CLASS(CPXShape)), CArchiveException);
    pClass = nullptr;
    EXPECT_THROW(ptrPX->ExchangeClass("Class", pClass, RUNTIME_CLASS(CPXShape)), CArchiveException);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, PropExchangeBackEndTest,
                         ::testing::Values(Kind::Archive, Kind::Registry, Kind::Ini),
                         [](const auto& info) {
                             // Names the instantiations after the back end so test output tells
                             // them apart.
                             switch (info.param)
                             {
                             case Kind::Archive: return std::string("Archive");
                             case Kind::Registry: return std::string("Registry");
                             case Kind::Ini: return std::string("Ini");
                             }
                             return std::string();
                         });

TEST(PropExchangeRegistryTest, DefaultsAreDeletedUnlessTheSectionWasEmptied)
{
    CFakeRegistryKey root;
    {
        CNUVPropExchangePtr px = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(FALSE, &root, "S"));
        int n = 5;
        px->ExchangeInt("Kept", n, 0);
        // Both values are 5, not the default 0, so both are written.
        px->ExchangeInt("Stale", n, 0);
    }
    {
        CNUVPropExchangePtr ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(FALSE, &root, "S"));
        int n = 0;
        ptrPX->ExchangeInt("Stale", n, 0);   // equal to the default: the old value goes
        int nTyped = 4;
        ptrPX->ExchangeInt("Typed", nTyped, 0);
    }
    CFakeRegistryNode* pNode = root.Find("S");
    ASSERT_NE(pNode, nullptr);
    // Value names are looked up here in lower case.
    EXPECT_EQ(pNode->mapValues.count("kept"), 1u);
    EXPECT_EQ(pNode->mapValues.count("stale"), 0u);
    // An int is stored with the DWORD registry type.
    EXPECT_EQ(pNode->mapValues["typed"].dwType, NUV_REG_DWORD);

    // Emptied first: nothing of the old section survives, and defaults are simply not written.
    CNUVPropExchangePtr ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(FALSE, &root, "S"));
    // After ClearSection the zero default is not written, so once the exchange is released the
    // empty section S itself is gone.
    ptrPX->ClearSection();
    int n = 0;
    ptrPX->ExchangeInt("Zero", n, 0);
    ptrPX = nullptr;
    EXPECT_EQ(root.Find("S"), nullptr);
}

TEST(PropExchangeRegistryTest, ValuesOfTheWrongTypeOrShapeLoadAsTheirDefaults)
{
    CFakeRegistryKey root;
    std::unique_ptr<INUVRegistryKey> pKey = root.OpenSubKey("S", TRUE);
    const char szText[] = "not a number";
    // Each value below has a type or shape that does not fit what its loader expects.
    pKey->SetValue("Int", NUV_REG_SZ, reinterpret_cast<const BYTE*>(szText), sizeof(szText));
    const BYTE arShort[2] = {1, 2};
    pKey->SetValue("Short", NUV_REG_DWORD, arShort, 2);   // a DWORD must have 4 bytes
    const char szSize[] = "16";
    pKey->SetValue("Size", NUV_REG_SZ, reinterpret_cast<const BYTE*>(szSize), sizeof(szSize));
    const char szRect[] = "1, 2, 3, 4, 5";
    pKey->SetValue("Rect", NUV_REG_SZ, reinterpret_cast<const BYTE*>(szRect), sizeof(szRect));
    const BYTE arDword[4] = {1, 0, 0, 0};
    pKey->SetValue("Text", NUV_REG_DWORD, arDword, 4);
    pKey->SetValue("Blob", NUV_REG_DWORD, arDword, 4);
    const BYTE arBadSet[3] = {0x05, 0x00, 0x01};   // says five entries, holds none
    pKey->SetValue("Set", NUV_REG_BINARY, arBadSet, 3);

    CNUVPropExchangePtr px = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(TRUE, &root, "S"));
    int nInt = 0;
    short nShort = 0;
    CSize sz;
    CRect rc;
    CString str = "x";
    std::vector<BYTE> blob = {1};
    std::set<UINT> ids = {42};
    // Each default differs from the variable's initial value, so a result equal to the default
    // shows the damaged value was ignored.
    px->ExchangeInt("Int", nInt, 11);
    px->ExchangeShort("Short", nShort, 12);
    px->ExchangeSize("Size", sz, CSize(13, 13));
    px->ExchangeRect("Rect", rc, CRect(1, 1, 1, 1));
    px->ExchangeString("Text", str, "default");
    // A blob has no default: the DWORD-typed value loads as an empty blob, replacing the initial
    // {1}.
    px->ExchangeBlob("Blob", blob);
    // The damaged set leaves ids as they were, unlike a stored empty set, which clears them.
    px->ExchangeIdSet("Set", ids);
    EXPECT_EQ(nInt, 11);
    EXPECT_EQ(nShort, 12);
    EXPECT_EQ(sz, CSize(13, 13));
    EXPECT_EQ(rc, CRect(1, 1, 1, 1));
    EXPECT_EQ(str, "default");
    EXPECT_TRUE(blob.empty());
    EXPECT_EQ(ids, std::set<UINT>{42});
}

TEST(PropExchangeRegistryTest, AKeyThatCannotBeOpenedLoadsDefaultsAndStoresNothing)
{
    CFakeRegistryKey root;
    // A read-only root makes opening or creating S fail.
    root.Node().bReadOnly = TRUE;
    {
        CNUVPropExchangePtr px = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(FALSE, &root, "S"));
        int n = 5;
        px->ExchangeInt("N", n, 0);
        // A child of a section that could not be opened writes nothing either.
        CNUVPropExchangePtr ptrChild = px->OpenSection("Child");
        ptrChild->ExchangeInt("N", n, 0);
    }
    EXPECT_TRUE(root.Node().mapSubKeys.empty());
    CNUVPropExchangePtr px = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(TRUE, &root, "S"));
    int n = 0;
    // With nothing readable, n takes the default 7.
    px->ExchangeInt("N", n, 7);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(px->ReadCount(), 0u);
}

TEST(PropExchangeRegistryTest, WithoutDefaultRulesEveryValueIsWrittenAndMissingOnesStayAsTheyAre)
{
    CFakeRegistryKey root;
    {
        CNUVPropExchangePtr px = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(FALSE, &root, "S"));
        // UseDefaults(FALSE) writes a value even when it equals its default, and on loading leaves
        // a variable alone when its value is missing.
        px->UseDefaults(FALSE);
        BOOL b = TRUE;
        px->ExchangeBool("AlwaysShowFullMenus", b, TRUE);
    }
    EXPECT_EQ(root.Find("S")->mapValues.count("alwaysshowfullmenus"), 1u);
    CNUVPropExchangePtr px = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(TRUE, &root, "S"));
    px->UseDefaults(FALSE);
    int nAnimation = 3;
    px->ExchangeInt("Animation", nAnimation, 0);
    EXPECT_EQ(nAnimation, 3);
}

TEST(PropExchangeIniTest, StringsAreEscapedOnOneLineAndClearingRemovesChildSections)
{
    CIniBackEnd backEnd;
    {
        CNUVPropExchangePtr ptrPX = backEnd.Store();
        // Backslash, tab, CR and LF must all be escaped to keep the value on one line.
        CString str = "C:\\new\ttab\r\n";
        ptrPX->ExchangeString("Path", str, "");
        CNUVPropExchangePtr ptrChild = ptrPX->OpenSection("Child");
        int n = 1;
        ptrChild->ExchangeInt("N", n, 0);
        std::vector<BYTE> blob = {0x1F};
        ptrChild->ExchangeBlob("B", blob);
    }
    const CString strText = backEnd.FileText();
    // The escaped value is followed by the file's own \r\n line end.
    EXPECT_NE(strText.Find("Path=C:\\\\new\\ttab\\r\\n\r\n"), -1) << strText.GetString();
    // A child section becomes its own ini section named after the parent and child joined by a
    // backslash.
    EXPECT_NE(strText.Find("[Section\\Child]"), -1);
    // The one-byte blob is written as two letters.
    EXPECT_NE(strText.Find("B=PB"), -1);
    {
        CNUVPropExchangePtr ptrPX = backEnd.Load();
        CString str;
        ptrPX->ExchangeString("Path", str, "");
        EXPECT_EQ(str, "C:\\new\ttab\r\n");
    }
    {
        CNUVPropExchangePtr ptrPX = backEnd.Store();
        // A storing exchange that only clears removes the section and its child section from the
        // file.
        ptrPX->ClearSection();
    }
    EXPECT_EQ(backEnd.FileText().Find("[Section"), -1) << backEnd.FileText().GetString();
}

TEST(PropExchangeIniTest, MalformedValuesLoadAsTheirDefaultsAndLongValuesWhole)
{
    CString strPath;
    ASSERT_TRUE(NUVFileSystem::CreateTempFile("nuvtest", strPath));
    const CString strLong(std::string(40000, 'q'));
    {
        std::ofstream out(strPath.GetString(), std::ios::binary);
        // Lines damaged in turn: trailing text after a number, a size without its second part, an
        // odd count of blob letters, and a double that is out of range and has trailing text; the
        // long value has 40000 characters.
        out << "; a comment\r\n[S]\r\nInt=12abc\r\nSize=1,\r\nBlob=PBQ\r\nSet\\Item0=5\r\nLong=" << strLong.GetString()
            << "\r\nDouble=1e400x\r\n";
    }
    CNUVPropExchangePtr px = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeIniFile(TRUE, "S", strPath));
    int n = 0;
    CSize sz;
    std::vector<BYTE> blob = {1};
    CString str;
    double d = 0;
    px->ExchangeInt("Int", n, 4);
    px->ExchangeSize("Size", sz, CSize(5, 5));
    px->ExchangeBlob("Blob", blob);
    px->ExchangeString("Long", str, "");
    px->ExchangeDouble("Double", d, 0.5);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(sz, CSize(5, 5));
    EXPECT_TRUE(blob.empty());
    // The 40000-character value comes back whole, with no length cut.
    EXPECT_EQ(str, strLong);
    EXPECT_EQ(d, 0.5);
    NUVFileSystem::RemoveFile(strPath);
}

TEST(PropExchangeIniTest, WithoutAFileNameATemporaryFileServesAndGoesAway)
{
    CString strPath;
    {
        // Without a file name the exchange makes a temporary file, whose path GetFilePath reports.
        CNUVPropExchangePtr ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeIniFile(FALSE, "S"));
        strPath = static_cast<CNUVPropExchangeIniFile*>(ptrPX.Get())->GetFilePath();
        ASSERT_FALSE(strPath.IsEmpty());
        int n = 3;
        ptrPX->ExchangeInt("N", n, 0);
        // Flush writes now, so the file can be checked while the exchange still lives.
        ASSERT_TRUE(static_cast<CNUVPropExchangeIniFile*>(ptrPX.Get())->Flush());
        NUV_FILESTATUS status;
        EXPECT_TRUE(NUVFileSystem::GetStatus(strPath, status));
    }
    NUV_FILESTATUS status;
    // Releasing the exchange deleted its temporary file.
    EXPECT_FALSE(NUVFileSystem::GetStatus(strPath, status));
}

TEST(PropExchangeArchiveTest, TheVersionMarkerIsWrittenAndAnUnmarkedStreamIsAnOlderVersion)
{
    CArchiveBackEnd backEnd;
    {
        CNUVPropExchangePtr ptrPX = backEnd.Store();
        ptrPX->ExchangeVersion();
    }
    CNUVPropExchangePtr ptrPX = backEnd.Load();
    // ExchangeVersion alone writes exactly these eight bytes.
    const std::vector<BYTE> marker = {0xBF, 0xAD, 0xF0, 0x0F, 36, 0, 0, 0};
    EXPECT_EQ(backEnd.Bytes(), marker);

    // A stream that starts with something else: version 17, and the first value is still there.
    ptrPX = backEnd.LoadBytes({0x2A, 0, 0, 0});
    // The stream does not begin with the marker, so the schema is NUV_PROPEXCHANGE_SCHEMA_UNMARKED
    // and no bytes are consumed, leaving them for the int read next.
    ptrPX->ExchangeVersion();
    EXPECT_EQ(ptrPX->GetSchema(), NUV_PROPEXCHANGE_SCHEMA_UNMARKED);
    int n = 0;
    ptrPX->ExchangeInt("N", n, 0);
    EXPECT_EQ(n, 42);
}

TEST(PropExchangeArchiveTest, EveryTruncationOfAStreamFailsWithAnArchiveError)
{
    CArchiveBackEnd backEnd;
    Record stored;
    std::vector<std::pair<const CRuntimeClass*, int>> items = {{RUNTIME_CLASS(CPXCircle), 1}, {RUNTIME_CLASS(CPXCircle), 2}};
    {
        CNUVPropExchangePtr ptrPX = backEnd.Store();
        stored.Exchange(ptrPX.Get());
        ExchangeTree(ptrPX.Get(), items);
    }
    backEnd.Load();
    const std::vector<BYTE> whole = backEnd.Bytes();
    // Every prefix shorter than the whole stream, the empty one included, must throw somewhere in
    // the Record or tree exchange.
    for (size_t nLength = 0; nLength < whole.size(); nLength++)
    {
        CNUVPropExchangePtr ptrPX = backEnd.LoadBytes(std::vector<BYTE>(whole.begin(), whole.begin() + nLength));
        Record loaded;
        std::vector<std::pair<const CRuntimeClass*, int>> loadedItems;
        EXPECT_THROW(
            {
                loaded.Exchange(ptrPX.Get());
                ExchangeTree(ptrPX.Get(), loadedItems);
            },
            CArchiveException)
            << "truncated at " << nLength;
    }
}

struct DamageCase
{
    const char* pszName;
    std::vector<BYTE> bytes;
};
// Lets gtest print the case name instead of the raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.pszName; }

class PropExchangeArchiveDamageTest : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(PropExchangeArchiveDamageTest, ThrowsAnArchiveErrorAndCreatesNothing)
{
    CArchiveBackEnd backEnd;
    // The damaged stream is loaded directly, and the tree exchange must throw CArchiveException.
    CNUVPropExchangePtr ptrPX = backEnd.LoadBytes(GetParam().bytes);
    std::vector<std::pair<const CRuntimeClass*, int>> items;
    EXPECT_THROW(ExchangeTree(ptrPX.Get(), items), CArchiveException);
}

// A tree stream: marker, version 36, count, then per item a class tag and an int.
INSTANTIATE_TEST_SUITE_P(Streams, PropExchangeArchiveDamageTest, ::testing::Values(
    DamageCase{"CountOfABillion", {0xBF, 0xAD, 0xF0, 0x0F, 36, 0, 0, 0, 0xFF, 0xFF, 0x00, 0xCA, 0x9A, 0x3B}},
    DamageCase{"CountBeyondTheBytesLeft", {0xBF, 0xAD, 0xF0, 0x0F, 36, 0, 0, 0, 0x09, 0x00, 1, 2, 3}},
    DamageCase{"UnknownClassName", {0xBF, 0xAD, 0xF0, 0x0F, 36, 0, 0, 0, 0x01, 0x00, 0xFF, 0xFF, 0, 0, 4, 0, 'C', 'B', 'a', 'd', 1, 0, 0, 0}},
    DamageCase{"ClassOutsideTheBase", {0xBF, 0xAD, 0xF0, 0x0F, 36, 0, 0, 0, 0x01, 0x00, 0xFF, 0xFF, 0, 0, 8, 0, 'C', 'P', 'X', 'O', 't', 'h', 'e', 'r', 1, 0, 0, 0}},
    DamageCase{"ClassTagNeverDefined", {0xBF, 0xAD, 0xF0, 0x0F, 36, 0, 0, 0, 0x01, 0x00, 0x05, 0x80, 1, 0, 0, 0}},
    DamageCase{"ClassNameLengthZero", {0xBF, 0xAD, 0xF0, 0x0F, 36, 0, 0, 0, 0x01, 0x00, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0}},
    DamageCase{"NotAClassTag", {0xBF, 0xAD, 0xF0, 0x0F, 36, 0, 0, 0, 0x01, 0x00, 0x12, 0x00, 1, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(PropExchangeArchiveTest, ABlobLongerThanTheStreamFails)
{
    CArchiveBackEnd backEnd;
    // The stream claims a blob longer than the bytes given, so loading throws and the blob stays
    // empty.
    CNUVPropExchangePtr ptrPX = backEnd.LoadBytes({0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10, 1, 2});
    std::vector<BYTE> blob;
    EXPECT_THROW(ptrPX->ExchangeBlob("B", blob), CArchiveException);
    EXPECT_TRUE(blob.empty());
}

TEST(PropExchangeArchiveTest, ObjectsAreCreatedOnlyFromClassesOfTheExpectedBase)
{
    CArchiveBackEnd backEnd;
    {
        CNUVPropExchangePtr ptrPX = backEnd.Store();
        CPXCircle circle;
        ptrPX->ExchangeObject("Class", &circle, RUNTIME_CLASS(CPXShape));
    }
    CNUVPropExchangePtr ptrPX = backEnd.Load();
    // Loading with a null object creates one of the stored class, which the caller must then free.
    CObject* pObject = ptrPX->ExchangeObject("Class", nullptr, RUNTIME_CLASS(CPXShape));
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CPXCircle)));
    // The created object is freed with InternalRelease through its CCmdTarget base.
    static_cast<CCmdTarget*>(static_cast<CPXShape*>(pObject))->InternalRelease();

    // Same bytes, but the stored class does not derive from the expected base, so loading throws
    // instead of creating an object.
    ptrPX = backEnd.LoadBytes(backEnd.Bytes());
    EXPECT_THROW(ptrPX->ExchangeObject("Class", nullptr, RUNTIME_CLASS(CPXOther)), CArchiveException);
}

struct EscapeCase
{
    const char* pszName;
    const char* pszText;
    const char* pszEscaped;
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.pszName; }
class IniEscapeTest : public ::testing::TestWithParam<EscapeCase>
{
};

TEST_P(IniEscapeTest, EscapesToOneLineAndReadsBackExactly)
{
    const EscapeCase& c = GetParam();
    // Both directions are checked, so each pair must be an exact inverse.
    EXPECT_EQ(NUVPropExchangeEncoding::EscapeIniString(c.pszText), c.pszEscaped);
    EXPECT_EQ(NUVPropExchangeEncoding::UnescapeIniString(c.pszEscaped), c.pszText);
}

INSTANTIATE_TEST_SUITE_P(Texts, IniEscapeTest, ::testing::Values(
    EscapeCase{"Plain", "Standard", "Standard"},
    EscapeCase{"TabAndBackslash", "a\tb\\c", "a\\tb\\\\c"},
    EscapeCase{"BackslashBeforeN", "C:\\new", "C:\\\\new"},
    EscapeCase{"BackslashBeforeEscapedTab", "\\\t", "\\\\\\t"},
    EscapeCase{"TwoBackslashes", "\\\\", "\\\\\\\\"},
    EscapeCase{"LineEnds", "1\r\n2\n", "1\\r\\n2\\n"},
    EscapeCase{"TrailingBackslash", "end\\", "end\\\\"}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(IniEscapeTest, UnknownAndUnfinishedEscapesStayAsTheyAre)
{
    // A backslash before an unknown letter and a trailing lone backslash are both kept as written.
    EXPECT_EQ(NUVPropExchangeEncoding::UnescapeIniString("a\\qb\\"), "a\\qb\\");
}

TEST(PropExchangeEncodingTest, BlobLettersPutTheLowNibbleFirst)
{
    const BYTE ar[] = {0x1F, 0x00, 0xA5};
    // Two letters per byte, low nibble first, so three bytes give six letters.
    EXPECT_EQ(NUVPropExchangeEncoding::EncodeBlobLetters(ar, 3), "PBAAFK");
    std::vector<BYTE> data;
    EXPECT_TRUE(NUVPropExchangeEncoding::DecodeBlobLetters("PBAAFK", data));
    EXPECT_EQ(data, std::vector<BYTE>(ar, ar + 3));
    // An odd letter count and a letter outside the alphabet both fail, and data is empty after the
    // failures.
    EXPECT_FALSE(NUVPropExchangeEncoding::DecodeBlobLetters("PBA", data));
    EXPECT_FALSE(NUVPropExchangeEncoding::DecodeBlobLetters("PZ", data));
    EXPECT_TRUE(data.empty());
}

TEST(PropExchangeEncodingTest, SizesAndRectanglesParseOnlyWhenWhole)
{
    CSize sz;
    EXPECT_TRUE(NUVPropExchangeEncoding::ParseSize(" 16, -15 ", sz));
    EXPECT_EQ(sz, CSize(16, -15));
    // Formatting writes a comma and one space, and parsing accepts that along with spaces around
    // the numbers.
    EXPECT_EQ(NUVPropExchangeEncoding::FormatSize(sz), "16, -15");
    // Empty, one number, a trailing comma, three numbers, non-digits, a number too big for int and
    // a missing comma all fail.
    for (const char* psz : {"", "16", "16,", "16, 15, 1", "a, b", "99999999999, 1", "1 2"})
        EXPECT_FALSE(NUVPropExchangeEncoding::ParseSize(psz, sz)) << psz;
    CRect rc;
    EXPECT_TRUE(NUVPropExchangeEncoding::ParseRect("2, 4, 2, 4", rc));
    EXPECT_EQ(rc, CRect(2, 4, 2, 4));
    EXPECT_FALSE(NUVPropExchangeEncoding::ParseRect("2, 4, 2", rc));
}
