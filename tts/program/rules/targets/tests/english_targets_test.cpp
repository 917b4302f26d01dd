// The English target rules on phones laid out as the duration rules leave them: the nucleus formant rules,
// the shared sub-rules, the segment rules' bursts, frication, voicing and nasal targets, the target times,
// the source rule and the source shape, each case naming the phone sequence and the variables it checks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "english_rules.h"
#include "support/phone_bench.h"
#include "tts/program/rule_data.h"
#include "tts/program/rule_procedures.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace targetstest;

namespace targets_test {

// Fixture that lays out a phone sequence, makes one phone current and lets a rule run on it. The
// using declarations make the bench's members public here, because runCases is a free function and
// reaches them through an EnglishTargets reference, as the case lambdas do.
class EnglishTargets : public TargetBench {
public:
    using TargetBench::lv;
    using TargetBench::setPhoneField;
    using TargetBench::setVoice;
    using TargetBench::state;
    using TargetBench::sv;

protected:
    // The base set-up comes first, as the later calls work on the bench's state. The two settings
    // procedures are the ones acoustic_targets runs at the first syllable, and the dialect is set
    // to English because some rules skip their formants in another dialect.
    void SetUp() override
    {
        TargetBench::SetUp();
        acoustic_value_setup(state);
        voice_source_defaults(state);
        sv(tsv::dialect) = sv(tsv::dialect_english);
    }

public:
    // Phones of 60 ms each (or the given durations) with empty transition slots between them; syllables and
    // words end after the given phones (the last phone always ends both); phone k is the current one with
    // its targets reset.
    void layPhones(const std::vector<std::string>& phones, const std::vector<int>& syllableEnds,
                   const std::vector<int>& wordEnds, int k, const std::vector<int>& ms = {})
    {
        // Phones and transition slots alternate, so phone k is piece 2k and lies between marks 2k
        // and 2k + 1. A syllable or word that ends after phone 1 therefore ends at mark 3, which
        // is what the link lambda computes from the phone index.
        layPhonesWithSlots(phones, ms);
        auto link = [this](std::uint32_t st, const std::vector<int>& after) {
            std::vector<int> ends;
            for (int e : after) ends.push_back(2 * e + 1);
            linkStream(st, ends);
        };
        link(kSyllable, syllableEnds);
        link(kWord, wordEnds);
        current(k);
    }
    // The syllable and the word are both taken to start at the beginning of the layout, whatever k
    // is and however many words were laid. A case that needs another start has to set the pointers
    // after this call.
    void current(int k)
    {
        setPointer(tpv::syllable_start, begin());
        setPointer(tpv::word_start, begin());
        makePhoneCurrent(k);
    }
    using TargetBench::formants;
    // Takes the phone's index and doubles it to get past the slots, so stress(1, 1) marks the
    // second phone, which is piece 2.
    void stress(int piece, int value) { setPhoneField(2 * piece, field::phone::stress, value); }
};

namespace {

// One table row for runCases. Phone indices count from 0, and setup may be left as {}, which gives
// an empty function that runCases tests for before it calls it.
struct EnCase {
    const char* name;
    std::vector<std::string> phones;
    std::vector<int> syllableEnds;  // the phones after which a syllable ends
    std::vector<int> wordEnds;  // the phones after which a word ends
    int current;
    std::function<void(EnglishTargets&)> setup;
    std::function<void(EnglishTargets&)> check;
};

// Expands to a call on a variable named t, so it works only where an EnglishTargets reference of
// that name is in scope, as in the check lambdas.
#define SV(k) t.sv(k)

// The literals of the segment rules, in the driver's order.
constexpr int kSegmentLiterals[23] = {24, 22, 25, 26, 21, 27, 28, 29, 30, 31, 32, 33,
                                      34, 35, 36, 20, 19, 37, 17, 18, 16, 15, 38};

// The current phone's segment rule as the driver selects it. The driver's track writing consumes the
// burst amplitudes and the voicing target time, so the rule alone is run where they are checked.
int segmentRuleOnly(RuleState* s)
{
    // The rule number is the literal's position in kSegmentLiterals plus one: literal 25 stands at
    // index 2 and runs rule 3. Moving or inserting an entry changes which rule runs for the
    // entries after it, so the table must keep the order in which english_segment_rule numbers its
    // rules.
    TokenNode* cur = currentPhone(s);
    for (int k = 0; k < 23; ++k)
        if (isEnPhone(cur, kSegmentLiterals[k])) {
            english_segment_rule(s, k + 1);
            return kRuleSuccess;
        }
    // A phone without a rule is reported here as a failure, yet success is returned, so that the
    // assertion in runCases does not stop the table and the remaining cases still run.
    ADD_FAILURE() << "no segment rule";
    return kRuleSuccess;
}

// Runs a table of cases against one rule function, which is either the whole driver or
// segmentRuleOnly. Voice, settings and dialect are set again before each layout, so a case that
// changed the vocal tract or the dialect does not pass that on to the next one.
void runCases(EnglishTargets& t, const EnCase* cases, std::size_t n, int (*rule)(RuleState*))
{
    for (std::size_t i = 0; i < n; ++i) {
        const EnCase& c = cases[i];
        // Adds the case's name to the failure messages, which otherwise would show only the line
        // of the shared lambda or of the assertion below.
        SCOPED_TRACE(c.name);
        t.setVoice(0, 50);
        acoustic_value_setup(t.state);
        voice_source_defaults(t.state);
        t.sv(tsv::dialect) = t.sv(tsv::dialect_english);
        t.layPhones(c.phones, c.syllableEnds, c.wordEnds, c.current);
        // The setup runs after the layout because it edits phones that must already exist, such as
        // their stress. The phone is then made current a second time, so that its targets are
        // prepared again under the voice and fields the setup has changed.
        if (c.setup) {
            c.setup(t);
            t.current(c.current);
        }
        // A fatal assertion returns from this function, so a rule that fails ends the table; a
        // wrong value in a check lambda is reported and the loop goes on.
        ASSERT_EQ(rule(t.state), kRuleSuccess);
        c.check(t);
    }
}

}  // namespace

// Runs the nucleus rules through the driver and compares F1, F2 and F3 as start/end pairs. In the
// expected strings -1 is the value targets_reset leaves, meaning held, and -2 stands for no
// target.
TEST_F(EnglishTargets, NucleusFormantRules)
{
    // The cases come in contrasting groups that change one condition at a time. For instance, an
    // unstressed word-final i after t starts F2 at 1890 where the stressed one has 2190, which is
    // 300 lower, and after a vowel the lowering is absent. The nasal after ae counts only within
    // the word: a word end between the two leaves 1650/1650 in place of 1850/1550.
    const EnCase cases[] = {
        // The tense front vowel: its own targets, then the lowering of F2 at the end of a weak word.
        {"i stressed after t",
         {"t", "i"},
         {1},
         {1},
         1,
         [](EnglishTargets& t) { t.stress(1, 1); },
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "270/270 2190/2190 2800/2800"); }},
        {"i unstressed word-final after t",
         {"t", "i"},
         {1},
         {1},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "270/270 1890/2190 2800/2800"); }},
        {"i unstressed word-final after r, before m",
         {"r", "i", "m"},
         {1, 2},
         {1, 2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "270/270 1770/2070 2600/2700"); }},
        {"i unstressed word-final after a vowel: no lowering",
         {"a", "i"},
         {1},
         {1},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "270/270 2190/2190 2800/2800"); }},
        {"i last after r: the next phone must exist",
         {"r", "i"},
         {1},
         {1},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "270/270 1890/2190 2800/2800"); }},
        {"i before r in the word",
         {"b", "i", "r"},
         {2},
         {2},
         1,
         [](EnglishTargets& t) { t.stress(1, 1); },
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "270/270 1990/1740 2800/2600"); }},
        // ae before nasals of its word: raised F2 start; before the velar nasal F2 rises at the end.
        {"ae before the velar nasal",
         {"d", "@", "G"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "750/650 1850/1850 2410/2310"); }},
        {"ae before n",
         {"d", "@", "n"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "650/750 1850/1550 2410/2410"); }},
        {"ae before a nasal of the next word: unchanged",
         {"d", "@", "n"},
         {1, 2},
         {1, 2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "750/750 1650/1650 2410/2410"); }},
        // A long reduced vowel between two w: the context values, then each formant averaged.
        {"X long between w",
         {"w", "X", "w"},
         {2},
         {2},
         1,
         [](EnglishTargets& t) { t.sv(tsv::segment_duration) = 120; },
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "400/400 1350/1350 2350/2350"); }},
        {"X short after the pause: start kept, end none, F1 averaged",
         {"#", "X", "t"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "400/400 1600/-2 2550/-2"); }},
        {"X short before the pause phone: its own targets, not averaged",
         {"t", "X", "#"},
         {1, 2},
         {1, 2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "400/400 1600/1600 2550/2550"); }},
        // u between two front vowels: F2 and F3 start the average of the rule's values, held.
        {"u between front vowels",
         {"E", "u", "E"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "270/270 1060/-1 2440/-1"); }},
        {"u before a labial followed by i: the vowel rule (f) is not tried",
         {"b", "u", "m", "i"},
         {3},
         {3},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "270/270 1100/1020 2340/2340"); }},
        {"u before l in the syllable",
         {"b", "u", "l"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "320/320 880/880 2600/2600"); }},
        // o before a syllable-internal l; Y before w hands over to the ae rule, lowered.
        {"o before l in the syllable",
         {"b", "o", "l"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "450/450 750/780 2400/-2"); }},
        {"Y before w in the syllable",
         {"b", "Y", "w"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "750/700 1300/1300 2410/2410"); }},
        {"Y before r after w",
         {"w", "Y", "r"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "700/700 930/1100 2310/-2"); }},
        // x: F1 lowered word-internally between consonants, held.
        {"x word-internal between t and d",
         {"t", "x", "d", "a"},
         {1, 3},
         {3},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(1), "470/-1"); }},
        {"x before l in the syllable after a vowel",
         {"A", "x", "l"},
         {0, 2},
         {2},
         1,
         [](EnglishTargets& t) { t.sv(tsv::segment_duration) = 120; },
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "550/400 1300/950 2450/2550"); }},
        {"x before l in the syllable after t",
         {"t", "x", "l"},
         {2},
         {2},
         1,
         [](EnglishTargets& t) { t.sv(tsv::segment_duration) = 120; },
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "470/-1 950/950 2450/2700"); }},
        // The nasals: F2 start held, the pole, the zero and B2 by the vocal tract.
        {"n before y",
         {"a", "n", "y"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) {
             // Before y the F2 of n moves on to 2000; the next case, before ae, has the same start
             // of 1600 but a held end.
             EXPECT_EQ(t.formants(), "300/300 1600/2000 2500/2500");
             EXPECT_EQ(SV(tsv::fnp_target), 200);
             EXPECT_EQ(SV(tsv::fnz_target), 320);
             // Index 1 from b1_target is B2, as the bandwidths lie one after another.
             EXPECT_EQ(SV(tsv::b1_target + 1), 200);
         }},
        {"n before ae: held",
         {"a", "n", "@"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(2), "300/300 1600/-1"); }},
        {"m, vocal tract 1",
         {"a", "m"},
         {1},
         {1},
         1,
         [](EnglishTargets& t) { t.setVoice(1, 50); },
         [](EnglishTargets& t) {
             // Both F2 and F3 have a start value only; their ends stay at the hold.
             EXPECT_EQ(t.formants(), "300/300 1200/-1 2400/-1");
             // With vocal tract 1 this B2 is 350, against 200 for the n checked above at vocal
             // tract 0.
             EXPECT_EQ(SV(tsv::b1_target + 1), 350);
         }},
        // l after a vowel: its F1 by the neighbours; r: B3 from the voice's default.
        {"l after a before a vowel",
         {"a", "l", "i"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) {
             // F1 falls from 400 to 300 here, and the following case expects the same pair after
             // t, where none of the neighbour conditions applies.
             EXPECT_EQ(t.formants(1), "400/300");
             EXPECT_EQ(SV(tsv::b1_target + 2), 400);
         }},
        {"l with no match before a vowel",
         {"t", "l", "i"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(1), "400/300"); }},
        {"r word-initial before a stressed i: all three lowered",
         {"r", "i"},
         {1},
         {1},
         0,
         [](EnglishTargets& t) { t.stress(1, 1); },
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "390/390 1100/1100 1450/1450"); }},
        {"r word-initial before an unstressed i",
         {"r", "i"},
         {1},
         {1},
         0,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(t.formants(), "440/440 1200/1200 1650/1650"); }},
        {"r: B3 100 above the default",
         {"a", "r"},
         {1},
         {1},
         1,
         {},
         [](EnglishTargets& t) {
             // Compared with the voice's own default and not with a number, so the case holds for
             // whatever default the settings give.
             EXPECT_EQ(SV(tsv::b1_target + 2), SV(tsv::b1_default + 2) + 100);
             EXPECT_EQ(t.formants(), "520/520 1100/1200 1650/1600");
         }},
    };
    // The driver is run whole here, so its voice corrections and track writing are exercised along
    // with the formant rule.
    runCases(*this, cases, std::size(cases), formant_frequencies_english);
}

// Checks what the driver does around the vowel rule: the limit on B1, the breathy targets and a
// phone that has no nucleus rule.
TEST_F(EnglishTargets, DriverVoiceCorrection)
{
    // Vocal tract 1 and a breathiness of 100: no breathy targets, but B1 at least 300.
    layPhones({"t", "a"}, {1}, {1}, 1);
    // The voice is changed after the layout, so the phone has to be made current again before the
    // driver runs; its targets were prepared under the voice in force before.
    setVoice(1, 50, 100, 100);
    current(1);
    ASSERT_EQ(formant_frequencies_english(state), kRuleSuccess);
    EXPECT_EQ(sv(tsv::b1_target), 300);
    // The flag is still at the 0 of targets_reset, which shows that the breathy targets were
    // skipped and that the B1 of 300 comes from the correction alone.
    EXPECT_EQ(sv(tsv::tl_target_set), 0);
    // A breathy voice: the low back vowel's tilt and aspiration from the voice's levels.
    setVoice(1, 50, 100, 50);
    // The source levels are derived again because the voice has just changed; without this the
    // vowel would be tested with the levels of the voice before it.
    voice_source_defaults(state);
    current(1);
    ASSERT_EQ(formant_frequencies_english(state), kRuleSuccess);
    // Both flags start at 0 after the reset, so a 1 shows that the breathy branch wrote a tilt and
    // an aspiration of its own.
    EXPECT_EQ(sv(tsv::tl_target_set), 1);
    EXPECT_EQ(sv(tsv::ah_target_set), 1);
    // A phone of no rule still has its tracks written: F1 stays at the reset's hold.
    layPhones({"a", "t"}, {1}, {1}, 1);
    // Success is required even without a matching rule, since the driver must not fail on such a
    // phone.
    ASSERT_EQ(formant_frequencies_english(state), kRuleSuccess);
    EXPECT_EQ(formants(), "-1/-1 -1/-1 -1/-1");
}

// Calls the shared formant sub-rules directly, without the driver, so the expected strings show
// what the sub-rule alone wrote. Where F1 reads -1/-1 the sub-rule left it at the reset value for
// its caller to set.
TEST_F(EnglishTargets, SubRules)
{
    // Here rule is a plain function pointer without a return value: these sub-rules report no
    // status, so there is nothing to assert but the formants.
    struct Sub {
        const char* name;
        std::vector<std::string> phones;
        std::vector<int> syllableEnds;
        int current;
        void (*rule)(RuleState*);
        std::function<void(EnglishTargets&)> setup;
        std::string expected;
    };
    // The pairs show how a neighbour moves one end only. In the first f2_1700 case F2 is 1700 at
    // both ends, and with i following the end alone rises to 1850. For low_f2_high_f3 the long
    // phone keeps 800/900, while at 40 ms both ends become the mean, 850.
    const Sub cases[] = {
        {"f2_1700 last phone: its own values", {"a", "S"}, {1}, 1, formants_f2_1700, {}, "-1/-1 1700/1700 2400/2400"},
        {"f2_1700 at the first phone", {"S", "i"}, {1}, 0, formants_f2_1700, {}, "-1/-1 1700/1850 2400/2600"},
        {"f2_1000 first phone before i", {"b", "i"}, {1}, 0, formants_f2_1000, {}, "-1/-1 1000/1400 2200/2400"},
        {"f2_1000 after a labial", {"m", "b", "a"}, {2}, 1, formants_f2_1000, {}, "-1/-1 -2/920 -2/2150"},
        {"f2_1450 after the front vowel, before i",
         {"E", "T", "i"},
         {2},
         1,
         formants_f2_1450,
         {},
         "-1/-1 1600/1850 2600/2600"},
        {"f2_1650 after i before a back vowel",
         {"i", "k", "u"},
         {0, 2},
         1,
         formants_f2_1650,
         {},
         "-1/-1 2000/1200 2700/2100"},
        {"low_f2_high_f3 long keeps both",
         {"a", "l", "i"},
         {2},
         1,
         formants_low_f2_high_f3,
         {},
         "-1/-1 800/900 3000/3000"},
        {"low_f2_high_f3 short averages",
         {"a", "l", "i"},
         {2},
         1,
         formants_low_f2_high_f3,
         [](EnglishTargets& t) { t.sv(tsv::segment_duration) = 40; },
         "-1/-1 850/850 3000/3000"},
        {"low_f1_f2 first phone", {"w", "a"}, {1}, 0, formants_low_f1_f2, {}, "290/290 700/600 2200/2200"},
        {"low_f1_f2 weak syllable: F2 held at the average plus 50",
         {"u", "w", "a"},
         {2},
         1,
         formants_low_f1_f2,
         [](EnglishTargets& t) { t.sv(esv::weak_syllable) = 1; },
         "290/290 650/-1 2150/-1"},
        {"high_f2 between vowels", {"a", "y", "a"}, {0, 2}, 1, formants_high_f2, {}, "300/300 2000/-1 2750/-1"},
    };
    for (const Sub& c : cases) {
        SCOPED_TRACE(c.name);
        // The same list serves as syllable ends and word ends, so in this table a syllable end is
        // also a word end.
        layPhones(c.phones, c.syllableEnds, c.syllableEnds, c.current);
        // Cleared for each case because one of them sets it to 1 and the case after it would
        // otherwise run as a weak syllable.
        sv(esv::weak_syllable) = 0;
        // Applied last, after the phone has been made current, so that a duration of 40 set here
        // is what the sub-rule reads.
        if (c.setup) c.setup(*this);
        c.rule(state);
        EXPECT_EQ(formants(), c.expected);
    }
}

// Checks the tilt and aspiration of a breathy voice on both sides of the lower bound on the
// aspiration base.
TEST_F(EnglishTargets, BreathyVoiceTargets)
{
    layPhones({"t", "A"}, {1}, {1}, 1);
    stress(1, 1);
    // A base of 10 is one below the bound, and ah_target is given 7 beforehand, so that finding 7
    // afterwards shows the value was left alone.
    sv(tsv::ah_base) = 10;
    sv(tsv::tl_base) = 5;
    sv(tsv::ah_target) = 7;
    breathy_voice_targets(state);
    EXPECT_EQ(sv(tsv::ah_target), 7);  // the subtraction needs at least 11
    EXPECT_EQ(sv(tsv::tl_target), 7);
    // The flag is set although the aspiration value did not change, so it does not tell by itself
    // that a new value was written.
    EXPECT_EQ(sv(tsv::ah_target_set), 1);
    // An unstressed front vowel before a nasal of its word.
    layPhones({"t", "i", "n"}, {2}, {2}, 1);
    // A base of 20 is above the bound, so the aspiration is now computed and comes to 18. The
    // bases are assigned after the layout, just before the rule reads them.
    sv(tsv::ah_base) = 20;
    sv(tsv::tl_base) = 5;
    breathy_voice_targets(state);
    EXPECT_EQ(sv(tsv::ah_target), 15 + 3);
    // The sums in these two lines keep the separate contributions visible: the tilt of 8 is 6 with
    // two additions of 1.
    EXPECT_EQ(sv(tsv::tl_target), 6 + 1 + 1);
}

// Runs one segment rule at a time and checks the target variables it leaves behind: burst,
// aspiration, frication, voicing, bandwidths, and the nasal pole and zero.
TEST_F(EnglishTargets, SegmentRules)
{
    // Index k from burst_a1f or a1f_target is the amplitude of formant k + 1, so + 2 is A3F and +
    // 4 is A5F. Variables that no rule has set read 0 after targets_reset, or -1 for formants and
    // the open quotient. In the last case an open quotient base of 50 gives 16, a third with the
    // remainder dropped.
    const EnCase cases[] = {
        // Stops: burst levels, aspiration and release.
        {"p word-initial before a vowel",
         {"p", "a"},
         {1},
         {1},
         0,
         {},
         [](EnglishTargets& t) {
             EXPECT_EQ(SV(tsv::burst_af), 60);
             EXPECT_EQ(SV(tsv::burst_ab), 70);
             // For p and t the aspiration is a level the rule sets here and not the result of the
             // separate source rule, which this table does not call.
             EXPECT_EQ(SV(tsv::aspiration_ah), 49);
         }},
        {"p before p: no burst",
         {"a", "p", "p"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(SV(tsv::burst_af), 0); }},
        {"t before S in the syllable",
         {"t", "S", "a"},
         {2},
         {2},
         0,
         [](EnglishTargets& t) { t.stress(0, 1); },
         [](EnglishTargets& t) {
             // The burst of t is 60 before S in the syllable, against the 65 expected further down
             // for t before a vowel.
             EXPECT_EQ(SV(tsv::burst_af), 60);
             EXPECT_EQ(SV(tsv::burst_a1f + 2), 60);
         }},
        {"d before Z in the syllable: the palatal burst of the affricate, none above 4 kHz",
         {"d", "Z", "a"},
         {2},
         {2},
         0,
         [](EnglishTargets& t) { t.stress(0, 1); },
         [](EnglishTargets& t) {
             // Only the presence of a burst is required here; its shape is fixed by the two
             // amplitudes that follow.
             EXPECT_GT(SV(tsv::burst_af), 0);
             EXPECT_EQ(SV(tsv::burst_a1f + 2), 57);
             // Index 4 is the amplitude of the fifth formant, the highest of the parallel branch.
             EXPECT_EQ(SV(tsv::burst_a1f + 4), 0);
         }},
        {"t inside a word of stress level 0, before a vowel",
         {"s", "t", "a"},
         {2},
         {2},
         1,
         [](EnglishTargets& t) { t.stress(1, 1); },
         [](EnglishTargets& t) {
             EXPECT_EQ(SV(tsv::burst_af), 65);
             EXPECT_EQ(SV(tsv::aspiration_ah), 47);
         }},
        {"t unstressed before the pause",
         {"a", "t", "#"},
         {1, 2},
         {1, 2},
         1,
         {},
         [](EnglishTargets& t) {
             // Before the pause the unstressed t has a weaker burst, 52 against 65 in the
             // preceding case, but an aspiration one higher, 48 against 47.
             EXPECT_EQ(SV(tsv::burst_af), 52);
             EXPECT_EQ(SV(tsv::aspiration_ah), 48);
         }},
        {"k before s: no burst; before i",
         {"a", "k", "i"},
         {2},
         {2},
         1,
         [](EnglishTargets& t) { t.sv(esv::syllable_name) = 1; },
         [](EnglishTargets& t) {
             EXPECT_EQ(SV(tsv::burst_af), 67);
             EXPECT_EQ(SV(tsv::burst_a1f + 2), 60);
             EXPECT_EQ(SV(tsv::aspiration_ah), 42);
         }},
        {"k before k: step 3 leaves 0 for a small head",
         {"a", "k", "k"},
         {2},
         {2},
         1,
         [](EnglishTargets& t) { t.sv(tsv::head_size_flag) = 1; },
         [](EnglishTargets& t) { EXPECT_EQ(SV(tsv::burst_af), 0); }},
        {"b at the end",
         {"a", "b"},
         {1},
         {1},
         1,
         {},
         [](EnglishTargets& t) {
             EXPECT_EQ(SV(tsv::burst_af), 51);
             EXPECT_EQ(SV(tsv::burst_ab), 70);
             // A b with nothing after it has no voicing at its release; the g before a pause phone
             // in the next case has 35.
             EXPECT_EQ(SV(tsv::release_av), 0);
         }},
        {"g before the pause",
         {"a", "g", "#"},
         {1, 2},
         {1, 2},
         1,
         {},
         [](EnglishTargets& t) {
             EXPECT_EQ(SV(tsv::burst_af), 55);
             EXPECT_EQ(SV(tsv::burst_a1f + 1), 65);
             EXPECT_EQ(SV(tsv::release_av), 35);
         }},
        // Fricatives.
        {"s after t before the pause",
         {"t", "s", "#"},
         {1, 2},
         {1, 2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(SV(tsv::af_target), 60); }},
        {"f before the pause",
         {"a", "f", "#"},
         {1, 2},
         {1, 2},
         1,
         {},
         [](EnglishTargets& t) {
             EXPECT_EQ(SV(tsv::af_target), 52);
             // AB is 13 above the overall frication of 52, so f gets its noise mostly from AB and
             // not from the formant amplitudes.
             EXPECT_EQ(SV(tsv::ab_target), 65);
             EXPECT_EQ(SV(tsv::a1f_target), 55);
         }},
        {"v before r",
         {"a", "v", "r"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) {
             EXPECT_EQ(SV(tsv::av_target), 33);
             EXPECT_EQ(SV(tsv::b1_target + 1), 95);
             // Index 1 is B2 and index 2 is B3; both are set by the rule for v before r and not
             // taken over from the reset.
             EXPECT_EQ(SV(tsv::b1_target + 2), 125);
         }},
        {"v before the pause: devoiced, aspirated",
         {"a", "v", "#"},
         {1, 2},
         {1, 2},
         1,
         {},
         [](EnglishTargets& t) {
             // targets_reset clears this flag, so a 1 can only come from the rule for the current
             // phone.
             EXPECT_EQ(SV(tsv::devoice_after_target), 1);
             EXPECT_EQ(SV(tsv::aspiration_ah), 30);
         }},
        {"T before the pause",
         {"a", "T", "#"},
         {1, 2},
         {1, 2},
         1,
         {},
         [](EnglishTargets& t) {
             EXPECT_EQ(SV(tsv::af_target), 57);
             // A fricative can have a burst as well: T before the pause has frication at 57 and,
             // apart from it, a burst 4 higher.
             EXPECT_EQ(SV(tsv::burst_af), 61);
         }},
        {"D word-final: F1 end held",
         {"a", "D", "a"},
         {1, 2},
         {1, 2},
         1,
         {},
         [](EnglishTargets& t) {
             // The end at -1 is the reset value, so the rule wrote the start of F1 only.
             EXPECT_EQ(t.formants(1), "400/-1");
             EXPECT_EQ(SV(tsv::af_target), 48);
             EXPECT_EQ(SV(tsv::av_target), 35);
         }},
        {"z between vowels",
         {"a", "z", "a"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(SV(tsv::av_target), 37); }},
        {"z word-final between sonorants",
         {"a", "z", "a"},
         {1, 2},
         {1, 2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(SV(tsv::av_target), 30); }},
        {"S after t before r",
         {"t", "S", "r"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) {
             // After t and before r the noise sits in the second and third formants and A4F is
             // off. The next case, with voice class 4, is the reverse for these two: A2F is 0 and
             // A4F is 59.
             EXPECT_EQ(SV(tsv::a1f_target + 3), 0);
             EXPECT_EQ(SV(tsv::a1f_target + 1), 60);
             EXPECT_EQ(SV(tsv::a1f_target + 2), 62);
         }},
        {"S, voice class 4",
         {"a", "S", "a"},
         {2},
         {2},
         1,
         [](EnglishTargets& t) { t.sv(tsv::voice_class) = 4; },
         [](EnglishTargets& t) {
             EXPECT_EQ(SV(tsv::a1f_target + 1), 0);
             EXPECT_EQ(SV(tsv::a1f_target + 3), 59);
         }},
        {"Z after d before r",
         {"d", "Z", "r"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) { EXPECT_EQ(SV(tsv::af_target), 50); }},
        // Nasals: voicing, pole and zero by the vocal tract, bandwidths from the defaults.
        {"m, vocal tract 1",
         {"a", "m", "a"},
         {2},
         {2},
         1,
         [](EnglishTargets& t) { t.setVoice(1, 50); },
         [](EnglishTargets& t) {
             // The zero 400 Hz above the pole; the larger tract moves the pole 50 Hz up, the zero 100 Hz.
             EXPECT_EQ(SV(tsv::fnp_target), 250);
             // The zero is 200 + 400 + 100: the plain pole of 200, the distance of 400 and the
             // shift for this vocal tract. Against the pole of 250 it therefore lies 450 higher.
             EXPECT_EQ(SV(tsv::fnz_target), 700);
             EXPECT_EQ(SV(tsv::av_target), 52);
             // Multiplied before dividing, as 15 / 10 alone would be 1 in integers. A default of
             // 90 would give 135, half as wide again, while B3 in the next line is narrowed to
             // seven tenths.
             EXPECT_EQ(SV(tsv::b1_target + 1), SV(tsv::b1_default + 1) * 15 / 10);
             EXPECT_EQ(SV(tsv::b1_target + 2), SV(tsv::b1_default + 2) * 7 / 10);
         }},
        {"m, vocal tract 0",
         {"a", "m", "a"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) {
             EXPECT_EQ(SV(tsv::fnp_target), 200);
             // The same phones with the other vocal tract: both shifts are gone, which leaves the
             // pole at 200 and the zero 400 above it.
             EXPECT_EQ(SV(tsv::fnz_target), 600);
         }},
        {"n between sonorants: the AV step counts as written",
         {"a", "n", "a"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) {
             // An AV target of 0 with the step flag at 1 means the voicing runs on without a step
             // of its own: amplitude_target_short returns at once when it finds the flag set.
             EXPECT_EQ(SV(tsv::av_target), 0);
             EXPECT_EQ(SV(tsv::av_step_written), 1);
             EXPECT_EQ(SV(tsv::b1_target + 1), SV(tsv::b1_default + 1) * 2);
             EXPECT_EQ(SV(tsv::fnz_target), SV(tsv::fnp_target) + 400);  // the zero 400 Hz above the pole
         }},
        {"G: B3 from the B2 default",
         {"a", "G", "k"},
         {2},
         {2},
         1,
         [](EnglishTargets& t) { t.sv(tsv::b1_default + 1) = 90; },
         [](EnglishTargets& t) {
             // The setup gives B2 a default of 90 so that the source of B3 can be told: 108 is
             // twelve tenths of 90.
             EXPECT_EQ(SV(tsv::b1_target + 2), 108);
             // For G the zero is 400 and for n and m, with the same vocal tract, 400 above the
             // pole, so the three nasals do not share one zero.
             EXPECT_EQ(SV(tsv::fnz_target), 400);
             EXPECT_EQ(SV(tsv::av_target), 44);
         }},
        // Liquids and glides.
        {"l between vowels",
         {"a", "l", "a"},
         {2},
         {2},
         1,
         {},
         [](EnglishTargets& t) {
             EXPECT_EQ(SV(tsv::av_target), 50);
             // Between vowels only the start of F1 is set to 300, and the end is held.
             EXPECT_EQ(t.formants(1), "300/-1");
         }},
        {"r word-initial",
         {"r", "a"},
         {1},
         {1},
         0,
         {},
         [](EnglishTargets& t) {
             EXPECT_EQ(SV(tsv::av_target), 52);
             EXPECT_EQ(SV(tsv::b1_target + 2), 120);
         }},
        {"w after an aspirated stop in the syllable: devoiced",
         {"t", "w", "a"},
         {2},
         {2},
         1,
         [](EnglishTargets& t) { t.stress(1, 1); },
         [](EnglishTargets& t) {
             // Aspiration takes the place of voicing: AH is 55 while AV is 0, so the glide is
             // produced without voice.
             EXPECT_EQ(SV(tsv::ah_target), 55);
             EXPECT_EQ(SV(tsv::av_target), 0);
             // The rule also changes the phone itself and not only the target variables, so rules
             // that run later find this w to be no sonorant.
             EXPECT_EQ(phoneField(currentPhone(t.state), field::phone::sonority), pc::nonson);
         }},
        {"y, another dialect: no formants",
         {"a", "y", "a"},
         {2},
         {2},
         1,
         [](EnglishTargets& t) { t.sv(tsv::dialect) = t.sv(tsv::dialect_english) + 1; },
         [](EnglishTargets& t) {
             // The dialect decides about the formants alone: they stay at the reset values, while
             // voicing and B3 are set as usual.
             EXPECT_EQ(t.formants(), "-1/-1 -1/-1 -1/-1");
             EXPECT_EQ(SV(tsv::av_target), 53);
             EXPECT_EQ(SV(tsv::b1_target + 2), 500);
         }},
        {"H: open quotient a third of the voice's",
         {"a", "H", "a"},
         {2},
         {2},
         1,
         [](EnglishTargets& t) { t.sv(tsv::oq_base) = 50; },
         [](EnglishTargets& t) { EXPECT_EQ(SV(tsv::oq_target), 16); }},
    };
    // segmentRuleOnly is used in place of the driver, because the burst amplitudes checked above
    // would already be consumed by the track writing.
    runCases(*this, cases, std::size(cases), segmentRuleOnly);
}

// The voicing target time of the voiced fricatives by the phone's duration and its neighbours.
TEST_F(EnglishTargets, TargetTimeByDurationAndNeighbors)
{
    // The expected time is absolute: the first phone takes 60 ms, so the phone under test starts
    // at 60.
    struct TimeCase {
        const char* name;
        std::vector<std::string> phones;
        std::vector<int> ms;
        std::int32_t time;
    };
    // The sums show which end the time is measured from: 60 + n counts from the phone's start, 141
    // - 40 and 150 - 40 from its end. At 80 ms the middle and the point 40 ms before the end are
    // both 100, so the limit shows only from 81 ms on, where the middle truncates to 100 and the
    // other point is 101.
    const TimeCase cases[] = {
        {"v 80 ms: the middle", {"a", "v", "a"}, {60, 80, 60}, 60 + 40},
        {"v 81 ms between sonorants: 40 ms before its end", {"a", "v", "a"}, {60, 81, 60}, 141 - 40},
        {"v 81 ms after a sonorant only", {"a", "v", "s"}, {60, 81, 60}, 60 + 40},
        {"z 90 ms after a sonorant, before an obstruent: the middle", {"a", "z", "t"}, {60, 90, 60}, 60 + 45},
        {"z 90 ms after a nasal before the pause", {"n", "z", "#"}, {60, 90, 60}, 60 + 70},
        {"z 90 ms after a sonorant before one", {"a", "z", "a"}, {60, 90, 60}, 150 - 40},
        {"Z 90 ms after a nasal: as after a sonorant", {"n", "Z", "s"}, {60, 90, 60}, 60 + 40},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The three phones form one syllable and one word, so the differences between the cases
        // come from the neighbours and the duration and not from a word end.
        layPhones(c.phones, {2}, {2}, 1, c.ms);
        // Cleared so that a time left by the case before cannot satisfy the comparison when a rule
        // writes none.
        lv(tlv::target_time) = 0;
        ASSERT_EQ(segmentRuleOnly(state), kRuleSuccess);
        EXPECT_EQ(lv(tlv::target_time), c.time);
    }
}

// Checks the aspiration level the source rule leaves in aspiration_ah for a single phone, by its
// stress, the voice's base tilt and the vocal tract.
TEST_F(EnglishTargets, SourceRuleByStressAndVoice)
{
    struct SourceCase {
        const char* name;
        const char* phone;
        int stress, tlBase, vocalTract;
        std::int32_t ah;
    };
    // The tilt's share in the expected values fits half of the base with the remainder dropped: 10
    // takes off 5, 7 takes off 3, 3 takes off 1, and -4 adds 2. The t with vocal tract 1 has two
    // further deductions of 2, which bring 46 down to 39.
    const SourceCase cases[] = {
        {"stressed A", "A", 1, 0, 0, 39},
        {"unstressed t, vocal tract 1", "t", 0, 7, 1, 46 - 2 - 3 - 2},
        {"negative tilt raises it", "i", 1, -4, 0, 42 + 2},
        {"y", "y", 1, 10, 0, 40 - 5},
        {"low vowel", "@", 1, 3, 0, 40 - 1},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        setVoice(c.vocalTract, 50);
        // One phone without listed ends: as the last phone it ends both its syllable and its word.
        layPhones({c.phone}, {}, {}, 0);
        stress(0, c.stress);
        // Assigned after the layout and right before the rule, replacing the tilt the voice
        // settings gave.
        sv(tsv::tl_base) = static_cast<std::int16_t>(c.tlBase);
        // The rule receives the pointer variable of the phone's start and not the phone itself.
        ASSERT_EQ(source_rule_english(state, pvar(state, tpv::phone_start)), kRuleSuccess);
        EXPECT_EQ(sv(tsv::aspiration_ah), c.ah);
    }
}

// Checks the two AV step values of a nucleus by stress, phrase position, vowel and following
// liquid.
TEST_F(EnglishTargets, SourceShape)
{
    struct ShapeCase {
        const char* name;
        std::vector<std::string> phones;  // the nucleus is phone 1
        int wordStress, syllableName, phraseStep;
        std::int32_t a, b;
    };
    // Sums separate a starting pair from the correction for the vowel. The starting pairs written
    // out this way have b 2 below a, as in 59 and 57, and u then takes 3 from a and 5 from b. A
    // following l or r widens the distance to 4, as in 56 and 52.
    const ShapeCase cases[] = {
        {"u stressed, word-medial, secondary", {"t", "u", "t"}, 1, 2, 1, 59 - 3, 57 - 5},
        {"x in an unstressed word", {"t", "x", "t"}, -1, 1, 1, 54, 52},
        {"a before r: 56, and b two lower again for the r", {"t", "a", "r"}, 1, 1, 1, 56, 52},
        {"a before t", {"t", "a", "t"}, 1, 0, 1, 52 - 3, 50 - 5},
        {"i before l: b two lower", {"t", "i", "l"}, 1, 1, 1, 55, 51},
        {"phrase start, weak word, reduced nucleus", {"t", "X", "t"}, 0, 0, 0, 53 - 1, 51 - 2},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        layPhones(c.phones, {2}, {2}, 1);
        setPointer(tpv::nucleus_start, marks[2]);
        // An l or r after the vowel belongs to the nucleus, which then ends at mark 5, the end of
        // phone 2. Otherwise it ends at mark 3 with the vowel itself, and the slot after it is
        // left outside.
        setPointer(tpv::nucleus_end, marks[c.phones[2] == "l" || c.phones[2] == "r" ? 5 : 3]);
        setPointer(tpv::syllable_end, end());
        // The rule reads these variables instead of working them out from the layout, so each case
        // has to assign them all; a missing one would keep the value of the case before.
        sv(tsv::word_stress_level) = static_cast<std::int16_t>(c.wordStress);
        sv(esv::syllable_name) = static_cast<std::int16_t>(c.syllableName);
        sv(esv::phrase_step_flag) = static_cast<std::int16_t>(c.phraseStep);
        sv(esv::phrase_contour) = 0;
        ASSERT_EQ(source_shape_english(state), kRuleSuccess);
        EXPECT_EQ(sv(tsv::av_step_a), c.a);
        EXPECT_EQ(sv(tsv::av_step_b), c.b);
    }
    // A reduced nucleus in an unstressed syllable right after a stressed one: 51, then one lower for x.
    layPhones({"t", "a", "t", "x", "t"}, {1, 4}, {4}, 3);
    // The first syllable ends at mark 3, so the token that follows this mark is the second
    // syllable, the one that holds the x.
    setTokenField(kSyllable, nextToken(state, marks[3], kSyllable), field::name, 0);
    // Phone 3 lies between marks 6 and 7 by the same doubling that layPhones uses.
    setPointer(tpv::nucleus_start, marks[6]);
    setPointer(tpv::nucleus_end, marks[7]);
    sv(tsv::word_stress_level) = 1;
    sv(esv::syllable_name) = 0;
    sv(esv::phrase_step_flag) = 1;
    ASSERT_EQ(source_shape_english(state), kRuleSuccess);
    // One below the starting 50 for the x, and b below loses 2 from 48, the same correction as for
    // the reduced nucleus at the phrase start.
    EXPECT_EQ(sv(tsv::av_step_a), 50 - 1);
    EXPECT_EQ(sv(tsv::av_step_b), 48 - 2);
}

// Every English phone that reaches the target rules has one: a vowel one of the twenty nucleus rules, a
// consonant or glide one of the twenty-three segment rules (a liquid, glide or nasal one of each, as it can
// be a nucleus or not); the pause has none. The diphthongs W and O, the affricates, h and the low back vowel
// c do not reach them: the pronunciation splits, folds or merges them.
TEST(EnglishPhoneLiterals, EveryEnglishPhoneHasATargetRule)
{
    for (int code = 1; code < 256; ++code) {
        const char* name = kPhoneValueNames[code];
        // The empty name has to be dropped before the strchr calls, because strchr finds the
        // terminating zero of its string and would report a match. Names that begin with an
        // underscore belong to the other language's phones.
        if (!name || name[0] == '_' || name[0] == '\0' || code == pc::pause_name) continue;
        // The second condition limits the exclusion to names of a single letter; a longer name
        // that merely begins with one of these letters is still checked.
        if (std::strchr("WOCJhc", name[0]) && name[1] == '\0') continue;
        SCOPED_TRACE(name);
        int nucleus = 0;
        int segment = 0;
        // Matches are counted through to the end instead of stopping at the first, so a phone
        // listed twice in a table fails just as one that is absent does.
        for (int n = 1; n <= 20; ++n)
            if (enPhoneCode(n) == code) ++nucleus;
        for (int n : kSegmentLiterals)
            if (enPhoneCode(n) == code) ++segment;
        // The two counts are compared as a sum: 2 for the phones that can be a nucleus or not, 1
        // for the others. A new phone without a rule gives 0 and fails under its own name through
        // the trace above.
        EXPECT_EQ(nucleus + segment, std::strchr("ywlrnm", name[0]) ? 2 : 1);
    }
}

}  // namespace targets_test
