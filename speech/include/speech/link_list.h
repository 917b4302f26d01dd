// Intrusive doubly linked list of caller-owned nodes; the body of the service request queue.
#pragma once

#include <cstdint>

// A node. The list links and unlinks it but never reads `data` or `size`.
class CListItem {
public:
    CListItem(void* data = nullptr, std::int32_t size = 0) : m_data(data), m_size(size) {}
    virtual ~CListItem() = default;
    CListItem(const CListItem&) = delete;
    CListItem& operator=(const CListItem&) = delete;

    void* Data() const { return m_data; }
    CListItem* Next() const { return m_next; }
    CListItem* Prev() const { return m_prev; }

protected:
    friend class CLinkList;
    void* m_data;
    std::int32_t m_size;
    CListItem* m_next = nullptr;
    CListItem* m_prev = nullptr;
};

// Invariants: head is null exactly when tail is null; the next links lead from head to tail and the prev
// links mirror them; a node is in at most one list. No locking: a shared list is guarded by its user.
class CLinkList {
public:
    explicit CLinkList(bool owns = true) : m_owns(owns) {}
    // Deletes the nodes when the list owns them.
    virtual ~CLinkList();
    CLinkList(const CLinkList&) = delete;
    CLinkList& operator=(const CLinkList&) = delete;

    CListItem* Head() const { return m_head; }
    CListItem* Tail() const { return m_tail; }
    // Links `item` behind `anchor` (null anchor: in front of the head). Returns the item; null changes nothing.
    CListItem* AddItem(CListItem* anchor, CListItem* item);
    CListItem* AddHead(CListItem* item) { return AddItem(nullptr, item); }
    CListItem* AddTail(CListItem* item) { return AddItem(m_tail, item); }
    // Unlinks the item without deleting or resetting it. Returns it; null returns null.
    CListItem* RemoveItem(CListItem* item);
    // The first node whose data pointer is `data`, from `start` (the head when null) along next links for a
    // direction of 0 or more, along prev links for a negative one; null when the walk runs off the end.
    CListItem* GetItem(void* data, CListItem* start = nullptr, int direction = 0) const;
    // Deletes the nodes when the list owns them, then forgets them.
    void Empty();

protected:
    CListItem* m_head = nullptr;
    CListItem* m_tail = nullptr;
    bool m_owns;
};
