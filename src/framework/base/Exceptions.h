// The framework's exceptions: memory, file and archive failures, thrown by value.
#pragma once

#include "framework/base/String.h"

// Base of the framework's exceptions. Caught by reference at the document level, which reports
// GetErrorMessage to the user.
class CException
{
public:
    virtual ~CException() = default;
    // A sentence for the user.
    virtual CString GetErrorMessage() const = 0;
};

class CMemoryException : public CException
{
public:
    CString GetErrorMessage() const override;
};

class CFileException : public CException
{
public:
    enum
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    CFileException(int nCause = none, LONG lOsError = -1, LPCTSTR pszFileName = nullptr)
        : m_cause(nCause), m_lOsError(lOsError), m_strFileName(pszFileName) {}
    CString GetErrorMessage() const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException
{
public:
    enum
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };

    explicit CArchiveException(int nCause = none, LPCTSTR pszFileName = nullptr)
        : m_cause(nCause), m_strFileName(pszFileName) {}
    CString GetErrorMessage() const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowFileException(int nCause, LONG lOsError = -1, LPCTSTR pszFileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int nCause, LPCTSTR pszFileName = nullptr);
