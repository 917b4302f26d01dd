// Symbol tables: adding, finding, naming and sorting symbols.
#include "symbol_table.h"

#include <algorithm>
#include <cstring>

#include "error_trap.h"

namespace grammar {

// Stores grammar symbols by position and keeps a name index beside them, so that a text leads to
// its first symbol. New symbols go at the end with id base plus position; placing them by hand
// takes the id from the caller instead. Sorting moves symbols but leaves their ids alone, and the
// index must then be rebuilt because it holds positions.
GrammarSymbol* GrammarSymbolTable::add(const char* text)
{
    int32_t position = symbols_.count();
    auto symbol = std::make_unique<GrammarSymbol>();
    symbol->text = copyText(text);
    symbol->id = base_ + position;
    symbol->kind = kind_;
    GrammarSymbol* raw = symbol.get();
    symbols_.append(std::move(symbol));
    index_.lookupOrAdd(text, position);
    return raw;
}

GrammarSymbol* GrammarSymbolTable::findOrAdd(const char* text)
{
    if (!text) return symbols_.count() > 0 ? symbols_[0].get() : add(nullptr);
    int32_t position = index_.lookupOrAdd(text, symbols_.count());
    // With 3 symbols a new text is registered at 3, fails this test, and add() then appends it at
    // exactly that position.
    if (position < symbols_.count() && symbols_[position]) return symbols_[position].get();
    return add(text);
}

GrammarSymbol* GrammarSymbolTable::find(const char* text)
{
    int32_t position = 0;
    if (!index_.find(text, &position)) return nullptr;
    return at(position);
}

GrammarSymbol* GrammarSymbolTable::set(int32_t position, const char* text, int32_t id)
{
    std::unique_ptr<GrammarSymbol>& slot = symbols_.slot(position);
    if (slot) {
        // Other data may refer to the symbol by id, so a slot can be renamed but not renumbered.
        if (slot->id != id) CompilerFatalError("id changed (id %d w->id %d)", id, slot->id);
        slot->text = copyText(text);
    } else {
        slot = std::make_unique<GrammarSymbol>();
        slot->text = copyText(text);
        slot->id = id;
        slot->kind = kind_;
    }
    if (text) index_.lookupOrAdd(text, position);
    return slot.get();
}

void GrammarSymbolTable::sort()
{
    std::sort(symbols_.begin(), symbols_.end(),
              [](const std::unique_ptr<GrammarSymbol>& a, const std::unique_ptr<GrammarSymbol>& b) {
                  const char* ta = a->str();
                  const char* tb = b->str();
                  // Equal pointers include two absent texts, so strcmp never sees NULL.
                  if (ta != tb) {
                      if (!ta) return true;
                      if (!tb) return false;
                      int c = std::strcmp(ta, tb);
                      if (c != 0) return c < 0;
                  }
                  return a->id < b->id;
              });
    reindex();
}

void GrammarSymbolTable::reindex()
{
    index_.clear();
    // Ascending order lets the first of several equal texts keep the index entry.
    for (int32_t i = 0; i < symbols_.count(); ++i)
        if (symbols_[i]) index_.lookupOrAdd(symbols_[i]->str(), i);
}

}  // namespace grammar
