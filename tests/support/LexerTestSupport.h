// Helpers of the lexer tests: readable dumps of class descriptions and class trees, golden files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// The inputs of the golden lexer files: every file of tests/data/lexer/golden whose name has one dot
// ("strings.cpp"; its expected results are "strings.cpp.blocks" and the like), as paths relative to
// tests/data, sorted. A new input file is a new case.
inline std::vector<std::string> NUVLexTestGoldenInputs()
{
    std::vector<std::string> arInputs;
    const std::filesystem::path folder = std::filesystem::path(NUV_TEST_DATA_DIR) / "lexer" / "golden";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    {
        const std::string strName = entry.path().filename().string();
        if (entry.is_regular_file() && std::count(strName.begin(), strName.end(), '.') == 1)
            arInputs.push_back("lexer/golden/" + strName);
    }
    std::sort(arInputs.begin(), arInputs.end());
    return arInputs;
}

// A test name made of the letters and digits of a path's file name ("strings.cpp" -> "strings_cpp").
inline std::string NUVLexTestCaseName(const std::string& strPath)
{
    std::string strName = strPath.substr(strPath.find_last_of('/') + 1);
    for (char& ch : strName)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return strName;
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
