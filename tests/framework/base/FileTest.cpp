/*
 * Tests CFile reading, writing, seeking and naming on real temporary files, how Open and the
 * constructor report failure, path-name helpers, and path keys that follow the file system's own
 * idea of identity.
 */
#include "framework/base/File.h"

#include <gtest/gtest.h>

#include "framework/base/Exceptions.h"

namespace
{
// Uses TMPDIR when it is set and not empty, and /tmp otherwise.
CString TempPath(const char* pszName)
{
    const char* pszDir = std::getenv("TMPDIR");
    CString strPath = CString(pszDir && *pszDir ? pszDir : "/tmp") + "/" + pszName;
    return strPath;
}
}

TEST(CFileTest, WriteSeekReadAndLength)
{
    const CString strPath = TempPath("nuv_cfile_test.bin");
    {
        // The inner scope closes the file so it can be reopened for reading below.
        CFile file(strPath, CFile::modeCreate | CFile::modeWrite);
        file.Write("hello world", 11);
        file.Flush();
        EXPECT_EQ(file.GetLength(), 11u);
    }
    CFile file(strPath, CFile::modeRead);
    // Seek returns the new position from the start.
    EXPECT_EQ(file.Seek(6, CFile::begin), 6u);
    char sz[16] = {};
    // Only 5 of the 11 bytes remain after position 6, so Read returns 5 even though 16 were asked
    // for.
    EXPECT_EQ(file.Read(sz, sizeof(sz)), 5u);
    EXPECT_STREQ(sz, "world");
    // At the end of the file Read returns 0.
    EXPECT_EQ(file.Read(sz, 1), 0u);
    EXPECT_EQ(file.GetFileName(), "nuv_cfile_test.bin");
    // The title is the file name without its extension.
    EXPECT_EQ(file.GetFileTitle(), "nuv_cfile_test");
    file.Close();
    EXPECT_TRUE(NUVFileSystem::RemoveFile(strPath));
}

TEST(CFileTest, OpenReportsWhyItFailed)
{
    CFile file;
    CFileException error;
    // Given a CFileException pointer, Open reports failure through it and returns FALSE. The
    // constructor form below throws instead.
    EXPECT_FALSE(file.Open(TempPath("nuv_no_such_file.txt"), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    // The error message names the file that failed to open.
    EXPECT_NE(error.GetErrorMessage().Find("nuv_no_such_file.txt"), -1);

    EXPECT_THROW(CFile(TempPath("no_such_dir/x.txt"), CFile::modeCreate | CFile::modeWrite), CFileException);
}

TEST(CFileTest, PathHelpers)
{
    // The extension keeps its dot and its case.
    EXPECT_EQ(AfxGetFileExt("C:\\src\\Main.CPP"), ".CPP");
    // A dot in a folder name does not count as an extension of the file.
    EXPECT_EQ(AfxGetFileExt("C:\\src.d\\Makefile"), "");
    // A drive prefix without a separator is still split off: the name is what follows the colon.
    EXPECT_EQ(AfxGetFileName("C:x.txt"), "x.txt");
}

// Two spellings of a path have one key exactly when the file system finds one file under both.
TEST(CFileTest, PathKeysFollowTheFileSystem)
{
    const CString strPath = TempPath("NuvPathKey.Case");
    {
        CFile file(strPath, CFile::modeCreate | CFile::modeWrite);
    }
    const CString strOtherCase = TempPath("nuvpathkey.case");
    NUV_FILESTATUS status;
    // The test asks the file system whether the other spelling finds the file, instead of assuming
    // that names are case-sensitive.
    const bool bOneFile = NUVFileSystem::GetStatus(strOtherCase, status) != FALSE;
    EXPECT_EQ(NUVFileSystem::GetPathKey(strPath) == NUVFileSystem::GetPathKey(strOtherCase), bOneFile);

    // "." and ".." parts name the same file as the plain path.
    const CString strFolder = NUVFileSystem::GetFolder(strPath);
    const CString strKey = NUVFileSystem::GetPathKey(strPath);
    EXPECT_EQ(NUVFileSystem::GetPathKey(strFolder + "/./NuvPathKey.Case"), strKey);
    // ".." cancels the part before it even though that folder does not exist.
    EXPECT_EQ(NUVFileSystem::GetPathKey(strFolder + "/nosuchdir/../NuvPathKey.Case"), strKey);
    // A different name must give a different key.
    EXPECT_NE(NUVFileSystem::GetPathKey(strFolder + "/NuvPathKey.Case2"), strKey);
    EXPECT_TRUE(NUVFileSystem::RemoveFile(strPath));
}
