// Runs a fuzz target without libFuzzer: every corpus file given (files or folders), then a bounded
// number of deterministic mutations of each (byte flips, insertions, deletions, truncations,
// splices), so that the corpus keeps being checked under the sanitizers of the native build.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Supplied by the fuzz target linked with this file; called once per input, and its return value
// is ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize);

namespace
{
constexpr int c_nMutationsPerInput = 100;

// Xorshift generator; a zero state would stay zero, since each step only xors in shifted copies of
// itself.
struct CRandom
{
    // Fixed seed, so the same corpus in the same order gives the same mutations on every run.
    uint64_t nState = 0x9E3779B97F4A7C15ull;
    uint64_t Next()
    {
        nState ^= nState << 13;
        nState ^= nState >> 7;
        nState ^= nState << 17;
        return nState;
    }
    // Gives a value in [0, n) and 0 for n == 0, so an empty string's size needs no guard; Below(4)
    // + 1 makes 1 to 4 steps.
    size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
};

std::string Mutate(const std::string& strInput, const std::vector<std::string>& arCorpus, CRandom& random)
{
    std::string str = strInput;
    const int nSteps = 1 + static_cast<int>(random.Below(4));
    static const char* const c_arTokens[] = {"lexClass:", "name", "=", "'", "\\", "\r\n", "\n", ":", "@eol", "@alpha:not",
                                             "parent:dyn", "parent", "children", "[", "]", "0x", "//", ",", "RecurrenceDepth = 99"};
    for (int i = 0; i < nSteps; i++)
    {
        switch (random.Below(6))
        {
        case 0:
            if (!str.empty())
                str[random.Below(str.size())] = static_cast<char>(random.Next());
            break;
        case 1:
            // The position may equal the size, which appends the token.
            str.insert(random.Below(str.size() + 1), c_arTokens[random.Below(std::size(c_arTokens))]);
            break;
        case 2:
            if (!str.empty())
            {
                const size_t nAt = random.Below(str.size());
                // erase clamps the count to what is left, so near the end this cuts the tail.
                str.erase(nAt, random.Below(64) + 1);
            }
            break;
        case 3:
            // Truncates to a length in [0, size]; 0 empties the string and size leaves it
            // unchanged.
            str.resize(random.Below(str.size() + 1));
            break;
        case 4:
        {
            // arCorpus is not empty here, since main returns first otherwise, and the pick may be
            // the input itself; nFrom == size gives an empty splice, and substr clamps up to 255
            // bytes.
            const std::string& strOther = arCorpus[random.Below(arCorpus.size())];
            const size_t nFrom = random.Below(strOther.size() + 1);
            str.insert(random.Below(str.size() + 1), strOther.substr(nFrom, random.Below(256)));
            break;
        }
        default:
            if (!str.empty())
            {
                const size_t nAt = random.Below(str.size());
                // Duplicates up to 31 bytes in place; a length of 0 changes nothing.
                str.insert(nAt, str.substr(nAt, random.Below(32)));
            }
            break;
        }
    }
    return str;
}
}

int main(int argc, char** argv)
{
    std::vector<std::string> arCorpus;
    // Each argument is a folder, of which only its direct regular files are read, or a single
    // file.
    for (int i = 1; i < argc; i++)
    {
        std::vector<std::filesystem::path> arPaths;
        if (std::filesystem::is_directory(argv[i]))
        {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
                if (entry.is_regular_file())
                    arPaths.push_back(entry.path());
        }
        else
        {
            arPaths.emplace_back(argv[i]);
        }
        for (const auto& path : arPaths)
        {
            std::ifstream in(path, std::ios::binary);
            arCorpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    if (arCorpus.empty())
    {
        std::fprintf(stderr, "no corpus given\n");
        return 1;
    }
    // One generator for the whole run, so a file's mutations depend on the files before it.
    CRandom random;
    size_t nRuns = 0;
    for (const std::string& str : arCorpus)
    {
        // Each file runs once unchanged and then 100 times mutated; 3 files make 303 runs.
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(str.data()), str.size());
        nRuns++;
        for (int i = 0; i < c_nMutationsPerInput; i++)
        {
            const std::string strMutated = Mutate(str, arCorpus, random);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(strMutated.data()), strMutated.size());
            nRuns++;
        }
    }
    // Reached only when no call ended the process.
    std::printf("%zu inputs from %zu corpus files ran without a fault\n", nRuns, arCorpus.size());
    return 0;
}
