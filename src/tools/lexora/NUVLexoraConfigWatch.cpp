/*
 * Prints one counted line for each scheme, theme or configuration reload that the manager reports.
 * The constructor registers OnEvent for the three reload codes, and the destructor removes them.
 * Run pumps the current thread's notifications, and OnEvent writes and counts lines during that
 * pumping.
 */
#include "tools/lexora/NUVLexoraConfigWatch.h"

#include <algorithm>
#include <chrono>

#include "common/NUVNotifyThreadDispatcher.h"

using namespace NUVLexoraLexAnalyser;

CNUVLexoraConfigWatch::CNUVLexoraConfigWatch(CNUVLexoraConfigurationManager* pManager, std::ostream& out)
    : m_pManager(pManager), m_out(out)
{
    for (DWORD dwEvent : {CNUVLexoraConfigurationManager::c_nEventSchemeReloaded, CNUVLexoraConfigurationManager::c_nEventThemeReloaded,
                          CNUVLexoraConfigurationManager::c_nEventConfigReloaded})
        m_sink.AdviseHandler(pManager->GetConnection(), dwEvent, &CNUVLexoraConfigWatch::OnEvent);
}

CNUVLexoraConfigWatch::~CNUVLexoraConfigWatch()
{
    m_sink.UnadviseAll();
}

int CNUVLexoraConfigWatch::Run(int nExitAfter, DWORD dwMaxMs)
{
    const auto tStart = std::chrono::steady_clock::now();
    // A negative nExitAfter counts as no limit, like 0, both here and in the loop test.
    m_nMaxLines = std::max(nExitAfter, 0);
    while (nExitAfter <= 0 || m_nLines < nExitAfter)
    {
        DWORD dwWait = 100;
        if (dwMaxMs != INFINITE)
        {
            const auto nPassed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tStart).count();
            if (nPassed >= static_cast<long long>(dwMaxMs))
                break;
            // The wait is cut so the deadline is not overshot: with dwMaxMs 250 and 180 ms passed,
            // the wait is 70 ms.
            dwWait = static_cast<DWORD>(std::min<long long>(dwWait, static_cast<long long>(dwMaxMs) - nPassed));
        }
        CNUVNotifyThreadDispatcher::WaitAndPumpCurrentThread(dwWait);
    }
    return m_nLines;
}

void CNUVLexoraConfigWatch::OnEvent(const CNUVNotifyEvent& event)
{
    // Events delivered in one batch may pass the limit: those are not written.
    if (m_nMaxLines > 0 && m_nLines >= m_nMaxLines)
        return;
    switch (event.GetCode())
    {
    case CNUVLexoraConfigurationManager::c_nEventSchemeReloaded:
        m_out << "scheme reloaded: " << reinterpret_cast<LPCTSTR>(event.GetWParam()) << std::endl;
        break;
    case CNUVLexoraConfigurationManager::c_nEventThemeReloaded:
        m_out << "theme reloaded: " << reinterpret_cast<LPCTSTR>(event.GetWParam()) << std::endl;
        break;
    // Reached only for the configuration-reload code, the third code registered in the
    // constructor.
    default:
        m_out << "configuration reloaded: " << m_pManager->GetSchemeNames().GetSize() << " schemes, "
              << m_pManager->GetThemeNames().GetSize() << " themes" << std::endl;
        break;
    }
    m_nLines++;
}
