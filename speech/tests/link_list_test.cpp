// Linked list: linking at both ends and behind an anchor, removal, search in both directions, emptying.
#include <gtest/gtest.h>

#include <string>

#include "speech/link_list.h"

namespace {

// Counts deletions, so owning and non-owning lists can be told apart.
struct Node : CListItem {
    Node(int* deleted, void* data = nullptr) : CListItem(data), deleted(deleted) {}
    ~Node() override { ++*deleted; }
    int* deleted;
};

// "a b c" from head to tail, checked against the walk back from the tail.
std::string dump(const CLinkList& list)
{
    std::string forward;
    std::string backward;
    for (CListItem* n = list.Head(); n; n = n->Next()) {
        forward += static_cast<const char*>(n->Data());
        if (n->Next()) {
            EXPECT_EQ(n->Next()->Prev(), n);
        }
    }
    for (CListItem* n = list.Tail(); n; n = n->Prev()) backward.insert(0, static_cast<const char*>(n->Data()));
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(list.Head() == nullptr, list.Tail() == nullptr);
    return forward;
}

char a[] = "a", b[] = "b", c[] = "c", d[] = "d";

TEST(LinkList, AddsAtHeadTailAndBehindAnchor)
{
    CLinkList list(false);
    CListItem x(a), y(b), z(c), w(d);
    EXPECT_EQ(list.AddItem(nullptr, &x), &x);
    EXPECT_EQ(list.Head(), &x);
    EXPECT_EQ(list.Tail(), &x);
    EXPECT_EQ(x.Next(), nullptr);
    EXPECT_EQ(x.Prev(), nullptr);
    EXPECT_EQ(list.AddTail(&z), &z);
    EXPECT_EQ(list.Head(), &x);
    EXPECT_EQ(dump(list), "ac");
    list.AddItem(&x, &y);  // behind the anchor
    EXPECT_EQ(dump(list), "abc");
    list.AddHead(&w);
    EXPECT_EQ(dump(list), "dabc");
    EXPECT_EQ(list.AddItem(&x, nullptr), nullptr);
    EXPECT_EQ(dump(list), "dabc");
    list.Empty();
}

TEST(LinkList, RemovesFromAnyPlace)
{
    CLinkList list(false);
    CListItem x(a), y(b), z(c);
    list.AddTail(&x);
    list.AddTail(&y);
    list.AddTail(&z);
    EXPECT_EQ(list.RemoveItem(&y), &y);
    EXPECT_EQ(dump(list), "ac");
    list.RemoveItem(&z);
    EXPECT_EQ(dump(list), "a");
    list.RemoveItem(&x);
    EXPECT_EQ(dump(list), "");
    EXPECT_EQ(list.RemoveItem(nullptr), nullptr);
}

TEST(LinkList, FindsByDataPointerInBothDirections)
{
    CLinkList list(false);
    CListItem x(a), y(b), z(c);
    list.AddTail(&x);
    list.AddTail(&y);
    list.AddTail(&z);
    EXPECT_EQ(list.GetItem(c), &z);
    EXPECT_EQ(list.GetItem(a, &y), nullptr);  // forward from b never sees a
    EXPECT_EQ(list.GetItem(a, &z, -1), &x);  // backward from c
    EXPECT_EQ(list.GetItem(c, nullptr, -1), nullptr);  // backward from the head examines the head only
    EXPECT_EQ(list.GetItem(a, nullptr, -1), &x);
    char other[] = "a";
    EXPECT_EQ(list.GetItem(other), nullptr);  // identity, not contents
    list.Empty();
}

TEST(LinkList, EmptyDeletesOnlyOwnedNodes)
{
    int deleted = 0;
    Node kept(&deleted, a);
    {
        CLinkList borrowed(false);
        borrowed.AddTail(&kept);
        borrowed.Empty();
        EXPECT_EQ(borrowed.Head(), nullptr);
        EXPECT_EQ(deleted, 0);
        borrowed.AddTail(&kept);
    }
    EXPECT_EQ(deleted, 0);  // nor on destruction
    {
        CLinkList owning;
        owning.AddTail(new Node(&deleted, a));
        owning.AddTail(new Node(&deleted, b));
        owning.Empty();
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(owning.Tail(), nullptr);
        owning.AddTail(new Node(&deleted, c));
    }
    EXPECT_EQ(deleted, 3);
}

}  // namespace
