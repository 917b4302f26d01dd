// Ending stress groups of English roots: the root's last letters (and its syllable count) choose where the
// stress falls. The groups run in order from the lexicon's root walk; the first that matches places the
// stress and succeeds.
//
// The endings are read from the pronouncing dictionary's stress marks: a root ending in -ize, -ite or -ude
// keeps a secondary stress on its last syllable and the primary two syllables before ("realize", "satellite",
// "attitude"); -ity, -ogy, -ular put the primary three syllables from the end ("electricity", "biology",
// "particular"); -ary, -ery, -ory put a secondary on the syllable before the last ("dictionary", "cemetery").
#include <cstring>

#include "tts/program/rule_authoring.h"
#include "stress_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::stress;
using namespace tts::runtime;

namespace {

constexpr std::uint8_t kWordSet[1] = {kWord};

// What a group decided: no match, or a placement.
enum class Place { none, fail, s, sa, penultimate };
struct Decision {
    Place place = Place::none;
    std::int16_t n = 0, k = 0;
};
Decision S(std::int16_t n, std::int16_t k) { return {Place::s, n, k}; }
Decision SA(std::int16_t n, std::int16_t k) { return {Place::sa, n, k}; }
Decision penultimate() { return {Place::penultimate, 0, 0}; }
Decision fail() { return {Place::fail, 0, 0}; }

int run(RuleState* s, const Decision& d)
{
    switch (d.place) {
    case Place::s: fromEnd(s, d.n, d.k); return kRuleSuccess;
    case Place::sa: fromEndAlternating(s, d.n, d.k); return kRuleSuccess;
    case Place::penultimate: penultimate_stress(s); return kRuleSuccess;
    default: return kRuleFailed;
    }
}

// The root ends with `text`; `at` receives the index where the ending starts.
bool ends(const LetterView& v, const char* text, int* at = nullptr)
{
    if (!v.spellsBefore(v.morphEnd(), text)) return false;
    if (at) *at = v.morphEnd() - static_cast<int>(std::char_traits<char>::length(text));
    return true;
}
bool endsAny(const LetterView& v, std::initializer_list<const char*> endings, int* at = nullptr)
{
    for (const char* e : endings)
        if (ends(v, e, at)) return true;
    return false;
}

template<typename Rule> int group(RuleState* state, Rule rule)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        Decision d;
        {
            LetterView v = rootView(s);
            if (!v.valid()) return int{kRuleFailed};
            d = rule(s, v, getShortVar(s, ssv::root_syllable_count));
        }
        return run(s, d);
    });
}

}  // namespace

// Spanish roots and the Spanish-looking endings of other roots.
int ending_stress_1(RuleState* state)
{
    return group(state, [](RuleState* s, const LetterView& v, int) {
        // "Samoa", "Nicaragua", "sombrero", "primavera", "Venezuela".
        if (endsAny(v, {"oa", "ua", "ela", "elo", "era", "ero"})) return S(1, 1);
        if (getShortVar(s, ssv::word_orthography) != 2) return fail();
        int at = 0;
        if (ends(v, "uel", &at) && (v.at(at - 1) == 'g' || v.at(at - 1) == 'q')) return S(1, 0);  // "Miguel"
        if (endsAny(v, {"ia", "io", "ias", "ios"})) return S(1, 2);  // "María", "tío"
        return penultimate();
    });
}

// Roots ending in a syllable that keeps a secondary stress, the primary two syllables before it.
int ending_stress_5(RuleState* state)
{
    return group(state, [](RuleState*, const LetterView& v, int) {
        int at = 0;
        if (endsAny(v, {"ize", "yze", "ite", "ide", "ude", "ute", "ope", "one", "ate", "ode", "ote", "ism"}))
            return SA(2, 0);
        if (ends(v, "ane", &at) && !v.vowel(at - 1)) return SA(2, 0);  // "hurricane", not "arcane"
        if (ends(v, "ile", &at) && v.consonant(at - 1)) return SA(2, 0);  // "juvenile", "crocodile"
        return Decision{};
    });
}

// Roots stressed three syllables before the last vowel's ("electricity", "philosophy", "ridiculous").
int ending_stress_6(RuleState* state)
{
    return group(state, [](RuleState*, const LetterView& v, int count) {
        if (count == 2) return fail();
        int at = 0;
        if (endsAny(v, {"ity", "ety", "ogy", "ophy", "ony", "acy", "ify", "ometer"}) ||
            endsAny(v, {"ular", "ulous", "ical", "inal", "uous", "icy"}))
            return SA(1, 2);
        // -metry and -gamy after a vowel letter ("geometry", "monogamy"), -ology, -onomy and their -ist
        // ("biology", "economist"); -erton, -erman; -ington, -enberg ("Washington", "Gutenberg"); a, e or
        // i before -nger ("passenger", "Kissinger"); -icon and -icen ("lexicon", "silicon").
        const bool ist = ends(v, "ist", &at) || ends(v, "y", &at);
        if (ist && (v.spellsBefore(at, "metr") || v.spellsBefore(at, "gam")) &&
            !v.consonant(at - (v.spellsBefore(at, "metr") ? 5 : 4)) && v.at(at - (v.spellsBefore(at, "metr") ? 5 : 4)))
            return SA(1, 2);
        if (ist && (v.spellsBefore(at, "olog") || v.spellsBefore(at, "onom"))) return SA(1, 2);
        if (endsAny(v, {"erton", "erman", "ington", "enberg"})) return SA(1, 2);
        if (ends(v, "nger", &at) && v.oneOf(at - 1, "aei")) return SA(1, 2);
        if (ends(v, "n", &at) && v.oneOf(at - 1, "oe") && v.spellsBefore(at - 1, "ic")) return SA(1, 2);
        return Decision{};
    });
}

// Roots with a secondary stress on the syllable before the last vowel's ("dictionary", "cemetery").
int ending_stress_7(RuleState* state)
{
    return group(state, [](RuleState*, const LetterView& v, int count) {
        if (count < 3) return fail();
        if (endsAny(v, {"ary", "ery", "ory", "ator", "atory"})) return SA(2, 1);
        // -ory in a root of four syllables or more, unless a vowel and -ificory end it.
        int at = 0;
        if (ends(v, "ory", &at) && !(v.spellsBefore(at, "ific") && v.vowel(at - 5)) && count > 3) return SA(2, 1);
        return Decision{};
    });
}

namespace {

// The first syllable mark at or after letter k of the root is the end of the root's last-vowel syllable.
bool startsInLastSyllable(RuleState* s, const LetterView& v, int k)
{
    SyncMark* last = pointerValue(s, spv::last_syllable_end);
    if (!last) return false;
    for (int j = k; j <= v.morphEnd(); ++j) {
        SyncMark* m = v.markAt(j);
        if (!m) return false;
        SyncMark* sm = markAt(m, kInp, kSyllable);
        if (!sm) sm = markAt(m, kPhone, kSyllable);
        if (sm) return samePoint(sm, last, kSyllable);
    }
    return false;
}

}  // namespace

// Roots stressed on the syllable before the last vowel's ("fantastic", "umbrella", "banana", "tornado").
int ending_stress_4(RuleState* state)
{
    return group(state, [](RuleState* s, const LetterView& v, int count) {
        // -ient and -ience inside the last syllable ("patient", "efficient", "conscience"; "ingredient" and
        // "audience", whose i is a syllable of its own, are left to later statements).
        {
            int at = 0;
            if ((ends(v, "ient", &at) || ends(v, "ience", &at)) && startsInLastSyllable(s, v, at)) return SA(1, 1);
        }
        if (endsAny(
                v, {"ic", "ella", "etto", "ino", "ita", "enda", "ado", "ato", "itis", "osis", "issimo", "ana", "esta"}))
            return SA(1, 1);
        // e or i and -scent, -scence ("adolescent", "reminiscence"); e or u and -ndent, -ndence
        // ("independent", "transcendence"); e or i and -ndum, -ndus ("addendum", "referendum"); -uendo,
        // -mando ("innuendo", "commando").
        {
            int at = 0;
            const bool tOrCe = ends(v, "t", &at) || ends(v, "ce", &at);
            if (tOrCe && v.spellsBefore(at, "scen") && v.oneOf(at - 5, "ei")) return SA(1, 1);
            if (tOrCe && v.spellsBefore(at, "nden") && v.oneOf(at - 5, "eu")) return SA(1, 1);
            if ((ends(v, "s", &at) || ends(v, "m", &at)) && v.spellsBefore(at, "ndu") && v.oneOf(at - 4, "ei"))
                return SA(1, 1);
            if (endsAny(v, {"uendo", "mando"})) return SA(1, 1);
        }
        // c, g, s, t or n before i and a or o, then l, n or -us ("Patricia", "magnolia", "special",
        // "delicious"). A root that is -ation after one closed syllable also takes a secondary on that
        // syllable ("dictation", "taxation", "vocation"), when it begins the word: after a prefix the
        // lexicon split off, that syllable is the reduced middle of the word ("compensation").
        int at = 0;
        if (endsAny(v, {"ia", "io", "ial", "iol", "ian", "ion", "iaus", "ious"}, &at) &&
            std::strchr("cgstn", v.at(at - 1) ? v.at(at - 1) : '?')) {
            int t5 = 0;
            if (ends(v, "ation", &t5)) {
                int k = v.morphBegin();
                while (k < t5 && !v.vowel(k)) ++k;
                int c = k + 1;
                while (c < t5 && v.consonant(c)) ++c;
                if (v.morphBegin() == 0 && k < t5 && c > k + 1 && c == t5) {
                    Syl first = syllableAfter(rootStart(v.state()));
                    if (first) writeName(v.state(), rootStart(v.state()), first.end, 2);
                }
            }
            return SA(1, 1);
        }
        if (ends(v, "ela") || ends(v, "era")) {
            if (count > 3) return fail();
            return SA(1, 1);
        }
        // A final vowel other than e after consonants after a vowel ("piano", "sushi", "vanilla"), unless an
        // ending stressed further back.
        const int end = v.morphEnd();
        const char last = v.at(end - 1);
        if (last && last != 'e' && v.vowel(end - 1)) {
            int k = end - 2;
            while (k >= v.morphBegin() && !v.vowel(k)) --k;
            if (k < end - 2 && k >= v.morphBegin() &&
                !endsAny(v, {"ica", "ula", "ema", "ola", "ora", "ima", "ama", "ina", "ala", "ino", "alo"}))
                return SA(1, 1);
        }
        // -ama, but not after n ("Alabama", "pajama"; "Panama" is stressed on its first syllable).
        if (ends(v, "ama", &at) && v.at(at - 1) != 'n') return SA(1, 1);
        // French roots in -bre, -dre, -vre ("macabre", "oeuvre").
        if (getShortVar(v.state(), ssv::word_orthography) != 3) return fail();
        if ((ends(v, "re", &at)) && v.oneOf(at - 1, "bdv")) return SA(1, 1);
        return fail();
    });
}

namespace {

constexpr int kKeepUnstressedFirstList = 442;

// The root's first syllable ends right after letter k (a syllable mark lies at the letter's end).
bool syllableEndsAfter(const LetterView& v, int k)
{
    SyncMark* m = v.markAt(k + 1);
    return m && (markPasses(m, kSyllable) || boundaryAt(m, kInp, kSyllable));
}

// From P on the phones: consonants, then ɛ and one of l r k d s, or consonants and then ɔ l, closing the
// first syllable ("Elmira", "Escobar", "Baltimorean"): the pronouncing dictionary marks such a syllable
// stressed before a stressed second one nine times in ten.
bool heavyFirstPhones(SyncMark* P)
{
    SyncMark* m = P;
    TokenNode* t = phoneAfter(m);
    int consonants = 0;
    while (t && isConsonantPhone(t)) {
        ++consonants;
        m = after(t);
        t = phoneAfter(m);
    }
    if (!t) return false;
    TokenNode* u = phoneAfter(after(t));
    if (!u) return false;
    const std::int32_t c = nameOf(kPhone, t), d = nameOf(kPhone, u);
    const bool closedE = c == phone("E") &&
        (d == phone("l") || d == phone("r") || d == phone("k") || d == phone("d") || d == phone("s"));
    const bool al = consonants > 0 && c == phone("c") && d == phone("l");
    return (closedE || al) && boundaryAt(after(u), kPhone, kSyllable);
}

// The letters of an unstressed first syllable that take a secondary stress before a stressed one.
bool promoteFirst(RuleState* s, const LetterView& v, SyncMark* P)
{
    if (getShortVar(s, ssv::lts_onset_flag) == 1) return true;
    if (heavyFirstPhones(P)) return true;
    const int b = v.morphBegin();
    int k = b;
    while (v.consonant(k)) ++k;
    // "au" or "ar" after consonants, closing the syllable ("auspicious", "harpoon").
    if (v.at(k) == 'a' && (v.at(k + 1) == 'u' || v.at(k + 1) == 'r') && syllableEndsAfter(v, k + 1)) return true;
    // "or", "on", or a consonant other than c and "or", "on" ("orchestral", "ontology", "torpedo",
    // "monsoon"; "control" keeps its schwa).
    if (v.at(b) == 'o' && (v.at(b + 1) == 'r' || v.at(b + 1) == 'n') && syllableEndsAfter(v, b + 1)) return true;
    if (v.consonant(b) && v.at(b) != 'c' && v.at(b + 1) == 'o' && (v.at(b + 2) == 'r' || v.at(b + 2) == 'n') &&
        syllableEndsAfter(v, b + 2))
        return true;
    // "oc" or a vowel and g after consonants ("October", "magnolia", "agnostic").
    if (((v.at(k) == 'o' && v.at(k + 1) == 'c') || (v.vowel(k) && v.at(k + 1) == 'g')) && syllableEndsAfter(v, k + 1))
        return true;
    // "trans", "anti" at the start ("transition", "anticipate").
    if (v.spells(b, "trans") || v.spells(b, "anti")) return true;
    // u or eu after non-vowels, before a consonant other than n, x, r and a vowel, before cr, br, tr, or
    // before pl ("museum", "futility", "lucrative", "duplicity").
    if ((k > b || (v.at(b) && !v.vowel(b)))) {
        int j = b;
        while (v.at(j) && !v.vowel(j)) ++j;
        if (j > b) {
            int after = -1;
            if (v.at(j) == 'u')
                after = j + 1;
            else if (v.at(j) == 'e' && v.at(j + 1) == 'u')
                after = j + 2;
            if (after >= 0) {
                const char c = v.at(after);
                if (v.consonant(after) && c != 'n' && c != 'x' && c != 'r' && v.vowel(after + 1)) return true;
                if (v.oneOf(after, "cbt") && v.at(after + 1) == 'r') return true;
                if (v.spells(after, "pl")) return true;
            }
        }
    }
    // A vowel and x after consonants ("taxonomy").
    if (k > b && v.vowel(k) && v.at(k + 1) == 'x') return true;
    // Four syllables ending in a consonant other than r and -ation or -ition ("consultation",
    // "expectation", "composition").
    if (getShortVar(s, ssv::root_syllable_count) == 4) {
        int at = 0;
        if ((ends(v, "ation", &at) || ends(v, "ition", &at)) && v.consonant(at - 1) && v.at(at - 1) != 'r') return true;
    }
    // mas- before s or t ("Massachusetts"; "massage" is listed as unstressed).
    if (v.spells(b, "mas") && v.oneOf(b + 3, "ts")) return true;
    return false;
}

}  // namespace

int final_stress_adjust(RuleState* state, RulePtr p)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        SyncMark* P = markOf(p);
        Syl first = syllableAfter(P);
        Syl second = first ? syllableAfter(first.end) : Syl{};
        if (!second || nameOf(kSyllable, first.token) != 0 || nameOf(kSyllable, second.token) == 0)
            return int{kRuleSuccess};
        bool promote = false;
        {
            LetterView v = rootView(s);
            if (!v.valid() || v.inList(kKeepUnstressedFirstList)) return int{kRuleFailed};
            promote = promoteFirst(s, v, P);
        }
        if (!promote) return int{kRuleFailed};
        writeName(s, P, first.end, 2);
        return int{kRuleSuccess};
    });
}

// Roots in -ative: the stress two syllables before the last vowel's ("relative", "conservative") or three in
// longer roots and after a single consonant ("decorative", "imaginative").
int ending_stress_8(RuleState* state)
{
    return group(state, [](RuleState*, const LetterView& v, int count) {
        if (count < 3) return fail();
        int at = 0;
        if (!ends(v, "ative", &at)) {
            // -ificory in five syllables, not before -al ("pacificatory" aside, the secondary falls two
            // syllables back).
            int o = 0;
            if (ends(v, "ory", &o) && v.spellsBefore(o, "ific") && count == 5 && !v.spells(v.morphEnd(), "al", true))
                return SA(1, 2);
            return Decision{};
        }
        const char a = v.at(at - 2), b = v.at(at - 1);
        const bool listed = (a == 'n' || a == 'r' || a == 's' || a == 'c') && b == 't';
        if (listed || count == 3) return SA(1, 2);
        if (count == 4) {
            const bool cluster = v.consonant(at - 1) && v.consonant(at - 2);
            const bool ci = v.at(at - 1) == 'i' && (v.at(at - 2) == 'c' || v.at(at - 2) == 't');
            return cluster || ci ? SA(1, 2) : SA(1, 3);
        }
        if (count == 5) return SA(1, 3);
        return SA(1, 1);
    });
}

// Long roots ending in a consonant cluster and -ina are stressed on the syllable before the last
// ("Argentina", "concertina"); -entiate keeps a secondary on its last syllable ("differentiate"); and
// -ation after -ific-, -riz-, -liz- or -pret- is stressed on the syllable before the last
// ("identification", "characterization", "civilization", "interpretation").
int ending_stress_2(RuleState* state)
{
    return group(state, [](RuleState*, const LetterView& v, int count) {
        if (count < 4) return fail();
        int at = 0;
        if (ends(v, "ina", &at) && v.consonant(at - 1) && v.consonant(at - 2)) return penultimate();
        if (count > 4 && ends(v, "ntiate", &at) && (v.at(at - 1) == 'e' || v.at(at - 1) == 'i')) return S(2, 0);
        if (count > 4 && ends(v, "ation", &at) &&
            (v.spellsBefore(at, "ific") || v.spellsBefore(at, "riz") || v.spellsBefore(at, "liz") ||
             v.spellsBefore(at, "pret")))
            return S(1, 1);
        return fail();
    });
}

namespace {

constexpr int kFinalStressList = 439;  // French loans stressed on the last syllable ("ballet", "bouquet")

// Placement 1: the last-vowel syllable primary. A root that begins with two vowel letters asks for the
// first-syllable promotion; a French word of four vowels keeps its second syllable unstressed.
int finalPlacement(RuleState* s, bool twoVowelsFirst)
{
    if (twoVowelsFirst) setShortVar(s, ssv::lts_onset_flag, 1);
    if (getShortVar(s, ssv::word_orthography) == 3 && getShortVar(s, ssv::vowel_count) == 4) {
        fromEnd(s, 1, 0);
        Syl first = syllableAfter(rootStart(s));
        if (first) {
            TypedValue p = pointerValueOf(first.end);
            syllable_unstress(s, &p);
        }
    } else {
        fromEndAlternating(s, 1, 0);
    }
    return kRuleSuccess;
}

// Placements 2 to 4 of the final-stress group: a final secondary with the primary before it, the primary two
// syllables before the last, and the last syllable primary with an unstressed first.
int placement2(RuleState* s)
{
    fromEndAlternating(s, 2, 0);
    return kRuleSuccess;
}
int placement3(RuleState* s)
{
    fromEndAlternating(s, 1, 2);
    return kRuleSuccess;
}
int placement4(RuleState* s)
{
    fromEnd(s, 1, 0);
    TypedValue p = pointerValueOf(rootStart(s));
    syllable_unstress(s, &p);
    return kRuleSuccess;
}

// What a statement of the final-stress group decided.
enum class Final { none, fail, p1, p2, p3, p4 };

// The root is followed inside its word by a morph that is neither a clitic nor an -s.
bool suffixFollows(const LetterView& v)
{
    static const std::int32_t clitic = valueCode("morph", "type", "clitic");
    static const std::int32_t sType = valueCode("morph", "type", "s");
    const std::int32_t t = v.nextMorphType();
    return t >= 0 && t != clitic && t != sType;
}

// The root begins with consonant letters (any number) and then `rest` holds from the first letter after them.
template<typename Rest> bool afterOnset(const LetterView& v, Rest rest)
{
    int k = v.morphBegin();
    while (v.consonant(k)) ++k;
    return rest(k);
}

// The French endings of the final-stress group, read from the pronouncing dictionary's marks where the
// letters are left to us: -aire, -aise, -arse; -ense, -erve; -erse, -erge, -ease (the marked row: "adverse",
// "emerge", "release"); -eau, -eaux; -oux, -ouse ("Giroux", "espouse"); -aud ("applaud"); -ouch, -ouche
// ("retouch", "cartouche"); -ee not after ff ("settee"; "coffee"); a vowel, a vowel other than a and o and
// f or ff, not after ch ("belief", "relief"; "mischief"); -ign, -ogne ("cologne"); -oix, -oin ("Delacroix",
// "adjoin"); -oi, -ieur ("Hanoi", "monsieur"). `marked` is set for the marked row.
bool frenchEnding(const LetterView& v, bool* marked)
{
    int at = 0;
    *marked = false;
    if (endsAny(v, {"aire", "aise", "arse", "ense", "erve"})) return true;
    if (endsAny(v, {"erse", "erge", "ease"})) {
        *marked = true;
        return true;
    }
    if (endsAny(v, {"eau", "eaux", "eause", "oux", "ouse", "aud", "ouch", "ouche"})) return true;
    if (ends(v, "ee", &at) && !v.spellsBefore(at, "ff")) return true;
    // A vowel other than a, then a vowel other than a and o, then f or ff, not after ch.
    {
        const int end = v.morphEnd();
        const int f = v.at(end - 1) == 'f' && v.at(end - 2) == 'f' ? end - 2 : end - 1;
        if (v.at(f) == 'f' && v.vowel(f - 1) && !v.oneOf(f - 1, "ao") && v.vowel(f - 2) && v.at(f - 2) != 'a' &&
            !v.spellsBefore(f - 2, "ch"))
            return true;
    }
    return endsAny(v, {"ign", "ogne", "oix", "oin", "oi", "ieur"});
}

// The statements of the final-stress group in order; `flag` receives lts_onset_flag's new value (or -1).
Final finalStatements(RuleState* s, const LetterView& v, int* flag, bool* frenchOut)
{
    const std::int16_t orthography = getShortVar(s, ssv::word_orthography);
    const std::int16_t vowels = getShortVar(s, ssv::vowel_count);
    int at = 0;
    // 1. Listed loans.
    if (v.inList(kFinalStressList)) return Final::p1;
    // 2. "cigarette", "unique", "millionaire", "gazelle"; -ese after n or l ("Japanese", "Nepalese"); -ade
    // after a consonant or after a consonant and u ("lemonade", "persuade"); -iere after i and a vowel
    // ("premiere"); "balloon".
    if (endsAny(v, {"ette", "ique", "aire", "elle"}) || (ends(v, "ese", &at) && v.oneOf(at - 1, "nl")) ||
        (ends(v, "ade", &at) && (v.consonant(at - 1) || (v.at(at - 1) == 'u' && v.consonant(at - 2)))) ||
        (ends(v, "re", &at) && v.vowel(at - 1) && v.at(at - 1) != 'i' && v.at(at - 2) == 'i') || ends(v, "oon"))
        return Final::p1;
    // 3. -ois, not after qu ("Illinois", "bourgeois"; "Iroquois" keeps its first syllable); a suffix other
    // than -s after the root refuses the group; a consonant pair before it asks for the first-syllable
    // promotion.
    if (ends(v, "ois", &at) && !v.spellsBefore(at, "qu") && !v.spellsBefore(at, "tor") && !v.spellsBefore(at, "amb") &&
        !v.oneOf(at - 1, "uw")) {
        if (suffixFollows(v)) return Final::fail;
        if ((v.consonant(at - 2) || v.at(at - 2) == 'y') && v.consonant(at - 1)) *flag = 1;
        return Final::p1;
    }
    // 4. -eur ("chauffeur", "entrepreneur"); -ign not after m, also before e ("campaign", "design"; a suffix
    // other than -s refuses it: "designer"); a vowel and -ane ("Duane"). Each asks for the promotion.
    if (ends(v, "ign", &at) && v.at(at - 1) != 'm' && suffixFollows(v)) return Final::fail;
    if (ends(v, "eur") || (ends(v, "ign", &at) && v.at(at - 1) != 'm') ||
        (ends(v, "igne", &at) && v.at(at - 1) != 'm') || (ends(v, "ane", &at) && v.vowel(at - 1))) {
        *flag = 1;
        return Final::p1;
    }
    // 5. French -et ("cabaret", "croquet").
    if (orthography == 3 && ends(v, "et")) {
        *flag = 1;
        return Final::p1;
    }
    // 6. French endings: the word takes French orthography for its later roots.
    {
        bool marked = false;
        const bool matched =
            frenchEnding(v, &marked) || (orthography == 3 && !(ends(v, "re", &at) && v.oneOf(at - 1, "bdv")));
        if (matched) {
            const bool onset = afterOnset(v, [&](int k) {
                if (marked) return v.vowel(k) && v.vowel(k + 1);
                return v.at(k) == 'y' || (v.vowel(k) && v.vowel(k + 1)) ||
                    (v.vowel(k) && v.consonant(k + 1) && v.consonant(k + 2));
            });
            if (onset) *flag = 1;
            *frenchOut = true;
            if (vowels < 3) return Final::p1;
            const int b = v.morphBegin();
            if ((v.spells(b, "de") || v.spells(b, "du")) && !v.vowel(b + 2)) return Final::p4;
            return Final::p1;
        }
    }
    // 7. -esce, -esse, e + s + e ("acquiesce", "finesse", "Maltese"), -esque, -eer ("engineer", "career"),
    // -ienne ("comedienne").
    if (ends(v, "esce") || ends(v, "esse") || ends(v, "ese") || ends(v, "esque") || ends(v, "eer") || ends(v, "ienne"))
        return Final::p1;
    // 8. -ache ("panache", "mustache").
    if (ends(v, "ache") || ends(v, "achre")) return Final::p1;
    // 9. -roque ("baroque").
    if (ends(v, "roque") || ends(v, "rouque")) return Final::p1;
    // 10. -ze before -ment ("amazement").
    if (ends(v, "ze")) {
        SyncMark* e = rootEnd(s);
        Walk w{e, kInp, true, kWord};
        if (walkSpells(w, "ment")) return Final::p1;
    }
    // 11. -oo after two consonants the last of which is not l, or after z or r ("shampoo", "tattoo", "kazoo",
    // "kangaroo"; "igloo" keeps its first syllable).
    if (ends(v, "oo", &at) &&
        ((v.consonant(at - 1) && v.at(at - 1) != 'l' && v.consonant(at - 2)) || v.oneOf(at - 1, "zr")))
        return Final::p1;
    // 12. -ise not after i ("advise", "advertise"), -ay not after a vowel ("delay", "holiday"), -aine
    // ("Lorraine", "chatelaine"): final in two vowels, a final secondary in more.
    if ((ends(v, "ise", &at) && v.at(at - 1) != 'i') || (ends(v, "ay", &at) && !v.vowel(at - 1)) || ends(v, "aine")) {
        if (vowels == 2 && afterOnset(v, [&](int k) {
                return (v.vowel(k) || v.at(k) == 'y') && (v.consonant(k + 2) || v.at(k + 1) == 'r');
            }))
            *flag = 1;
        return vowels < 3 ? Final::p1 : Final::p2;
    }
    // 13. -iose: the primary two syllables before the last in longer roots ("grandiose", "otiose").
    if (ends(v, "iose")) return vowels < 3 ? Final::p1 : Final::p3;
    return Final::none;
}

}  // namespace

// Roots stressed on their last syllable: French loans and the endings that carry the stress ("engineer",
// "cigarette", "picturesque", "unique", "millionaire", "Japanese", "campaign"), with the longer roots whose
// ending keeps a secondary ("advertise") or puts the primary further back ("grandiose").
int ending_stress_3(RuleState* state)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        Final f = Final::none;
        bool twoVowels = false, french = false;
        int flag = -1;
        {
            LetterView v = rootView(s);
            if (!v.valid()) return int{kRuleFailed};
            twoVowels = v.vowel(v.morphBegin()) && v.vowel(v.morphBegin() + 1);
            f = finalStatements(s, v, &flag, &french);
        }
        if (f == Final::none || f == Final::fail) return int{kRuleFailed};
        if (flag >= 0) setShortVar(s, ssv::lts_onset_flag, static_cast<std::int16_t>(flag));
        if (french) setShortVar(s, ssv::word_orthography, 3);
        switch (f) {
        case Final::p2: return placement2(s);
        case Final::p3: return placement3(s);
        case Final::p4: return placement4(s);
        default: return finalPlacement(s, twoVowels);
        }
    });
}
