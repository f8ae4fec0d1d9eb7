// Feeds arbitrary bytes to the archive reader of the property exchange as a saved bar: a version,
// the bar's controls, a set of icons and the options, then stores what was loaded again.
#include <cstdint>
#include <vector>

#include "common/NUVPropExchangeArchive.h"
#include "framework/base/Archive.h"
#include "framework/base/Exceptions.h"
#include "framework/base/MemFile.h"
#include "support/FakeCommandBarsHost.h"

namespace
{
void Exchange(CNUVPropExchange* pPX, CFakeCommandBarsHost& host, CNUVControls* pControls)
{
    pPX->ExchangeVersion();
    CNUVPropExchangePtr ptrControls = pPX->OpenSection("Controls");
    pControls->DoPropExchange(ptrControls.Get());
    host.GetImageManager()->DoPropExchange(pPX);
    host.GetOptions()->DoPropExchange(pPX, FALSE);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CFakeCommandBarsHost host;
    CNUVControls* pControls = host.NewBar();
    std::vector<BYTE> bytes(pData, pData + nSize);
    try
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeArchive(ar));
        Exchange(ptrPX.Get(), host, pControls);
    }
    catch (const CException&)
    {
        // Damaged data is refused; what was loaded so far must still be usable.
    }
    for (int i = 0; i < pControls->GetCount(); i++)
        pControls->GetAt(i)->OnMeasure();
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeArchive(ar));
    Exchange(ptrPX.Get(), host, pControls);
    return 0;
}
