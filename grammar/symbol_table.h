// Symbols of compiled grammars (words, externs, annotations, rule names) and the tables that give them ids.
#pragma once

#include <cstdint>
#include <memory>

#include "containers.h"

namespace grammar {

enum SymbolKind : int32_t { kWordSymbol = 0, kGrammarSymbol = 1, kExternSymbol = 2 };

struct GrammarSymbol {
    OwnedText text;  // NULL for annotation 0 and for slots a file has not named yet
    int32_t id = 0;
    int32_t kind = kWordSymbol;
    GrammarSymbol* duplicate = nullptr;  // next duplicate of the same word
    bool used = false;  // annotation in use (set while normalising)
    const char* str() const { return text.get(); }
};

// Symbols with ids base + position. The name index maps each text to the position of its first symbol.
class GrammarSymbolTable {
public:
    GrammarSymbolTable(int32_t base, int32_t kind) : base_(base), kind_(kind) {}

    GrammarSymbol* add(const char* text);
    // NULL gives the symbol at position 0; otherwise the existing symbol of the text or a new one.
    GrammarSymbol* findOrAdd(const char* text);
    // The first symbol of the text, or nullptr.
    GrammarSymbol* find(const char* text);
    // Names the symbol at position (creating it with id when missing); an existing one with another id is the
    // error "id changed (id %d w->id %d)".
    GrammarSymbol* set(int32_t position, const char* text, int32_t id);
    // Orders by text (byte order, absent text first), then id, and registers each text at its new position.
    void sort();
    // Drops the symbols for which keep is false, keeping the order of the others.
    template<class Keep> void retain(Keep keep)
    {
        GrowableArray<std::unique_ptr<GrammarSymbol>> kept;
        for (auto& s : symbols_)
            if (s && keep(*s)) kept.append(std::move(s));
        symbols_ = std::move(kept);
        reindex();
    }
    void reindex();

    int32_t count() const { return symbols_.count(); }
    GrammarSymbol* at(int32_t i) const { return i >= 0 && i < symbols_.count() ? symbols_[i].get() : nullptr; }
    int32_t base() const { return base_; }
    int32_t kind() const { return kind_; }

private:
    GrowableArray<std::unique_ptr<GrammarSymbol>> symbols_;
    int32_t base_;
    int32_t kind_;
    NameIndex index_;
};

}  // namespace grammar
