// A file class: the root of a class tree, chosen for a text by its file extension.
#pragma once

#include "editor/lexer/schema/NUVLexoraLexClass.h"

namespace NUVLexoraLexAnalyser
{
// A class with parent:file. Its masks come from the parent:file values, each a list such as
// <*.c|*.cpp|*.h>: brackets removed, split at '|', a leading '*' dropped.
class CNUVLexoraLexClass_file : public CNUVLexoraLexClass
{
public:
    CNUVLexoraLexClass_file() = default;

    // Adds "IsExt=<extension>": an integer variant, 1 when the extension (".cpp") equals one of the
    // masks without regard to case, else 0.
    CNUVLexoraLexVariantPtr QueryAttribute(const CString& strName) override;
    [[nodiscard]] CNUVLexoraLexClassPtr Clone() const override;

    // The masks (".c", ".cpp" ...) in the order written.
    CStringArray GetFileMasks() const;
    // TRUE when the extension with its dot equals one of the masks, without regard to case.
    BOOL IsExtMatch(const CString& strExt) const;

protected:
    ~CNUVLexoraLexClass_file() override = default;
};
}
