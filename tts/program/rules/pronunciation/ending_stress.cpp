// Ending stress groups of English roots: the root's last letters (and its syllable count) choose where the
// stress falls. The groups run in order from the lexicon's root walk; the first that matches places the
// stress and succeeds.
//
// The endings are read from the pronouncing dictionary's stress marks: a root ending in -ize, -ite or -ude
// keeps a secondary stress on its last syllable and the primary two syllables before ("realize", "satellite",
// "attitude"); -ity, -ogy, -ular put the primary three syllables from the end ("electricity", "biology",
// "particular"); -ary, -ery, -ory put a secondary on the syllable before the last ("dictionary", "cemetery").
#include <cstring>

#include "rule_authoring.h"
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
        if (endsAny(v, {"ity", "ety", "ogy", "ophy", "ony", "acy", "ify", "ometer"}) ||
            endsAny(v, {"ular", "ulous", "ical", "inal", "uous", "icy"}))
            return SA(1, 2);
        return Decision{};
    });
}

// Roots with a secondary stress on the syllable before the last vowel's ("dictionary", "cemetery").
int ending_stress_7(RuleState* state)
{
    return group(state, [](RuleState*, const LetterView& v, int count) {
        if (count < 3) return fail();
        if (endsAny(v, {"ary", "ery", "ory", "ator", "atory"})) return SA(2, 1);
        return Decision{};
    });
}

// Roots stressed on the syllable before the last vowel's ("fantastic", "umbrella", "banana", "tornado").
int ending_stress_4(RuleState* state)
{
    return group(state, [](RuleState*, const LetterView& v, int count) {
        if (endsAny(
                v, {"ic", "ella", "etto", "ino", "ita", "enda", "ado", "ato", "itis", "osis", "issimo", "ana", "esta"}))
            return SA(1, 1);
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

// An unstressed first syllable before a stressed one gets a secondary stress when its letters make a heavy
// onset syllable: "or-" and "on-" closed by their consonant ("orchestral", "ontology"), a vowel and x
// ("exotic" aside, "taxonomy"), or when the letter rules asked for it.
bool promoteFirst(RuleState* s, const LetterView& v)
{
    if (getShortVar(s, ssv::lts_onset_flag) == 1) return true;
    const int b = v.morphBegin();
    if (v.at(b) == 'o' && (v.at(b + 1) == 'r' || v.at(b + 1) == 'n') && syllableEndsAfter(v, b + 1)) return true;
    int k = b;
    while (v.consonant(k)) ++k;
    if (k > b && v.vowel(k) && v.at(k + 1) == 'x') return true;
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
            promote = promoteFirst(s, v);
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
        if (!ends(v, "ative", &at)) return Decision{};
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
// -ation after -aliz-, -fic-, -riz- or -iliz- is stressed on the syllable before the last
// ("nationalization", "identification", "characterization", "civilization").
int ending_stress_2(RuleState* state)
{
    return group(state, [](RuleState*, const LetterView& v, int count) {
        if (count < 4) return fail();
        int at = 0;
        if (ends(v, "ina", &at) && v.consonant(at - 1) && v.consonant(at - 2)) return penultimate();
        if (count > 4 && ends(v, "ntiate", &at) && (v.at(at - 1) == 'e' || v.at(at - 1) == 'i')) return S(2, 0);
        if (count > 4 && ends(v, "ation", &at) &&
            (v.spellsBefore(at, "aliz") || v.spellsBefore(at, "fic") || v.spellsBefore(at, "riz") ||
             v.spellsBefore(at, "iliz")))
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

}  // namespace

// Roots stressed on their last syllable: French loans and the endings that carry the stress ("engineer",
// "referee", "balloon", "cigarette", "picturesque", "unique", "millionaire", "kangaroo", "Japanese").
int ending_stress_3(RuleState* state)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        bool match = false, twoVowels = false;
        {
            LetterView v = rootView(s);
            if (!v.valid()) return int{kRuleFailed};
            twoVowels = v.vowel(v.morphBegin()) && v.vowel(v.morphBegin() + 1);
            int at = 0;
            match = v.inList(kFinalStressList) ||
                endsAny(v, {"eer", "oon", "ette", "esque", "ique", "aire", "ese", "elle", "eur", "oo"});
            // -ee, but not after a doubled consonant ("coffee", "committee").
            if (!match && ends(v, "ee", &at) && !(v.consonant(at - 1) && v.at(at - 1) == v.at(at - 2))) match = true;
        }
        if (!match) return int{kRuleFailed};
        return finalPlacement(s, twoVowels);
    });
}
