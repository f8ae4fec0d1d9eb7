/*
 * Turns the host's recent-file list into buttons inserted where the placeholder stands. At most
 * kMaxRecentFiles entries are taken, each numbered from 1, with the full path as its tooltip.
 */
#include "commandbars/NUVControlRecentFileList.h"

IMPLEMENT_DYNCREATE(CNUVControlRecentFileList, CNUVControlListPlaceholder)

namespace
{
// The framework's recent-file commands: 16 of them.
constexpr int kMaxRecentFiles = 16;
}

int CNUVControlRecentFileList::InsertItems(INUVCommandBarsHost* pHost, int nIndex)
{
    std::vector<NUV_RECENTFILE_INFO> arFiles;
    pHost->GetRecentFiles(arFiles);
    int nInserted = 0;
    for (size_t i = 0; i < arFiles.size() && static_cast<int>(i) < kMaxRecentFiles; i++)
    {
        auto* pItem = new CNUVControlButton;
        // Ids run on from NUV_ID_FILE_MRU_FIRST by list position, so the third file (i = 2) gets
        // NUV_ID_FILE_MRU_FIRST + 2.
        pItem->SetID(static_cast<int>(NUV_ID_FILE_MRU_FIRST + i));
        pItem->SetCaption(NUVControlList::FormatItemCaption(static_cast<int>(i) + 1, arFiles[i].strDisplayName));
        pItem->SetTooltip(arFiles[i].strPath);
        pItem->SetFlags(NUV_CONTROLFLAG_MANUALUPDATE);
        // Only the first item that is actually inserted takes over the placeholder's own group
        // start.
        pItem->SetBeginGroup(nInserted == 0 && GetBeginGroup());
        if (InsertItem(pItem, nIndex + nInserted))
            nInserted++;
    }
    return nInserted;
}
