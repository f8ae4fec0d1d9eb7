// CArchive: typed values and strings written to or read from a file in the framework's binary encoding.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/String.h"

class CFile;
class CDocument;
struct CRuntimeClass;

// A loading or storing stream of little-endian values over a CFile (not owned). Reading past the
// end, or a length that the file cannot hold, throws CArchiveException::endOfFile.
class CArchive
{
public:
    enum Mode : UINT
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2
    };

    CArchive(CFile* pFile, UINT nMode);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return !IsLoading(); }
    CFile* GetFile() const { return m_pFile; }

    UINT Read(void* pBuffer, UINT nCount);
    void Write(const void* pBuffer, UINT nCount);
    void Flush();
    void Close();
    void Abort() { m_pFile = nullptr; }

    // Counts: 16 bits, or 0xFFFF followed by 32 bits from 0xFFFF up.
    void WriteCount(uint32_t nCount);
    uint32_t ReadCount();
    // A class tag: the first time a class is written, a new-class mark (0xFFFF), the schema word and
    // the counted class name; afterwards 0x8000 | the class's 1-based number in this archive.
    void WriteClass(const CRuntimeClass* pClass);
    // Reads a class tag. The class must be linked into the program and derive from pBaseClass (when
    // given); otherwise, and for a malformed tag, throws CArchiveException::badClass. Never creates
    // anything, so a stored name cannot make the program build an object of an unexpected class.
    const CRuntimeClass* ReadClass(const CRuntimeClass* pBaseClass = nullptr);
    // Bytes left to read; 0 when storing.
    uint64_t GetRemaining() const;

    // Text as it is, without a length or a terminator.
    void WriteString(LPCTSTR psz);
    // A line up to LF (CR LF or LF removed); FALSE at the end of the file.
    BOOL ReadString(CString& str);

    CArchive& operator<<(BYTE n) { return WriteLE(n, 1); }
    CArchive& operator<<(char n) { return WriteLE(static_cast<BYTE>(n), 1); }
    CArchive& operator<<(WORD n) { return WriteLE(n, 2); }
    CArchive& operator<<(short n) { return WriteLE(static_cast<WORD>(n), 2); }
    CArchive& operator<<(int n) { return WriteLE(static_cast<uint32_t>(n), 4); }
    CArchive& operator<<(unsigned int n) { return WriteLE(n, 4); }
    CArchive& operator<<(long n) { return WriteLE(static_cast<uint32_t>(n), 4); }           // 32 bits on disk
    CArchive& operator<<(unsigned long n) { return WriteLE(static_cast<uint32_t>(n), 4); }  // 32 bits on disk
    CArchive& operator<<(long long n) { return WriteLE(static_cast<uint64_t>(n), 8); }
    CArchive& operator<<(unsigned long long n) { return WriteLE(n, 8); }
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(const CString& str);

    CArchive& operator>>(BYTE& n) { n = static_cast<BYTE>(ReadLE(1)); return *this; }
    CArchive& operator>>(char& n) { n = static_cast<char>(ReadLE(1)); return *this; }
    CArchive& operator>>(WORD& n) { n = static_cast<WORD>(ReadLE(2)); return *this; }
    CArchive& operator>>(short& n) { n = static_cast<short>(ReadLE(2)); return *this; }
    CArchive& operator>>(int& n) { n = static_cast<int>(static_cast<uint32_t>(ReadLE(4))); return *this; }
    CArchive& operator>>(unsigned int& n) { n = static_cast<unsigned int>(ReadLE(4)); return *this; }
    CArchive& operator>>(long& n) { n = static_cast<int32_t>(static_cast<uint32_t>(ReadLE(4))); return *this; }
    CArchive& operator>>(unsigned long& n) { n = static_cast<uint32_t>(ReadLE(4)); return *this; }
    CArchive& operator>>(long long& n) { n = static_cast<long long>(ReadLE(8)); return *this; }
    CArchive& operator>>(unsigned long long& n) { n = ReadLE(8); return *this; }
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(CString& str);

    CDocument* m_pDocument = nullptr;   // the document being serialised, if any

private:
    CArchive& WriteLE(uint64_t nValue, int nBytes);
    uint64_t ReadLE(int nBytes);
    void ReadExact(void* pBuffer, UINT nCount);
    // Throws endOfFile when fewer than nBytes remain.
    void CheckRemaining(uint64_t nBytes);

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<const CRuntimeClass*> m_arClasses;   // classes written or read so far, in tag order
};
