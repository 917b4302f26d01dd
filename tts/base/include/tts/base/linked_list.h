// LinkedList and LinkedListIterator: singly linked lists of 8-byte values, copied in and out by value.
#pragma once

#include <cstdint>

// The 8-byte value of a node; IndexMarkQueue reads it as (index value, remaining count).
struct LinkedListValue {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

struct LinkedListNode {
    LinkedListValue value;
    LinkedListNode* next = nullptr;
};

class LinkedListIterator;

// Head and tail are both null when the list is empty; otherwise the tail's next is null. Not locked: the
// owner guards it. Destroying a list frees its nodes.
class LinkedList {
public:
    LinkedList() = default;
    virtual ~LinkedList();

    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    virtual bool isEmpty() const;
    // A heap iterator on the head node (the caller deletes it); null when it cannot be allocated.
    virtual LinkedListIterator* newIterator();
    // Number of nodes, counted by walking a temporary iterator; 0 when none can be allocated.
    virtual std::uint32_t count();
    virtual LinkedListNode* headNode() const;
    virtual LinkedListNode* tailNode() const;
    // 1, or 0 when no node can be allocated.
    virtual int prepend(LinkedListValue value);
    virtual int append(LinkedListValue value);
    // After the iterator's node (an iterator on the tail, or on no node, appends); 1, or 0 without memory.
    virtual int insertAfter(LinkedListIterator* iterator, LinkedListValue value);
    // Frees the head node; nothing on an empty list.
    virtual void removeHead();
    // Frees the node after the iterator's node; when that was the tail, the iterator's node becomes the tail.
    virtual void removeAfter(LinkedListIterator* iterator);

    // removeHead until empty.
    void clear();

private:
    LinkedListNode* head_ = nullptr;
    LinkedListNode* tail_ = nullptr;
};

// A position in a LinkedList. Freed plainly (no virtual destructor).
class LinkedListIterator final {
public:
    explicit LinkedListIterator(LinkedList* list) : list_(list), current_(list ? list->headNode() : nullptr) {}

    bool hasCurrent() const { return current_ != nullptr; }
    LinkedListNode* currentNode() const { return current_; }
    bool atTail() const { return current_ != nullptr && current_ == list_->tailNode(); }
    // The node after the current one, without moving.
    LinkedListNode* nextNode() const { return current_ ? current_->next : nullptr; }
    // Moves on and returns the node it left.
    LinkedListNode* advance()
    {
        LinkedListNode* left = current_;
        if (current_) current_ = current_->next;
        return left;
    }
    // Moves on and returns the new current node.
    LinkedListNode* next()
    {
        if (current_) current_ = current_->next;
        return current_;
    }
    void toHead() { current_ = list_->headNode(); }
    void toTail() { current_ = list_->tailNode(); }

private:
    LinkedList* list_;
    LinkedListNode* current_;
};
