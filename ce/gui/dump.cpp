// The text dump of windows and controls, and the logs of the model.
#include <cstdio>

#include "ce/utf.h"
#include "gui_state.h"

namespace ce::gui {
// Writes a window and what it owns as indented text, one line per window, tree item, button, menu
// entry or drawn text. ceGuiDump takes the state lock and hands an empty string to dumpLocked,
// which appends the window's own line, then the rows its kind calls for, then calls itself for the
// owned windows with two more spaces of indent. The menu rows come from dumpMenusLocked, defined
// with the menu code. The remaining functions copy out or clear the logs and set the message box
// observer under that same lock.
void dumpMenusLocked(const Control& bar, std::string& out, const std::string& indent,
                     std::string (*utf8)(const std::u16string&));
}

using namespace ce::gui;

namespace {

std::string utf8(const std::u16string& text) { return ce::utf16ToUtf8(text); }

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Window: return "window";
    case Kind::Static: return "static";
    case Kind::Button: return "button";
    case Kind::Check: return "check";
    case Kind::Radio: return "radio";
    case Kind::Combo: return "combo";
    case Kind::Tab: return "tab";
    case Kind::Picture: return "picture";
    case Kind::Edit: return "edit";
    case Kind::Tree: return "tree";
    case Kind::Toolbar: return "toolbar";
    case Kind::MenuBar: return "menubar";
    case Kind::Dialog: return "dialog";
    case Kind::Recorder: return "recorder";
    }
    return "window";
}

// Goes depth first and prints only the children of `parent`, so a tree's `root` record, which
// merely holds the top items, gets no line.
void dumpItems(const TreeItem& parent, std::string& out, const std::string& indent)
{
    for (const TreeItem* item : parent.kids) {
        char data[16];
        std::snprintf(data, sizeof data, "0x%lx", static_cast<unsigned long>(item->data));
        out += indent + "item \"" + utf8(item->text) + "\" data=" + data + " image=" + std::to_string(item->image);
        if (item->state & TVIS_BOLD) out += " bold";
        if (item->state & TVIS_EXPANDED) out += " expanded";
        if (item->state & TVIS_SELECTED) out += " selected";
        out += "\n";
        dumpItems(*item, out, indent + "  ");
    }
}

void dumpLocked(HWND window, std::string& out, const std::string& indent)
{
    // A window without a record still gets a line: kind "window" and its text, with no flags or
    // rows.
    Control* c = findLocked(window);
    std::string line = indent + (c ? kindName(c->kind) : "window");
    if (c && c->kind == Kind::Dialog) line += " template=" + std::to_string(c->templateId);
    if (c && c->id) line += " id=" + std::to_string(c->id);
    line += " \"" + utf8(windowText(window)) + "\"";
    if (c) {
        if (!c->visible) line += " hidden";
        if (!c->enabled) line += " disabled";
        if ((c->kind == Kind::Check || c->kind == Kind::Radio) && c->check) line += " checked";
        if (c->kind == Kind::Combo || c->kind == Kind::Tab) {
            line += " [";
            // The selected entry gets a star: entries A and B with selection 1 give [A,*B], and
            // selection -1 stars none.
            for (std::size_t i = 0; i < c->entries.size(); ++i)
                line +=
                    (i ? "," : "") + std::string(static_cast<int>(i) == c->selection ? "*" : "") + utf8(c->entries[i]);
            line += "]";
        }
        if (c->kind == Kind::Picture && c->picture) line += " picture";
    }
    out += line + "\n";
    if (!c) {
        // fall through to the children
    } else if (c->kind == Kind::Tree) {
        dumpItems(c->root, out, indent + "  ");
    } else if (c->kind == Kind::Toolbar || c->kind == Kind::MenuBar) {
        for (auto& b : c->buttons)
            out += indent + "  button " + std::to_string(b.command) + (b.enabled ? "" : " disabled") + "\n";
        if (c->kind == Kind::MenuBar) dumpMenusLocked(*c, out, indent + "  ", utf8);
    }
    if (c && !c->drawn.empty()) {
        for (auto& t : c->drawn) out += indent + "  text \"" + utf8(t) + "\"\n";
    }
    // Handles are gathered first, so the recursion does not run inside the loop over the map. The
    // test against `window` stops a record that owns itself from recursing forever, and plain
    // windows are left out below their owner.
    std::vector<HWND> kids;
    for (auto& [h, k] : gs().controls)
        if (k.owner == window && h != window && IsWindow(h) && k.kind != Kind::Window) kids.push_back(h);
    for (HWND k : kids) dumpLocked(k, out, indent + "  ");
}

}  // namespace

std::string ceGuiDump(HWND window)
{
    if (!IsWindow(window)) return "";
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    std::string out;
    dumpLocked(window, out, "");
    return out;
}

std::vector<CeGuiMessageBox> ceGuiMessageBoxes()
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    // The copy is made while the lock is still held, so the caller can read it without locking.
    return gs().messageBoxes;
}

void ceGuiOnMessageBox(std::function<void(const CeGuiMessageBox&)> observer)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    gs().messageBoxObserver = std::move(observer);
}

void ceGuiClearLogs()
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    // Only the two logs are emptied; queued answers and the observer stay.
    gs().messageBoxes.clear();
    gs().processes.clear();
}
