// The Mandarin target rules on phones laid out as the duration rules leave them: the vowel rules' formants,
// the consonant and glide rules' formants, bursts, frication and voicing, the source shape of a nucleus,
// and the driver corrections, each case naming the phone sequence and the target variables it checks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mandarin_rules.h"
#include "support/phone_bench.h"
#include "tts/program/rule_procedures.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace targetstest;

namespace targets_test {

// Fixture shared by the table tests. The case lambdas are free functions taking the fixture by
// reference, not members of it, so whatever they set or read has to be public here; the
// using-declarations re-export the base bench's accessors for them.
class MandarinTargets : public TargetBench {
public:
    // The cases of the tables below set up and read the bench through these.
    using TargetBench::linkStream;
    using TargetBench::lv;
    using TargetBench::setVoice;
    using TargetBench::sv;

protected:
    // The base bench is set up first because the calls after it work on its state. Syllable name 1
    // with tone 4 is the neutral starting point of the tables, and their loops put it back after a
    // case that may have changed it.
    void SetUp() override
    {
        TargetBench::SetUp();
        acoustic_value_setup(state);
        voice_source_defaults(state);
        syllableCell(1, 4);
    }

public:
    // The syllable the syllable pass holds: its name and tone.
    void syllableCell(int name, int tone)
    {
        // The cell is typed before its payload is touched, and the payload is zeroed over the full
        // token length of a syllable, so fields other than name and tone read as zero and nothing
        // survives from an earlier case.
        TypedValue* v = tvar(state, kSyllableCell);
        v->type = kSyllable;
        v->half = -1;
        std::memset(rtTypedValueData(v), 0, kTokenLength[kSyllable]);
        // The field copiers take the address of their source, so the int arguments are first
        // narrowed into 16-bit locals that can be pointed to.
        const std::int16_t n = static_cast<std::int16_t>(name);
        const std::int16_t t = static_cast<std::int16_t>(tone);
        ruleStreamTable[kSyllable].fieldCopy[field::name](rtTypedValueData(v), &n);
        ruleStreamTable[kSyllable].fieldCopy[field::syllable::tone](rtTypedValueData(v), &t);
    }
    // Phones of 60 ms each with empty transition slots between them (marks 2k before phone k), syllables
    // ending after the given phones; phone k is the current one with its targets reset.
    void layPhones(const std::vector<std::string>& phones, const std::vector<int>& syllableEnds, int k,
                   const std::vector<int>& ms = {})
    {
        // The phones must be laid first: the syllable ends and the current phone below refer to
        // the marks this creates. An empty ms list stands for the 60 ms default.
        layPhonesWithSlots(phones, ms);
        std::vector<int> ends;
        // Phone e lies between marks 2e and 2e + 1, so a syllable ending after it ends at mark 2e
        // + 1. Ends {1, 3} become marks 3 and 7.
        for (int e : syllableEnds) ends.push_back(2 * e + 1);
        linkStream(kSyllable, ends);
        // The syllable start is put at the beginning of the utterance whatever k is, also when
        // phone k belongs to a later syllable of the list.
        setPointer(tpv::syllable_start, begin());
        // Comes last because it needs the finished layout. It also resets the targets, so a case's
        // setup has to run after layPhones or its target variables could be wiped.
        makePhoneCurrent(k);
    }
    using TargetBench::formants;
};

// One table row, filled by position. An empty setup is allowed, since the loops test it before
// calling; check is called untested and must be given, as an empty std::function would throw.
struct Case {
    const char* name;
    std::vector<std::string> phones;
    std::vector<int> syllableEnds;  // the phones after which a syllable ends
    // Zero-based index into phones of the phone whose targets are computed; its neighbours serve
    // as context for the rule.
    int current;
    std::function<void(MandarinTargets&)> setup;
    std::function<void(MandarinTargets&)> check;
};

// Works only where a fixture reference named t is in scope, as in the check lambdas; the test
// bodies call sv directly.
#define SV(k) t.sv(k)

// Runs the whole vowel driver on one vowel per row, so the corrections the driver applies after
// the matching rule are part of the expected values. The two ou rows pin a strict limit on
// phrase_base: 3000 still gives F2 1000, while 3001 gives 1300.
TEST_F(MandarinTargets, VowelRules)
{
    const Case cases[] = {
        // Base targets of the cardinal vowels (standard Mandarin values: a 800/1200, i 270/2400, u 350/800).
        {"a after m",
         {"_m", "_a"},
         {1},
         1,
         {},
         [](MandarinTargets& t) {
             // formants(n) prints the first n formants as start/end. An end of -1 means no
             // separate end value, so the start is held through the phone; a start of -1 means no
             // target was set at all.
             EXPECT_EQ(t.formants(5), "800/-1 1200/-1 2600/-1 3600/-1 4100/-1");
             // The bandwidths lie in consecutive variables from b1_target, so + 2 is the third one
             // and + 4 the fifth.
             EXPECT_EQ(SV(tsv::b1_target + 2), 200);
             // Tilt is compared with tl_base rather than with a number, so the check holds
             // whatever base the voice has.
             EXPECT_EQ(SV(tsv::tl_target), SV(tsv::tl_base) + 2);
             EXPECT_EQ(SV(tsv::tl_target_set), 1);
         }},
        {"i after p",
         {"_p", "_i"},
         {1},
         1,
         {},
         [](MandarinTargets& t) {
             EXPECT_EQ(t.formants(3), "270/-1 2050/-1 2900/-1");  // after the labial stop
             EXPECT_EQ(SV(tsv::b1_target), 150);
         }},
        {"u after t",
         {"_t", "_u"},
         {1},
         1,
         {},
         [](MandarinTargets& t) { EXPECT_EQ(t.formants(3), "350/-1 800/-1 2400/-1"); }},
        // y after the glide j at a syllable start: the glide alternative wins over syllable-initial.
        {"v after y",
         {"_y", "_v"},
         {1},
         1,
         {},
         [](MandarinTargets& t) { EXPECT_EQ(t.formants(4), "330/-1 1900/-1 2350/-1 3200/-1"); }},
        {"v syllable-initial",
         {"_a", "_v"},
         {0, 1},
         1,
         {},
         [](MandarinTargets& t) { EXPECT_EQ(t.formants(3), "360/-1 2100/-1 2300/-1"); }},
        {"a high voice",
         {"_h", "_a"},
         {1},
         1,
         [](MandarinTargets& t) { t.sv(zsv::phrase_base) = 3100; },
         [](MandarinTargets& t) { EXPECT_EQ(t.formants(1), "700/700"); }},
        {"a before the ng coda after t",
         {"_t", "_a", "_G"},
         {2},
         1,
         {},
         [](MandarinTargets& t) {
             // Against the plain a of 800/1200, the ng coda raises F1 by 20, lowers F2 by 50 and
             // lifts the tilt step from 2 to 5.
             EXPECT_EQ(t.formants(4), "820/-1 1150/-1 3000/-1 3800/-1");
             EXPECT_EQ(SV(tsv::tl_target), SV(tsv::tl_base) + 5);
         }},
        // The positional vowels: the fronted a of -an and the lowered i before a nasal coda.
        {"an opening its syllable",
         {"_an", "_n"},
         {1},
         0,
         {},
         [](MandarinTargets& t) {
             // formantStart counts formants from 1 and gives the variable holding the start value,
             // so rows that use it leave the end values unchecked.
             EXPECT_EQ(SV(formantStart(1)), 750);
             EXPECT_EQ(SV(formantStart(2)), 1550);
             EXPECT_EQ(SV(formantStart(3)), 2700);
         }},
        {"an after b",
         {"_b", "_an", "_n"},
         {2},
         1,
         {},
         [](MandarinTargets& t) {
             // Same vowel and coda as the row above, now with b before it: F1 moves from 750 to
             // 780 and F2 stays at 1550.
             EXPECT_EQ(SV(formantStart(1)), 780);
             EXPECT_EQ(SV(formantStart(2)), 1550);
         }},
        {"ian after q: the fronted a after the glide and the release before it",
         {"_q", "_x", "_y", "_an", "_n"},
         {4},
         3,
         {},
         [](MandarinTargets& t) {
             // The glide lifts F2 from 1550 to 2000. F1 depends on the consonant two phones back
             // or further: 650 with q and x, 700 with j and its release.
             EXPECT_EQ(SV(formantStart(1)), 650);
             EXPECT_EQ(SV(formantStart(2)), 2000);
         }},
        {"ian after j",
         {"_j", "_jx", "_y", "_an", "_n"},
         {4},
         3,
         {},
         [](MandarinTargets& t) {
             EXPECT_EQ(SV(formantStart(1)), 700);
             EXPECT_EQ(SV(formantStart(2)), 2000);
         }},
        {"ing after l",
         {"_l", "_in", "_G"},
         {2},
         1,
         {},
         [](MandarinTargets& t) {
             EXPECT_EQ(SV(formantStart(1)), 400);
             EXPECT_EQ(SV(formantStart(2)), 2000);
             EXPECT_EQ(SV(formantStart(3)), 2700);
         }},
        // Rows that read the two phones before the vowel: the glide after the palatal release.
        {"ie after x: the glide and the fricative before it",
         {"_x", "_y", "_E"},
         {2},
         2,
         {},
         [](MandarinTargets& t) {
             // This row and the next two share the glide and the vowel, so their differences come
             // from what precedes the glide: F2 is 2100 after x, 2000 after the release of j and
             // 1900 after l, which falls to the row that looks at the glide alone.
             EXPECT_EQ(SV(formantStart(1)), 500);
             EXPECT_EQ(SV(formantStart(2)), 2100);
             EXPECT_EQ(SV(formantStart(3)), 2700);
         }},
        {"ie after j: the release of j before the glide",
         {"_j", "_jx", "_y", "_E"},
         {3},
         3,
         {},
         [](MandarinTargets& t) {
             EXPECT_EQ(SV(formantStart(1)), 520);
             EXPECT_EQ(SV(formantStart(2)), 2000);
             EXPECT_EQ(SV(formantStart(3)), 2400);
         }},
        {"ie after l: the glide alone",
         {"_l", "_y", "_E"},
         {2},
         2,
         {},
         [](MandarinTargets& t) {
             EXPECT_EQ(SV(formantStart(1)), 520);
             EXPECT_EQ(SV(formantStart(2)), 1900);
             EXPECT_EQ(SV(formantStart(3)), 2300);
         }},
        {"schwa after y whatever follows",
         {"_y", "_@", "_n"},
         {2},
         1,
         {},
         [](MandarinTargets& t) { EXPECT_EQ(SV(formantStart(2)), 1800); }},
        {"schwa before ng",
         {"_d", "_@", "_G"},
         {2},
         1,
         {},
         [](MandarinTargets& t) { EXPECT_EQ(SV(formantStart(2)), 1150); }},
        // ʊ of -ong before ng after a non-nasal: F1 650/600, F2 1150/1150.
        {"U before ng",
         {"_d", "_U", "_G"},
         {2},
         1,
         {},
         [](MandarinTargets& t) {
             EXPECT_EQ(t.formants(2), "650/600 1150/1150");
             EXPECT_EQ(SV(tsv::b1_target + 3), 400);
         }},
        {"e after syllable-initial w",
         {"_w", "_e"},
         {1},
         1,
         {},
         [](MandarinTargets& t) {
             // F1 is held at 560 while F2 moves from 900 to 1000 within the vowel: a held and a
             // moving formant can occur in the same rule.
             EXPECT_EQ(t.formants(2), "560/-1 900/1000");
             EXPECT_EQ(SV(formantStart(4)), 3600);
         }},
        {"e after a syllable-initial stop",
         {"_g", "_e"},
         {1},
         1,
         {},
         [](MandarinTargets& t) { EXPECT_EQ(t.formants(3), "400/550 800/1000 2300/2600"); }},
        {"ai after w",
         {"_w", "_ai"},
         {1},
         1,
         {},
         [](MandarinTargets& t) {
             // F1 falls and F2 rises through the diphthong. In the neutral tone of the next row F1
             // runs lower at both ends, 700 to 450.
             EXPECT_EQ(t.formants(2), "750/650 1500/1900");
             EXPECT_EQ(SV(tsv::tl_target), SV(tsv::tl_base) + 2);
         }},
        {"ai in a neutral tone",
         {"_d", "_ai"},
         {1},
         1,
         [](MandarinTargets& t) { t.syllableCell(1, 0); },
         [](MandarinTargets& t) { EXPECT_EQ(t.formants(1), "700/450"); }},
        {"ai after a fricative",
         {"_f", "_ai"},
         {1},
         1,
         {},
         [](MandarinTargets& t) {
             EXPECT_EQ(SV(tsv::b1_target + 3), 500);
             EXPECT_EQ(SV(tsv::tl_target_set), 0);  // a fricative inside the syllable: no tilt
         }},
        {"ou phrase base 3000",
         {"_d", "_ou"},
         {1},
         1,
         [](MandarinTargets& t) { t.sv(zsv::phrase_base) = 3000; },
         [](MandarinTargets& t) { EXPECT_EQ(SV(formantStart(2)), 1000); }},
        {"ou phrase base 3001",
         {"_d", "_ou"},
         {1},
         1,
         [](MandarinTargets& t) { t.sv(zsv::phrase_base) = 3001; },
         [](MandarinTargets& t) { EXPECT_EQ(SV(formantStart(2)), 1300); }},
        {"au after an F1 of 300",
         {"_d", "_au"},
         {1},
         1,
         [](MandarinTargets& t) { t.sv(zsv::last_f1_target) = 300; },
         [](MandarinTargets& t) {
             // The preceding F1 reaches the rule through last_f1_target, which the setup writes in
             // place of a vowel computed earlier.
             EXPECT_EQ(t.formants(1), "750/650");
             EXPECT_EQ(SV(tsv::b1_target), 80);
         }},
        {"au neutral tone after an F1 of 300",
         {"_d", "_au"},
         {1},
         1,
         [](MandarinTargets& t) {
             // Both conditions hold at once here. The neutral tone lowers the F1 start from 750 to
             // 700 and leaves the end at 650.
             t.sv(zsv::last_f1_target) = 300;
             t.syllableCell(1, 0);
         },
         [](MandarinTargets& t) { EXPECT_EQ(t.formants(1), "700/650"); }},
        {"apical vowel after s",
         {"_s", "_I"},
         {1},
         1,
         {},
         [](MandarinTargets& t) { EXPECT_EQ(t.formants(3), "420/-1 1450/-1 2450/-1"); }},
        {"retroflex apical vowel after r",
         {"_r", "_R"},
         {1},
         1,
         {},
         [](MandarinTargets& t) { EXPECT_EQ(t.formants(3), "420/-1 1700/1700 2600/2600"); }},
        // Every vowel gets B5 450 and the last targets recorded.
        {"last targets of a",
         {"_m", "_a"},
         {1},
         1,
         {},
         [](MandarinTargets& t) {
             // The recorded F1 and F2 are 800 and 1200, the held starts, although the ends of this
             // vowel are -1; a later phone can thus read a usable frequency.
             EXPECT_EQ(SV(tsv::b1_target + 4), 450);
             EXPECT_EQ(SV(zsv::last_f1_target), 800);
             EXPECT_EQ(SV(zsv::last_f2_target), 1200);
         }},
    };
    // All rows run on one fixture object, so the order inside the loop matters: lay out, set up,
    // run the rule, check, then undo what a setup or the rule itself left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layPhones(c.phones, c.syllableEnds, c.current);
        if (c.setup) c.setup(*this);
        // A failed ASSERT leaves the test function, so the remaining rows are not run; a failed
        // EXPECT inside a check lets the loop go on.
        ASSERT_EQ(formant_frequencies_mandarin(state), kRuleSuccess);
        c.check(*this);
        // Back to the neutral phrase base. Left at 3100 by the high-voice row, it would put later
        // vowels on the high-voice side of the limit.
        sv(zsv::phrase_base) = 0;
        // The vowel driver writes this variable itself, so it is cleared even after rows without a
        // setup; otherwise the F1 of one row would be context for the next.
        sv(zsv::last_f1_target) = 0;
        syllableCell(1, 4);
        // Returns to vocal tract 0 and the default sampling rate.
        setVoice(0, 50);
    }
}

// Calls single consonant and glide rules by number, without the driver around them, so the values
// are the raw output of a rule before the driver's corrections.
TEST_F(MandarinTargets, SegmentRules)
{
    const Case cases[] = {
        {"p before i, vocal tract 1",
         {"_p", "_i"},
         {1},
         0,
         [](MandarinTargets& t) { t.setVoice(1, 50); },
         [](MandarinTargets& t) {
             EXPECT_EQ(t.formants(2), "300/-1 1200/1200");
             // Burst and aspiration levels are stored apart from the steady targets: burst_ab and
             // burst_af for the release, aspiration_ah for the noise after it.
             EXPECT_EQ(SV(tsv::burst_ab), 70);
             EXPECT_EQ(SV(tsv::burst_af), 60);
             EXPECT_EQ(SV(tsv::aspiration_ah), 50);
         }},
        // The palatal closure by the three or two phones after it.
        {"j before xie",
         {"_j", "_jx", "_y", "_E"},
         {3},
         0,
         {},
         [](MandarinTargets& t) {
             // The closure looks past its release and the glide to the vowel: with E after the
             // glide F2 is 1900, with a in the same place it is 2000.
             EXPECT_EQ(SV(formantStart(2)), 1900);
             EXPECT_EQ(SV(formantStart(3)), 2600);
         }},
        {"j before xia",
         {"_j", "_jx", "_y", "_a"},
         {3},
         0,
         {},
         [](MandarinTargets& t) { EXPECT_EQ(SV(formantStart(2)), 2000); }},
        {"j before xu",
         {"_j", "_jx", "_v"},
         {2},
         0,
         {},
         [](MandarinTargets& t) {
             // No glide stands here, so two phones of lookahead decide. F2 equals the value before
             // xie, but F3 drops from 2600 to 2450.
             EXPECT_EQ(SV(formantStart(2)), 1900);
             EXPECT_EQ(SV(formantStart(3)), 2450);
         }},
        {"b last in the utterance",
         {"_a", "_b"},
         {1},
         1,
         {},
         [](MandarinTargets& t) { EXPECT_EQ(SV(tsv::burst_af), 56); }},
        {"t at 8000 Hz before w",
         {"_t", "_w"},
         {1},
         0,
         [](MandarinTargets& t) { t.setVoice(0, 50, 100, 0, 8000); },
         [](MandarinTargets& t) {
             // F5 depends on the sampling rate. At 8000 Hz the spectrum ends at 4000 Hz, so the
             // 4300 used at 11025 Hz would lie outside it; 3700 fits below.
             EXPECT_EQ(SV(formantStart(5)), 3700);
             EXPECT_EQ(SV(tsv::burst_af), 55);
             EXPECT_EQ(SV(tsv::burst_a1f + 4), 50);
             EXPECT_EQ(SV(tsv::aspiration_ah), 40);
         }},
        {"t at 11025 Hz before w",
         {"_t", "_w"},
         {1},
         0,
         {},
         [](MandarinTargets& t) {
             // Needs the default rate of 11025 Hz, which the loop restored after the 8000 Hz row
             // above.
             EXPECT_EQ(SV(formantStart(5)), 4300);
             EXPECT_EQ(SV(tsv::burst_a1f + 4), 50);
             EXPECT_EQ(SV(tsv::aspiration_ah), 40);
         }},
        {"d at 8000 Hz",
         {"_d", "_a"},
         {1},
         0,
         [](MandarinTargets& t) { t.setVoice(0, 50, 100, 0, 8000); },
         [](MandarinTargets& t) {
             // F4 is lowered for the narrow band as well: 3500 here against 4000 in the 11025 Hz
             // row that follows.
             EXPECT_EQ(t.formants(5), "200/-1 1800/-1 2600/-1 3500/-1 3700/-1");
             EXPECT_EQ(SV(tsv::burst_af), 51);
             EXPECT_EQ(SV(tsv::burst_a1f + 4), 52);
         }},
        {"d at 11025 Hz before i",
         {"_d", "_i"},
         {1},
         0,
         {},
         [](MandarinTargets& t) { EXPECT_EQ(t.formants(5), "200/-1 1850/1850 2600/-1 4000/-1 4300/-1"); }},
        {"t at 8000 Hz before w, vocal tract 1",
         {"_t", "_w"},
         {1},
         0,
         [](MandarinTargets& t) { t.setVoice(1, 50, 100, 0, 8000); },
         [](MandarinTargets& t) { EXPECT_EQ(SV(tsv::aspiration_ah), 35); }},
        {"ch closure last: aspiration",
         {"_a", "_C"},
         {1},
         1,
         {},
         [](MandarinTargets& t) { EXPECT_EQ(SV(tsv::aspiration_ah), 47); }},
        {"ch closure before its release: no aspiration",
         {"_C", "_S", "_R"},
         {2},
         0,
         {},
         [](MandarinTargets& t) {
             // The same closure has aspiration 47 when nothing follows it; with its release as the
             // next phone it leaves aspiration at 0.
             EXPECT_EQ(SV(tsv::aspiration_ah), 0);
             EXPECT_EQ(SV(tsv::burst_a1f + 4), 56);
         }},
        {"q before x before v",
         {"_q", "_x", "_v"},
         {2},
         0,
         {},
         [](MandarinTargets& t) {
             // An end of -2 is a marker distinct from -1. It is passed on unchanged when the last
             // formant targets are recorded, as the driver test below shows.
             EXPECT_EQ(t.formants(4), "340/-2 1930/-2 2400/-2 3250/-2");
             EXPECT_EQ(SV(tsv::burst_a1f + 2), 60);
         }},
        {"j, vocal tract 1, big head",
         {"_j", "_jx", "_i"},
         {2},
         0,
         [](MandarinTargets& t) {
             // Two conditions are set together, the vocal tract and the head size flag. The flag
             // is not part of the setVoice arguments, so the loop clears it on its own line.
             t.setVoice(1, 20);
             t.sv(tsv::head_size_flag) = 1;
         },
         [](MandarinTargets& t) { EXPECT_EQ(SV(tsv::burst_af), 50); }},
        {"k before u",
         {"_k", "_u"},
         {1},
         0,
         {},
         [](MandarinTargets& t) {
             EXPECT_EQ(t.formants(3), "300/-1 900/-1 2000/-1");
             EXPECT_EQ(SV(tsv::burst_af), 58);
             EXPECT_EQ(SV(tsv::aspiration_ah), 46);
         }},
        {"f before u",
         {"_f", "_u"},
         {1},
         0,
         {},
         [](MandarinTargets& t) {
             // F1 is held with -1 while F2 and F3 carry the -2 marker: the end codes are chosen
             // formant by formant.
             EXPECT_EQ(t.formants(3), "400/-1 1500/-2 2500/-2");
             EXPECT_EQ(SV(tsv::af_target), 50);
             EXPECT_EQ(SV(tsv::ab_target), 65);
         }},
        {"sh before a: frication written",
         {"_S", "_a"},
         {1},
         0,
         {},
         [](MandarinTargets& t) {
             // The frication amplitudes are indexed like the bandwidths: a1f_target + 2 is the
             // third and + 4 the fifth.
             EXPECT_EQ(SV(tsv::a1f_target + 2), 70);
             EXPECT_EQ(SV(tsv::a1f_target + 4), 60);
             // Shows that the rule flagged the frication as written, besides setting the
             // amplitudes.
             EXPECT_EQ(SV(tsv::frication_written), 1);
             EXPECT_EQ(t.formants(3), "300/-1 1700/1700 2600/2600");
         }},
        {"x first in the utterance",
         {"_x", "_i"},
         {1},
         0,
         {},
         [](MandarinTargets& t) {
             EXPECT_EQ(SV(tsv::a1f_target + 2), 55);
             EXPECT_EQ(SV(tsv::aspiration_ah), 0);
             EXPECT_EQ(t.formants(2), "250/-1 2100/2100");
         }},
        {"release of z: voicing step mid-phone",
         {"_zs", "_I"},
         {1},
         0,
         {},
         [](MandarinTargets& t) {
             // target_time counts from the start of the utterance. This phone is the first and
             // lasts 60 ms, so its middle is at 30.
             EXPECT_EQ(t.lv(tlv::target_time), 30);
             EXPECT_EQ(SV(tsv::af_target), 50);
         }},
        {"h of 60 ms",
         {"_h", "_a"},
         {1},
         0,
         {},
         [](MandarinTargets& t) {
             // Again the middle of a first phone of 60 ms. Voicing at 30 is set together with
             // frication at 60.
             EXPECT_EQ(t.lv(tlv::target_time), 30);
             EXPECT_EQ(SV(tsv::av_target), 30);
             EXPECT_EQ(SV(tsv::af_target), 60);
         }},
        {"r not syllable-final: voiced frication",
         {"_r", "_R"},
         {1},
         0,
         {},
         [](MandarinTargets& t) {
             // Voicing and frication are both nonzero in this position; the r that closes a
             // syllable, further down, has voicing 40 and no frication.
             EXPECT_EQ(SV(tsv::av_target), 25);
             EXPECT_EQ(SV(tsv::af_target), 55);
             EXPECT_EQ(SV(tsv::a1f_target + 3), 30);
         }},
        {"m between sonorants",
         {"_a", "_m", "_a"},
         {0, 2},
         1,
         {},
         [](MandarinTargets& t) {
             // The voicing is flagged as a step, and av_target keeps its reset value of 0. A first
             // m, in the next row, has a plain av_target of 49 instead.
             EXPECT_EQ(SV(tsv::av_step_written), 1);
             EXPECT_EQ(SV(tsv::av_target), 0);
             // The nasal zero is checked relative to the nasal pole, so the spacing of 300 is
             // tested and not the pole's own frequency.
             EXPECT_EQ(SV(tsv::fnz_target), SV(tsv::fnp_target) + 300);
         }},
        {"m first before a low vowel",
         {"_m", "_a"},
         {1},
         0,
         {},
         [](MandarinTargets& t) {
             EXPECT_EQ(SV(tsv::av_target), 49);
             // F3 2600 before a, 2250 at the end: averaged, the end held.
             EXPECT_EQ(t.formants(3), "300/-1 1000/1000 2425/-1");
         }},
        {"ng in a one-syllable phrase",
         {"_a", "_G"},
         {1},
         1,
         [](MandarinTargets& t) { t.sv(tsv::single_syllable_phrase) = 1; },
         [](MandarinTargets& t) { EXPECT_EQ(SV(tsv::av_target), 43); }},
        {"ng at the end",
         {"_a", "_G"},
         {1},
         1,
         {},
         [](MandarinTargets& t) {
             // The same level of 43 as in the one-syllable phrase above. F1 falls from 650 to 550
             // through the nasal while F2 is held.
             EXPECT_EQ(SV(tsv::av_target), 43);
             EXPECT_EQ(t.formants(2), "650/550 1000/-1");
         }},
        {"n before t",
         {"_a", "_n", "_t", "_a"},
         {1, 3},
         1,
         {},
         [](MandarinTargets& t) {
             EXPECT_EQ(SV(tsv::av_target), 45 - 2);  // unstressed before a consonant
             EXPECT_EQ(SV(formantStart(1)), 350);
         }},
        {"y before o",
         {"_y", "_o"},
         {1},
         0,
         {},
         [](MandarinTargets& t) {
             EXPECT_EQ(t.formants(3), "300/-1 1900/-1 2400/-1");
             EXPECT_EQ(SV(tsv::av_target), 52);
         }},
        {"w syllable-initial before a low vowel",
         {"_w", "_a"},
         {1},
         0,
         {},
         [](MandarinTargets& t) {
             // The -2 ends of w are what the driver test below finds again in the last targets.
             EXPECT_EQ(t.formants(2), "350/-2 670/-2");
             EXPECT_EQ(SV(tsv::av_target), 51);
         }},
        {"l before i",
         {"_l", "_i"},
         {1},
         0,
         {},
         [](MandarinTargets& t) {
             // Start and end are given and equal, which is written differently from a held formant
             // with end -1 although both describe a constant frequency.
             EXPECT_EQ(t.formants(3), "300/300 1800/1800 3000/3000");
             EXPECT_EQ(SV(tsv::av_target), 48);
         }},
        {"erhua r after a: voiced, no frication",
         {"_h", "_a", "_r"},
         {2},
         2,
         {},
         [](MandarinTargets& t) {
             // The r closes the syllable after a vowel, so it is treated as a vowel colouring:
             // voicing 40 and frication 0.
             EXPECT_EQ(SV(tsv::av_target), 40);
             EXPECT_EQ(SV(tsv::af_target), 0);
             EXPECT_EQ(t.formants(3), "600/600 1330/-1 1700/-1");
         }},
        {"Y before E",
         {"_Y", "_E"},
         {1},
         0,
         {},
         [](MandarinTargets& t) {
             EXPECT_EQ(t.formants(4), "300/-2 2000/-2 2300/-2 3300/-2");
             EXPECT_EQ(SV(tsv::av_target), 48);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layPhones(c.phones, c.syllableEnds, c.current);
        if (c.setup) c.setup(*this);
        // The phone's rule as the driver selects it; the driver's track writing would consume the burst
        // amplitudes and the voicing-step time, so they are read before it runs.
        TokenNode* cur = currentPhone(state);
        // Zero means no rule found, which works because rule numbers start at 1. The segment rules
        // occupy 18 to 44, and the search stops at the first number whose phone matches.
        int rule = 0;
        for (int n = 18; n <= 44 && !rule; ++n)
            if (isZhPhone(cur, n)) rule = n;
        // Stops before a rule would be called with number 0, for instance when a row names a vowel
        // as its current phone.
        ASSERT_NE(rule, 0);
        mandarin_segment_rule(state, rule);
        c.check(*this);
        // These two flags are set by single rows and would otherwise change the level of later
        // nasals and bursts.
        sv(tsv::single_syllable_phrase) = 0;
        sv(tsv::head_size_flag) = 0;
        setVoice(0, 50);
    }
}

// Checks the voicing levels of a nucleus. The expected numbers are a base, 50 for step a and 48
// for step b in the plain cases, plus corrections for context, stress, tone, syllable name and
// phrase position.
TEST_F(MandarinTargets, SourceShape)
{
    const Case cases[] = {
        // au after a fricative that follows a stop, high voice: 50 - 2 = 48, b two lower.
        {"au after s after t, high voice",
         {"_t", "_s", "_au"},
         {2},
         2,
         [](MandarinTargets& t) {
             // The setup marks the word as stressed so that the unstressed reduction of 3 does not
             // mix with the correction under test.
             t.sv(zsv::phrase_base) = 3100;
             t.sv(tsv::word_stress_level) = 1;
         },
         [](MandarinTargets& t) {
             EXPECT_EQ(SV(tsv::av_step_a), 48);
             EXPECT_EQ(SV(tsv::av_step_b), 46);
         }},
        {"a after a plain syllable-initial stop",
         {"_b", "_a"},
         {1},
         1,
         [](MandarinTargets& t) { t.sv(tsv::word_stress_level) = 1; },
         [](MandarinTargets& t) {
             // After the plain stop step a is 51; step c equals it and step b is two lower.
             EXPECT_EQ(SV(tsv::av_step_a), 51);
             EXPECT_EQ(SV(tsv::av_step_c), 51);
             EXPECT_EQ(SV(tsv::av_step_b), 49);
         }},
        {"same in a neutral tone",
         {"_b", "_a"},
         {1},
         1,
         [](MandarinTargets& t) {
             t.sv(tsv::word_stress_level) = 1;
             t.syllableCell(1, 0);
         },
         [](MandarinTargets& t) {
             // The neutral tone adds 2 to both steps of the row above: 51 becomes 53 and 49
             // becomes 51.
             EXPECT_EQ(SV(tsv::av_step_a), 53);
             EXPECT_EQ(SV(tsv::av_step_b), 51);
         }},
        {"unstressed word, neutral tone",
         {"_m", "_a"},
         {1},
         1,
         [](MandarinTargets& t) { t.syllableCell(1, 0); },
         [](MandarinTargets& t) {
             // Written as a sum to show the parts: base 50, minus 3 for the unstressed word, plus
             // 2 for the neutral tone, gives 49; step b gives 47 in the same way.
             EXPECT_EQ(SV(tsv::av_step_a), 50 - 3 + 2);
             EXPECT_EQ(SV(tsv::av_step_b), 48 - 3 + 2);
         }},
        {"syllable name 3",
         {"_m", "_a"},
         {1},
         1,
         [](MandarinTargets& t) {
             // The name is the first argument and the tone the second. Tone 4 is kept, so the drop
             // of step a from 50 to 48 comes from the name.
             t.sv(tsv::word_stress_level) = 1;
             t.syllableCell(3, 4);
         },
         [](MandarinTargets& t) { EXPECT_EQ(SV(tsv::av_step_a), 48); }},
        {"E after y",
         {"_y", "_E"},
         {1},
         1,
         [](MandarinTargets& t) { t.sv(tsv::word_stress_level) = 1; },
         [](MandarinTargets& t) {
             EXPECT_EQ(SV(tsv::av_step_a), 51);
             EXPECT_EQ(SV(tsv::av_step_b), 51);  // b kept at a after the glide
         }},
        {"phrase-final, one-word text, contour 13",
         {"_m", "_a"},
         {1},
         1,
         [](MandarinTargets& t) {
             t.sv(tsv::word_stress_level) = 1;
             t.sv(zsv::phrase_final_syllable) = 1;
             t.sv(zsv::phrase_contour) = 13;
             // An empty list puts no word boundary inside the utterance, which is how a one-word
             // text looks to the rule; step b then stays at 48.
             t.linkStream(kWord, {});
         },
         [](MandarinTargets& t) { EXPECT_EQ(SV(tsv::av_step_b), 48); }},
        {"phrase-final, longer text, contour 13",
         {"_m", "_a", "_m", "_a"},
         {1, 3},
         3,
         [](MandarinTargets& t) {
             t.sv(tsv::word_stress_level) = 1;
             t.sv(zsv::phrase_final_syllable) = 1;
             t.sv(zsv::phrase_contour) = 13;
             // linkStream takes mark numbers, not phone numbers: mark 3 is the end of phone 1, so
             // the text has two words and step b is reduced by 3, from 48 to 45.
             t.linkStream(kWord, {3});
         },
         [](MandarinTargets& t) { EXPECT_EQ(SV(tsv::av_step_b), 45); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layPhones(c.phones, c.syllableEnds, c.current);
        // The nucleus is made to span just the current phone. layPhones does not set these
        // pointers itself, and they are copied from the phone's own, so this has to follow it.
        setPointer(tpv::nucleus_start, at(state, tpv::phone_start));
        setPointer(tpv::nucleus_end, at(state, tpv::phone_end));
        // The utterance bounds are set over the whole layout, since the phrase-final rows depend
        // on whether the text has one word or more.
        tts::program::pointerValue(state, pv::utterance_start) = begin();
        tts::program::pointerValue(state, pv::utterance_end) = end();
        if (c.setup) c.setup(*this);
        ASSERT_EQ(source_shape_mandarin(state), kRuleSuccess);
        c.check(*this);
        // Clears the inputs the setups raise. Stress goes back to 0, the unstressed state, so a
        // row that needs a stressed word has to set it.
        sv(zsv::phrase_base) = 0;
        sv(tsv::word_stress_level) = 0;
        sv(zsv::phrase_final_syllable) = 0;
        sv(zsv::phrase_contour) = 0;
        syllableCell(1, 4);
    }
}

// One sequence of steps on a shared state. Each new layout resets the targets, so a value found
// after a driver call comes from that call; voice and pointers persist and are changed explicitly
// between steps.
TEST_F(MandarinTargets, DriverCorrections)
{
    // w before e with vocal tract 1 and tl_base 10: the pair row matches, its condition fails, no later row.
    layPhones({"_w", "_e"}, {1}, 1);
    setVoice(1, 50);
    sv(tsv::tl_base) = 10;
    formant_frequencies_mandarin(state);
    // The flag is still 0 after the reset in layPhones, which shows that no other row wrote a tilt
    // once the matching row's condition had failed.
    EXPECT_EQ(sv(tsv::tl_target_set), 0);
    // Vocal tract 0: the aspiration correction AH := ah_base + 4.
    setVoice(0, 50);
    layPhones({"_m", "_a"}, {1}, 1);
    formant_frequencies_mandarin(state);
    EXPECT_EQ(sv(tsv::ah_target), sv(tsv::ah_base) + 4);
    EXPECT_EQ(sv(tsv::ah_target_set), 1);
    // A vowel before a nasal coda in the word: a gets TL := tl_base + 3.
    layPhones({"_m", "_a", "_n"}, {2}, 1);
    // Mark 3 is the end of phone 1, so the nucleus ends with the vowel and the nasal begins right
    // after it, the position the coda correction looks at.
    setPointer(tpv::nucleus_end, marks[3]);
    formant_frequencies_mandarin(state);
    EXPECT_EQ(sv(tsv::tl_target), sv(tsv::tl_base) + 3);
    // The pointer would outlive the next layout, so it is cleared to keep the coda correction out
    // of the following steps.
    setPointer(tpv::nucleus_end, nullptr);
    // A rounded phone with vocal tract 0: TL := tl_base + 3; with vocal tract 1 the tilt is kept.
    layPhones({"_w", "_a"}, {1}, 0);
    segment_targets_mandarin(state);
    EXPECT_EQ(sv(tsv::tl_target), sv(tsv::tl_base) + 3);
    setVoice(1, 50);
    layPhones({"_w", "_a"}, {1}, 0);
    segment_targets_mandarin(state);
    // Zero is the reset value: with vocal tract 1 the driver left the tilt alone.
    EXPECT_EQ(sv(tsv::tl_target), 0);
    setVoice(0, 50);
    // A phone no rule names (the pause) still gets B5 450 and no formant targets.
    layPhones({"_a", "#"}, {1}, 1);
    segment_targets_mandarin(state);
    EXPECT_EQ(sv(tsv::b1_target + 4), 450);
    // A start of -1 shows that no rule ran for the pause, while B5 above was still set, so the
    // driver sets it independently of a match.
    EXPECT_EQ(sv(formantStart(1)), -1);
    // last_formant_targets copies a -2 end as it is.
    layPhones({"_w", "_a"}, {1}, 0);
    segment_targets_mandarin(state);
    // The w rule gives F1 as 350 with end -2. The recorded value is the end code and not the 350,
    // unlike a held vowel, whose end of -1 is replaced by its start.
    EXPECT_EQ(sv(zsv::last_f1_target), -2);
    EXPECT_EQ(sv(zsv::last_f3_target), -2);
}

// The voicing-step time of the voiced retroflex continuant by its duration and its neighbours.
TEST_F(MandarinTargets, VoicingStepTimeByDurationAndNeighbors)
{
    // The expected time is absolute: the first phone takes 60 ms and the slots between phones are
    // empty, so r starts at 60.
    struct TimeCase {
        const char* name;
        std::vector<std::string> phones;
        std::vector<int> ms;
        std::int32_t time;
    };
    // At 80 ms start + 40 and end - 40 coincide at 100. At 81 ms they separate into 100 and 101,
    // so the result tells which statement wrote last. For 15 ms, integer division gives 7 and the
    // time is 67.
    const TimeCase cases[] = {
        {"80 ms: the middle", {"_a", "_r", "_a"}, {60, 80, 60}, 60 + 40},
        {"15 ms: the middle, truncated", {"_a", "_r", "_a"}, {60, 15, 60}, 60 + 7},
        {"81 ms between sonorants: the next phone's statement runs last", {"_a", "_r", "_a"}, {60, 81, 60}, 141 - 40},
        {"81 ms after a sonorant only", {"_a", "_r", "_s"}, {60, 81, 60}, 60 + 40},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All three phones form one syllable, so r is not syllable-final.
        layPhones(c.phones, {2}, 1, c.ms);
        // Cleared so that a time left by the previous row cannot satisfy the check when the rule
        // writes none.
        lv(tlv::target_time) = 0;
        // The rule is called by its number, without the search used in SegmentRules.
        mandarin_segment_rule(state, 44);
        EXPECT_EQ(lv(tlv::target_time), c.time);
    }
}

// Every Mandarin phone of the inventory reaches a target rule: a vowel one of the seventeen vowel rules, a
// consonant or glide one of the 27 segment rules; and no two literals of one driver name the same phone
// (the later one could never be reached).
TEST(MandarinPhoneLiterals, EveryMandarinPhoneHasATargetRule)
{
    int phones = 0;
    for (int code = 1; code < 256; ++code) {
        const char* name = kPhoneValueNames[code];
        // Skips codes without a name, names without the leading underscore such as the pause, and
        // the bare underscore. The last matters below, because strchr also finds the terminating
        // zero of its string.
        if (!name || name[0] != '_' || name[1] == '\0') continue;
        ++phones;
        SCOPED_TRACE(name);
        // The class follows from the character after the underscore, with case significant: _an
        // and _ai count as vowels through their a, _R is a vowel and _r a consonant.
        const bool vowel = std::string(name) != "_y" && std::string(name) != "_w" && std::string(name) != "_Y" &&
            std::string(name) != "_G" && std::strchr("aoeiuvEIR@U", name[1]) != nullptr;
        int vowelRules = 0;
        int segmentRules = 0;
        // Goes through all 44 numbers without stopping at a match, so a phone named twice gives a
        // count of 2 and fails the checks below.
        for (int n = 1; n <= 44; ++n)
            if (zhPhoneCode(n) == code) ++(n <= 17 ? vowelRules : segmentRules);
        EXPECT_EQ(vowelRules, vowel ? 1 : 0);
        EXPECT_EQ(segmentRules, vowel ? 0 : 1);
    }
    // With 44 phones matched once each against 44 rule numbers, every number is used too: none is
    // left naming a phone outside the inventory.
    EXPECT_EQ(phones, 44);
}

}  // namespace targets_test
