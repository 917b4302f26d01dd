// English word classes, first loop of the word pass: the closed-class list driver, the be clitic and the
// morph driver with its list and letter rules.
#include "english_word_class.h"

#include <cstring>
#include <initializer_list>

#include "tts/program/rule_authoring.h"
#include "input_rules.h"
#include "tts/program/rule_data.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::wordclass {

namespace {

constexpr std::uint32_t kMorphType = 1;  // morph.type

// Word lists of the drivers.
namespace wl {
enum : int {
    ordinals = 208,
    prep_stressed = 246,
    prep_unstressed = 247,
    prep_foreign = 248,
    conj_subord = 250,
    wh = 251,
    refl = 252,
    interj = 253,
    quant = 254,
    nouns_b = 255,
    adj_bases_f = 260,
    adj_bases_h = 261,
    adj_bases_er = 262,
    adj_stems = 263,
    verb_adj_or_noun_verb = 264,
    verb_adj = 265,
    ing_adj = 266,
    adj_endings = 268,
    prefixed_verbs = 269,
    noun_endings = 273,
    nouns_plural = 275,
    verbs = 277,
    verbs_b = 278,
    noun_verb_ed = 280,
    verbs_ed = 281,
    nouns = 284,
    stress_shift = 285,
    noun_adj = 286,
    adverbs = 287,
    adj_adv = 288,
    number_words = 289,
    titles = 301,
};
}  // namespace wl

// The letter literals the rules match (lower-case letters; "'" the apostrophe).
constexpr const char* kEverEnding = "ever";  // the -ever wh-words keep their stress
constexpr const char* kSelfLetter = "f";  // -self: singular reflexive
constexpr const char* kBeClitic = "'s";  // the clitic of "is"/"has" ("who's")
constexpr const char* kLyEnding = "ly";
constexpr const char* kErEnding = "er";  // a comparative of a listed base
constexpr const char* kYForms[] = {"y", "ier", "iest"};  // H alone, H as i before the endings D and E
constexpr const char* kEForms[] = {"e", "er", "est"};  // F, and G before D
constexpr const char* kPrefixRe = "re";  // the prefix of wordclass_by_list_g and wordclass_by_letters_c
constexpr const char* kPrefixUn = "un";
// Adjective endings of wordclass_by_list_h.
constexpr const char* kIcEnding = "ic";  // after a vowel earlier in the word
constexpr const char* kOusEnding = "ous";  // after a consonant
constexpr const char* kFoldEnding = "fold";  // after a letter, the rest a number word (threefold)
// Noun endings of wordclass_by_list_i: nine of one to three letters after a letter, "or" after a consonant
// and "ogy" anywhere in the stem.
constexpr const char* kNounEndings[] = {"ion", "ism", "ist", "ity", "ure", "dom", "ery", "acy", "ee"};
constexpr const char* kOrEnding = "or";
constexpr const char* kOgyEnding = "ogy";
constexpr const char* kAntEnding = "ant";  // noun_adj after consonants and a vowel (servant, tenant)
constexpr const char* kVerbEndings[] = {"ize", "ify"};  // verbs after a letter

const char* const kVowels = "aeiouy";
bool isVowel(char c) { return c && std::strchr(kVowels, c) != nullptr; }
bool isConsonant(char c) { return c >= 'a' && c <= 'z' && !isVowel(c); }

SyncMark* at(RuleState* s, int k) { return pointerValue(s, k); }

TokenNode* currentWord(RuleState* s) { return wordAfter(s, at(s, cpv::cur_word_start)); }

bool inList(RuleState* s, SyncMark* a, SyncMark* b, int list) { return a && b && text::spanInWordList(s, a, b, list); }

bool wordHas(TokenNode* w, std::uint32_t f, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (wordIs(w, f, n)) return true;
    return false;
}

// The morph tokens of the word between a and b, in order; none unless both bounds pass the morph stream.
std::vector<TokenNode*> morphsBetween(RuleState* s, SyncMark* a, SyncMark* b)
{
    std::vector<TokenNode*> out;
    if (!a || !b || !markPasses(a, kMorph) || !markPasses(b, kMorph)) return out;
    const text::MarkPoint end(s, b, kMorph);
    if (end.coincides(a)) return out;
    for (SyncMark* m = a; out.size() < 64;) {
        void* node = markForward(m, kMorph);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        TokenNode* t = asToken(node);
        out.push_back(t);
        m = tokenNextMark(t);
        if (end.reachedAfterToken(m)) break;
    }
    return out;
}

std::int32_t typeOf(TokenNode* t) { return t ? text::tokenField(kMorph, t, kMorphType) : -1; }

// The word's last morph (before cur_word_end) and the first morph after its stem end.
std::int32_t lastMorphType(RuleState* s)
{
    auto m = morphsBetween(s, at(s, cpv::cur_word_start), at(s, cpv::cur_word_end));
    return m.empty() ? -1 : typeOf(m.back());
}
std::int32_t morphTypeAfterStem(RuleState* s)
{
    auto m = morphsBetween(s, at(s, cpv::cur_stem_end), at(s, cpv::cur_word_end));
    return m.empty() ? -1 : typeOf(m.front());
}

// The word's marks as a pointer argument.
struct Arg {
    TypedValue v{kTypePointer, 0, {}};
    explicit Arg(SyncMark* m) { v.value.pointer = m; }
    TypedValue* operator&() { return &v; }
};

Letters stemLetters(RuleState* s) { return lettersBetween(s, at(s, cpv::cur_stem_start), at(s, cpv::cur_stem_end)); }
Letters wordLetters(RuleState* s) { return lettersBetween(s, at(s, cpv::cur_word_start), at(s, cpv::cur_word_end)); }

bool stemIn(RuleState* s, int list) { return inList(s, at(s, cpv::cur_stem_start), at(s, cpv::cur_stem_end), list); }
bool wordIn(RuleState* s, int list) { return inList(s, at(s, cpv::cur_word_start), at(s, cpv::cur_word_end), list); }

// The letters of l without its last n, as a window, in list k (the rest must not be empty).
bool restIn(RuleState* s, const Letters& l, std::size_t n, int k)
{
    return l.tokens.size() > n && inList(s, l.markAt(0), l.markAt(l.tokens.size() - n), k);
}

bool edOrIng(TokenNode* w) { return wordHas(w, field::word::subcat, {"ed", "ing"}); }

// The list procedures of wordclass_list_driver: each classifies the word or fails, changing nothing.
int listPrep(RuleState* s, std::int16_t* stress)
{
    TokenNode* w = currentWord(s);
    SyncMark* a = at(s, cpv::cur_word_start);
    SyncMark* b = at(s, cpv::cur_stem_end);
    if (inList(s, a, b, wl::prep_stressed)) {
    } else if (inList(s, a, b, wl::prep_unstressed)) {
        *stress = 0;
    } else if (inList(s, a, b, wl::prep_foreign)) {
        setSubcat(w, "foreign");
        *stress = -1;
    } else {
        return kRuleFailed;
    }
    setCategory(w, "prep");
    return kRuleSuccess;
}

}  // namespace

bool Letters::endsWith(const char* tail) const
{
    const std::size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}
bool Letters::beginsWith(const char* head) const { return text.rfind(head, 0) == 0; }
SyncMark* Letters::markAt(std::size_t i) const { return i < tokens.size() ? tokenPrevMark(tokens[i]) : end; }

namespace {
// Walks the inp tokens from a to b (at most 1024), handing take each token and its letter ('?' for a
// name that is not one character); returns the mark the walk ended at, b itself when a or b is not in inp.
template<typename Take> SyncMark* walkLetters(RuleState* s, SyncMark* a, SyncMark* b, Take take)
{
    if (!a || !b || !markPasses(a, kInp) || !markPasses(b, kInp)) return b;
    const FieldDescriptor& d = ruleStreamTable[kInp].fields[field::name];
    const text::MarkPoint end(s, b, kInp);
    SyncMark* m = a;
    if (end.coincides(m)) return m;
    for (std::size_t n = 0; n < 1024;) {
        void* node = markForward(m, kInp);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        ++n;
        TokenNode* t = asToken(node);
        const std::int32_t c = text::tokenField(kInp, t, field::name);
        const char* name = d.valueNames && c >= 0 && c < d.valueCount ? d.valueNames[c] : nullptr;
        take(t, name && name[0] && !name[1] ? name[0] : '?');
        m = tokenNextMark(t);
        if (end.reachedAfterToken(m)) break;
    }
    return m;
}
}  // namespace

Letters lettersBetween(RuleState* s, SyncMark* a, SyncMark* b)
{
    Letters out;
    out.tokens.reserve(16);  // most words: one allocation
    out.end = walkLetters(s, a, b, [&out](TokenNode* t, char c) {
        out.tokens.push_back(t);
        out.text.push_back(c);
    });
    return out;
}

std::string wordText(RuleState* s, TokenNode* w)
{
    std::string t;
    if (!w) return t;
    walkLetters(s, tokenPrevMark(w), tokenNextMark(w),
                [&t](TokenNode*, char c) { t.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c); });
    return t;
}

std::string joinedWords(RuleState* s, const WordRun& run, int from, int to)
{
    std::string out;
    for (int k = from; k < to && k < run.n; ++k) out += (k == from ? "" : " ") + wordText(s, run.w[k]);
    return out;
}

void setWordValue(TokenNode* w, std::uint32_t f, const char* name)
{
    const std::int32_t code = valueCode(kWord, f, name);
    if (w && code >= 0) text::setTokenField(kWord, w, f, code);
}

std::int32_t morphTypeBefore(SyncMark* m) { return typeOf(text::tokenBeforeOverMarks(m, kMorph)); }
std::int32_t morphTypeAfter(RuleState* s, SyncMark* m)
{
    return typeOf(text::tokenAfter(text::overMarks(s, m, kMorph), kMorph));
}

}  // namespace tts::program::wordclass

using namespace tts::program;
using namespace tts::program::wordclass;

int wordclass_be_clitic(RuleState* state, RulePtr wordStart, RulePtr stemEnd, RulePtr wordEnd, RulePtr form)
{
    return runRule(state, [=](RuleState* s) {
        const Letters tail = lettersBetween(s, text::markOf(stemEnd), text::markOf(wordEnd));
        if (tail.text != kBeClitic) return int{kRuleFailed};
        TokenNode* w = wordAfter(s, text::markOf(wordStart));
        if (form->half == 1) {
            setSubcat(w, "be_poss");
        } else if (form->half == 2) {
            setSubcat(w, "be_poss_nom");
        } else {
            setSubcat(w, "be");
            setWordValue(w, field::word::contrac, "auxil");
        }
        return int{kRuleSuccess};
    });
}

// The lexicon's keyed table 2 rules call the be clitic by this name.
int wordclass_contraction_be(RuleState* state, RulePtr wordStart, RulePtr stemEnd, RulePtr wordEnd, RulePtr form)
{
    return wordclass_be_clitic(state, wordStart, stemEnd, wordEnd, form);
}

int wordclass_list_prep(RuleState* state, RulePtr stress)
{
    return runRule(state, [=](RuleState* s) {
        std::int16_t v = stress->half;
        if (listPrep(s, &v) != kRuleSuccess) return int{kRuleFailed};
        stress->half = v;
        return int{kRuleSuccess};
    });
}

int wordclass_list_conj(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        if (!inList(s, at(s, cpv::cur_word_start), at(s, cpv::cur_stem_end), wl::conj_subord)) return int{kRuleFailed};
        TokenNode* w = currentWord(s);
        setCategory(w, "conj");
        setSubcat(w, "subord");
        return int{kRuleSuccess};
    });
}

int wordclass_list_wh(RuleState* state, RulePtr stress)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* a = at(s, cpv::cur_word_start);
        SyncMark* b = at(s, cpv::cur_stem_end);
        if (!inList(s, a, b, wl::wh)) return int{kRuleFailed};
        setCategory(currentWord(s), "wh");
        if (!lettersBetween(s, a, b).endsWith(kEverEnding)) stress->half = 0;
        return int{kRuleSuccess};
    });
}

int wordclass_list_refl(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        SyncMark* a = at(s, cpv::cur_word_start);
        SyncMark* b = at(s, cpv::cur_stem_end);
        if (!inList(s, a, b, wl::refl)) return int{kRuleFailed};
        TokenNode* w = currentWord(s);
        setCategory(w, "pro");
        setSubcat(w, "refl");
        setNumber(w, lettersBetween(s, a, b).endsWith(kSelfLetter) ? "sg" : "pl");
        return int{kRuleSuccess};
    });
}

namespace {
int classByList(RuleState* s, int list, const char* category)
{
    if (!inList(s, at(s, cpv::cur_word_start), at(s, cpv::cur_stem_end), list)) return kRuleFailed;
    setCategory(currentWord(s), category);
    return kRuleSuccess;
}
}  // namespace

int wordclass_list_interj(RuleState* state)
{
    // The word category of interjections is "inj", which the Mandarin rules give their interjections too.
    return runRule(state, [](RuleState* s) { return classByList(s, wl::interj, "inj"); });
}

int wordclass_list_quant(RuleState* state)
{
    return runRule(state, [](RuleState* s) { return classByList(s, wl::quant, "quant"); });
}

// The lexicon's morph driver, referenced weakly: a program links the lexicon rules whole beside these, and a
// test of the word classes alone links no lexicon and sets up the word's morph tokens itself.
__attribute__((weak)) int lexicon_morph_driver(RuleState* state);

namespace {
void runMorphDriver(RuleState* s)
{
    if (lexicon_morph_driver) lexicon_morph_driver(s);
}

void loadWordArguments(RuleState* s, RulePtr wordStart, RulePtr stemStart, RulePtr stemEnd, RulePtr wordEnd)
{
    rtAssignValue(s, pvar(s, cpv::cur_word_start), wordStart);
    rtAssignValue(s, pvar(s, cpv::cur_stem_start), stemStart);
    rtAssignValue(s, pvar(s, cpv::cur_stem_end), stemEnd);
    rtAssignValue(s, pvar(s, cpv::cur_word_end), wordEnd);
}

// The stretch holds exactly one word.
bool stretchHasOneWord(RuleState* s)
{
    WordRun run;
    wordsBetween(s, at(s, cpv::stretch_start), at(s, cpv::stretch_end), &run);
    return run.n == 1;
}
}  // namespace

int wordclass_list_driver(RuleState* state, RulePtr wordStart, RulePtr stemStart, RulePtr stemEnd, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        static constexpr std::uint8_t kPhraseSet[1] = {kIntonPhr};
        rtSetStreamSet(s, 1, kPhraseSet);
        loadWordArguments(s, wordStart, stemStart, stemEnd, wordEnd);
        TypedValue stress{kTypeShort, 0, {}};
        TypedValue clitic{kTypeShort, 0, {}};
        rtDeclareLocal(s, &stress);
        rtDeclareLocal(s, &clitic);
        stress.half = 1;
        clitic.half = 0;
        Arg a(at(s, cpv::cur_word_start)), b(at(s, cpv::cur_word_end));
        // 1: a word in quotes is left to the morph driver.
        if (text_literal_choice(s, &a, &b) == kRuleSuccess) return int{kRuleFailed};
        // 2: the closed classes.
        if (wordclass_list_prep(s, &stress) != kRuleSuccess) {
            if (wordclass_list_conj(s) == kRuleSuccess)
                stress.half = 0;
            else if (wordclass_list_wh(s, &stress) != kRuleSuccess && wordclass_list_refl(s) != kRuleSuccess &&
                     wordclass_list_interj(s) != kRuleSuccess && wordclass_list_quant(s) != kRuleSuccess)
                return int{kRuleFailed};
        }
        // 3-6: an unstressed function word, unless annotated, alone, or followed by the pair literal.
        TokenNode* w = currentWord(s);
        if (stress.half != 1 && !wordHas(w, field::word::annot, {"str", "acc", "str_acc"}) && !stretchHasOneWord(s) &&
            text_literal_pair(s, &a, &b) != kRuleSuccess)
            word_annot_test(s, &a, &stress);
        // 7: "who's", "what's": the be clitic.
        if (!text::coincide(s, at(s, cpv::cur_stem_end), at(s, cpv::cur_word_end), kInp)) {
            Arg q(at(s, cpv::cur_stem_end));
            wordclass_be_clitic(s, &a, &q, &b, &clitic);
        }
        // 8
        runMorphDriver(s);
        return int{kRuleSuccess};
    });
}

namespace {

// The morph driver's rules. Each classifies the current word and succeeds, or fails.
int wordclass_clitic_noun(RuleState* s)
{
    auto morphs = morphsBetween(s, at(s, cpv::cur_word_start), at(s, cpv::cur_word_end));
    if (morphs.empty() || typeOf(morphs.back()) != mtype::clitic) return kRuleFailed;
    TokenNode* w = currentWord(s);
    if (TokenNode* next = wordAfter(s, at(s, cpv::cur_word_end))) {
        pointerValue(s, cpv::next_word_start) = tokenPrevMark(next);
        pointerValue(s, cpv::next_word_end) = tokenNextMark(next);
    }
    // The clitic morph is "s", "'s" or "s'".
    const Letters clitic = lettersBetween(s, tokenPrevMark(morphs.back()), at(s, cpv::cur_word_end));
    if (clitic.text == "s" || clitic.text == "'s" || clitic.text == "s'" || clitic.text == "'s'") {
        Arg a(at(s, cpv::cur_word_start)), b(at(s, cpv::cur_word_end));
        Arg c(at(s, cpv::next_word_start)), d(at(s, cpv::next_word_end));
        wordclass_contraction_set(s, &a, &b, &c, &d);
    }
    setCategory(w, "noun");
    return kRuleSuccess;
}

// The stem ends in a two-letter comparative ending and the rest is a listed adjective base, or the stem is
// a listed adjective stem: adj (noun with a final s morph).
int wordclass_by_list_a(RuleState* s)
{
    TokenNode* w = currentWord(s);
    if (edOrIng(w)) return kRuleFailed;
    const Letters stem = stemLetters(s);
    bool adj = stemIn(s, wl::adj_stems) || (stem.endsWith(kErEnding) && restIn(s, stem, 2, wl::adj_bases_er));
    // A y-adjective (happy, happier, happiest) and an e-adjective (late, later, latest) by their rests.
    for (const char* e : kYForms) adj = adj || (stem.endsWith(e) && restIn(s, stem, std::strlen(e), wl::adj_bases_h));
    for (const char* e : kEForms) adj = adj || (stem.endsWith(e) && restIn(s, stem, std::strlen(e), wl::adj_bases_f));
    if (!adj) return kRuleFailed;
    setCategory(w, lastMorphType(s) == mtype::s ? "noun" : "adj");
    return kRuleSuccess;
}

int wordclass_by_list_b(RuleState* s)
{
    if (!wordIn(s, wl::nouns) && !wordIn(s, wl::nouns_b)) return kRuleFailed;
    TokenNode* w = currentWord(s);
    setCategory(w, "noun");
    // An irregular plural among these nouns ("people") is plural; one without a plural ending is singular, which
    // the rules of agreement read ("the man books the room": a verb after a singular noun).
    if (wordIn(s, wl::nouns_plural))
        setNumber(w, "pl");
    else if (lastMorphType(s) != mtype::s && text::tokenField(kWord, w, field::word::number) == 0)
        setNumber(w, "sg");
    return kRuleSuccess;
}

int wordclass_by_list_c(RuleState* s)
{
    if (!stemIn(s, wl::verb_adj)) return kRuleFailed;
    TokenNode* w = currentWord(s);
    if (morphTypeAfterStem(s) == mtype::s) {
        setCategory(w, "verb");
        setNumber(w, "sg");
    } else {
        setCategory(w, "verb_adj");
    }
    return kRuleSuccess;
}

int wordclass_by_list_d(RuleState* s)
{
    TokenNode* w = currentWord(s);
    if (edOrIng(w)) return kRuleFailed;
    if (!stemIn(s, wl::noun_adj)) {
        if (!wordIn(s, wl::ordinals)) return kRuleFailed;
        setSubcat(w, "ord");
    }
    setCategory(w, lastMorphType(s) == mtype::s ? "noun" : "noun_adj");
    return kRuleSuccess;
}

int wordclass_by_list_e(RuleState* s)
{
    TokenNode* w = currentWord(s);
    if (stemIn(s, wl::stress_shift)) {
        setCategory(w, wordIs(w, field::word::subcat, "ed") ? "verb" : "noun_verb");
        return kRuleSuccess;
    }
    if (!stemIn(s, wl::noun_verb_ed)) return kRuleFailed;
    setSubcat(w, "ed");
    setCategory(w, morphTypeAfterStem(s) == mtype::s ? "noun" : "noun_verb");
    return kRuleSuccess;
}

int wordclass_by_list_f(RuleState* s)
{
    if (!stemIn(s, wl::verb_adj_or_noun_verb)) return kRuleFailed;
    TokenNode* w = currentWord(s);
    if (wordIs(w, field::word::subcat, "ed"))
        setCategory(w, "verb_adj");
    else if (lastMorphType(s) == mtype::s)
        setCategory(w, "noun_verb");
    else
        return kRuleFailed;
    return kRuleSuccess;
}

// The word begins with the prefix "re" followed by a morph boundary.
bool prefixedByRe(RuleState* s)
{
    const Letters word = wordLetters(s);
    return word.beginsWith(kPrefixRe) && word.tokens.size() > 2 && markPasses(word.markAt(2), kMorph);
}

int wordclass_by_list_g(RuleState* s)
{
    TokenNode* w = currentWord(s);
    if (edOrIng(w)) return kRuleFailed;
    // The stem, or the stem with the prefixes split off before it: the listed verb is the whole base form
    // ("prevent" pre + vent, "prevents").
    if (!stemIn(s, wl::verbs) && !inList(s, at(s, cpv::cur_word_start), at(s, cpv::cur_stem_end), wl::verbs)) {
        const Letters word = wordLetters(s);
        const bool prefixed =
            prefixedByRe(s) && inList(s, word.markAt(2), at(s, cpv::cur_stem_end), wl::prefixed_verbs);
        if (!prefixed) {
            if (wordIn(s, wl::verbs_ed))
                setSubcat(w, "ed");
            else if (!wordIn(s, wl::verbs_b))
                return kRuleFailed;
        }
    }
    setCategory(w, "verb");
    Arg a(at(s, cpv::cur_word_start)), b(at(s, cpv::cur_word_end));
    wordclass_verb_number(s, &a, &b);
    return kRuleSuccess;
}

int wordclass_by_letters_a(RuleState* s)
{
    if (!wordLetters(s).endsWith(kLyEnding)) return kRuleFailed;
    TokenNode* w = currentWord(s);
    setCategory(w, "adv");
    setSubcat(w, "ly");
    return kRuleSuccess;
}

bool vowelBefore(const Letters& l, std::size_t end)
{
    for (std::size_t i = 0; i < end && i < l.text.size(); ++i)
        if (isVowel(l.text[i])) return true;
    return false;
}

int wordclass_by_list_h(RuleState* s)
{
    if (lastMorphType(s) == mtype::s) return kRuleFailed;
    TokenNode* w = currentWord(s);
    const Letters word = wordLetters(s);
    const std::size_t n = word.tokens.size();
    bool adj = false;
    for (std::size_t k : {4u, 5u, 6u, 3u}) {
        if (n > k && inList(s, word.markAt(n - k), word.end, wl::adj_endings) && vowelBefore(word, n - k)) {
            adj = true;
            break;
        }
    }
    if (!adj && word.endsWith(kIcEnding) && vowelBefore(word, n - 2)) adj = true;
    if (!adj && word.endsWith(kOusEnding) && n > 3 && isConsonant(word.text[n - 4])) adj = true;
    if (!adj && word.endsWith(kFoldEnding) && n > 4 && restIn(s, word, 4, wl::number_words)) adj = true;
    if (!adj) {
        Arg a(at(s, cpv::cur_word_start)), b(at(s, cpv::cur_word_end));
        adj = wordclass_suffix_test(s, &a, &b) == kRuleSuccess;
    }
    if (!adj && wordIs(w, field::word::subcat, "ing") && stemIn(s, wl::ing_adj)) adj = true;
    if (!adj) return kRuleFailed;
    setCategory(w, "adj");
    return kRuleSuccess;
}

int wordclass_by_letters_b(RuleState* s)
{
    const Letters word = wordLetters(s);
    const std::size_t n = word.text.size();
    if (!word.endsWith(kAntEnding)) return kRuleFailed;
    std::size_t i = n - 3;
    std::size_t consonants = 0;
    while (i > 0 && isConsonant(word.text[i - 1])) {
        --i;
        ++consonants;
    }
    if (consonants == 0 || i == 0 || !isVowel(word.text[i - 1])) return kRuleFailed;
    setCategory(currentWord(s), "noun_adj");
    return kRuleSuccess;
}

int wordclass_by_letters_c(RuleState* s)
{
    const Letters word = wordLetters(s);
    if (!word.beginsWith(kPrefixUn) || word.tokens.size() <= 2 || !markPasses(word.markAt(2), kMorph))
        return kRuleFailed;
    setCategory(currentWord(s), "adj");
    return kRuleSuccess;
}

int wordclass_by_list_i(RuleState* s)
{
    TokenNode* w = currentWord(s);
    Arg a(at(s, cpv::cur_word_start)), b(at(s, cpv::cur_stem_start)), c(at(s, cpv::cur_stem_end));
    Arg d(at(s, cpv::cur_word_end));
    const std::int32_t numberBefore = text::tokenField(kWord, w, field::word::number);
    bool noun = wordclass_noun_lists(s, &a, &b, &c, &d) == kRuleSuccess;
    // The noun lists give irregular plurals ("men", "feet") and nouns of either number their number.
    const bool listNumber = noun && text::tokenField(kWord, w, field::word::number) != numberBefore;
    const Letters stem = stemLetters(s);
    const Letters word = wordLetters(s);
    const std::size_t n = stem.tokens.size();
    for (std::size_t k = 3; !noun && k <= 7; ++k)
        noun = n > k && inList(s, stem.markAt(n - k), stem.end, wl::noun_endings);
    for (const char* e : kNounEndings)
        if (!noun && word.endsWith(e) && word.text.size() > std::strlen(e)) noun = true;
    if (!noun && stem.endsWith(kOrEnding) && n > 2 && isConsonant(stem.text[n - 3])) noun = true;
    if (!noun && stem.endsWith(kOgyEnding)) noun = true;
    if (!noun && wordIs(w, field::word::subcat, "proper")) noun = true;
    if (!noun) return kRuleFailed;
    if (!wordIs(w, field::word::category, "noun_adj")) {
        setCategory(w, "noun");
        if (!listNumber) setNumber(w, lastMorphType(s) == mtype::s ? "pl" : "sg");
    }
    return kRuleSuccess;
}

int wordclass_by_letters_d(RuleState* s)
{
    const Letters stem = stemLetters(s);
    bool verb = false;
    for (const char* e : kVerbEndings)
        if (stem.endsWith(e) && stem.text.size() > 3) verb = true;
    if (!verb) return kRuleFailed;
    setCategory(currentWord(s), "verb");
    Arg a(at(s, cpv::cur_word_start)), b(at(s, cpv::cur_word_end));
    wordclass_verb_number(s, &a, &b);
    return kRuleSuccess;
}

// A title before a proper name: "Doctor Smith" makes "Doctor" a singular noun. The current word is the name;
// the title is the word before it.
int title_before_name(RuleState* s)
{
    TokenNode* w = currentWord(s);
    TokenNode* prev = wordBefore(at(s, cpv::cur_word_start));
    if (!prev || !wordIs(prev, field::word::subcat, "proper") || !wordIs(w, field::word::subcat, "proper"))
        return kRuleFailed;
    if (!inList(s, tokenPrevMark(prev), tokenNextMark(prev), wl::titles)) return kRuleFailed;
    pointerValue(s, cpv::prev_word_start) = tokenPrevMark(prev);
    pointerValue(s, cpv::prev_word_end) = tokenNextMark(prev);
    setCategory(w, "noun");
    setNumber(w, "sg");
    return kRuleSuccess;
}

template<typename Rule> int asRule(RuleState* s, Rule rule)
{
    return runRule(s, [rule](RuleState* r) { return rule(r); });
}

}  // namespace

int wordclass_morph_driver(RuleState* state, RulePtr wordStart, RulePtr stemStart, RulePtr stemEnd, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        loadWordArguments(s, wordStart, stemStart, stemEnd, wordEnd);
        runMorphDriver(s);  // 1
        TokenNode* w = currentWord(s);
        if (!w) return int{kRuleSuccess};
        // 2: a word read letter by letter.
        if (wordIs(w, field::word::subcat, "letname")) {
            const bool plural = lastMorphType(s) == mtype::s;
            setCategory(w, plural ? "noun" : "noun_adj");
            setSubcat(w, "proper");
            setNumber(w, plural ? "pl" : "sg");
            return int{kRuleSuccess};
        }
        Arg a(at(s, cpv::cur_word_start)), b(at(s, cpv::cur_word_end));
        if (text_literal_choice(s, &a, &b) == kRuleSuccess) return int{kRuleSuccess};  // 3
        // 4
        if (morphTypeAfterStem(s) == mtype::ing)
            setSubcat(w, "ing");
        else if (wordclass_morph_list_test(s) == kRuleSuccess)
            setSubcat(w, "ed");
        // 5: a capitalised word inside its span.
        if (input_letter_case(s, &a) == kRuleSuccess) {
            if (edOrIng(w)) {
                setCategory(w, "adj");
                setSubcat(w, "proper");
                return int{kRuleSuccess};
            }
            setSubcat(w, "proper");
        }
        if (wordclass_table_3(s, &a, &b) == kRuleSuccess) return int{kRuleSuccess};  // 6
        if (asRule(s, wordclass_clitic_noun) == kRuleSuccess) return int{kRuleSuccess};  // 7
        if (asRule(s, title_before_name) == kRuleSuccess) return int{kRuleSuccess};  // 8
        // 9: an ing form with a plural s ("earnings").
        {
            auto m = morphsBetween(s, at(s, cpv::cur_stem_end), at(s, cpv::cur_word_end));
            if (m.size() == 2 && typeOf(m[0]) == mtype::ing && typeOf(m[1]) == mtype::s) {
                setCategory(w, "noun");
                setNumber(w, "pl");
                return int{kRuleSuccess};
            }
        }
        if (wordIn(s, wl::adverbs)) {  // 10
            setCategory(w, "adv");
            return int{kRuleSuccess};
        }
        if (wordIn(s, wl::adj_adv)) {  // 11
            setCategory(w, "adj_adv");
            return int{kRuleSuccess};
        }
        // 12
        for (int (*rule)(RuleState*) :
             {wordclass_by_list_c, wordclass_by_list_d, wordclass_by_list_e, wordclass_by_list_f, wordclass_by_list_a,
              wordclass_by_list_b, wordclass_by_list_g})
            if (asRule(s, rule) == kRuleSuccess) return int{kRuleSuccess};
        if (wordIs(w, field::word::subcat, "ed")) {  // 13
            setCategory(w, "verb_adj");
            return int{kRuleSuccess};
        }
        // 14
        for (int (*rule)(RuleState*) :
             {wordclass_by_letters_a, wordclass_by_list_i, wordclass_by_list_h, wordclass_by_letters_d})
            if (asRule(s, rule) == kRuleSuccess) return int{kRuleSuccess};
        if (morphTypeAfterStem(s) == mtype::s) {  // 15
            setCategory(w, "noun_verb");
            return int{kRuleSuccess};
        }
        if (asRule(s, wordclass_by_letters_b) != kRuleSuccess) asRule(s, wordclass_by_letters_c);  // 16
        return int{kRuleSuccess};
    });
}
