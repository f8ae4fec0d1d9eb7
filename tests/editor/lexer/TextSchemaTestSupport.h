// Helpers of the text-schema tests: schemes built from text, a parse that cannot hang the test,
// block dumps (buffers, parses and the laws of blocks: LexParseSupport.h).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>

#include "app/config/ScrivoraBuiltInConfig.h"
#include "editor/lexer/LexParseSupport.h"
#include "editor/lexer/schema/NUVLexoraLexCfgFileReader.h"
#include "editor/lexer/parse/NUVLexoraLexTextSchema.h"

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

// A full parse that is broken off (nuvParseBreak) when it has not finished within dwMs: a parse
// that would never end fails the test instead of hanging it.
inline int NUVLexTestParseWithin(CNUVLexoraLexTextSchema& schema, CNUVLexoraBufferManager& buffer, DWORD dwMs = 5000)
{
    CEvent evDone(FALSE, TRUE);
    std::thread watchdog([&] {
        if (!evDone.Lock(dwMs))
            schema.GetBreakEvent().SetEvent();
    });
    const int nResult = NUVLexTestParse(schema, buffer);
    evDone.SetEvent();
    watchdog.join();
    schema.GetBreakEvent().ResetEvent();
    return nResult;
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
