// The lexicon drivers: the word-class pass (lexicon_morph_driver), the pronunciation pass
// (lexicon_pronounce), morph decomposition of a span (lexicon_morph_rules) and the span tests shared with
// other modules (lexicon_letter_test, lexicon_letter_root, lexicon_morph_test).
#include <vector>

#include "affix_rules.h"
#include "lexicon_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/keyed_lookup.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::runtime;

namespace {

constexpr std::uint8_t kWordSet[1] = {kWord};
constexpr std::uint8_t kMorphSet[1] = {kMorph};
constexpr std::int32_t kLetterVowel = 1, kLetterConsonant = 2;  // inp.letter_type

SyncMark*& var(RuleState* s, int k) { return pointerValue(s, k); }
TypedValue* pref(RuleState* s, int k) { return pvar(s, k); }

bool isName(TokenNode* t, std::uint8_t name) { return t && morphField(t, morph::field::name) == name; }

// The morph token after m over the morph stream's marks, when no mark passed on the way (m aside) is a word
// mark: none when the next morph is another word's.
TokenNode* morphAfterInWord(SyncMark* m)
{
    for (SyncMark* x = m; x && markPasses(x, kMorph);) {
        if (x != m && markPasses(x, kWord)) return nullptr;
        void* node = markForward(x, kMorph);
        if (!node) return nullptr;
        if (!nodeIsMark(node)) return asToken(node);
        x = asMark(node);
    }
    return nullptr;
}

// The letters of a span with their letter types, for the one-syllable test.
struct SpanLetters {
    std::vector<std::int32_t> code, type;
    std::size_t size() const { return code.size(); }
    bool consonant(std::size_t i) const { return i < size() && type[i] == kLetterConsonant; }
    bool vowel(std::size_t i) const { return i < size() && type[i] == kLetterVowel; }
    bool is(std::size_t i, const Letters& l) const
    {
        if (i + l.length > size()) return false;
        for (std::uint8_t j = 0; j < l.length; ++j)
            if (code[i + j] != l.codes[j]) return false;
        return true;
    }
};

SpanLetters lettersOf(SyncMark* a, SyncMark* b)
{
    SpanLetters out;
    pron::Walk walk{a, kInp};
    SyncMark* limit = pron::backOverMarks(b, kInp);
    while (walk.at && !pron::samePoint(walk.at, limit, kInp)) {
        TokenNode* t = walk.step();
        if (!t) break;
        out.code.push_back(pron::nameOf(kInp, t));
        out.type.push_back(pron::fieldOf(kInp, t, field::inp::letter_type));
    }
    return out;
}

// The consonants from i on, then the optional final e, reach the end exactly.
bool codaReachesEnd(const SpanLetters& w, std::size_t i)
{
    while (w.consonant(i)) ++i;
    return i == w.size() || (i + 1 == w.size() && w.is(i, letters::lit[1]));
}

// Whether the nucleus alternative `k` (in trial order) fits at i, and its length.
std::size_t nucleusAt(const SpanLetters& w, std::size_t i, int k)
{
    using letters::lit;
    switch (k) {
    case 0: return w.vowel(i) ? 1 : 0;
    case 1: return w.is(i, lit[8]) ? 1 : 0;
    case 2: return w.vowel(i) && w.is(i + 1, lit[8]) ? 2 : 0;
    case 3: return w.is(i, lit[9]) ? 2 : 0;
    case 4: return (w.is(i, lit[1]) || w.is(i, lit[10])) && w.is(i + 1, lit[11]) && !w.is(i + 2, lit[12]) ? 2 : 0;
    case 5: return w.is(i, lit[13]) ? 2 : 0;
    case 6: return w.is(i, lit[14]) ? 2 : 0;
    case 7: return w.is(i, lit[1]) && w.is(i + 1, lit[1]) ? 2 : 0;
    case 8: return w.is(i, lit[15]) && w.is(i + 1, lit[1]) ? 2 : 0;
    default: return 0;
    }
}
constexpr int kNucleusAlternatives = 9;

bool oneSyllable(const SpanLetters& w)
{
    using letters::lit;
    std::size_t c = 0;
    while (w.consonant(c)) ++c;
    // 1: consonants, "ie", then d, r or st, to the end.
    if (w.is(c, lit[3])) {
        const std::size_t k = c + 2;
        if ((k + 1 == w.size() && (w.is(k, lit[2]) || w.is(k, lit[4]))) || (k + 2 == w.size() && w.is(k, lit[5])))
            return false;
    }
    // 2: a span beginning "mc".
    if (w.is(0, lit[6])) return false;
    // 3: a vowel, consonants other than r and l, then c or r and a final e ("dense", "lapse" stay whole).
    if (w.size() >= 4 && w.is(w.size() - 1, lit[1]) && (w.is(w.size() - 2, lit[7]) || w.is(w.size() - 2, lit[4]))) {
        std::size_t j = w.size() - 2, run = 0;
        while (j > 0 && w.consonant(j - 1) && w.code[j - 1] != 24 && w.code[j - 1] != 19) {
            --j;
            ++run;
        }
        if (run > 0 && j > 0 && !w.consonant(j - 1)) return false;
    }
    // 4: consonants, a nucleus, consonants, an optional final e; each nucleus alternative is tried in turn
    // until the rest matches. A shorter onset leaves a consonant where the nucleus must begin, which no
    // nucleus matches, so the longest onset decides.
    for (int k = 0; k < kNucleusAlternatives; ++k) {
        const std::size_t n = nucleusAt(w, c, k);
        if (n > 0 && codaReachesEnd(w, c + n)) return true;
    }
    return false;
}

}  // namespace

int lexicon_letter_test(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SyncMark* a = markOf(start);
        SyncMark* b = markOf(end);
        if (!a || !b) return int{kRuleFailed};
        return oneSyllable(lettersOf(a, b)) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

int lexicon_letter_root(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        if (lexicon_letter_test(s, pref(s, lpv::morph_start), pref(s, lpv::morph_end)) != kRuleSuccess)
            return int{kRuleFailed};
        return putMorph(s, var(s, lpv::morph_start), var(s, lpv::morph_end), morph::root, morph::pa::no);
    });
}

int lexicon_morph_test(RuleState* state, RulePtr position, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        SyncMark* m = markOf(end);
        TokenNode* leftmostClitic = nullptr;
        TokenNode* t = morphBefore(m);
        while (t && morphField(t, morph::field::type) == morph::clitic) {
            leftmostClitic = t;
            t = morphBefore(pron::before(t));
        }
        if (isName(t, morph::suf))
            position->value.pointer = pron::before(t);
        else if (leftmostClitic)
            position->value.pointer = pron::before(leftmostClitic);
        return int{kRuleSuccess};
    });
}

int lexicon_morph_rules(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        TypedValue* a = pref(s, lpv::morph_start);
        TypedValue* b = pref(s, lpv::morph_end);
        // 1: a span before an s suffix is looked up whole first.
        if (morphField(morphAfter(b->value.pointer), morph::field::type) == morph::s &&
            lexicon_dict_lookup(s, a, b) == kRuleSuccess)
            return int{kRuleSuccess};
        if (lexicon_letter_root(s) == kRuleSuccess) return int{kRuleSuccess};
        if (lexicon_ending_split(s) != kRuleSuccess) {
            if (compound_split_tail(s) == kRuleSuccess) return int{kRuleSuccess};
            lexicon_morph_type_rules(s);
        }
        if (shortVar(s, lsv::lexicon_hit) == 1) return int{kRuleSuccess};
        if (shortVar(s, lsv::root_count) == 2) return int{kRuleSuccess};
        if (shortVar(s, lsv::suffix_count) > 0) lexicon_suffix_rule(s);
        if (shortVar(s, lsv::lexicon_hit) == 1) return int{kRuleSuccess};
        if (compound_split_head(s) == kRuleSuccess) return int{kRuleSuccess};
        if (lexicon_prefix_split(s) == kRuleSuccess && lexicon_dict_lookup(s, a, b) == kRuleSuccess)
            return int{kRuleSuccess};
        putMorph(s, a->value.pointer, b->value.pointer, morph::root, morph::pa::no);
        return int{kRuleSuccess};
    });
}

namespace {

// Statement 9 of the word-class driver: the span ends with an inflection ending.
bool endsWithInflection(SyncMark* e)
{
    using namespace letters;
    SyncMark* before = nullptr;
    if (lettersAt(e, ending_ing, true)) return true;
    if (lettersAt(e, ending_est_tail, true, &before) && lettersAt(before, lit[1], true)) return true;
    if (lettersAt(e, lit[2], true, &before) && lettersAt(before, lit[1], true)) return true;
    if (lettersAt(e, ending_in, true)) {
        // The first input token after the next word boundary at or after e.
        SyncMark* m = e;
        while (m && !markPasses(m, kWord)) {
            void* node = markForward(m, kInp);
            if (!node || !nodeIsMark(node)) return false;
            m = asMark(node);
        }
        return m && lettersAt(m, next_word_apostrophe, false);
    }
    return false;
}

// Whether the letters of [a, b] with an e after them are a key of the table: the stem of an -ing form that
// dropped its e (refusing, producing). The key is built as the table's window key is, from the letters' names.
bool keyWithE(RuleState* s, int table, SyncMark* a, SyncMark* b)
{
    constexpr std::uint8_t kLetterE = 2;  // the inp name code of e
    const KeyedTableDescriptor& d = s->keyedTableDescriptors[table];
    if (!d.data || d.stream != kInp || d.width > 1) return false;
    std::uint8_t key[64];
    std::size_t n = 0;
    for (SyncMark* m = a; m != b;) {
        void* node = m ? markForward(m, kInp) : nullptr;
        if (!node) return false;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        if (n + 2 >= sizeof key) return false;
        key[n++] = static_cast<std::uint8_t>(fieldOf(kInp, asToken(node), field::name));
        m = tokenNextMark(asToken(node));
    }
    key[n++] = kLetterE;
    key[n] = 0;
    return rtKeyedTableFind(d.data, d.entries, key) != nullptr;
}

// The tables whose keys are whole stems: the heteronyms (4) and the roots of one, two and three or more
// syllables (13 to 15).
constexpr int kStemTables[] = {4, 13, 14, 15};

// Whether the span is an inflected form (-s, -es, -ed, -ing, with a doubled final consonant, an e that
// takes -d alone or an e dropped before -ing) whose stem, the span less its ending, is a key of a stem table:
// records, rebelled, refused, excused, repeated.
bool stemIsListed(RuleState* s, SyncMark* a, SyncMark* b)
{
    SpanView v(s, a, b);
    if (!v.valid()) return false;
    const int n = v.size();
    std::vector<int> stems;
    auto withDoubling = [&](int k) {
        stems.push_back(k);
        if (k >= 2 && v.con(k - 1) && v.at(k - 1) == v.at(k - 2)) stems.push_back(k - 1);
    };
    if (v.endsWith("ing")) {
        withDoubling(n - 3);
        if (n > 5 && v.con(n - 4))
            for (int table : kStemTables)
                if (keyWithE(s, table, v.mark(0), v.mark(n - 3))) return true;
    }
    if (v.endsWith("ed")) {
        withDoubling(n - 2);
        stems.push_back(n - 1);
    }
    if (v.endsWith("es")) stems.push_back(n - 2);
    if (v.endsWith("s") && !v.endsWith("ss")) stems.push_back(n - 1);
    for (int k : stems)
        for (int table : kStemTables)
            if (k >= 2 && k < n && lookupTable(s, table, v.mark(0), v.mark(k)) >= 0) return true;
    return false;
}

}  // namespace

int lexicon_morph_driver(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        pronounce_prelude_step(s);
        TypedValue* a = pref(s, lpv::morph_start);
        TypedValue* b = pref(s, lpv::morph_end);
        if (lexicon_morph_insert(s, a, b) == kRuleSuccess) return int{kRuleSuccess};
        if (lexicon_dict_lookup(s, a, b) == kRuleSuccess) return int{kRuleSuccess};
        if (lexicon_letter_test(s, a, b) == kRuleSuccess) {
            plural_suffix_rule(s);
            putMorph(s, a->value.pointer, b->value.pointer, morph::root, morph::pa::undef);
            return int{kRuleSuccess};
        }
        // 5: the origin rules strip learned prefixes (re-, de-, con- ...). A word whose stem is a key of a stem
        // table keeps it whole: the stem is looked up once its ending is split off (statements 8 and 9 here, the
        // s suffix's stem again in the pronunciation pass), and the heteronyms read that ending's morph after
        // their window. Stripping first left "cord" of records, "bel" of rebels, "cus" of excused to the letter
        // rules.
        if (!stemIsListed(s, a->value.pointer, b->value.pointer)) lexicon_origin_driver(s);
        if (shortVar(s, lsv::lexicon_hit) == 1) return int{kRuleSuccess};
        if (lexicon_dict_lookup(s, a, b) == kRuleSuccess) return int{kRuleSuccess};
        if (plural_suffix_rule(s) == kRuleSuccess) return int{kRuleSuccess};
        if (!endsWithInflection(b->value.pointer)) return int{kRuleSuccess};
        SyncMark* saved = a->value.pointer;
        lexicon_morph_rules(s);
        TokenNode* t = morphBefore(var(s, lpv::word_end));
        while (t) {
            const std::int32_t type = morphField(t, morph::field::type);
            if (type == morph::ing || type == morph::ed) {
                b->value.pointer = pron::before(t);
                break;
            }
            if (!isName(t, morph::suf)) break;
            t = morphBefore(pron::before(t));
        }
        a->value.pointer = saved;
        return int{kRuleSuccess};
    });
}

int lexicon_pronounce(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        SyncMark* S = markOf(start);
        SyncMark* E = markOf(end);
        var(s, lpv::word_start) = S;
        var(s, lpv::morph_start) = S;
        var(s, lpv::word_end) = E;
        var(s, lpv::morph_end) = E;
        if (!S || !E) return int{kRuleFailed};
        TypedValue* a = pref(s, lpv::morph_start);
        TypedValue* b = pref(s, lpv::morph_end);
        // A word the first pass left without morphs has none of its own: the morphs after its start and
        // before its end then belong to the neighbouring words and must not decide this one.
        const bool ownMorphs = !pron::samePoint(S, E, kMorph);
        TokenNode* first = ownMorphs ? morphAfter(S) : nullptr;
        const std::int32_t firstAssigned = morphField(first, morph::field::phonesAssigned);
        // 1: a word finished in the word-class pass. A function word read in its weak form takes its strong
        // form when it ended up stressed or ends its intonation phrase.
        if (first && firstAssigned == morph::pa::dict) {
            strongFunctionWord(s, S, E);
            return int{kRuleSuccess};
        }
        // 2: morph_end before the trailing suffixes. The walk back stops at the word's start: a word that is
        // only a suffix ("amos", "stairs") reaches the previous word's morphs over sync marks alone, and its
        // morph_end then lay before its morph_start.
        for (TokenNode* t = ownMorphs ? tokenBeforeWithin(b->value.pointer, kMorph, kWord) : nullptr;
             isName(t, morph::suf);) {
            b->value.pointer = pron::before(t);
            t = markPasses(b->value.pointer, kWord) ? nullptr : tokenBeforeWithin(b->value.pointer, kMorph, kWord);
        }
        // 3: a whole-word hit of the first pass is looked up again without the suffixes.
        if (first && firstAssigned == morph::pa::worddict) {
            TypedValue* ws = pref(s, lpv::word_start);
            if (lexicon_morph_insert(s, ws, b) != kRuleSuccess) setAssigned(S, b->value.pointer, morph::pa::no);
            return int{kRuleSuccess};
        }
        // 4: prefixes. A word whose stem has no morph yet ("vent" of prevent) is followed in the morph stream
        // by the next word's morphs: a prefix there ("mis" of misuse) is not this word's.
        for (TokenNode* t = ownMorphs ? morphAfterInWord(a->value.pointer) : nullptr; isName(t, morph::pre);
             t = morphAfterInWord(a->value.pointer)) {
            a->value.pointer = pron::after(t);
            setVar(s, lsv::prefix_count, static_cast<std::int16_t>(shortVar(s, lsv::prefix_count) + 1));
        }
        // 5: no morph token begins at morph_start: the word is decomposed now.
        if (!pron::tokenAfter(a->value.pointer, kMorph)) {
            lexicon_morph_rules(s);
        } else {
            // 6: each root by how the first pass left it.
            setVar(s, lsv::root_count, 0);
            a->value.pointer = pron::overMarks(S, kMorph);
            while (a->value.pointer && !pron::samePoint(a->value.pointer, E, kMorph)) {
                // The word's end need not be a morph mark: a word mark after its first morph ends the walk, so
                // the roots of the next words are left to their own pass.
                if (!pron::samePoint(a->value.pointer, S, kMorph) && pron::boundaryAt(a->value.pointer, kMorph, kWord))
                    break;
                TokenNode* t = pron::tokenAfter(a->value.pointer, kMorph);
                if (!t) break;
                SyncMark* next = pron::after(t);
                if (isName(t, morph::root)) {
                    b->value.pointer = next;
                    setVar(s, lsv::root_count, static_cast<std::int16_t>(shortVar(s, lsv::root_count) + 1));
                    switch (morphField(t, morph::field::phonesAssigned)) {
                    case morph::pa::rootdict:
                    case morph::pa::undef:
                        if (lexicon_dict_lookup(s, a, b) != kRuleSuccess)
                            setAssigned(a->value.pointer, b->value.pointer, morph::pa::no);
                        break;
                    case morph::pa::userdict:
                        if (morph_lexicon_lookup(s, a, b) != kRuleSuccess)
                            setAssigned(a->value.pointer, b->value.pointer, morph::pa::no);
                        break;
                    default: break;
                    }
                    setVar(s, lsv::dict_lookup_armed, 1);
                    // A lookup may have put a new root over the span: go on after the span's end.
                    next = b->value.pointer;
                }
                a->value.pointer = pron::overMarks(next, kMorph);
            }
        }
        // 7: a suffix that is not a clitic follows.
        TokenNode* after = morphAfter(b->value.pointer);
        if (isName(after, morph::suf) && morphField(after, morph::field::type) != morph::clitic)
            setVar(s, lsv::suffix_count, 1);
        return int{kRuleSuccess};
    });
}
