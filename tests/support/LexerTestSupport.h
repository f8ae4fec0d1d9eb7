// Helpers of the lexer tests: readable dumps of class descriptions and class trees, golden files.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "editor/lexer/schema/NUVLexoraLexClassInfo.h"
#include "editor/lexer/schema/NUVLexoraLexClassSchema.h"

#ifndef NUV_TEST_DATA_DIR
#error "NUV_TEST_DATA_DIR names tests/data"
#endif

// A value with its control characters and backslashes written as escapes.
inline std::string NUVLexTestEscape(const CString& str)
{
    std::string strOut;
    for (char ch : str.Str())
    {
        switch (ch)
        {
        case '\\': strOut += "\\\\"; break;
        case '\r': strOut += "\\r"; break;
        case '\n': strOut += "\\n"; break;
        case '\t': strOut += "\\t"; break;
        default: strOut += ch; break;
        }
    }
    return strOut;
}

// "name[start-end]{Lline key=value|value}..." for every block.
inline std::string NUVLexTestDumpInfos(const NUVLexoraLexAnalyser::CNUVLexoraLexClassInfoArray& ar)
{
    std::string strOut;
    for (const auto& info : ar)
    {
        strOut += info.csClassName.Str() + "[" + std::to_string(info.arPropertyDesc.nStartLine) + "-" +
                  std::to_string(info.arPropertyDesc.nEndLine) + "]";
        for (const auto& prop : info.arPropertyDesc)
        {
            strOut += "{L" + std::to_string(prop.nLine) + " " + prop.GetKey().Str() + "=";
            for (int i = 0; i < prop.arPropValue.GetSize(); i++)
                strOut += (i ? "|" : "") + NUVLexTestEscape(prop.arPropValue[i]);
            strOut += "}";
        }
    }
    return strOut;
}

// One line per instance, indented by depth: name, ClassID, "dyn" for a dynamic child, "self" when
// it may nest in itself.
inline void NUVLexTestDumpInstance(const NUVLexoraLexAnalyser::CNUVLexoraLexClass& instance, int nDepth, BOOL bDyn,
                                   std::string& strOut)
{
    strOut += std::string(static_cast<size_t>(nDepth) * 2, ' ') + instance.GetName().Str() + " #" +
              std::to_string(instance.GetAttributeInt("ClassID", FALSE, 0)) + (bDyn ? " dyn" : "") +
              (instance.GetSelfChildren().IsEmpty() ? "" : " self") + "\n";
    for (const auto& ptr : instance.GetChildren())
        NUVLexTestDumpInstance(*ptr, nDepth + 1, FALSE, strOut);
    for (const auto& ptr : instance.GetDynamicChildren())
        NUVLexTestDumpInstance(*ptr, nDepth + 1, TRUE, strOut);
}

inline std::string NUVLexTestDumpTrees(const NUVLexoraLexAnalyser::CNUVLexoraLexClassPtrArray& arRoots)
{
    std::string strOut;
    for (const auto& ptr : arRoots)
        NUVLexTestDumpInstance(*ptr, 0, FALSE, strOut);
    return strOut;
}

// The bytes of a file under tests/data ("" when it cannot be read).
inline std::string NUVLexTestReadData(const std::string& strRelative)
{
    std::ifstream in(std::string(NUV_TEST_DATA_DIR) + "/" + strRelative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Compares with a golden file under tests/data; on a mismatch writes the actual text beside it
// with ".new" appended, for a person to review, and fails.
inline void NUVLexTestExpectGolden(const std::string& strActual, const std::string& strRelative)
{
    const std::string strExpected = NUVLexTestReadData(strRelative);
    if (strActual == strExpected)
        return;
    std::ofstream(std::string(NUV_TEST_DATA_DIR) + "/" + strRelative + ".new", std::ios::binary) << strActual;
    ADD_FAILURE() << "differs from tests/data/" << strRelative << "; the actual text is in " << strRelative << ".new";
}
