// The benchmarks' real input: the headers of the newest C++ standard library on this machine.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

// The headers under the newest version folder of /usr/include/c++, in path order, read once
// (empty when there are none).
inline const std::string& NUVBenchHeaderCorpus()
{
    static const std::string s_strText = [] {
        std::string strText;
        std::vector<std::filesystem::path> arVersions;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/include/c++", ec))
            arVersions.push_back(entry.path());
        if (arVersions.empty())
            return strText;
        std::vector<std::filesystem::path> arFiles;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(*std::max_element(arVersions.begin(), arVersions.end()), ec))
            if (entry.is_regular_file())
                arFiles.push_back(entry.path());
        std::sort(arFiles.begin(), arFiles.end());
        for (const auto& path : arFiles)
        {
            std::ifstream in(path, std::ios::binary);
            strText.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return strText;
    }();
    return s_strText;
}
