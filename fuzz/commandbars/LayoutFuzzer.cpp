// Feeds arbitrary bytes to the readers of a saved bar layout: once as the text of an ini profile
// (records, dock lists, status bar, and the packed controls value), once as the packed controls
// themselves. Whatever was accepted is saved again.
#include <cstdint>
#include <vector>

#include "commandbars/NUVBarControlsStore.h"
#include "commandbars/NUVBarLayoutState.h"
#include "common/NUVIniFileStore.h"
#include "common/NUVIniProfile.h"
#include "common/NUVPropExchangeArchive.h"
#include "framework/base/Archive.h"
#include "framework/base/Exceptions.h"
#include "framework/base/MemFile.h"
#include "support/FakeCommandBarsHost.h"

namespace
{
void ReadControls(const std::vector<BYTE>& packed)
{
    std::vector<BYTE> raw;
    if (!NUVBarControlsStore::Unpack(packed, raw) || raw.empty())
        return;
    CFakeCommandBarsHost host;
    CNUVControls* pControls = host.NewBar();
    try
    {
        CMemFile file(raw.data(), static_cast<UINT>(raw.size()));
        CArchive ar(&file, CArchive::load);
        auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeArchive(ar));
        ptrPX->ExchangeVersion();
        pControls->DoPropExchange(ptrPX.Get());
    }
    catch (const CException&)
    {
        // Refused: the bar keeps no half-read controls.
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CNUVIniFileStore store("");
    store.SetText(CString(reinterpret_cast<const char*>(pData), static_cast<int>(nSize)));
    CNUVIniProfile profile(&store);
    NUV_BAR_LAYOUT layout;
    layout.statusBar.bPresent = TRUE;
    layout.statusBar.bAllowCustomize = TRUE;
    if (NUVBarLayout::Load(profile, "CommandBars", layout))
    {
        NUVBarLayout::FitToScreen(layout, CSize(1024, 768), CRect(0, 0, 1024, 738));
        CNUVMemoryProfile out;
        NUVBarLayout::Save(out, "CommandBars", layout);
    }
    std::vector<BYTE> packed;
    const BOOL bFromFile = profile.GetProfileInt("CommandBars-Controls", "LoadFromFile", 0) == 1;
    if (!bFromFile && NUVBarControlsStore::Load(profile, "CommandBars", packed))
        ReadControls(packed);
    ReadControls(std::vector<BYTE>(pData, pData + nSize));
    return 0;
}
