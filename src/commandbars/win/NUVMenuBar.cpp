#include "commandbars/win/NUVMenuBar.h"

#include "commandbars/win/NUVMenuSourceWin32.h"
#include "common/NUVPropExchange.h"

IMPLEMENT_DYNCREATE(CNUVMenuBar, CNUVToolBar)

CNUVMenuBar::CNUVMenuBar()
{
    m_nBarID = NUV_BARID_MENUBAR;
}

BOOL CNUVMenuBar::LoadMenuResource(UINT nMenuID)
{
    std::unique_ptr<INUVMenuSource> pMenu = CNUVMenuSourceWin32::LoadResource(nMenuID);
    if (!pMenu || !m_pControls->LoadMenu(pMenu.get(), TRUE))
        return FALSE;
    m_nResourceId = nMenuID;
    Relayout();
    return TRUE;
}

NUV_BAR_PAINT CNUVMenuBar::GetPaintInfo() const
{
    NUV_BAR_PAINT bar = CNUVToolBar::GetPaintInfo();
    bar.nKind = nuvPaintMenuBar;
    return bar;
}

void CNUVMenuBar::DoPropExchange(CNUVPropExchange* pPX)
{
    CNUVToolBar::DoPropExchange(pPX);
    pPX->ExchangeUInt("ResourceId", m_nResourceId, 0);
    // The menus of document types: none is kept apart from the bar's own yet; stored ones are read
    // past so that what follows in a stream stays in step.
    if (pPX->IsStoring())
    {
        pPX->WriteCount(0);
        return;
    }
    const DWORD nCount = pPX->ReadCount();
    for (DWORD i = 0; i < nCount; i++)
    {
        CString strSection;
        strSection.Format("MDIMenu%u", static_cast<unsigned>(i));
        CNUVPropExchangePtr ptrMenu = pPX->OpenSection(strSection);
        if (!ptrMenu)
            continue;
        UINT nID = 0;
        ptrMenu->ExchangeUInt("Id", nID, 0);
        auto ptrControls = CNUVSmartPtrInternalT<CNUVControls>::Adopt(new CNUVControls);
        CNUVPropExchangePtr ptrSection = ptrMenu->OpenSection("Controls");
        if (ptrSection)
            ptrControls->DoPropExchange(ptrSection.Get());
    }
}
