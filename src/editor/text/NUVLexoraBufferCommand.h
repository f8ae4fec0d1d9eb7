// CNUVLexoraBufferCommand and its insert, delete and replace commands: text changes of a buffer.
#pragma once

#include "editor/text/NUVLexoraCommand.h"

class CNUVLexoraBufferManager;

// A change of a buffer's text between two character positions. m_strText is the inserted, the
// deleted or the new text; m_lcFrom and m_lcTo are where that text stands in the buffer after the
// insertion or before the deletion. The buffer is not owned: the buffer owns the undo manager that
// owns the command. Every Execute and Revert stops the parser's background parse before the text
// changes, tells the parser what changed afterwards, moves the line marks with the text (the
// buffer's MoveLineMarks, step by step, so that whoever undoes or redoes must not move them again),
// and runs with overwrite mode off.
class CNUVLexoraBufferCommand : public CNUVLexoraCommand
{
    DECLARE_DYNAMIC(CNUVLexoraBufferCommand)
public:
    // Clears a buffer's overwrite mode for its lifetime and then restores it.
    class CNUVLexoraBufferKeepOverwriteSettings
    {
    public:
        explicit CNUVLexoraBufferKeepOverwriteSettings(CNUVLexoraBufferManager* pBuffer);
        virtual ~CNUVLexoraBufferKeepOverwriteSettings();
        CNUVLexoraBufferKeepOverwriteSettings(const CNUVLexoraBufferKeepOverwriteSettings&) = delete;
        CNUVLexoraBufferKeepOverwriteSettings& operator=(const CNUVLexoraBufferKeepOverwriteSettings&) = delete;

    protected:
        CNUVLexoraBufferManager* m_pBuffer;
        BOOL m_bOldOverwrite;
    };

    CNUVLexoraBufferCommand(CNUVLexoraBufferManager* pBufferMgr, const CString& strText,
                            const NUV_EDIT_POSITION& lcFrom, const NUV_EDIT_POSITION& lcTo);

    int64_t GetByteSize() const override { return m_strText.GetLength(); }
    const CString& GetText() const { return m_strText; }
    const NUV_EDIT_POSITION& GetFrom() const { return m_lcFrom; }
    const NUV_EDIT_POSITION& GetTo() const { return m_lcTo; }

protected:
    CString GetDefaultTextSuffix() const override { return m_strText; }
    // The two halves of every buffer command. Each reports the range between m_lcFrom and m_lcTo,
    // moves the caret of pCtrl (if any) to m_lcFrom and returns nBase plus the row bits.
    int DoInsert(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl);
    int DoDelete(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl);
    int Report(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl, int nBase, int nAcrossRows) const;

    CNUVLexoraBufferManager* m_pBufferMgr;
    CString m_strText;
    NUV_EDIT_POSITION m_lcFrom;
    NUV_EDIT_POSITION m_lcTo;
};

// Text that was inserted: Execute inserts it again, Revert deletes it.
class CNUVLexoraInsertStringCommand : public CNUVLexoraBufferCommand
{
    DECLARE_DYNAMIC(CNUVLexoraInsertStringCommand)
public:
    using CNUVLexoraBufferCommand::CNUVLexoraBufferCommand;
    int Execute(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl) override;
    int Revert(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl) override;

protected:
    UINT GetDefaultTextID() const override { return NUV_IDS_UNDO_INSERT; }
};

// Text that was deleted: Execute deletes it again, Revert inserts it.
class CNUVLexoraDeleteStringCommand : public CNUVLexoraBufferCommand
{
    DECLARE_DYNAMIC(CNUVLexoraDeleteStringCommand)
public:
    using CNUVLexoraBufferCommand::CNUVLexoraBufferCommand;
    int Execute(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl) override;
    int Revert(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl) override;

protected:
    UINT GetDefaultTextID() const override { return NUV_IDS_UNDO_DELETE; }
};

// Text that replaced other text in place (overwrite typing, case changes). Execute writes the new
// text over the old again; Revert deletes the new text and inserts the old, so that the rows read
// exactly as before.
class CNUVLexoraReplaceStringCommand : public CNUVLexoraBufferCommand
{
    DECLARE_DYNAMIC(CNUVLexoraReplaceStringCommand)
public:
    CNUVLexoraReplaceStringCommand(CNUVLexoraBufferManager* pBufferMgr, const CString& strText, const CString& strReplacedText,
                                   const NUV_EDIT_POSITION& lcFrom, const NUV_EDIT_POSITION& lcTo);
    int Execute(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl) override;
    int Revert(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl) override;
    int64_t GetByteSize() const override { return static_cast<int64_t>(m_strText.GetLength()) + m_strReplacedText.GetLength(); }
    const CString& GetReplacedText() const { return m_strReplacedText; }

protected:
    UINT GetDefaultTextID() const override { return NUV_IDS_UNDO_MULTIPLE; }

private:
    // Where the replaced text ends while it stands in the buffer.
    NUV_EDIT_POSITION GetReplacedEnd() const;

    CString m_strReplacedText;
};
