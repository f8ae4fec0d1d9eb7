// Helpers of the text-schema tests: schemes built from text, buffers from bytes, block dumps.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/config/ScrivoraBuiltInConfig.h"
#include "editor/lexer/schema/NUVLexoraLexCfgFileReader.h"
#include "editor/lexer/parse/NUVLexoraLexTextSchema.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "editor/text/NUVLexoraTextIterator.h"
#include "framework/base/Archive.h"
#include "framework/base/MemFile.h"

using CNUVBufferPtr = CNUVSmartPtrInternalT<CNUVLexoraBufferManager>;
using NUVLexoraLexAnalyser::CNUVLexoraLexTextSchema;
using NUVLexoraLexAnalyser::CNUVLexoraLexTextSchemaPtr;

// A built text schema of a scheme text.
inline CNUVLexoraLexTextSchemaPtr NUVLexTestSchema(std::string_view schemeText, const char* pszName = "Test")
{
    auto ptr = NUVMakeShared<CNUVLexoraLexTextSchema>(CString(pszName));
    ptr->LoadClasses(NUVLexoraLexAnalyser::CNUVLexoraLexCfgFileReader::Parse(schemeText));
    ptr->Build();
    return ptr;
}

// The built-in C/C++ scheme, cloned as a document's copy.
inline CNUVLexoraLexTextSchemaPtr NUVLexTestBuiltInSchema()
{
    static CNUVLexoraLexTextSchemaPtr s_ptrTemplate = NUVLexTestSchema(CScrivoraBuiltInConfig::GetSchemeText().View(), "CPP");
    return s_ptrTemplate->Clone();
}

// A buffer holding the bytes (line ends of any style), with a file extension.
inline CNUVBufferPtr NUVLexTestBuffer(std::string_view bytes, const char* pszExt = ".cpp")
{
    CNUVBufferPtr ptr = NUVMakeShared<CNUVLexoraBufferManager>();
    std::string strCopy(bytes);
    CMemFile file(reinterpret_cast<BYTE*>(strCopy.data()), static_cast<UINT>(strCopy.size()));
    CArchive ar(&file, CArchive::load);
    ptr->TransferText(ar, 0, TRUE, 0xFFFFFFFF, pszExt);
    return ptr;
}

// A full parse with the background trees, without events.
inline int NUVLexTestParse(CNUVLexoraLexTextSchema& schema, CNUVLexoraBufferManager& buffer)
{
    CNUVLexoraTextIterator iter(&buffer, 256);
    schema.Close();
    return schema.ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), FALSE);
}

inline std::string NUVLexTestPos(const NUV_EDIT_POSITION& pos)
{
    return std::to_string(pos.nLine) + ":" + std::to_string(pos.nCol);
}

// One line per block, indented by depth: class, start, end ("open" while open), the tag lengths,
// and "/p" for a block closed by its parent.
inline std::string NUVLexTestDumpBlocks(CNUVLexoraLexTextSchema& schema)
{
    std::string strOut;
    const int nCount = schema.GetBlockCount();
    for (int i = 0; i < nCount; i++)
    {
        const auto ptr = schema.GetBlock(i);
        strOut += std::string(static_cast<size_t>(ptr->m_nDepth) * 2, ' ') + ptr->GetClassName().Str() + " " +
                  NUVLexTestPos(ptr->m_posStart) + "-" +
                  (ptr->m_posEnd.IsValidData() ? NUVLexTestPos(ptr->m_posEnd) : std::string("open")) + " " +
                  std::to_string(ptr->m_nStartTagLen) + "/" + std::to_string(ptr->m_nEndTagLen) +
                  (ptr->m_bEndByParent ? " /p" : "") + "\n";
    }
    return strOut;
}
