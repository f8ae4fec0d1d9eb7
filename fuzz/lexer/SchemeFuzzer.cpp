// Feeds arbitrary bytes to the scheme reader and everything built from its result: loading,
// building and cloning the class trees, theming, checking, rewriting and matching, and parsing
// texts with the scheme (the input itself among them), whose blocks must keep the laws of every
// parse: the parse finishes, with a bounded number of well-formed blocks inside the text.
#include <cstdint>
#include <string_view>

#include "editor/lexer/LexParseSupport.h"
#include "editor/lexer/schema/NUVLexoraColorThemesManager.h"
#include "editor/lexer/schema/NUVLexoraLexCfgFileReader.h"
#include "editor/lexer/schema/NUVLexoraLexClassSchema.h"
#include "editor/lexer/schema/NUVLexoraLexClass_file.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// Matches every tag attribute of the instance at a few places of the text, then its children's.
void MatchAll(CNUVLexoraLexClass& instance, std::string_view text, int nDepth)
{
    for (int i = 0; i < CNUVLexoraLexClass::c_nAttrCount; i++)
    {
        const CNUVLexoraLexVariantPtrArrayExAutomat& attr = *instance.GetTagAttr(i);
        for (size_t nPos = 0; nPos < text.size(); nPos += 1 + text.size() / 16)
        {
            const int nMax = static_cast<int>(text.size() - nPos);
            const int nLong = attr.FindMatch(text.data() + nPos, nMax, FALSE);
            const int nShort = attr.FindMatch(text.data() + nPos, nMax, TRUE);
            if (nLong < 0 || nLong > nMax || nShort < 0 || nShort > nMax || (nLong == 0) != (nShort == 0))
                __builtin_trap();
        }
    }
    NUV_EDIT_TEXTATTRIBUTES attr;
    instance.GetTextAttributes(attr);
    instance.IsCollapsable();
    instance.IsEndClassParentThis();
    if (nDepth > 2)
        return;
    for (const CNUVLexoraLexClassPtr& ptr : instance.GetChildren())
        MatchAll(*ptr, text, nDepth + 1);
    for (const CNUVLexoraLexClassPtr& ptr : instance.GetDynamicChildren())
        MatchAll(*ptr, text, nDepth + 1);
}

// Parses a few texts with each of the first file classes of the scheme (a text is given the
// extension of the class's first mask), in the background and on screen; traps when a parse does
// not finish or its blocks break a law.
void ParseTexts(const CNUVLexoraLexClassInfoArray& infos, std::string_view input)
{
    auto ptrSchema = NUVMakeShared<CNUVLexoraLexTextSchema>(CString("F"));
    ptrSchema->GetClassSet()->SetBuildLimits(256, 24);
    ptrSchema->LoadClasses(infos);
    ptrSchema->Build();
    const std::string_view arTexts[] = {input.substr(0, 4096), "ab;cd\n", "\n", "a\r\n\r\n b\t;\r\n", ""};
    int nRoots = 0;
    for (const CNUVLexoraLexClassPtr& ptrRoot : ptrSchema->GetClassSet()->GetRoots(TRUE))
    {
        const auto* pFile = dynamic_cast<const CNUVLexoraLexClass_file*>(ptrRoot.Get());
        if (!pFile || ++nRoots > 3)
            break;
        const CStringArray arMasks = pFile->GetFileMasks();
        const CString strExt = arMasks.IsEmpty() ? CString() : arMasks[0];
        for (std::string_view text : arTexts)
        {
            CBufferPtr ptrBuffer = NUVLexTestBuffer(text, strExt.GetString());
            const int nResult = NUVLexTestParse(*ptrSchema, *ptrBuffer);
            if (!(nResult & nuvParseFinished) || !NUVLexCheckBlockLaws(*ptrSchema, *ptrBuffer).empty())
                __builtin_trap();
            CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
            CNUVLexoraLexOnScreenParseCntPtr ptrScreen;
            ptrSchema->ParseVisibleRows(&iter, 1, ptrBuffer->GetRowCount(), ptrScreen);
        }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
    CNUVLexoraLexClassInfoArray infos = CNUVLexoraLexCfgFileReader::Parse(text);

    CStringArray arMessages;
    CNUVLexoraLexClassSchema::CheckClasses(infos, arMessages);

    // Low bounds keep each input fast; the bounds themselves are exercised all the same.
    CNUVLexoraLexClassSchema schema;
    schema.SetBuildLimits(256, 24);
    schema.LoadClasses(infos);
    schema.Build();
    CNUVLexoraColorThemesManager themes;
    themes.AddThemeFromText("T", "[Main]\nParentSchema=T\n[c_A]\ncolorFG=0x102030\nBold=1\n");
    schema.ApplyTheme(themes.GetTheme("T").Get());
    CNUVLexoraLexClassSchema copy;
    schema.Clone(copy);
    for (const CNUVLexoraLexClassPtr& ptr : copy.GetRoots(FALSE))
    {
        MatchAll(*ptr, text, 0);
        ptr->QueryAttribute("IsExt=.cpp");
    }

    ParseTexts(infos, text);

    // Rewriting with every value passed through encoding and decoding.
    for (NUV_EDIT_LEXCLASSINFO& info : infos)
        for (NUV_EDIT_LEXPROPINFO& prop : info.arPropertyDesc)
            for (CString& strValue : prop.arPropValue)
                strValue = CNUVLexoraLexCfgFileReader::DecodeValue(
                    CNUVLexoraLexCfgFileReader::EncodeValue(strValue, TRUE), TRUE);
    const CString strRewritten = CNUVLexoraLexCfgFileReader::RewriteSchemeText(text, infos);
    const CNUVLexoraLexClassInfoArray reread = CNUVLexoraLexCfgFileReader::Parse(strRewritten.View());
    if (!infos.IsEmpty() && reread.IsEmpty())
        __builtin_trap();  // the blocks of the file are kept or appended again
    return 0;
}
