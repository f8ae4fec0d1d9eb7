// CScrivoraDoc: the application's document.
#pragma once

#include "editor/docview/win/NUVLexoraDoc.h"

class CScrivoraDoc : public CNUVLexoraDoc
{
    DECLARE_DYNCREATE(CScrivoraDoc)
public:
    // Resets the caret position shown in the main window's status bar, then closes.
    void OnCloseDocument() override;
};
