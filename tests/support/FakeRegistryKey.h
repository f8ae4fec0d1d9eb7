// A registry held in memory, for tests of code that stores values in registry keys.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "common/NUVRegistryKey.h"

// One key of the tree: values and subkeys by name, compared without regard to case. Handles
// opened on a key share its node, as registry handles do; a deleted subtree stays readable through
// handles still open on it but is no longer reachable from its parent.
struct CFakeRegistryNode
{
    struct Value
    {
        DWORD dwType = 0;
        std::vector<BYTE> data;
    };
    std::map<CString, Value> mapValues;                                // keys in lower case
    std::map<CString, std::shared_ptr<CFakeRegistryNode>> mapSubKeys;  // keys in lower case
    BOOL bReadOnly = FALSE;   // writes below this node fail
};

class CFakeRegistryKey : public INUVRegistryKey
{
public:
    explicit CFakeRegistryKey(std::shared_ptr<CFakeRegistryNode> pNode = std::make_shared<CFakeRegistryNode>())
        : m_pNode(std::move(pNode)) {}

    std::unique_ptr<INUVRegistryKey> OpenSubKey(LPCTSTR pszName, BOOL bCreate) override
    {
        // A path of several names separated by '\' opens (or makes) each in turn.
        std::shared_ptr<CFakeRegistryNode> pNode = m_pNode;
        CString strPath(pszName);
        int nStart = 0;
        for (CString strPart = strPath.Tokenize("\\", nStart); nStart >= 0; strPart = strPath.Tokenize("\\", nStart))
        {
            auto it = pNode->mapSubKeys.find(Lower(strPart));
            if (it == pNode->mapSubKeys.end())
            {
                if (!bCreate || pNode->bReadOnly)
                    return nullptr;
                it = pNode->mapSubKeys.emplace(Lower(strPart), std::make_shared<CFakeRegistryNode>()).first;
            }
            pNode = it->second;
        }
        return std::make_unique<CFakeRegistryKey>(pNode);
    }
    BOOL QueryValue(LPCTSTR pszName, DWORD& dwType, std::vector<BYTE>& data) override
    {
        auto it = m_pNode->mapValues.find(Lower(pszName));
        if (it == m_pNode->mapValues.end())
            return FALSE;
        dwType = it->second.dwType;
        data = it->second.data;
        return TRUE;
    }
    BOOL SetValue(LPCTSTR pszName, DWORD dwType, const BYTE* pData, UINT nBytes) override
    {
        if (m_pNode->bReadOnly)
            return FALSE;
        CFakeRegistryNode::Value& value = m_pNode->mapValues[Lower(pszName)];
        value.dwType = dwType;
        value.data.assign(pData, pData + nBytes);
        return TRUE;
    }
    BOOL DeleteValue(LPCTSTR pszName) override
    {
        m_pNode->mapValues.erase(Lower(pszName));
        return TRUE;
    }
    BOOL DeleteSubKeyTree(LPCTSTR pszName) override
    {
        m_pNode->mapSubKeys.erase(Lower(pszName));
        return TRUE;
    }

    CFakeRegistryNode& Node() { return *m_pNode; }
    // The node at a path of subkey names separated by '\', or null.
    CFakeRegistryNode* Find(LPCTSTR pszPath)
    {
        CFakeRegistryNode* pNode = m_pNode.get();
        CString strPath(pszPath);
        int nStart = 0;
        for (CString strPart = strPath.Tokenize("\\", nStart); nStart >= 0; strPart = strPath.Tokenize("\\", nStart))
        {
            auto it = pNode->mapSubKeys.find(Lower(strPart));
            if (it == pNode->mapSubKeys.end())
                return nullptr;
            pNode = it->second.get();
        }
        return pNode;
    }

private:
    static CString Lower(LPCTSTR psz)
    {
        CString str(psz);
        return str.MakeLower();
    }

    std::shared_ptr<CFakeRegistryNode> m_pNode;
};
