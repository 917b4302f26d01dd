// Tests of LinkedList, its iterator and IndexMarkQueue.
#include "tts/base/index_mark_queue.h"
#include "tts/base/linked_list.h"

#include <gtest/gtest.h>

#include <string>

#include "ce/invariant.h"
#include "tts/base/host_alloc.h"

namespace {

// "first:second first:second ..." from head to tail, with the tail checked against the last node.
std::string dump(LinkedList& list)
{
    std::string out;
    LinkedListNode* last = nullptr;
    for (LinkedListNode* n = list.headNode(); n; n = n->next) {
        if (!out.empty()) out += ' ';
        out += std::to_string(n->value.first) + ":" + std::to_string(n->value.second);
        last = n;
    }
    // Each dump thus also tests tail_; for an empty list both sides are null.
    EXPECT_EQ(list.tailNode(), last);
    return out;
}

TEST(LinkedList, PrependAppendAndCount)
{
    LinkedList list;
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.count(), 0u);
    list.append({2, 0});
    list.prepend({1, 0});
    list.append({3, 0});
    EXPECT_EQ(dump(list), "1:0 2:0 3:0");
    EXPECT_EQ(list.count(), 3u);
}

TEST(LinkedList, InsertAfterTailAppendsAndMovesTail)
{
    LinkedList list;
    list.append({1, 0});
    list.append({2, 0});
    LinkedListIterator* it = list.newIterator();
    ASSERT_NE(it, nullptr);
    // On the tail, insertAfter() takes its append() branch, which has to move the tail to 3.
    it->toTail();
    ASSERT_TRUE(it->atTail());
    ASSERT_EQ(list.insertAfter(it, {3, 0}), 1);
    EXPECT_EQ(list.tailNode()->value.first, 3u);
    // From the head the other branch runs: 9 is linked between 1 and 2, and the tail stays on 3.
    it->toHead();
    ASSERT_EQ(list.insertAfter(it, {9, 0}), 1);
    EXPECT_EQ(dump(list), "1:0 9:0 2:0 3:0");
    delete it;
}

TEST(LinkedList, RemoveAfterPredecessorOfTailMakesItTail)
{
    LinkedList list;
    for (std::uint32_t v = 1; v <= 3; ++v) list.append({v, 0});
    LinkedListIterator* it = list.newIterator();
    // A new iterator stands on the head, so one step brings it to 2, the node before the tail.
    it->next();  // on 2
    EXPECT_EQ(it->nextNode(), list.tailNode());
    list.removeAfter(it);
    EXPECT_EQ(list.tailNode(), it->currentNode());
    EXPECT_EQ(dump(list), "1:0 2:0");
    // An append after the removal shows that tail_ points to the live node 2: were it still on the
    // removed node, 4 would not be reachable from the head.
    list.append({4, 0});
    EXPECT_EQ(dump(list), "1:0 2:0 4:0");
    delete it;
}

TEST(LinkedList, RemoveHeadOfSingleNodeEmptiesList)
{
    LinkedList list;
    list.append({1, 0});
    list.removeHead();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.tailNode(), nullptr);
    list.removeHead();  // empty: nothing happens
    // Appending to the emptied list must set head_ again, which happens only if removeHead() also
    // cleared tail_.
    list.append({5, 0});
    EXPECT_EQ(dump(list), "5:0");
}

TEST(LinkedList, IteratorWalk)
{
    LinkedList list;
    for (std::uint32_t v = 1; v <= 3; ++v) list.append({v, 0});
    LinkedListIterator* it = list.newIterator();
    // advance() returns the node it leaves, here 1, while next() returns the node it arrives at,
    // so the later next() from 2 gives 3.
    EXPECT_EQ(it->advance()->value.first, 1u);
    EXPECT_EQ(it->currentNode()->value.first, 2u);
    EXPECT_EQ(it->next()->value.first, 3u);
    EXPECT_TRUE(it->atTail());
    EXPECT_EQ(it->nextNode(), nullptr);
    // Stepping off the tail gives null and leaves the iterator without a current node.
    EXPECT_EQ(it->next(), nullptr);
    EXPECT_FALSE(it->hasCurrent());
    delete it;
}

TEST(LinkedList, NoMemoryLeavesListUnchanged)
{
    LinkedList list;
    list.append({1, 0});
    // With 0 the very next hostNew fails, and so does the one after it; -1 switches the failing
    // off again. The setting outlives the test, so it has to be put back.
    tts::host::hostFailAllocationsAfter(0);
    EXPECT_EQ(list.append({2, 0}), 0);
    EXPECT_EQ(list.prepend({0, 0}), 0);
    tts::host::hostFailAllocationsAfter(-1);
    EXPECT_EQ(dump(list), "1:0");
}

TEST(IndexMarkQueue, ConsumeTakesAtMostHeadCountThenHeadIsDue)
{
    IndexMarkQueue q;
    ASSERT_EQ(q.add(10, 6), 1);
    ASSERT_EQ(q.add(11, 4), 1);
    EXPECT_EQ(q.total(), 10u);
    EXPECT_FALSE(q.headDue());
    // The head holds 6, so a request for 9 takes 6. The other 3 are not taken from the second
    // mark, and the total goes from 10 to 4.
    EXPECT_EQ(q.consume(9), 6u);
    EXPECT_EQ(q.total(), 4u);
    // The head is due once its count is used up; it stays queued until pop() returns its mark, the
    // first argument of add().
    EXPECT_TRUE(q.headDue());
    EXPECT_EQ(q.pop(), 10u);
    EXPECT_EQ(q.consume(1), 1u);
    // One of the second mark's 4 is consumed, so 3 remain and it is not yet due.
    EXPECT_FALSE(q.headDue());
    EXPECT_EQ(q.consume(3), 3u);
    EXPECT_TRUE(q.headDue());
    EXPECT_EQ(q.pop(), 11u);
    EXPECT_TRUE(q.isEmpty());
    // An empty queue has no head that could be due, although its total is 0.
    EXPECT_FALSE(q.headDue());
    EXPECT_EQ(q.total(), 0u);
}

TEST(IndexMarkQueue, PopOfUnconsumedHeadLowersTotalByItsCount)
{
    IndexMarkQueue q;
    q.add(1, 5);
    q.add(2, 7);
    q.consume(2);
    // After consuming 2 of 5 the head still holds 3 and the total is 10. Popping it takes those 3
    // off as well, which leaves the 7 of the second mark.
    EXPECT_EQ(q.pop(), 1u);
    EXPECT_EQ(q.total(), 7u);
}

TEST(IndexMarkQueue, ClearThroughTheListLeavesTotalZero)
{
    IndexMarkQueue q;
    q.add(1, 5);
    q.add(2, 7);
    // The call goes through the base class on purpose: the queue's total has to follow even when
    // the caller sees just a LinkedList. A stale total would read 14 after the add below instead
    // of 2.
    LinkedList& asList = q;
    asList.clear();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.total(), 0u);
    q.add(3, 2);
    EXPECT_EQ(q.total(), 2u);
}

TEST(IndexMarkQueue, FailedAddKeepsTotal)
{
    IndexMarkQueue q;
    q.add(1, 5);
    tts::host::hostFailAllocationsAfter(0);
    // The total may rise only when the node was made; otherwise it would be 12 with a single mark
    // of 5 in the list.
    EXPECT_EQ(q.add(2, 7), 0);
    // This has to come before count(), which allocates an iterator and would return 0 while
    // allocations fail.
    tts::host::hostFailAllocationsAfter(-1);
    EXPECT_EQ(q.total(), 5u);
    EXPECT_EQ(q.count(), 1u);
}

}  // namespace

// The queue's total is checked after every change where invariants are checked: a count changed behind the
// queue's back is caught at the next change. Elsewhere the check costs nothing and is not even evaluated.
TEST(IndexMarkQueueDeathTest, TotalOutOfStepWithTheCountsIsCaught)
{
#if QX_CHECK_INVARIANTS
    IndexMarkQueue q;
    ASSERT_EQ(q.add(1, 5), 1);
    q.headNode()->value.second = 9;
    // The add would bring the total to 6 while the counts sum to 9 + 1 = 10. EXPECT_DEATH runs the
    // statement in a child process, so this process's queue still holds its one mark afterwards.
    EXPECT_DEATH(q.add(2, 1), "invariant does not hold: the mark queue's total is the sum of its counts");
    q.headNode()->value.second = 5;  // as it was, for the queue's own release
#else
    GTEST_SKIP() << "invariants are checked in the sanitizer builds";
#endif
}

TEST(Invariant, ConditionIsEvaluatedOnlyWhereInvariantsAreChecked)
{
    int evaluated = 0;
    // The increment inside the condition makes its evaluation visible: the counter ends at 1 where
    // the check is compiled in and at 0 elsewhere.
    QX_INVARIANT(++evaluated > 0, "evaluated once");
    EXPECT_EQ(evaluated, QX_CHECK_INVARIANTS ? 1 : 0);
}
