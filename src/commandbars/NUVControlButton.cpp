/*
 * Saves and loads a button's properties: the base control's properties first, then Style only for
 * schemas up to 17.
 */
#include "commandbars/NUVControlButton.h"

#include "common/NUVPropExchange.h"

IMPLEMENT_DYNCREATE(CNUVControlButton, CNUVControl)

void CNUVControlButton::DoPropExchange(CNUVPropExchange* pPX)
{
    CNUVControl::DoPropExchange(pPX);
    if (pPX->GetSchema() <= 17)
        pPX->ExchangeInt("Style", m_nStyle, 0);
}
