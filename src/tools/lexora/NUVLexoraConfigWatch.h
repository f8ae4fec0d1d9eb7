// CNUVLexoraConfigWatch: prints the reloads of a configuration's watched files as they happen.
#pragma once

#include <ostream>

#include "common/NUVNotifySinkImplMT.h"
#include "editor/lexer/config/NUVLexoraConfigurationManager.h"

// Listens to a configuration manager's events 10, 11 and 12 on the constructing thread and writes
// one line for each: "scheme reloaded: NAME", "theme reloaded: NAME", "configuration reloaded: N
// schemes, M themes".
class CNUVLexoraConfigWatch
{
public:
    CNUVLexoraConfigWatch(NUVLexoraLexAnalyser::CNUVLexoraConfigurationManager* pManager, std::ostream& out);
    ~CNUVLexoraConfigWatch();

    // Delivers events and writes their lines until nExitAfter lines were written (0: no limit) or
    // dwMaxMs passed (INFINITE: no limit). Returns the number of lines written.
    int Run(int nExitAfter, DWORD dwMaxMs);

private:
    void OnEvent(const CNUVNotifyEvent& event);

    NUVLexoraLexAnalyser::CNUVLexoraConfigurationManager* m_pManager;
    std::ostream& m_out;
    int m_nLines = 0;
    int m_nMaxLines = 0;   // 0: no limit; events past it are not written
    CNUVNotifySinkImplMT<CNUVLexoraConfigWatch> m_sink{this};
};
