// NUV_EDIT_ROWSBLOCK and NUV_EDIT_COLLAPSEDBLOCK: a collapsible block of rows, and what a collapsed one keeps.
#pragma once

#include "editor/text/NUVEditPosition.h"
#include "framework/base/Geometry.h"
#include "framework/base/String.h"

// One collapsible block as the text schema reports it.
struct NUV_EDIT_ROWSBLOCK
{
    NUV_EDIT_POSITION lcStart;    // the block's first character: row (1-based), 0-based character column
    NUV_EDIT_POSITION lcEnd;      // its last character; the row is always after the start row
    CString strCollapsedText;     // shown in the box while the block is collapsed

    NUV_EDIT_ROWSBLOCK() = default;
    NUV_EDIT_ROWSBLOCK(const NUV_EDIT_ROWSBLOCK&) = default;
    NUV_EDIT_ROWSBLOCK& operator=(const NUV_EDIT_ROWSBLOCK&) = default;
    virtual ~NUV_EDIT_ROWSBLOCK() = default;
};

// The object of a "Collapsed" line mark's parameter: the block the mark stands for and where the
// last paint put its box. Copies of the parameter share one record.
struct NUV_EDIT_COLLAPSEDBLOCK
{
    NUV_EDIT_ROWSBLOCK collBlock;
    CRect rcCollapsedText;        // client pixels; meaningful once the row was painted collapsed

    NUV_EDIT_COLLAPSEDBLOCK() = default;
    NUV_EDIT_COLLAPSEDBLOCK(const NUV_EDIT_COLLAPSEDBLOCK&) = default;
    NUV_EDIT_COLLAPSEDBLOCK& operator=(const NUV_EDIT_COLLAPSEDBLOCK&) = default;
    virtual ~NUV_EDIT_COLLAPSEDBLOCK() = default;

    // The deleter to hand to NUV_EDIT_LMPARAM::SetPtr with a record made by new.
    static void Delete(void* pRecord) { delete static_cast<NUV_EDIT_COLLAPSEDBLOCK*>(pRecord); }
};
