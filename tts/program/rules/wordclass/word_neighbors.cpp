// The words around the current word for the English word-class passes.
#include "word_neighbors.h"

#include <cstring>

#include "input_rules.h"
#include "tts/program/rule_data.h"
#include "tts/program/stream_walk.h"
#include "word_class_passes.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

// The lexicon's stem-end test, referenced weakly as its morph driver is: a test of the word classes alone
// links no lexicon, and a word's stem then ends where the word does.
__attribute__((weak)) int lexicon_morph_test(RuleState* state, RulePtr position, RulePtr end);

namespace tts::program::wordclass {

namespace {
// The names are alternatives: one match is enough, and an empty list gives false.
bool anyOf(TokenNode* w, std::uint32_t f, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (wordIs(w, f, n)) return true;
    return false;
}
}  // namespace

bool Neighbors::cat(int k, std::initializer_list<const char*> names) const
{
    return anyOf(w(k), field::word::category, names);
}
bool Neighbors::sub(int k, std::initializer_list<const char*> names) const
{
    return anyOf(w(k), field::word::subcat, names);
}
bool Neighbors::num(int k, std::initializer_list<const char*> names) const
{
    return anyOf(w(k), field::word::number, names);
}
bool Neighbors::contr(int k, std::initializer_list<const char*> names) const
{
    // The contrac default (code 0) is the plain form, "no".
    for (const char* n : names)
        if (w(k) &&
            (std::strcmp(n, "no") == 0 ? text::tokenField(kWord, w(k), field::word::contrac) == 0
                                       : wordIs(w(k), field::word::contrac, n)))
            return true;
    return false;
}

SyncMark* Neighbors::start(int k) const { return w(k) ? tokenPrevMark(w(k)) : nullptr; }
SyncMark* Neighbors::end(int k) const { return w(k) ? tokenNextMark(w(k)) : nullptr; }

std::string Neighbors::text(int k) const { return wordText(s, w(k)); }

bool Neighbors::textIs(int k, std::initializer_list<const char*> forms) const
{
    // Without this check a missing word, whose text is "", would match an empty form.
    if (!w(k)) return false;
    const std::string t = text(k);
    for (const char* f : forms)
        if (t == f) return true;
    return false;
}

// rfind with position 0 tries only the start of the text, which makes it a prefix test.
bool Neighbors::beginsWith(int k, const char* head) const { return w(k) && text(k).rfind(head, 0) == 0; }

bool Neighbors::endsWith(int k, const char* tail) const
{
    const std::string t = text(k);
    const std::size_t n = std::strlen(tail);
    // The size test comes before the subtraction because the sizes are unsigned: "as" with the
    // tail "ing" would give 2 - 3 and wrap.
    return w(k) && t.size() >= n && t.compare(t.size() - n, n, tail) == 0;
}

bool Neighbors::inList(int k, int list) const { return w(k) && text::spanInWordList(s, start(k), end(k), list); }

bool Neighbors::stemInList(int k, int list) const
{
    if (!w(k)) return false;
    TypedValue stem{kTypePointer, 0, {}}, e{kTypePointer, 0, {}};
    // Both pointers start at the word's end, so when the morph test is not linked or is skipped
    // the whole word is looked up, as in inList.
    stem.value.pointer = e.value.pointer = end(k);
    // A word without morphs of its own (a digit read as number words) is its own stem: the morph test would
    // reach into a neighbour's morphs and give a stem end before the word's start.
    if (lexicon_morph_test && !samePoint(start(k), end(k), kMorph)) lexicon_morph_test(s, &stem, &e);
    return text::spanInWordList(s, start(k), stem.value.pointer, list);
}

std::int32_t Neighbors::lastMorph(int k) const { return w(k) ? morphTypeBefore(end(k)) : -1; }

bool Neighbors::boundaryBefore(int k) const
{
    // Both edges of the text count as boundaries, so prev and next never step outside the run
    // through this test.
    if (k <= 0 || k >= run.n) return true;
    // The marks from the previous word's end to this word's start.
    SyncMark* m = end(k - 1);
    SyncMark* to = start(k);
    // At most 64 marks are visited; running out counts as no boundary.
    for (int guard = 0; m && guard < 64; ++guard) {
        // This is tested before the comparison with the start of word k, so a boundary on that
        // very mark is still found.
        if (markPasses(m, kIntonPhr)) return true;
        if (m == to) return false;
        void* node = markForward(m, kWord);
        // Anything but a further mark in the word layer ends the walk, with no boundary found.
        if (!node || !nodeIsMark(node)) return false;
        m = asMark(node);
    }
    return false;
}

// Words are compared by node identity. The check on w(k) comes first so that a missing word does
// not equal a stretch start with no word after it.
bool Neighbors::stretchFirst(int k) const { return w(k) && wordAfter(s, pointerValue(s, cpv::stretch_start)) == w(k); }

bool Neighbors::stretchLast(int k) const { return w(k) && wordBefore(pointerValue(s, cpv::stretch_end)) == w(k); }

int Neighbors::backOverAdv(int k) const
{
    // prev gives -1 at a phrase boundary, which ends the loop. In "she has not really gone" with k
    // = 4, and with "really" as adv and "not" as not, j goes 3, 2 and stops at 1, "has".
    int j = prev(k);
    while (j >= 0 && cat(j, {"adv", "not"})) j = prev(j);
    return j;
}

int Neighbors::indexAt(SyncMark* m) const
{
    TokenNode* t = m ? wordAfter(s, m) : nullptr;
    for (int k = 0; t && k < run.n; ++k)
        if (run.w[k] == t) return k;
    return -1;
}

std::int16_t Neighbors::stress(int k) const
{
    // A missing word reads as 0, the same as a stored level of 0, so a caller that must tell them
    // apart asks exists(k) first.
    return w(k) ? static_cast<std::int16_t>(text::tokenField(kWord, w(k), field::word::stress_level)) : 0;
}

// The value goes through word_annot_test at the word's start mark, while setStress writes the
// field directly.
void Neighbors::annotStress(int k, std::int16_t v) const
{
    if (!w(k)) return;
    TypedValue p{kTypePointer, 0, {}}, x{kTypeShort, 0, {}};
    p.value.pointer = start(k);
    x.half = v;
    word_annot_test(s, &p, &x);
}

void Neighbors::setStress(int k, std::int16_t v) const
{
    if (w(k)) text::setTokenField(kWord, w(k), field::word::stress_level, v);
}

bool Neighbors::secondPass() const { return shortValue(s, sv::word_class_pass) == 2; }

Neighbors neighborsAt(RuleState* s, SyncMark* m)
{
    Neighbors n;
    n.s = s;
    wordsBetween(s, s->structure->begin, s->structure->end, &n.run);
    // The run must be filled first, because indexAt searches it. It is collected once, so a view
    // taken before words are inserted does not list them.
    n.i = n.indexAt(m);
    return n;
}

bool letterCaseUpper(RuleState* s, SyncMark* a)
{
    TokenNode* w = wordAfter(s, a);
    if (!w) return false;
    const Letters l = lettersBetween(s, tokenPrevMark(w), tokenNextMark(w));
    // Only the first letter is tested, so "Paris" passes as well as "USA"; a word without letters
    // fails.
    return !l.tokens.empty() &&
        text::tokenField(kInp, l.tokens[0], field::inp::letcase) == valueCode(kInp, field::inp::letcase, "upper");
}

// Looks up plain text that need not be a word of the structure. The list holds its words in the
// input character codes, so the text is mapped to them before comparing.
bool textInWordList(const std::string& text, int list)
{
    // The negative test comes first, since the cast would turn -1 into a huge index.
    if (list < 0 || static_cast<std::uint32_t>(list) >= kProgramData.listCount) return false;
    std::string key;
    // The loop variable is unsigned so that bytes above 127 do not index the table negatively.
    for (unsigned char c : text) key.push_back(static_cast<char>(kHostToInp[c]));
    const WordListData& l = kProgramData.lists[list];
    for (std::uint32_t at = 0; at < l.bytes;) {
        const char* word = reinterpret_cast<const char*>(l.block + at);
        const std::size_t n = std::strlen(word);
        if (n == key.size() && key.compare(0, n, word, n) == 0) return true;
        // The words lie end to end, each closed by a NUL: after a three-byte word at 0 the next
        // begins at 4.
        at += static_cast<std::uint32_t>(n) + 1;
    }
    return false;
}

// Both variables are written even for a missing word, so the bounds of an earlier word do not stay
// behind.
void bindWord(RuleState* s, int startVar, int endVar, const Neighbors& n, int k)
{
    pointerValue(s, startVar) = n.start(k);
    pointerValue(s, endVar) = n.end(k);
}

}  // namespace tts::program::wordclass
