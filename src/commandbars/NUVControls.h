// CNUVControls: the controls of one bar in display order, with creation by type, menu loading, type
// changes, the original-controls snapshot and the command-state update walk.
#pragma once

#include <vector>

#include "commandbars/NUVControl.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/CmdUI.h"

class CNUVOriginalControls;
class INUVCommandBarsHost;
class INUVMenuSource;
struct NUV_MENUITEM;

// The command-state element of one control in the update walk: Enable goes to the control (or its
// action), SetCheck to its checked state, SetText to its caption.
class CNUVCommandBarCmdUI : public CCmdUI
{
public:
    explicit CNUVCommandBarCmdUI(CNUVControl* pControl);
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override;
    void SetText(LPCTSTR pszText) override;

    CNUVControl* m_pControl;
    BOOL m_bCheckChanged = FALSE;
};

// Holds one reference to each control. Owned by its bar (or by a popup control's child bar); knows
// the bar as an opaque pointer and reaches the manager through its host.
class CNUVControls : public CCmdTarget
{
    DECLARE_DYNCREATE(CNUVControls)
public:
    CNUVControls();

    // The manager's side; set by the bar, passed on to the child bars of popups.
    INUVCommandBarsHost* GetHost() const { return m_pHost; }
    void SetHost(INUVCommandBarsHost* pHost);
    CNUVCommandBar* GetParent() const { return m_pParent; }
    void SetParent(CNUVCommandBar* pBar);
    // The popup control whose child bar holds these controls, if any.
    CNUVControl* GetOwnerPopup() const { return m_pOwnerPopup; }
    void SetOwnerPopup(CNUVControl* pPopup) { m_pOwnerPopup = pPopup; }

    // Creates a control of the type (1-11; otherwise null) and inserts it before nBefore (-1: at
    // the end). Type 1 makes the list controls for ids 35000, 35002, 0xE800 and, unless temporary,
    // 35003; types 2-4 a popup, filled from the menu resource of its id when it has one. The
    // control is bound to the action of its id when there is one.
    CNUVControl* Add(int nType, int nID, LPCTSTR pszParameter = "", int nBefore = -1, BOOL bTemporary = FALSE);
    // Takes over the caller's reference to pControl and inserts it; returns it.
    CNUVControl* InsertAt(CNUVControl* pControl, int nBefore = -1);
    // Unbinds the control's action and drops the reference.
    void Remove(CNUVControl* pControl);
    void RemoveAt(int nIndex);
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_arControls.size()); }
    // Null out of range.
    CNUVControl* GetAt(int nIndex) const;
    int IndexOf(const CNUVControl* pControl) const;
    // The first control of the type (nuvControlError: any) and id; with bVisible only visible ones;
    // with bRecursive the child bars of popups too.
    CNUVControl* FindControl(int nType, int nID, BOOL bVisible, BOOL bRecursive) const;
    // The visible control under a point (bar coordinates), or null.
    CNUVControl* HitTest(CPoint pt) const;
    // Keyboard navigation: the next (nDirection > 0) or previous visible, enabled control after
    // nIndex, wrapping around; -1 when there is none.
    int GetNext(int nIndex, int nDirection) const;

    // Among the popup types the type simply changes; otherwise a control of the new type is made
    // in the same place with every property copied and the old one removed. Returns the control
    // now in that place (null for an invalid type or a control not in this collection).
    CNUVControl* ChangeControlType(CNUVControl* pControl, int nType);

    // Converts a menu: each item becomes a control (separators mark groups, column breaks set
    // NUV_CONTROLFLAG_WRAPROW, submenus become popups filled recursively). A menu resource that is
    // already being converted further up is not entered again. FALSE for a null menu.
    BOOL LoadMenu(INUVMenuSource* pMenu, BOOL bRemoveAll = TRUE);

    // Replaces the snapshot with copies of every control that is not temporary.
    void SnapshotOriginalControls();
    CNUVOriginalControls* GetOriginalControls() const { return m_pOriginalControls; }
    // TRUE when both hold the same non-temporary controls (type, id, caption, group, user-hidden).
    BOOL IsEqual(const CNUVControls* pOther) const;
    // Copies of pSource's controls (children of popups too with bRecursive) replace these.
    void Copy(const CNUVControls* pSource, BOOL bRecursive);

    // The command-state update walk: every visible control without manual update (hide reasons
    // 0x29 ignored) asks pBar (reflected, then its own route) and then pTarget for its state;
    // pTarget decides with bDisableIfNoHandler. While customizing, every control with a command is
    // simply enabled. Returns TRUE when any control's look changed.
    BOOL UpdateCommandUI(CCmdTarget* pBar, CCmdTarget* pTarget, BOOL bDisableIfNoHandler);

    // The saved form: an enumerator "Control" over the controls that are not temporary, each with
    // its class and properties. Loading replaces the controls; a bad class or value throws
    // CArchiveException and leaves the collection empty.
    void DoPropExchange(CNUVPropExchange* pPX);

protected:
    ~CNUVControls() override;
    // Creates the class for a type and id (list controls included); null for an invalid type.
    CNUVControl* CreateControl(int nType, int nID, BOOL bTemporary) const;
    // Converts one menu item; null when it is skipped.
    CNUVControl* ConvertMenuItem(INUVMenuSource* pMenu, int nIndex, const NUV_MENUITEM& item);
    // Fills a new popup's child bar from a submenu or the first submenu of a menu resource.
    void FillPopup(CNUVControl* pPopup, INUVMenuSource* pSubMenu, UINT nResourceID);
    void Renumber();
    void Attach(CNUVControl* pControl);

    std::vector<CNUVControl*> m_arControls;   // one reference each
    INUVCommandBarsHost* m_pHost = nullptr;
    CNUVCommandBar* m_pParent = nullptr;
    CNUVControl* m_pOwnerPopup = nullptr;
    CNUVOriginalControls* m_pOriginalControls = nullptr;   // owned
};

// The controls a bar had when it was loaded from its resource.
class CNUVOriginalControls : public CNUVControls
{
    DECLARE_DYNCREATE(CNUVOriginalControls)
protected:
    ~CNUVOriginalControls() override = default;
};
