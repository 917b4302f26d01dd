// The words around the current word for the English word-class passes: their fields, letters, morphs and the
// intonation-phrase boundaries between them, by index in text order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "english_word_class.h"

namespace tts::program::wordclass {

// Extra pointer variables of the word-class passes (each number has this role only).
namespace npv {
enum : int {
    prev2_word_start = pv::prev_word_2_start,
    prev2_word_end = pv::prev_word_2_end,
    next2_word_start = pv::next_word_2_start,
    next2_word_end = pv::next_word_2_end,
    prev3_word_start = pv::prev_word_3_start,
    prev3_word_end = pv::prev_word_3_end,
    next3_word_start = pv::next_word_3_start,
    next3_word_end = pv::next_word_3_end,
    // The bounds of the intonation phrase around the current word, and the word looked up in keyed table 3.
    phrase_start_pos = 57,
    phrase_end_pos = 58,
    lookup_word_start = 59,
    lookup_word_end = 60,
};
}  // namespace npv

// Every word of the structure, in text order, and the current one. An index outside 0 .. n-1 stands for a
// word that does not exist: every test on it fails. Invariant: `i` is the index of the word after the mark
// the view was made from, or -1 when no word follows it.
struct Neighbors {
    RuleState* s = nullptr;
    WordRun run;
    int i = -1;

    TokenNode* w(int k) const { return k >= 0 && k < run.n ? run.w[k] : nullptr; }
    bool exists(int k) const { return w(k) != nullptr; }
    bool cat(int k, std::initializer_list<const char*> names) const;
    bool sub(int k, std::initializer_list<const char*> names) const;
    bool num(int k, std::initializer_list<const char*> names) const;
    bool contr(int k, std::initializer_list<const char*> names) const;
    void set(int k, std::uint32_t f, const char* name) const { setWordValue(w(k), f, name); }
    // The word's letters, lower case; "" for no word.
    std::string text(int k) const;
    bool textIs(int k, std::initializer_list<const char*> forms) const;
    template<std::size_t N> bool textIn(int k, const char* const (&forms)[N]) const
    {
        for (const char* f : forms)
            if (textIs(k, {f})) return true;
        return false;
    }
    bool beginsWith(int k, const char* head) const;
    bool endsWith(int k, const char* tail) const;
    SyncMark* start(int k) const;
    SyncMark* end(int k) const;
    // Word k's letters (or its letters up to its stem end) in word list `list`.
    bool inList(int k, int list) const;
    bool stemInList(int k, int list) const;
    // The type of the morph directly before the word's end (mtype), -1 when none.
    std::int32_t lastMorph(int k) const;
    bool endsInS(int k) const { return lastMorph(k) == mtype::s; }
    // An intonation-phrase boundary lies between word k-1 and word k (true for the first word of the text).
    bool boundaryBefore(int k) const;
    bool boundaryAfter(int k) const { return boundaryBefore(k + 1); }
    // The neighbour inside the same intonation phrase, or -1.
    int prev(int k) const { return k > 0 && exists(k) && !boundaryBefore(k) ? k - 1 : -1; }
    int next(int k) const { return exists(k) && exists(k + 1) && !boundaryAfter(k) ? k + 1 : -1; }
    // The neighbour whatever phrase it lies in, or -1.
    int prevAny(int k) const { return k > 0 && exists(k) ? k - 1 : -1; }
    int nextAny(int k) const { return exists(k + 1) && exists(k) ? k + 1 : -1; }
    // Word k is the first / last word of the stretch word_pass works through.
    bool stretchFirst(int k) const;
    bool stretchLast(int k) const;
    // Moving back from k (exclusive) inside the phrase over words of category adv or not: the word reached.
    int backOverAdv(int k) const;
    // The word index whose start is mark m (or after m over word marks), -1 when none.
    int indexAt(SyncMark* m) const;
    // The word's stress level and its annotation (str, acc, str_acc).
    std::int16_t stress(int k) const;
    // word_annot_test on word k with value v; stress -2 style writes go through setStress.
    void annotStress(int k, std::int16_t v) const;
    void setStress(int k, std::int16_t v) const;
    // word_class_pass is 2.
    bool secondPass() const;
};

// A pointer argument holding m.
inline TypedValue pointerArg(SyncMark* m)
{
    TypedValue v{kTypePointer, 0, {}};
    v.value.pointer = m;
    return v;
}

// The view around the word after mark m.
Neighbors neighborsAt(RuleState* s, SyncMark* m);

// Binds pointer variables start_k / end_k to word k's bounds (null when it does not exist).
void bindWord(RuleState* s, int startVar, int endVar, const Neighbors& n, int k);

}  // namespace tts::program::wordclass
