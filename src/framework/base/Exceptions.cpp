/*
 * Builds the user messages for the three exception kinds and holds the throw helpers, which throw
 * by value. File and archive messages name the file in quotes, or use a generic phrase when the
 * name is empty, and then add a reason chosen by m_cause.
 */
#include "framework/base/Exceptions.h"

CString CMemoryException::GetErrorMessage() const
{
    return "Out of memory.";
}

CString CFileException::GetErrorMessage() const
{
    // For a file named a.txt the name part is 'a.txt' in quotes. An empty m_strFileName, which is
    // what a null pszFileName produces, reads as an unnamed file.
    const CString strName = m_strFileName.IsEmpty() ? CString("an unnamed file") : "'" + m_strFileName + "'";
    CString strReason;
    switch (m_cause)
    {
    case fileNotFound: strReason = "The file was not found."; break;
    case badPath: strReason = "The path is not valid."; break;
    case tooManyOpenFiles: strReason = "Too many files are open."; break;
    case accessDenied: strReason = "Access is denied (the file or its folder may be read-only)."; break;
    case invalidFile: strReason = "The file handle is not valid."; break;
    case removeCurrentDir: strReason = "The current folder cannot be removed."; break;
    case directoryFull: strReason = "The folder is full."; break;
    case badSeek: strReason = "A seek in the file failed."; break;
    case hardIO: strReason = "A hardware input/output error occurred."; break;
    case sharingViolation: strReason = "The file is in use by another program."; break;
    case lockViolation: strReason = "A part of the file is locked by another program."; break;
    case diskFull: strReason = "The disk is full."; break;
    case endOfFile: strReason = "The end of the file was reached unexpectedly."; break;
    // The causes none and genericException, and any number outside the enum, fall to this reason.
    default: strReason = "An unexpected error occurred."; break;
    }
    CString strMessage;
    strMessage.Format("Cannot access %s. %s", strName.GetString(), strReason.GetString());
    // The default lOsError of -1, and also 0, leave the system code out. For example, diskFull
    // with lOsError 5 ends with "The disk is full. (system error 5)".
    if (m_lOsError > 0)
        strMessage.AppendFormat(" (system error %ld)", static_cast<long>(m_lOsError));
    return strMessage;
}

CString CArchiveException::GetErrorMessage() const
{
    const CString strName = m_strFileName.IsEmpty() ? CString("the data") : "'" + m_strFileName + "'";
    CString strReason;
    switch (m_cause)
    {
    case readOnly: strReason = "it was opened for reading only"; break;
    case endOfFile: strReason = "it ends unexpectedly"; break;
    case writeOnly: strReason = "it was opened for writing only"; break;
    case badIndex: strReason = "it has an invalid format"; break;
    case badClass: strReason = "it holds an unexpected kind of object"; break;
    case badSchema: strReason = "it was written by an incompatible version"; break;
    // As with files, none, genericException and unknown causes use this reason.
    default: strReason = "an unexpected error occurred"; break;
    }
    CString strMessage;
    // For example, badSchema on a nameless archive gives "Cannot read or write the data: it was
    // written by an incompatible version."
    strMessage.Format("Cannot read or write %s: %s.", strName.GetString(), strReason.GetString());
    return strMessage;
}

void AfxThrowMemoryException()
{
    throw CMemoryException();
}

void AfxThrowFileException(int nCause, LONG lOsError, LPCTSTR pszFileName)
{
    throw CFileException(nCause, lOsError, pszFileName);
}

void AfxThrowArchiveException(int nCause, LPCTSTR pszFileName)
{
    throw CArchiveException(nCause, pszFileName);
}
