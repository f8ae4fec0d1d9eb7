// A folder of its own for one test, removed afterwards. Its name holds the test's name and a random
// part, since several test programs may run at once.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class CTempFolder
{
public:
    explicit CTempFolder(const char* pszPrefix = "nuv-test")
    {
        const auto* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string strName = std::string(pszPrefix) + "-";
        if (pInfo)
            strName += std::string(pInfo->test_suite_name()) + "-" + pInfo->name() + "-";
        for (char& ch : strName)
            if (ch == '/')
                ch = '_';
        m_path = std::filesystem::temp_directory_path() / (strName + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~CTempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& GetPath() const { return m_path; }
    std::string Path(const std::string& strName) const { return (m_path / strName).string(); }
    // Makes a folder inside (and those above it); returns its path.
    std::string MakeFolder(const std::string& strName) const
    {
        std::filesystem::create_directories(m_path / strName);
        return Path(strName);
    }
    // Writes the file whole; a differing size makes a polling watcher see a change at once.
    std::string Write(const std::string& strName, const std::string& strText) const
    {
        const std::string strPath = Path(strName);
        std::ofstream(strPath, std::ios::binary | std::ios::trunc) << strText;
        return strPath;
    }
    void Remove(const std::string& strName) const
    {
        std::error_code ec;
        std::filesystem::remove(m_path / strName, ec);
    }

private:
    std::filesystem::path m_path;
};
