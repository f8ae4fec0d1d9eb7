// Feeds arbitrary bytes to the colour-theme reader as several themes that may name each other (or
// themselves) as parents, and applies them to a small built scheme.
#include <cstdint>
#include <string_view>

#include "editor/lexer/schema/NUVLexoraColorThemesManager.h"
#include "editor/lexer/schema/NUVLexoraLexCfgFileReader.h"
#include "editor/lexer/schema/NUVLexoraLexClassSchema.h"

using namespace NUVLexoraLexAnalyser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
    // The input is split at its first NUL: the first part is theme A, the rest theme B.
    const size_t nSplit = text.find('\0');
    CNUVLexoraColorThemesManager themes;
    themes.AddThemeFromText("A", text.substr(0, nSplit));
    themes.AddThemeFromText("B", nSplit == std::string_view::npos ? text : text.substr(nSplit + 1));
    themes.AddThemeFromText("Default", text);

    static const char* const c_pszScheme =
        "lexClass: name = c_CPP\r\nparent:file = <*.cpp>\r\ntxt:colorFG = 0x000000\r\n"
        "lexClass: name = c_URL\r\nparent:dyn = c_CPP\r\nstart:tag = 'http:'\r\ntxt:Bold = 1\r\n";
    CNUVLexoraLexClassSchema schema;
    schema.LoadClasses(CNUVLexoraLexCfgFileReader::Parse(c_pszScheme));
    schema.Build();
    for (const char* pszTheme : {"A", "B", "Default"})
    {
        const CNUVLexoraColorThemePtr ptrTheme = themes.GetTheme(pszTheme);
        schema.ApplyTheme(ptrTheme.Get());
        ptrTheme->GetParentTheme();
        for (const char* pszSection : {"c_CPP", "c_URL", "main"})
        {
            const CNUVLexoraColorInfo* pInfo = ptrTheme->GetColorInfo(pszSection, TRUE);
            if (pInfo)
            {
                pInfo->GetEntries(TRUE);
                pInfo->GetHexValue("colorFG", TRUE);
            }
        }
        NUV_EDIT_TEXTATTRIBUTES attr;
        schema.GetRoots(FALSE)[0]->GetTextAttributes(attr);
    }
    return 0;
}
