// Intrusive doubly linked list: linking, unlinking, search and emptying.
#include "speech/link_list.h"

CLinkList::~CLinkList()
{
    if (m_owns) Empty();
}

CListItem* CLinkList::AddItem(CListItem* anchor, CListItem* item)
{
    if (!item) return nullptr;
    CListItem* successor = anchor ? anchor->m_next : m_head;
    item->m_prev = anchor;
    item->m_next = successor;
    if (successor) {
        successor->m_prev = item;
    } else {
        m_tail = item;
    }
    if (anchor) {
        anchor->m_next = item;
    } else {
        m_head = item;
    }
    return item;
}

CListItem* CLinkList::RemoveItem(CListItem* item)
{
    if (!item) return nullptr;
    if (item->m_prev) {
        item->m_prev->m_next = item->m_next;
    } else {
        m_head = item->m_next;
    }
    if (item->m_next) {
        item->m_next->m_prev = item->m_prev;
    } else {
        m_tail = item->m_prev;
    }
    return item;
}

CListItem* CLinkList::GetItem(void* data, CListItem* start, int direction) const
{
    for (CListItem* node = start ? start : m_head; node; node = direction >= 0 ? node->m_next : node->m_prev) {
        if (node->m_data == data) return node;
    }
    return nullptr;
}

void CLinkList::Empty()
{
    if (m_owns) {
        CListItem* node = m_head;
        while (node) {
            CListItem* next = node->m_next;
            delete node;
            node = next;
        }
    }
    m_head = nullptr;
    m_tail = nullptr;
}
