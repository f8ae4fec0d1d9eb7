// CScrivoraDoc: the application's document.
#pragma once

#include "framework/base/Collections.h"
#include "framework/win/Document.h"

// For now the document keeps its file's lines for the read-only view; it keeps no edits.
class CScrivoraDoc : public CDocument
{
    DECLARE_DYNCREATE(CScrivoraDoc)
public:
    void Serialize(CArchive& ar) override;
    void DeleteContents() override { m_arLines.RemoveAll(); }
    void OnCloseDocument() override;

    CStringArray m_arLines;
};
