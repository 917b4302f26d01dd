// IndexMarkQueue: adding, consuming and popping index marks with the running total.
#include "tts/base/index_mark_queue.h"

#include <algorithm>

#include "ce/invariant.h"

bool IndexMarkQueue::totalHolds() const
{
    // Both this sum and total_ are 32-bit and wrap alike, so the comparison still holds if the
    // counts overflow.
    std::uint32_t sum = 0;
    for (const LinkedListNode* n = headNode(); n; n = n->next) sum += n->value.second;
    return sum == total_;
}

// Clearing here, not only in the base destructor, lets the virtual call still reach this class's
// removeHead.
IndexMarkQueue::~IndexMarkQueue() { clear(); }

int IndexMarkQueue::add(std::uint32_t value, std::uint32_t count)
{
    if (!append(LinkedListValue{value, count})) return 0;
    total_ += count;
    QX_INVARIANT(totalHolds(), "the mark queue's total is the sum of its counts");
    return 1;
}

std::uint32_t IndexMarkQueue::consume(std::uint32_t n)
{
    LinkedListNode* head = headNode();
    if (head == nullptr) return 0;
    // Never reaches past the head: with head count 5, consume(8) returns 5 and leaves the pair
    // queued at 0, so headDue() turns true until it is removed.
    std::uint32_t taken = std::min(n, head->value.second);
    head->value.second -= taken;
    total_ -= taken;
    QX_INVARIANT(totalHolds(), "the mark queue's total is the sum of its counts");
    return taken;
}

std::uint32_t IndexMarkQueue::pop()
{
    LinkedListNode* head = headNode();
    // A stored index value may also be 0, so the result alone does not reveal an empty queue.
    if (head == nullptr) return 0;
    std::uint32_t value = head->value.first;
    removeHead();
    return value;
}

bool IndexMarkQueue::headDue() const
{
    LinkedListNode* head = headNode();
    return head != nullptr && head->value.second == 0;
}

void IndexMarkQueue::removeHead()
{
    // The count must be read before the base call frees the node.
    if (LinkedListNode* head = headNode()) total_ -= head->value.second;
    LinkedList::removeHead();
    QX_INVARIANT(totalHolds(), "the mark queue's total is the sum of its counts");
}
