/*
 * Computes the metrics of the single appearance set in use: a tab is its taller content plus 7
 * pixels (text 13 and icon 16 give 23), and every appearance id builds this same set.
 */
#include "tabclient/NUVTabPaintManager.h"

#include <algorithm>

int CNUVTabAppearanceSet::GetTabHeight(int nTextHeight, int nImageHeight) const
{
    return std::max(nTextHeight, nImageHeight) + 7;
}

CNUVTabPaintManager::CNUVTabPaintManager()
{
    SelectAppearance(0);
}

void CNUVTabPaintManager::SelectAppearance(int nAppearanceId)
{
    m_nAppearanceId = nAppearanceId;
    m_pAppearance = std::make_unique<CNUVTabAppearanceSet>();
}
