// The letter view of the letter-to-sound rules, and the two letter tests several rules share.
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "letter_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::runtime;

namespace tts::program::pron {
namespace {

// inp letter codes 1-5 are a e i o u, 11-31 the consonants b .. z in order.
char letterOf(std::int32_t code)
{
    static const char kVowels[] = "aeiou";
    if (code >= 1 && code <= 5) return kVowels[code - 1];
    // The string leaves out the vowels, so the index is the code less 11: code 13 gives 'd' and
    // code 31 gives 'z'. A code outside both ranges becomes '?', which oneOf refuses.
    if (code >= 11 && code <= 31) return "bcdfghjklmnpqrstvwxyz"[code - 11];
    return '?';
}

char typeOf(TokenNode* t)
{
    static const std::int32_t vow = valueCode("inp", "letter_type", "vowel");
    static const std::int32_t con = valueCode("inp", "letter_type", "consonant");
    const std::int32_t v = fieldOf(kInp, t, field::inp::letter_type);
    return v == vow ? 'v' : v == con ? 'c' : '-';
}

bool passes(SyncMark* m, std::uint32_t st) { return m && markPasses(m, st); }

}  // namespace

TokenNode* phoneAfterMark(SyncMark* m, bool held);

// Lays the letters out in tokens_: letters of earlier morphs first, the morph itself from m0_ up
// to but not including m1_, then the letters after it. The current letters run from i_ up to but
// not including e_. ok_ is set on the last line, so a view that returned early is invalid, and the
// rule entries below test valid() before they use it.
LetterView::LetterView(RuleState* s) : s_(s)
{
    SyncMark* ms = pointerValue(s, ltsv::morph_start);
    SyncMark* me = pointerValue(s, ltsv::morph_end);
    SyncMark* ls = pointerValue(s, ltsv::letter_start);
    SyncMark* le = pointerValue(s, ltsv::letter_end);
    if (!passes(ms, kInp) || !me || !ls || !le) return;
    // Letters of earlier morphs of the word, nearest first.
    std::vector<TokenNode*> earlier;
    // A morph start that lies on a word boundary ends the loop at once and leaves m0_ at 0.
    for (SyncMark* m = ms; passes(m, kInp) && !markPasses(m, kWord);) {
        void* node = markBackward(m, kInp);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        earlier.push_back(asToken(node));
        m = before(asToken(node));
    }
    tokens_.assign(earlier.rbegin(), earlier.rend());
    m0_ = static_cast<int>(tokens_.size());
    SyncMark* m = ms;
    bool reached = false;
    while (passes(m, kInp)) {
        // The morph end is tested before the word boundary, because the last morph of a word ends
        // on both; in the other order such a view would be left unreached and invalid.
        if (m == me) {
            reached = true;
            break;
        }
        // The start mark is exempt, since the first morph of a word begins on a word boundary.
        if (m != ms && markPasses(m, kWord)) break;
        void* node = markForward(m, kInp);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        tokens_.push_back(asToken(node));
        m = after(asToken(node));
    }
    if (!reached) return;
    m1_ = static_cast<int>(tokens_.size());
    for (; passes(m, kInp) && (m == me || !markPasses(m, kWord));) {
        void* node = markForward(m, kInp);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        tokens_.push_back(asToken(node));
        m = after(asToken(node));
    }
    // letters_ and types_ run parallel to tokens_, so one index serves for the three.
    for (TokenNode* t : tokens_) {
        letters_ += letterOf(nameOf(kInp, t));
        types_ += typeOf(t);
    }
    i_ = -1;
    for (int k = m0_; k < m1_; ++k)
        if (samePoint(ls, before(tokens_[static_cast<std::size_t>(k)]), kInp)) {
            i_ = k;
            break;
        }
    if (i_ < 0) return;
    // One letter is the default extent, kept when letter_end fits the end of no letter up to the
    // morph end.
    e_ = i_ + 1;
    for (int k = i_ + 1; k <= m1_; ++k) {
        SyncMark* a = after(tokens_[static_cast<std::size_t>(k - 1)]);
        if (samePoint(a, le, kInp) || samePoint(le, a, kInp)) {
            e_ = k;
            break;
        }
    }
    ok_ = true;
}

char LetterView::typeAt(int k, bool crossing) const
{
    // Zero stands for no letter. With m0_ 2, m1_ 5 and eight letters, index 5 gives 0 without
    // crossing and the type of that letter with it.
    if (crossing ? (k < 0 || k >= static_cast<int>(types_.size())) : (k < m0_ || k >= m1_)) return 0;
    return types_[static_cast<std::size_t>(k)];
}

bool LetterView::spells(int k, const char* text, bool crossing) const
{
    for (int j = 0; text[j]; ++j) {
        const char c = crossing ? across(k + j) : at(k + j);
        if (!c || c != text[j]) return false;
    }
    return true;
}

bool LetterView::spellsBefore(int k, const char* text, bool crossing) const
{
    const int n = static_cast<int>(std::strlen(text));
    // Turns an end into a start: a three-letter text before index 5 is compared from index 2.
    return spells(k - n, text, crossing);
}

bool LetterView::oneOf(int k, const char* set, bool crossing) const
{
    const char c = crossing ? across(k) : at(k);
    // The test of c comes first because strchr also finds the terminating zero, so a missing
    // letter would otherwise belong to every set.
    return c && c != '?' && std::strchr(set, c) != nullptr;
}

bool LetterView::vowelBefore() const
{
    for (int k = m0_; k < i_; ++k)
        if (vowel(k)) return true;
    return false;
}

bool LetterView::inList(int list) const
{
    TypedValue a = pointerValueOf(pointerValue(s_, ltsv::morph_start));
    TypedValue b = pointerValueOf(pointerValue(s_, ltsv::morph_end));
    // The window is the whole morph, not the current letters, and a result of 0 from the list call
    // means a match.
    rtSetWindow(s_, &a, &b);
    return rtWindowInWordList(s_, kInp, static_cast<std::uint32_t>(list)) == 0;
}

SyncMark* LetterView::markAt(int k) const
{
    if (k <= m0_) return pointerValue(s_, ltsv::morph_start);
    if (k >= m1_) return pointerValue(s_, ltsv::morph_end);
    return after(tokens_[static_cast<std::size_t>(k - 1)]);
}

void LetterView::extendTo(int k)
{
    // k is the index after the last letter taken, and a k that would not lengthen the morph's
    // range is ignored. e_ and letter_end move together, so a later write() covers the letters the
    // view reports.
    if (k <= i_ || k > m1_) return;
    e_ = k;
    pointerValue(s_, ltsv::letter_end) =
        k == m1_ ? pointerValue(s_, ltsv::morph_end) : after(tokens_[static_cast<std::size_t>(k - 1)]);
}

void LetterView::startAt(int k)
{
    // Moves the start back within the morph; the end stays where it is, so the range grows to the
    // left.
    if (k < m0_ || k >= i_) return;
    i_ = k;
    pointerValue(s_, ltsv::letter_start) = markAt(k);
}

std::vector<TokenNode*> LetterView::phonesBefore() const
{
    std::vector<TokenNode*> out;
    SyncMark* ls = pointerValue(s_, ltsv::letter_start);
    // The pron:: is needed because the view's own markAt would hide the free function.
    SyncMark* m = ls && markPasses(ls, kPhone) ? ls : pron::markAt(ls, kInp, kPhone);
    if (!m) return out;
    Walk w{m, kPhone, false, kMorph, true};
    while (TokenNode* t = w.step()) out.push_back(t);
    return out;
}

TokenNode* LetterView::phoneAfterStart() const
{
    SyncMark* ls = pointerValue(s_, ltsv::letter_start);
    SyncMark* m = ls && markPasses(ls, kPhone) ? ls : pron::markAt(ls, kInp, kPhone);
    return m ? phoneAfterMark(m, false) : nullptr;
}

std::int32_t LetterView::nextMorphType() const
{
    SyncMark* me = pointerValue(s_, ltsv::morph_end);
    if (!me || boundaryAt(me, kInp, kWord) || boundaryAt(me, kMorph, kWord)) return -1;
    TokenNode* t = nextToken(me, kMorph);
    return t ? fieldOf(kMorph, t, 1) : -1;
}

bool LetterView::write(const char* phones)
{
    return writePhoneNames(s_, pointerValue(s_, ltsv::letter_start), pointerValue(s_, ltsv::letter_end), phones);
}

// The inventory's names are fixed: they are indexed once, the lowest code of a name first. The rules ask for
// the same few names over and over through the same string constants: the code last found for a name at that
// address is tried first, confirmed by comparing that one name, before the index is asked.
std::int32_t phoneCode(const char* name)
{
    static const std::unordered_map<std::string_view, std::int32_t> codes = [] {
        std::unordered_map<std::string_view, std::int32_t> m;
        for (int c = 0; c < 256; ++c)
            if (kPhoneValueNames[c]) m.emplace(kPhoneValueNames[c], c);
        return m;
    }();
    struct Found {
        const char* name;
        std::int32_t code;
    };
    constexpr std::size_t kSlots = 256;
    thread_local Found found[kSlots] = {};
    const auto key = reinterpret_cast<std::uintptr_t>(name);
    // Folds the address into a slot number: address 0x1234 gives 0x34 ^ 0x12, slot 38. Two
    // addresses that share a slot replace each other, which costs a lookup in the index but not a
    // wrong code.
    Found& slot = found[(key ^ (key >> 8)) % kSlots];
    // The text is compared as well because writePhoneNames reuses one string buffer, so the same
    // address can hold another name on the next call.
    if (slot.name == name && std::strcmp(kPhoneValueNames[slot.code], name) == 0) return slot.code;
    const auto it = codes.find(name);
    if (it == codes.end()) return -1;
    slot = Found{name, it->second};
    return it->second;
}

bool writePhoneNames(RuleState* s, SyncMark* a, SyncMark* b, const char* phones)
{
    if (!a || !b) return false;
    std::uint8_t codes[8];
    std::uint32_t n = 0;
    std::string name;
    // The loop runs on to the terminating zero so that the last name, which no space follows, is
    // also looked up. Repeated spaces add nothing.
    for (const char* p = phones;; ++p) {
        if (*p && *p != ' ') {
            name += *p;
            continue;
        }
        if (!name.empty()) {
            const std::int32_t c = phoneCode(name.c_str());
            // An unknown name or a ninth phone fails here, before the window is set, so no part of
            // the list is written.
            if (c < 0 || n == sizeof codes) return false;
            codes[n++] = static_cast<std::uint8_t>(c);
            name.clear();
        }
        if (!*p) break;
    }
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    return rtWriteInWindow(s, kPhone, n, codes, 0) == 0;
}

// The first phone after mark m, moving node by node along the phone stream: the first move is free, every
// later one is refused at a mark on a morph boundary (held: the first one too).
TokenNode* phoneAfterMark(SyncMark* m, bool held)
{
    bool first = true;
    while (passes(m, kPhone)) {
        if ((!first || held) && markPasses(m, kMorph)) return nullptr;
        void* node = markForward(m, kPhone);
        if (!node) return nullptr;
        if (!nodeIsMark(node)) return asToken(node);
        m = asMark(node);
        first = false;
    }
    return nullptr;
}

bool letterPhoneFollows(RuleState* s)
{
    SyncMark* m = pointerValue(s, ltsv::letter_start);
    // Unlike phoneAfterStart, this does not look for a phone mark at the same point: letter_start
    // itself must lie on the phone stream.
    if (!passes(m, kPhone)) return false;
    return phoneAfterMark(m, false) != nullptr;
}

bool finalLetterContext(LetterView& v)
{
    const int i = v.i();
    // The letter itself is read with its first step held: the test fails for a morph's first letter.
    if (v.firstOfMorph()) return false;
    // The letter must be followed by an e that ends the morph. In "table" with i on the l (3), the
    // e is at 4 and endsAt gets 5; the b before it passes the next test, the a satisfies the vowel
    // search, and extendTo(5) takes "le" together.
    if (v.at(i + 1) != 'e' || !v.endsAt(i + 2)) return false;
    if (!v.consonant(i - 1) || v.oneOf(i - 1, "hrwl")) return false;
    bool found = false;
    for (int k = v.morphBegin(); k < i - 1; ++k)
        if (v.vowel(k) || v.at(k) == 'y') found = true;
    if (!found) return false;
    v.extendTo(i + 2);
    return true;
}

int runLetterRule(RuleState* state, bool (*body)(LetterView&))
{
    return runRule(state, [body](RuleState* s) {
        static const std::uint8_t kMorphStream[1] = {kMorph};
        rtSetStreamSet(s, 1, kMorphStream);
        LetterView v(s);
        // The body is not run on an invalid view; the rule then fails as if its context did not
        // hold.
        return v.valid() && body(v) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

}  // namespace tts::program::pron

using namespace tts::program::pron;

int letter_phone_follows(RuleState* state)
{
    return runRule(state, [](RuleState* s) { return letterPhoneFollows(s) ? int{kRuleSuccess} : int{kRuleFailed}; });
}

int lts_final_letter_context(RuleState* state)
{
    // The stream set is left as the caller has it, unlike in runLetterRule. Success also moves
    // letter_end past the final e.
    return runRule(state, [](RuleState* s) {
        LetterView v(s);
        return v.valid() && finalLetterContext(v) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}
