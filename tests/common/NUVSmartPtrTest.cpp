/*
 * Tests the reference counting of CNUVSmartPtrInternalT on a CCmdTarget type whose destructor
 * counts deletions. A new object starts at one reference: Adopt takes it, and AddRef adds one.
 * Copies add a reference, moves transfer one, and the last release deletes the object.
 */
#include "common/NUVSmartPtr.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
class CCounted : public CCmdTarget
{
public:
    explicit CCounted(int* pnDeleted) : m_pnDeleted(pnDeleted) {}

protected:
    ~CCounted() override { (*m_pnDeleted)++; }

private:
    int* m_pnDeleted;
};
}

TEST(NUVSmartPtrTest, AdoptTakesTheFirstReferenceAndTheLastReleaseDeletes)
{
    int nDeleted = 0;
    {
        auto ptr = CNUVSmartPtrInternalT<CCounted>::Adopt(new CCounted(&nDeleted));
        EXPECT_EQ(ptr->GetRefCount(), 1);
        auto ptrCopy = ptr;
        EXPECT_EQ(ptr->GetRefCount(), 2);
        auto ptrMoved = std::move(ptrCopy);
        EXPECT_FALSE(ptrCopy);
        EXPECT_EQ(ptr->GetRefCount(), 2);
        // ptrMoved still holds a reference, so the object survives until the scope ends.
        ptr = nullptr;
        EXPECT_EQ(nDeleted, 0);
    }
    EXPECT_EQ(nDeleted, 1);
}

TEST(NUVSmartPtrTest, AddRefKeepsTheCallersReference)
{
    int nDeleted = 0;
    CCounted* pRaw = new CCounted(&nDeleted);
    {
        auto ptr = CNUVSmartPtrInternalT<CCounted>::AddRef(pRaw);
        EXPECT_EQ(pRaw->GetRefCount(), 2);
    }
    EXPECT_EQ(nDeleted, 0);
    pRaw->InternalRelease();
    EXPECT_EQ(nDeleted, 1);
}

TEST(NUVSmartPtrTest, CountIsExactUnderConcurrentCopies)
{
    int nDeleted = 0;
    auto ptr = NUVMakeShared<CCounted>(&nDeleted);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
    {
        threads.emplace_back([ptr] {
            for (int i = 0; i < 20000; i++)
            {
                CNUVSmartPtrInternalT<CCounted> ptrLocal = ptr;
                (void)ptrLocal;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Once joined, the lambdas' captured copies are gone, leaving only ptr; any lost atomic update
    // would leave a different count.
    EXPECT_EQ(ptr->GetRefCount(), 1);
    ptr.Release();
    EXPECT_EQ(nDeleted, 1);
}
