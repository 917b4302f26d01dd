// The tree view: items with text, data, pictures, bold and expanded state; insertion first, last, sorted or
// after an item; selection and expansion with their notifications to the owner; hit tests over the rows of
// the visible items.
#include <algorithm>

#include "gui_state.h"

namespace ce::gui {

namespace {

TreeItem* itemLocked(Control& tree, HTREEITEM handle)
{
    auto* item = reinterpret_cast<TreeItem*>(handle);
    return tree.items.count(item) ? item : nullptr;
}

HTREEITEM handleOf(TreeItem* item) { return reinterpret_cast<HTREEITEM>(item); }

void eraseLocked(Control& tree, TreeItem* item)
{
    for (TreeItem* kid : item->kids) eraseLocked(tree, kid);
    item->kids.clear();
    if (tree.selected == item) tree.selected = nullptr;
    tree.items.erase(item);
}

// The visible items in row order.
void visibleLocked(TreeItem* parent, std::vector<TreeItem*>& rows, bool top)
{
    if (!top && !(parent->state & TVIS_EXPANDED)) return;
    for (TreeItem* kid : parent->kids) {
        rows.push_back(kid);
        visibleLocked(kid, rows, false);
    }
}

void fillItem(const TreeItem& item, TVITEMW& out)
{
    if (out.mask & TVIF_TEXT && out.pszText && out.cchTextMax > 0) {
        std::size_t n = std::min<std::size_t>(item.text.size(), static_cast<std::size_t>(out.cchTextMax - 1));
        std::copy_n(item.text.begin(), n, out.pszText);
        out.pszText[n] = 0;
    }
    if (out.mask & TVIF_PARAM) out.lParam = item.data;
    if (out.mask & TVIF_IMAGE) out.iImage = item.image;
    if (out.mask & TVIF_SELECTEDIMAGE) out.iSelectedImage = item.selectedImage;
    if (out.mask & TVIF_STATE) out.state = item.state & (out.stateMask ? out.stateMask : 0xFFFFFFFFu);
    if (out.mask & TVIF_CHILDREN) out.cChildren = item.kids.empty() ? item.children : 1;
}

void applyItem(TreeItem& item, const TVITEMW& in)
{
    if (in.mask & TVIF_TEXT) item.text = in.pszText ? std::u16string(in.pszText) : std::u16string();
    if (in.mask & TVIF_PARAM) item.data = in.lParam;
    if (in.mask & TVIF_IMAGE) item.image = in.iImage;
    if (in.mask & TVIF_SELECTEDIMAGE) item.selectedImage = in.iSelectedImage;
    if (in.mask & TVIF_STATE) item.state = (item.state & ~in.stateMask) | (in.state & in.stateMask);
    if (in.mask & TVIF_CHILDREN) item.children = in.cChildren;
}

TVITEMW describe(TreeItem* item)
{
    TVITEMW t{};
    if (!item) return t;
    t.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    t.hItem = handleOf(item);
    t.lParam = item->data;
    t.state = item->state;
    t.iImage = item->image;
    t.iSelectedImage = item->selectedImage;
    return t;
}

LRESULT insertLocked(Control& tree, const TVINSERTSTRUCTW* in)
{
    if (!in) return 0;
    TreeItem* parent = &tree.root;
    if (in->hParent && in->hParent != TVI_ROOT) {
        parent = itemLocked(tree, in->hParent);
        if (!parent) return 0;
    }
    auto owned = std::make_unique<TreeItem>();
    TreeItem* item = owned.get();
    applyItem(*item, in->item);
    item->state &= ~TVIS_SELECTED;
    item->parent = parent;
    auto& kids = parent->kids;
    HTREEITEM after = in->hInsertAfter;
    if (after == TVI_FIRST) {
        kids.insert(kids.begin(), item);
    } else if (after == TVI_SORT) {
        auto at = std::upper_bound(kids.begin(), kids.end(), item,
                                   [](const TreeItem* a, const TreeItem* b) { return a->text < b->text; });
        kids.insert(at, item);
    } else if (after == TVI_LAST || after == nullptr) {
        kids.push_back(item);
    } else {
        auto at = std::find(kids.begin(), kids.end(), reinterpret_cast<TreeItem*>(after));
        kids.insert(at == kids.end() ? kids.end() : at + 1, item);
    }
    tree.items.emplace(item, std::move(owned));
    return reinterpret_cast<LRESULT>(handleOf(item));
}

}  // namespace

LRESULT treeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::unique_lock<std::recursive_mutex> lk(gs().lock);
    Control* tree = findLocked(window);
    if (!tree) return 0;
    switch (message) {
    case TVM_INSERTITEMW: return insertLocked(*tree, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam));
    case TVM_DELETEITEM: {
        auto handle = reinterpret_cast<HTREEITEM>(lParam);
        if (handle == TVI_ROOT || handle == nullptr) {
            for (TreeItem* kid : tree->root.kids) eraseLocked(*tree, kid);
            tree->root.kids.clear();
            return TRUE;
        }
        TreeItem* item = itemLocked(*tree, handle);
        if (!item) return FALSE;
        std::erase(item->parent->kids, item);
        eraseLocked(*tree, item);
        return TRUE;
    }
    case TVM_GETNEXTITEM: {
        TreeItem* item = itemLocked(*tree, reinterpret_cast<HTREEITEM>(lParam));
        switch (wParam) {
        case TVGN_ROOT:
            return tree->root.kids.empty() ? 0 : reinterpret_cast<LRESULT>(handleOf(tree->root.kids.front()));
        case TVGN_CARET: return reinterpret_cast<LRESULT>(handleOf(tree->selected));
        case TVGN_CHILD: {
            TreeItem* parent = lParam == 0 || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT ? &tree->root : item;
            return parent && !parent->kids.empty() ? reinterpret_cast<LRESULT>(handleOf(parent->kids.front())) : 0;
        }
        case TVGN_NEXT: {
            if (!item) return 0;
            auto& kids = item->parent->kids;
            auto at = std::find(kids.begin(), kids.end(), item);
            return at != kids.end() && at + 1 != kids.end() ? reinterpret_cast<LRESULT>(handleOf(*(at + 1))) : 0;
        }
        case TVGN_PARENT:
            return item && item->parent != &tree->root ? reinterpret_cast<LRESULT>(handleOf(item->parent)) : 0;
        default: return 0;
        }
    }
    case TVM_GETITEMW: {
        auto* out = reinterpret_cast<TVITEMW*>(lParam);
        TreeItem* item = out ? itemLocked(*tree, out->hItem) : nullptr;
        if (!item) return FALSE;
        fillItem(*item, *out);
        return TRUE;
    }
    case TVM_SETITEMW: {
        const auto* in = reinterpret_cast<const TVITEMW*>(lParam);
        TreeItem* item = in ? itemLocked(*tree, in->hItem) : nullptr;
        if (!item) return FALSE;
        applyItem(*item, *in);
        return TRUE;
    }
    case TVM_SETIMAGELIST: {
        HIMAGELIST previous = tree->images;
        tree->images = reinterpret_cast<HIMAGELIST>(lParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TVM_SELECTITEM: {
        auto handle = reinterpret_cast<HTREEITEM>(lParam);
        TreeItem* item = handle ? itemLocked(*tree, handle) : nullptr;
        if (handle && !item) return FALSE;
        if (item == tree->selected) return TRUE;
        NMTREEVIEWW nm{};
        nm.itemOld = describe(tree->selected);
        nm.itemNew = describe(item);
        lk.unlock();
        if (notifyOwner(window, &nm.hdr, TVN_SELCHANGINGW)) return FALSE;
        lk.lock();
        tree = findLocked(window);
        if (!tree) return FALSE;
        if (tree->selected && tree->items.count(tree->selected)) tree->selected->state &= ~TVIS_SELECTED;
        item = handle ? itemLocked(*tree, handle) : nullptr;
        tree->selected = item;
        if (item) item->state |= TVIS_SELECTED;
        nm.itemNew = describe(item);
        lk.unlock();
        notifyOwner(window, &nm.hdr, TVN_SELCHANGEDW);
        return TRUE;
    }
    case TVM_EXPAND: {
        TreeItem* item = itemLocked(*tree, reinterpret_cast<HTREEITEM>(lParam));
        if (!item) return FALSE;
        bool open = item->state & TVIS_EXPANDED;
        UINT action = static_cast<UINT>(wParam) & 3;
        bool wantOpen = action == TVE_EXPAND || (action == TVE_TOGGLE && !open);
        if (wantOpen == open) return TRUE;
        NMTREEVIEWW nm{};
        nm.action = wantOpen ? TVE_EXPAND : TVE_COLLAPSE;
        nm.itemNew = describe(item);
        lk.unlock();
        if (notifyOwner(window, &nm.hdr, TVN_ITEMEXPANDINGW)) return FALSE;
        lk.lock();
        tree = findLocked(window);
        item = tree ? itemLocked(*tree, reinterpret_cast<HTREEITEM>(lParam)) : nullptr;
        if (!item) return FALSE;
        if (wantOpen) {
            item->state |= TVIS_EXPANDED;
        } else {
            item->state &= ~TVIS_EXPANDED;
        }
        return TRUE;
    }
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info) return 0;
        std::vector<TreeItem*> rows;
        visibleLocked(&tree->root, rows, true);
        info->flags = 0;
        info->hItem = nullptr;
        if (info->pt.y >= 0 && info->pt.x >= 0) {
            auto row = static_cast<std::size_t>(info->pt.y / kTreeRowHeight);
            if (row < rows.size()) {
                info->hItem = handleOf(rows[row]);
                info->flags = info->pt.x < 16 ? TVHT_ONITEMICON : TVHT_ONITEMLABEL;
            }
        }
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect) return FALSE;
        TreeItem* item = itemLocked(*tree, *reinterpret_cast<HTREEITEM*>(rect));
        if (!item) return FALSE;
        std::vector<TreeItem*> rows;
        visibleLocked(&tree->root, rows, true);
        auto at = std::find(rows.begin(), rows.end(), item);
        if (at == rows.end()) return FALSE;
        LONG top = static_cast<LONG>(at - rows.begin()) * kTreeRowHeight;
        *rect = RECT{0, top, tree->rect.right - tree->rect.left, top + kTreeRowHeight};
        return TRUE;
    }
    case WM_SETREDRAW: tree->redraw = wParam != 0; return 0;
    case WM_LBUTTONDBLCLK: {
        // A double click on an item with children opens or closes it.
        POINT pt{static_cast<LONG>(static_cast<std::int16_t>(lParam & 0xFFFF)),
                 static_cast<LONG>(static_cast<std::int16_t>((lParam >> 16) & 0xFFFF))};
        std::vector<TreeItem*> rows;
        visibleLocked(&tree->root, rows, true);
        auto row = static_cast<std::size_t>(std::max<LONG>(pt.y, 0) / kTreeRowHeight);
        if (pt.y < 0 || row >= rows.size() || (rows[row]->kids.empty() && rows[row]->children == 0)) return 0;
        HTREEITEM h = handleOf(rows[row]);
        lk.unlock();
        TreeView_Expand(window, h, TVE_TOGGLE);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        // A press on an item selects it.
        POINT pt{static_cast<LONG>(static_cast<std::int16_t>(lParam & 0xFFFF)),
                 static_cast<LONG>(static_cast<std::int16_t>((lParam >> 16) & 0xFFFF))};
        std::vector<TreeItem*> rows;
        visibleLocked(&tree->root, rows, true);
        auto row = static_cast<std::size_t>(std::max<LONG>(pt.y, 0) / kTreeRowHeight);
        if (pt.y < 0 || row >= rows.size()) return 0;
        HTREEITEM h = handleOf(rows[row]);
        lk.unlock();
        TreeView_SelectItem(window, h);
        return 0;
    }
    default: break;
    }
    return 0;
}

}  // namespace ce::gui
