/*
 * Encodes typed values over a CFile: numbers pass through WriteLE and ReadLE, least significant
 * byte first, and Read and Write check the archive's mode and file before passing the bytes
 * through. Counts and strings carry length prefixes that grow through escape values. A class is
 * numbered in the order it is first written or read, so storing and loading must meet classes in
 * the same order for the numbers to match. Bad input throws CArchiveException, and the CFile is
 * neither owned nor closed here.
 */
#include "framework/base/Archive.h"

#include <cstring>
#include <vector>

#include "framework/base/CodePage.h"
#include "framework/base/Exceptions.h"
#include "framework/base/File.h"
#include "framework/base/Object.h"

namespace
{
// Marks a class written in full for the first time.
constexpr WORD kNewClassTag = 0xFFFF;
// The high bit marks a reference to an already numbered class, leaving 15 bits for its 1-based
// number.
constexpr WORD kClassTagFlag = 0x8000;
// ReadClass's name buffer has one more byte than this for the terminator.
constexpr WORD kMaxClassNameLength = 255;
}

CArchive::CArchive(CFile* pFile, UINT nMode) : m_pFile(pFile), m_nMode(nMode)
{
}

CArchive::~CArchive()
{
    // The file belongs to the caller; nothing is buffered here.
}

UINT CArchive::Read(void* pBuffer, UINT nCount)
{
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly);
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException);
    return m_pFile->Read(pBuffer, nCount);
}

void CArchive::Write(const void* pBuffer, UINT nCount)
{
    if (IsLoading())
        AfxThrowArchiveException(CArchiveException::readOnly);
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException);
    m_pFile->Write(pBuffer, nCount);
}

void CArchive::Flush()
{
    if (m_pFile && IsStoring())
        m_pFile->Flush();
}

void CArchive::Close()
{
    Flush();
    // Only the pointer is dropped; the file stays open for its owner.
    m_pFile = nullptr;
}

void CArchive::ReadExact(void* pBuffer, UINT nCount)
{
    if (Read(pBuffer, nCount) != nCount)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile ? m_pFile->GetFilePath() : CString());
}

void CArchive::CheckRemaining(uint64_t nBytes)
{
    const uint64_t nLength = m_pFile->GetLength();
    const uint64_t nPos = m_pFile->GetPosition();
    // Testing nPos > nLength first keeps the unsigned subtraction from wrapping.
    if (nPos > nLength || nLength - nPos < nBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
}

CArchive& CArchive::WriteLE(uint64_t nValue, int nBytes)
{
    BYTE ar[8];
    // For example, 0x1234 with nBytes 2 is written as 0x34 then 0x12; nBytes may be at most 8, the
    // size of ar.
    for (int i = 0; i < nBytes; i++)
        ar[i] = static_cast<BYTE>(nValue >> (8 * i));
    Write(ar, static_cast<UINT>(nBytes));
    return *this;
}

uint64_t CArchive::ReadLE(int nBytes)
{
    BYTE ar[8];
    ReadExact(ar, static_cast<UINT>(nBytes));
    uint64_t n = 0;
    for (int i = 0; i < nBytes; i++)
        n |= static_cast<uint64_t>(ar[i]) << (8 * i);
    return n;
}

CArchive& CArchive::operator<<(float f)
{
    uint32_t n;
    // memcpy copies the float's bit pattern into the integer unchanged.
    std::memcpy(&n, &f, 4);
    return WriteLE(n, 4);
}

CArchive& CArchive::operator<<(double d)
{
    uint64_t n;
    std::memcpy(&n, &d, 8);
    return WriteLE(n, 8);
}

CArchive& CArchive::operator>>(float& f)
{
    const uint32_t n = static_cast<uint32_t>(ReadLE(4));
    std::memcpy(&f, &n, 4);
    return *this;
}

CArchive& CArchive::operator>>(double& d)
{
    const uint64_t n = ReadLE(8);
    std::memcpy(&d, &n, 8);
    return *this;
}

void CArchive::WriteCount(uint32_t nCount)
{
    // 100 takes two bytes; 0xFFFF itself and 70000 take the 0xFFFF escape and then four bytes, so
    // ReadCount never mistakes a stored value for the escape.
    if (nCount < 0xFFFF)
        *this << static_cast<WORD>(nCount);
    else
    {
        *this << static_cast<WORD>(0xFFFF);
        *this << static_cast<unsigned int>(nCount);
    }
}

uint32_t CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    unsigned int n;
    *this >> n;
    return n;
}

CArchive& CArchive::operator<<(const CString& str)
{
    const uint32_t nLength = static_cast<uint32_t>(str.GetLength());
    // Below 255 the length is one byte; up to 65533 it is 0xFF and a word (300 becomes FF 2C 01);
    // longer strings use 0xFF, 0xFFFF and a dword. The word form stops below 0xFFFE because that
    // word marks UTF-16 text on reading.
    if (nLength < 0xFF)
        *this << static_cast<BYTE>(nLength);
    else if (nLength < 0xFFFE)
    {
        *this << static_cast<BYTE>(0xFF);
        *this << static_cast<WORD>(nLength);
    }
    else
    {
        *this << static_cast<BYTE>(0xFF);
        *this << static_cast<WORD>(0xFFFF);
        *this << static_cast<unsigned int>(nLength);
    }
    // Only the characters are written, with no terminator, so the text is always stored in narrow
    // form.
    Write(str.GetString(), nLength);
    return *this;
}

CArchive& CArchive::operator>>(CString& str)
{
    // The length prefix; 0xFF 0xFFFE marks text stored as UTF-16, followed by its own prefix.
    BOOL bWide = FALSE;
    uint32_t nLength = 0;
    for (;;)
    {
        BYTE b;
        *this >> b;
        if (b < 0xFF)
        {
            nLength = b;
            break;
        }
        WORD w;
        *this >> w;
        if (w == 0xFFFE)
        {
            // A second UTF-16 mark in the same prefix throws badIndex.
            if (bWide)
                AfxThrowArchiveException(CArchiveException::badIndex, m_pFile->GetFilePath());
            bWide = TRUE;
            continue;
        }
        if (w < 0xFFFF)
            nLength = w;
        else
        {
            unsigned int n;
            *this >> n;
            nLength = n;
        }
        break;
    }
    const uint64_t nBytes = static_cast<uint64_t>(nLength) * (bWide ? 2 : 1);
    // The length is checked against the bytes left before any memory is allocated, so a corrupt
    // length of 0x7FFFFFFF in UTF-16 form throws endOfFile instead of reserving about 4 GiB.
    CheckRemaining(nBytes);
    if (bWide)
    {
        std::u16string wide(nLength, u'\0');
        for (uint32_t i = 0; i < nLength; i++)
            wide[i] = static_cast<char16_t>(ReadLE(2));
        str = CString(AfxGetCodePage().FromUtf16(wide, 0));
    }
    else
    {
        // The string is sized first and then filled directly in place.
        char* p = str.GetBufferSetLength(static_cast<int>(nLength));
        ReadExact(p, nLength);
    }
    return *this;
}

void CArchive::WriteString(LPCTSTR psz)
{
    if (psz)
        Write(psz, static_cast<UINT>(std::strlen(psz)));
}

BOOL CArchive::ReadString(CString& str)
{
    str.Empty();
    char ch = 0;
    BOOL bAny = FALSE;
    while (Read(&ch, 1) == 1)
    {
        bAny = TRUE;
        // LF ends the line and is not stored; an empty line still returns TRUE because bAny was
        // set.
        if (ch == '\n')
            break;
        str += ch;
    }
    // A trailing CR is removed, so lines ending in CR LF and in LF read the same.
    if (str.Right(1) == "\r")
        str = str.Left(str.GetLength() - 1);
    return bAny;
}

uint64_t CArchive::GetRemaining() const
{
    if (!IsLoading() || !m_pFile)
        return 0;
    const uint64_t nLength = m_pFile->GetLength();
    const uint64_t nPos = m_pFile->GetPosition();
    return nPos < nLength ? nLength - nPos : 0;
}

void CArchive::WriteClass(const CRuntimeClass* pClass)
{
    if (!pClass)
        AfxThrowArchiveException(CArchiveException::badClass);
    for (size_t i = 0; i < m_arClasses.size(); i++)
    {
        // A class whose number would reach the flag bit is not referenced by number; it is written
        // in full again and numbered again.
        if (m_arClasses[i] == pClass && i + 1 < kClassTagFlag)
        {
            *this << static_cast<WORD>(kClassTagFlag | (i + 1));
            return;
        }
    }
    const size_t nLength = std::strlen(pClass->m_lpszClassName);
    if (nLength > kMaxClassNameLength)
        AfxThrowArchiveException(CArchiveException::badClass);
    *this << kNewClassTag;
    *this << static_cast<WORD>(0);   // schema
    *this << static_cast<WORD>(nLength);
    Write(pClass->m_lpszClassName, static_cast<UINT>(nLength));
    // The number is assigned in the same order that ReadClass assigns its numbers.
    m_arClasses.push_back(pClass);
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pBaseClass)
{
    WORD wTag;
    *this >> wTag;
    const CRuntimeClass* pClass = nullptr;
    if (wTag == kNewClassTag)
    {
        WORD wSchema;
        WORD wLength;
        *this >> wSchema >> wLength;
        // A zero length and a name longer than the buffer are both rejected before reading.
        if (wLength == 0 || wLength > kMaxClassNameLength)
            AfxThrowArchiveException(CArchiveException::badClass, m_pFile->GetFilePath());
        // Zero-initialised, so the name is terminated after ReadExact fills wLength bytes.
        char szName[kMaxClassNameLength + 1] = {};
        ReadExact(szName, wLength);
        // Only looks up a registered class by its name; no object is created.
        pClass = CRuntimeClass::FromName(szName);
        if (!pClass)
            AfxThrowArchiveException(CArchiveException::badClass, m_pFile->GetFilePath());
        m_arClasses.push_back(pClass);
    }
    else if (wTag & kClassTagFlag)
    {
        // Removing the flag bit leaves the 1-based number; 0 and numbers past the classes seen so
        // far throw badIndex.
        const size_t nIndex = wTag & ~kClassTagFlag;
        if (nIndex == 0 || nIndex > m_arClasses.size())
            AfxThrowArchiveException(CArchiveException::badIndex, m_pFile->GetFilePath());
        pClass = m_arClasses[nIndex - 1];
    }
    else
        AfxThrowArchiveException(CArchiveException::badClass, m_pFile->GetFilePath());
    // Both the full form and a numbered reference must derive from pBaseClass.
    if (pBaseClass && !pClass->IsDerivedFrom(pBaseClass))
        AfxThrowArchiveException(CArchiveException::badClass, m_pFile->GetFilePath());
    return pClass;
}
