// LinkedList: node insertion and removal, counting and clearing.
#include "tts/base/linked_list.h"

#include "ce/invariant.h"
#include "tts/base/host_alloc.h"

using tts::host::hostNew;

namespace {

// The ends of a list: both null when empty, else the tail ends the links.
[[maybe_unused]] bool endsHold(const LinkedListNode* head, const LinkedListNode* tail)
{
    // The null test on tail comes before tail->next is read, so an empty list passes without a
    // dereference. A head left set beside a null tail already fails at the comparison.
    return (head == nullptr) == (tail == nullptr) && (tail == nullptr || tail->next == nullptr);
}

}  // namespace

LinkedList::~LinkedList() { clear(); }

bool LinkedList::isEmpty() const { return head_ == nullptr; }

// The caller owns the iterator and deletes it, as count() does below; a failed allocation shows as
// null.
LinkedListIterator* LinkedList::newIterator() { return hostNew<LinkedListIterator>(this); }

std::uint32_t LinkedList::count()
{
    // The walk needs an iterator from the heap, so a failed allocation gives 0, the same answer as
    // an empty list.
    LinkedListIterator* it = newIterator();
    if (it == nullptr) return 0;
    std::uint32_t n = 0;
    while (it->hasCurrent()) {
        ++n;
        it->advance();
    }
    delete it;
    return n;
}

LinkedListNode* LinkedList::headNode() const { return head_; }

LinkedListNode* LinkedList::tailNode() const { return tail_; }

int LinkedList::prepend(LinkedListValue value)
{
    // The node is allocated before a link changes, so a return of 0 leaves the list as it was.
    auto* node = hostNew<LinkedListNode>();
    if (node == nullptr) return 0;
    node->value = value;
    node->next = head_;
    head_ = node;
    if (tail_ == nullptr) tail_ = node;
    QX_INVARIANT(endsHold(head_, tail_), "a list's head and tail agree");
    return 1;
}

int LinkedList::append(LinkedListValue value)
{
    auto* node = hostNew<LinkedListNode>();
    if (node == nullptr) return 0;
    node->value = value;
    if (tail_ != nullptr) {
        tail_->next = node;
    } else {
        head_ = node;
    }
    tail_ = node;
    QX_INVARIANT(endsHold(head_, tail_), "a list's head and tail agree");
    return 1;
}

int LinkedList::insertAfter(LinkedListIterator* iterator, LinkedListValue value)
{
    // Inserting behind the tail has to go through append(), because the code below never moves
    // tail_. A null iterator, or one past the end, also appends.
    if (iterator == nullptr || !iterator->hasCurrent() || iterator->atTail()) return append(value);
    auto* node = hostNew<LinkedListNode>();
    if (node == nullptr) return 0;
    LinkedListNode* at = iterator->currentNode();
    node->value = value;
    // The new node takes over at->next before that link is overwritten; the other order would lose
    // the rest of the list.
    node->next = at->next;
    at->next = node;
    QX_INVARIANT(endsHold(head_, tail_), "a list's head and tail agree");
    return 1;
}

void LinkedList::removeHead()
{
    if (head_ == nullptr) return;
    LinkedListNode* old = head_;
    head_ = old->next;
    // With a single node head_ is already null here. A tail_ left behind would make the next
    // append() write into the deleted node.
    if (old == tail_) tail_ = nullptr;
    delete old;
    QX_INVARIANT(endsHold(head_, tail_), "a list's head and tail agree");
}

void LinkedList::removeAfter(LinkedListIterator* iterator)
{
    if (iterator == nullptr || !iterator->hasCurrent()) return;
    LinkedListNode* at = iterator->currentNode();
    LinkedListNode* gone = at->next;
    if (gone == nullptr) return;
    at->next = gone->next;
    // When the last node goes, the iterator's node becomes the tail, and its next is already null
    // from the line above.
    if (gone == tail_) tail_ = at;
    delete gone;
    QX_INVARIANT(endsHold(head_, tail_), "a list's head and tail agree");
}

void LinkedList::clear()
{
    while (!isEmpty()) removeHead();
}
