// CNUVLexoraCommand: one undoable step of the text, and the ids of the step descriptions.
#pragma once

#include <cstdint>

#include "editor/text/NUVEditPosition.h"
#include "framework/base/Object.h"
#include "framework/base/String.h"

// String resources that describe undo steps. The texts live in the string table.
constexpr UINT NUV_IDS_UNDO_UNDEFINED = 9714;        // "Undefined command"
constexpr UINT NUV_IDS_UNDO_MULTIPLE = 9715;         // "Multiple operations"
constexpr UINT NUV_IDS_UNDO_DELETE = 9716;           // "Delete: "
constexpr UINT NUV_IDS_UNDO_INSERT = 9717;           // "Insert: "
constexpr UINT NUV_IDS_UNDO_TYPING = 9718;           // "Typing"
constexpr UINT NUV_IDS_UNDO_PASTE = 9719;            // "Paste"
constexpr UINT NUV_IDS_UNDO_MOVE = 9720;             // "Move"
constexpr UINT NUV_IDS_UNDO_COPY = 9721;             // "Copy"
constexpr UINT NUV_IDS_UNDO_INDENTATION = 9722;      // "Indentation"
constexpr UINT NUV_IDS_UNDO_DECREASE_INDENT = 9723;  // "Decrease Indent"
constexpr UINT NUV_IDS_UNDO_FORMAT = 9724;           // "Format"
constexpr UINT NUV_IDS_UNDO_TABIFY = 9725;           // "Tabify"
constexpr UINT NUV_IDS_UNDO_UNTABIFY = 9726;         // "Untabify"
constexpr UINT NUV_IDS_UNDO_REPLACE_ALL = 9727;      // "Replace all"
constexpr UINT NUV_IDS_UNDO_CHANGE_CASE = 9728;      // "Change selection case"
constexpr UINT NUV_IDS_UNDO_DELETE_BLOCK = 9729;     // "Delete text block"

// Edit-action bits that Execute and Revert return (the edit control forwards them with the rows).
constexpr int NUV_EDITACTION_ROWTEXT = 0x004;   // the text of a row changed
constexpr int NUV_EDITACTION_ROWSINSERTED = 0x001;
constexpr int NUV_EDITACTION_ROWSDELETED = 0x002;
constexpr int NUV_EDITACTION_INSERT = 0x100;
constexpr int NUV_EDITACTION_DELETE = 0x200;
constexpr int NUV_EDITACTION_REPLACE = 0x300;

// The edit control whose caret an undo or redo step moves. The edit control implements it.
class INUVLexoraCaretOwner
{
public:
    virtual ~INUVLexoraCaretOwner() = default;
    // Moves the caret to a character position (1-based line and column).
    virtual void SetCaretCharPos(const NUV_EDIT_POSITION& pos) = 0;
};

// A step that can be done again (Execute, for redo) and undone (Revert). Both report the changed
// range (start not after end) and return edit-action bits. Owned by the undo manager or by a batch.
class CNUVLexoraCommand : public CObject
{
    DECLARE_DYNAMIC(CNUVLexoraCommand)
public:
    CNUVLexoraCommand() = default;
    CNUVLexoraCommand(const CNUVLexoraCommand&) = delete;
    CNUVLexoraCommand& operator=(const CNUVLexoraCommand&) = delete;

    virtual int Execute(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl) = 0;
    virtual int Revert(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl) = 0;
    // The description: the one set last, else the default (a string resource, for text commands
    // followed by their text).
    virtual CString GetCommandText() const;
    virtual void SetCommandText(const CString& strText);
    // Bytes of text the command holds.
    virtual int64_t GetByteSize() const { return 0; }

protected:
    // The default description's string resource and what follows it.
    virtual UINT GetDefaultTextID() const { return NUV_IDS_UNDO_UNDEFINED; }
    virtual CString GetDefaultTextSuffix() const { return CString(); }

    CString m_strCommandText;
    BOOL m_bCommandTextSet = FALSE;   // m_strCommandText replaces the default
};
