// IndexMarkQueue: adding, consuming and popping index marks with the running total.
#include "tts/base/index_mark_queue.h"

#include <algorithm>

IndexMarkQueue::~IndexMarkQueue() { clear(); }

int IndexMarkQueue::add(std::uint32_t value, std::uint32_t count)
{
    if (!append(LinkedListValue{value, count})) return 0;
    total_ += count;
    return 1;
}

std::uint32_t IndexMarkQueue::consume(std::uint32_t n)
{
    LinkedListNode* head = headNode();
    if (head == nullptr) return 0;
    std::uint32_t taken = std::min(n, head->value.second);
    head->value.second -= taken;
    total_ -= taken;
    return taken;
}

std::uint32_t IndexMarkQueue::pop()
{
    LinkedListNode* head = headNode();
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
    if (LinkedListNode* head = headNode()) total_ -= head->value.second;
    LinkedList::removeHead();
}
