// Buffers made from bytes and turned back into bytes, through the buffer's own archive loading and
// storing: the one way tests, fuzz targets and benchmarks put a text into a buffer.
#pragma once

#include <string>
#include <string_view>

#include "common/NUVSmartPtr.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "framework/base/Archive.h"
#include "framework/base/MemFile.h"

using CBufferPtr = CNUVSmartPtrInternalT<CNUVLexoraBufferManager>;

inline CBufferPtr NewBuffer()
{
    return NUVMakeShared<CNUVLexoraBufferManager>();
}

// Loads bytes through the buffer's archive loading: with encoding detection unless an encoding or a
// file extension is given (an extension also picks the scheme and starts the parse).
inline void LoadInto(CNUVLexoraBufferManager& buffer, std::string_view bytes, int nEncoding = -1, LPCTSTR pszExt = nullptr)
{
    std::string strCopy(bytes);
    CMemFile file(reinterpret_cast<BYTE*>(strCopy.data()), static_cast<UINT>(strCopy.size()));
    CArchive ar(&file, CArchive::load);
    if (nEncoding < 0 && !pszExt)
        buffer.Serialize(ar);
    else
        buffer.TransferText(ar, nEncoding, TRUE, 0xFFFFFFFF, pszExt);
}

inline CBufferPtr LoadBytes(std::string_view bytes, size_t nReadBlock = 0)
{
    CBufferPtr ptr = NewBuffer();
    if (nReadBlock)
        ptr->SetReadBlockSize(nReadBlock);
    LoadInto(*ptr, bytes);
    return ptr;
}

// Stores the buffer through its archive storing (its own encoding, a byte-order mark for UTF-16).
inline std::string SaveBytes(CNUVLexoraBufferManager& buffer)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    buffer.Serialize(ar);
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetLength()));
}

inline std::string SaveBytes(CNUVLexoraBufferManager& buffer, int nEncoding, BOOL bBOM, int64_t nLimit)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    buffer.TransferText(ar, nEncoding, bBOM, 0xFFFFFFFF, nullptr, nLimit);
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetLength()));
}
