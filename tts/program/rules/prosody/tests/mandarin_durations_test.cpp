// Mandarin durations: syllables laid out as the pronunciation rules leave them, timed by the duration frame
// with the Mandarin drivers, and the scaling rules of the nucleus case by case.
#include <gtest/gtest.h>

#include <cstring>

#include "mandarin_duration_context.h"
#include "support/phone_bench.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace tts::program::timing::zhdur;
using namespace targetstest;

namespace prosody_test {

// Lays one Mandarin syllable at a time on the bench and checks the milliseconds the duration rules
// give it, either through the whole duration frame or by calling one pass or scaling rule
// directly. laySyllable comes first in a case: it builds the streams, the span pointers and a
// plain default context. A test then overwrites the counters, flags or nucleus pointers its rule
// depends on, runs the rule, and reads the result from segment_duration, nucleus_duration or the
// time base. That state is shared by the rules, so anything set before laySyllable may be
// overwritten by it.
class ZhDuration : public TargetBench {
protected:
    // One syllable of phones (then a pause); with lead, a syllable "a" of its own word comes first in the
    // same phrase, so the syllable does not start the phrase. o is the index of the syllable's first mark.
    void laySyllable(const std::vector<std::string>& phones, int tone, int f0level, int name = 1, bool lead = true)
    {
        std::vector<Piece> pieces;
        o = lead ? 1 : 0;
        if (lead) pieces.push_back({"_a", -1});
        for (const auto& p : phones) pieces.push_back({p, -1});
        pieces.push_back({"#", -1});
        lay(pieces);
        // The mark where the syllable ends and the pause begins. For "_t", "_a" with the lead
        // syllable, o is 1 and n is 3, so marks 1 to 3 bound the syllable and mark 0 starts the
        // lead.
        const int n = o + static_cast<int>(phones.size());
        std::vector<int> bounds = lead ? std::vector<int>{1, n} : std::vector<int>{n};
        linkStream(kSyllable, bounds);
        linkStream(kWord, bounds);
        // The phrase is cut at n alone, while the syllable and word streams are also cut at mark 1
        // when there is a lead. That keeps the lead in the same phrase but in its own word, which
        // makes the tested syllable non-initial.
        linkStream(kIntonPhr, {n});
        TokenNode* syl = tokenAfter(marks[o], kSyllable);
        setTokenField(kSyllable, syl, field::name, name);
        setTokenField(kSyllable, syl, field::syllable::tone, tone);
        setTokenField(kSyllable, syl, field::syllable::f0level, f0level);
        // The same three values go into the current-syllable variable, so the token and the
        // variable agree whichever of the two a rule reads.
        setCell(name, tone, f0level);
        setPointer(tpv::syllable_start, marks[o]);
        setPointer(tpv::syllable_end, marks[n]);
        setPointer(tpv::word_start, marks[o]);
        setPointer(tpv::word_end, marks[n]);
        setPointer(tpv::word_syllables_start, marks[o]);
        setPointer(tpv::word_syllables_end, marks[n]);
        setPointer(tpv::time_origin, begin());
        setPointer(tpv::text_end, end());
        // Clears what an earlier case left behind. A null nucleus_start after the class pass then
        // means that the pass found no nucleus, which the base-duration test relies on.
        for (int k :
             {int{tpv::nucleus_start}, int{tpv::nucleus_end}, int{tpv::vowel_span_start}, int{tpv::vowel_span_end}})
            setPointer(k, nullptr);
        // The default context is a one-syllable word in a one-word statement, not marked
        // phrase-final. Tests that need another context must write it after this call. The nucleus
        // ceiling and floor are not set here, so tests that depend on them set their own.
        sv(psv::word_syllable_count) = 1;
        sv(psv::phrase_word_count) = 1;
        sv(tsv::single_syllable_phrase) = 0;
        sv(psv::phrase_final_syllable) = 0;
        sv(psv::phrase_contour) = contour_statement;
    }
    void setCell(int name, int tone, int f0level)
    {
        // Builds a syllable value by hand: the type is set, the data is zeroed over the full token
        // length, and then the three fields are copied in. Zeroing first keeps attributes of the
        // previous case from showing through in the fields not listed.
        TypedValue* v = tvar(state, tv::current_mandarin_syllable);
        v->type = kSyllable;
        v->half = -1;
        std::memset(rtTypedValueData(v), 0, kTokenLength[kSyllable]);
        const std::pair<std::uint32_t, int> fields[] = {
            {field::name, name}, {field::syllable::tone, tone}, {field::syllable::f0level, f0level}};
        for (const auto& [f, value] : fields) {
            // The field copier takes the address of its source, so the int is first narrowed to a
            // 16-bit local, the width used for these fields.
            const std::int16_t h = static_cast<std::int16_t>(value);
            ruleStreamTable[kSyllable].fieldCopy[f](rtTypedValueData(v), &h);
        }
    }
    // The Ms time of phone i of the syllable (its own tokens, not the slot after it).
    int phoneMs(int i) { return msSum(state, marks[o + i], tokenNextMark(tokenAfter(marks[o + i], kPhone))); }
    // The onset pass alone, over the syllable's first phone.
    int onsetDuration() { return onsetDurationAt(0); }
    // The onset pass over the syllable's phones 0..k; the duration of phone k.
    int onsetDurationAt(int k)
    {
        // Moving nucleus_start to the end of phone k makes the pass cover phones 0 to k.
        // segment_duration holds the value of the last phone timed, hence phone k. The pointer
        // stays moved afterwards, so a test that needs the real nucleus must set it again.
        setPointer(tpv::nucleus_start, marks[o + k + 1]);
        segment_durations_mandarin(state, pvar(state, tpv::syllable_start), pvar(state, tpv::nucleus_start));
        return sv(tsv::segment_duration);
    }

    int o = 0;
};

// ---- The nucleus

TEST_F(ZhDuration, NucleusIsTheFirstVowelAndTheSonorantsAfterIt)
{
    struct Case {
        const char* name;
        std::vector<std::string> phones;
        int start, end;  // marks of the nucleus
    };
    // Marks are counted from the syllable's first mark, with the end exclusive. In "_t", "_a",
    // "_n" the nucleus is 1 to 2, so the nasal coda stays outside, whereas a glide and a second
    // vowel after the first are taken in, giving 1 to 4.
    const Case cases[] = {
        {"onset, vowel, nasal coda", {"_t", "_a", "_n"}, 1, 2},
        {"vowel, glide, vowel", {"_t", "_a", "_w", "_o"}, 1, 4},
        {"no onset", {"_a", "_G"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        laySyllable(c.phones, 1, 55);
        ASSERT_EQ(duration_class_mandarin(state), kRuleSuccess);
        EXPECT_EQ(at(state, tpv::nucleus_start), marks[o + c.start]);
        EXPECT_EQ(at(state, tpv::nucleus_end), marks[o + c.end]);
    }
}

TEST_F(ZhDuration, SyllabicNasalIsTimedAsItsOwnNucleus)
{
    // "m2" (呣) and "ng": no vowel, so the frame's fallback makes the nasal the nucleus.
    laySyllable({"_m"}, 2, 35);
    // The whole frame runs here, so the test sets no nucleus pointers itself; they come from the
    // frame.
    ASSERT_EQ(duration_phase(state), kRuleSuccess);
    EXPECT_EQ(phoneAfter(state, at(state, tpv::nucleus_start)), tokenAfter(marks[o], kPhone));
    // base 120 for a phone no vowel literal names, ×130/100.
    EXPECT_EQ(lv(tlv::nucleus_duration), 156);
    EXPECT_GT(phoneMs(0), 100);
}

// ---- Segment durations and the tempo chain

TEST_F(ZhDuration, ConsonantTempoChain)
{
    struct Case {
        const char* name;
        std::string onset;
        bool phraseInitial, singleSyllable;
        int name_;
        int expected;  // segment_duration after every step
    };
    // Each step truncates to an integer before the next, so the factors can't be merged. The nasal
    // goes 25 to 27, 28 and 30, while one combined multiplication would give 31. With name 0 it
    // goes 27, 24, 25, 27. The fricative goes 90, 99, 103, 113, and the stop in a one-syllable
    // phrase 30, 39, 40, 44.
    const Case cases[] = {
        {"stop inside a phrase: 30, ×21/20, ×22/20", "_t", false, false, 1, 34},
        {"stop at a phrase start: 15, 15, 16", "_t", true, false, 1, 16},
        {"nasal onset: 25×108/100", "_m", false, false, 1, 30},
        {"nasal onset, name 0: ×18/20", "_m", false, false, 0, 27},
        {"fricative, one-syllable phrase: 90 ×22/20 then the tempo", "_S", false, true, 1, 113},
        {"stop, one-syllable phrase: 30 ×26/20", "_t", false, true, 1, 44},
        {"stop, name 0: a stop is not shortened", "_t", false, false, 0, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A phrase-initial case is laid without the lead syllable, which makes o 0 and puts the
        // onset at the very start of the phrase.
        laySyllable({c.onset, "_a"}, 1, 55, c.name_, !c.phraseInitial);
        // This has to follow laySyllable, which resets the flag to 0.
        sv(tsv::single_syllable_phrase) = c.singleSyllable ? 1 : 0;
        EXPECT_EQ(onsetDuration(), c.expected);
        // The stop's second time-base token: its phone_duration of 10.
        EXPECT_EQ(phoneMs(0), c.expected + (c.onset == "_t" ? 10 : 0));
    }
}

TEST_F(ZhDuration, OnsetRowsThatReadSeveralPhones)
{
    // The same chain as above (x ×21/20 ×22/20) on the value each row chooses.
    const auto chain = [](int x) { return x * 21 / 20 * 22 / 20; };
    // Written as two integer steps to truncate as the rules do: 80 becomes 84 and then 92, and 25
    // becomes 26 and then 28.
    struct Case {
        const char* name;
        std::vector<std::string> phones;
        int chosen;
    };
    const Case cases[] = {
        {"sh before the three phones of uan: 80", {"_S", "_w", "_an", "_n"}, 80},
        {"sh of ch before uan: 50", {"_C", "_S", "_w", "_an", "_n"}, 50},
        {"sh before uo: the plain 90", {"_S", "_w", "_o"}, 90},
        {"x of q before ian: 50", {"_q", "_x", "_y", "_an", "_n"}, 50},
        // The releases of the affricates: short after the unaspirated closures, longer after t.
        {"release of c: 45", {"_t", "_cs", "_a"}, 45},
        {"release of c before an: 25", {"_t", "_cs", "_an", "_n"}, 25},
        {"release of z: 15", {"_d", "_zs", "_a"}, 15},
        {"release of zh: 20", {"_Z", "_Zs", "_a"}, 20},
        {"release of j before the glide: 25", {"_j", "_jx", "_y", "_a"}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        laySyllable(c.phones, 1, 55);
        // Index of the phone whose row is under test. It is 0 when the syllable opens with the
        // fricative itself, and 1 when a closure such as "_C" or "_t" comes first; the pass then
        // times the closure too, but the result read is that of the second phone.
        const int fricative = c.phones[0] == "_S" || c.phones[0] == "_x" ? 0 : 1;
        EXPECT_EQ(onsetDurationAt(fricative), chain(c.chosen));
    }
}

TEST_F(ZhDuration, CodaAndUnlistedPhones)
{
    // A nasal coda of a syllable of name 0: 30×108/100 = 32, ×15/20 = 24, then 25, 27.
    laySyllable({"_t", "_a", "_n"}, 1, 55, 0);
    // The class pass is not run here, so the nucleus is marked by hand around "_a". The span from
    // nucleus_end to syllable_end then holds just the nasal "_n".
    setPointer(tpv::nucleus_start, marks[o + 1]);
    setPointer(tpv::nucleus_end, marks[o + 2]);
    segment_durations_mandarin(state, pvar(state, tpv::nucleus_end), pvar(state, tpv::syllable_end));
    EXPECT_EQ(sv(tsv::segment_duration), 27);
    EXPECT_EQ(phoneMs(2), 27);
    // A phone no Mandarin literal names (an English /k/) keeps the duration the phone before it had.
    laySyllable({"k", "_a"}, 1, 55);
    // Stands in for the duration of a preceding phone and must be planted right before the pass.
    // The tempo steps still apply to it: 40 becomes 42 and then 46.
    sv(tsv::segment_duration) = 40;
    EXPECT_EQ(onsetDuration(), 40 * 21 / 20 * 22 / 20);
}

// ---- The nucleus duration

TEST_F(ZhDuration, NucleusScalingRuleByRule)
{
    using Rule = void (*)(RuleState*);
    struct Case {
        const char* name;
        Rule rule;
        int tone, f0level, syllableName;
        bool phraseFinal, question, single;
        int before, after;
    };
    // The rows sit on both sides of the limits. A phrase-final dip of 190 would become 209 and is
    // held at 200, a fall of 52 would become 46 and is raised to 50, and a neutral tone of 60 in a
    // question gives 54 without touching the floor.
    const Case cases[] = {
        // tone contour
        {"dip, phrase-final: 110 % capped at 200", nucleus_tone_contour_mandarin, 3, 214, 1, true, false, false, 190,
         200},
        {"dip elsewhere: unchanged", nucleus_tone_contour_mandarin, 3, 214, 1, false, false, false, 190, 190},
        {"fall: 90 %", nucleus_tone_contour_mandarin, 4, 51, 1, false, false, false, 100, 90},
        {"fall: not below 50", nucleus_tone_contour_mandarin, 4, 51, 1, false, false, false, 52, 50},
        {"level: unchanged", nucleus_tone_contour_mandarin, 1, 55, 1, false, false, false, 100, 100},
        {"rise: unchanged", nucleus_tone_contour_mandarin, 2, 35, 1, false, false, false, 100, 100},
        {"contour 100 reads as a fall", nucleus_tone_contour_mandarin, 4, 100, 1, false, false, false, 100, 90},
        // question-final
        {"question, neutral tone: 90 %", nucleus_question_final_mandarin, 0, 31, 1, true, true, false, 60, 54},
        {"question, neutral tone: floor 50", nucleus_question_final_mandarin, 0, 31, 1, true, true, false, 50, 50},
        {"question, tone 3, one syllable", nucleus_question_final_mandarin, 3, 214, 1, true, true, true, 100, 149},
        {"question, tone 2: 105 %", nucleus_question_final_mandarin, 2, 35, 1, true, true, false, 100, 105},
        {"statement: unchanged", nucleus_question_final_mandarin, 2, 35, 1, true, false, false, 100, 100},
        // after an aspirate (the onset "_t" is aspirated)
        {"after an aspirate: 85 %", nucleus_after_aspirate_mandarin, 1, 55, 1, false, false, false, 100, 85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        laySyllable({"_t", "_a"}, c.tone, c.f0level, c.syllableName);
        setPointer(tpv::nucleus_start, marks[o + 1]);
        setPointer(tpv::nucleus_end, marks[o + 2]);
        sv(psv::phrase_final_syllable) = c.phraseFinal ? 1 : 0;
        sv(psv::phrase_contour) = c.question ? contour_question : contour_statement;
        sv(tsv::single_syllable_phrase) = c.single ? 1 : 0;
        // The ceiling lies above the 200 expected for the phrase-final dip, so that cap comes from
        // the tone rule and not from this value.
        sv(psv::nucleus_ceiling) = 250;
        sv(psv::nucleus_floor) = 50;
        lv(tlv::nucleus_duration) = c.before;
        c.rule(state);
        EXPECT_EQ(lv(tlv::nucleus_duration), c.after);
    }
}

TEST_F(ZhDuration, WeakSyllablesAndWordLength)
{
    struct Case {
        const char* name;
        std::string vowel;
        int syllableName, wordSyllables, phraseWords, after;
    };
    const Case cases[] = {
        {"weak /i/: 75 %", "_i", 0, 1, 1, 75},
        {"weak other vowel: 80 %", "_a", 0, 1, 1, 80},
        {"named: unchanged", "_a", 1, 1, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        laySyllable({"_d", c.vowel}, 1, 55, c.syllableName);
        setPointer(tpv::nucleus_start, marks[o + 1]);
        setPointer(tpv::nucleus_end, marks[o + 2]);
        // Starting from 100 makes the expected result read directly as the rule's percentage.
        lv(tlv::nucleus_duration) = 100;
        nucleus_weak_syllable_mandarin(state, 30);
        EXPECT_EQ(lv(tlv::nucleus_duration), c.after);
    }
    // A three-syllable word in a phrase of 30 words: 110 %; a two-syllable word there: 98 %.
    laySyllable({"_d", "_a"}, 1, 55);
    sv(psv::nucleus_ceiling) = 250;
    sv(psv::nucleus_floor) = 50;
    // Replaces the word counts of 1 that laySyllable left. Both expected results, 110 and 98, lie
    // well inside the limits of 50 and 250, so they show the bare percentages.
    sv(psv::phrase_word_count) = 30;
    sv(psv::word_syllable_count) = 3;
    lv(tlv::nucleus_duration) = 100;
    nucleus_word_length_mandarin(state);
    EXPECT_EQ(lv(tlv::nucleus_duration), 110);
    sv(psv::word_syllable_count) = 2;
    // The rule scales nucleus_duration in place, so it is put back to 100; otherwise the second
    // call would start from 110 and give 107.
    lv(tlv::nucleus_duration) = 100;
    nucleus_word_length_mandarin(state);
    EXPECT_EQ(lv(tlv::nucleus_duration), 98);
}

TEST_F(ZhDuration, BaseDurationsByVowelAndContext)
{
    struct Case {
        const char* name;
        std::vector<std::string> phones;
        int vowelAt;
        int ms;
    };
    // The values are base durations, before any scaling rule. The lead syllable is present in
    // every row, so even the row with no onset has a phone before its vowel, though in another
    // syllable. vowelAt counts phones from the syllable's start.
    const Case cases[] = {
        {"/i/ after /j/", {"_y", "_i"}, 1, 142},
        {"/i/ after /l/", {"_l", "_i"}, 1, 135},
        {"/i/ after a plain fricative", {"_x", "_i"}, 1, 130},
        {"/i/ before a nasal", {"_b", "_i", "_n"}, 1, 85},
        {"/ɛ/ after /ɕ/", {"_x", "_E"}, 1, 100},
        {"/ə/ after /w/ and a stop, nasal coda", {"_d", "_w", "_@", "_n"}, 2, 90},
        {"/ə/ after a nasal, open", {"_m", "_@"}, 1, 130},
        {"/ɤ/ after /w/ alone", {"_w", "_e"}, 1, 110},
        {"/ɤ/ after /j/", {"_y", "_e"}, 1, 100},
        {"/a/ open, no onset", {"_a"}, 0, 155},
        {"diphthong", {"_h", "_ai"}, 1, 150},
        {"a phone no literal names", {"_R"}, 0, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        laySyllable(c.phones, 1, 55);
        ASSERT_EQ(duration_class_mandarin(state), kRuleSuccess);
        // The pattern pass needs a nucleus to work on. Where the class pass found none, the phone
        // at vowelAt is marked as a one-phone nucleus.
        if (!at(state, tpv::nucleus_start)) {
            setPointer(tpv::nucleus_start, marks[o + c.vowelAt]);
            setPointer(tpv::nucleus_end, marks[o + c.vowelAt + 1]);
        }
        duration_phone_patterns_mandarin(state);
        EXPECT_EQ(lv(tlv::nucleus_duration), c.ms);
    }
}

TEST_F(ZhDuration, NucleusEndsLengthenedAndCapped)
{
    // "ta1" through the whole duration frame: base 130 (open /a/ after an aspirated stop), 85 % after the
    // aspirate, then ×130/100.
    laySyllable({"_t", "_a"}, 1, 55);
    // With truncation the steps give 130, 110 and 143. Tone 1, a named syllable and the default
    // statement context keep the tone, weak-syllable and question rules from changing the value.
    ASSERT_EQ(duration_phase(state), kRuleSuccess);
    EXPECT_EQ(lv(tlv::nucleus_duration), 130 * 85 / 100 * 130 / 100);
    // The last step alone: 240 becomes 300, 100 becomes 130.
    lv(tlv::nucleus_duration) = 240;
    // The third argument acts as a ceiling: 240 × 130/100 is 312, which is held at 300, while 100
    // reaches 130 and is not limited.
    duration_scale_percent(state, 130, 300);
    EXPECT_EQ(lv(tlv::nucleus_duration), 300);
    lv(tlv::nucleus_duration) = 100;
    duration_scale_percent(state, 130, 300);
    EXPECT_EQ(lv(tlv::nucleus_duration), 130);
}

TEST_F(ZhDuration, FixedLastNucleusPhone)
{
    // zh_phone_28 ending the nucleus: 55 ms when it ends the syllable, 45 inside it.
    laySyllable({"_a", "_r"}, 1, 55);
    // The nucleus spans both phones, and its end coincides with the syllable's end. In the second
    // layout the same two phones are followed by "_n", so the nucleus ends one mark before the
    // syllable does, which selects 45 in place of 55.
    setPointer(tpv::nucleus_start, marks[o]);
    setPointer(tpv::nucleus_end, marks[o + 2]);
    ASSERT_EQ(duration_mandarin_fixed(state), kRuleSuccess);
    EXPECT_EQ(sv(tsv::segment_duration), 55);
    EXPECT_EQ(phoneMs(1), 55);
    laySyllable({"_a", "_r", "_n"}, 1, 55);
    setPointer(tpv::nucleus_start, marks[o]);
    setPointer(tpv::nucleus_end, marks[o + 2]);
    ASSERT_EQ(duration_mandarin_fixed(state), kRuleSuccess);
    EXPECT_EQ(sv(tsv::segment_duration), 45);
}

TEST_F(ZhDuration, NucleusScalingByWordContext)
{
    struct Case {
        const char* name;
        void (*rule)(RuleState*);
        int prevCategory, category, subcat, nextCategory, nextSubcat;
        int phraseSyllables, contour;
        int after;  // nucleus_duration from 100
    };
    // Results are percentages of 100. Some rows differ in a single input to pin down what decides:
    // the interjections differ in the phrase's syllable count, the two nobjc rows in the next
    // word's subcategory, and the two adverb rows in the contour.
    const Case cases[] = {
        {"interjection alone in its phrase", nucleus_word_class_mandarin, 0, cat_inj, 0, 0, 0, 1, 13, 120},
        {"interjection in a longer phrase", nucleus_word_class_mandarin, 0, cat_inj, 0, 0, 0, 3, 13, 80},
        {"numeral before a measure word", nucleus_word_class_mandarin, 0, cat_num, 0, cat_quant, 0, 3, 13, 90},
        {"nobjc before no de", nucleus_word_class_mandarin, 0, cat_noun, sub_nobjc, 0, 0, 3, 13, 105},
        {"nobjc before de: tested as a noun", nucleus_word_class_mandarin, 0, cat_noun, sub_nobjc, 0, sub_de, 3, 13,
         103},
        {"verb", nucleus_word_class_mandarin, 0, cat_verb, 0, 0, 0, 3, 13, 103},
        {"after a preposition", nucleus_word_class_mandarin, cat_prep, 0, 0, 0, 0, 3, 13, 103},
        {"adverb opening an exclamation", nucleus_exclamation_adverb_mandarin, 0, cat_adv, 0, 0, 0, 3, 16, 120},
        {"adverb in a statement", nucleus_exclamation_adverb_mandarin, 0, cat_adv, 0, 0, 0, 3, 13, 100},
        {"question word", nucleus_interrogative_word_mandarin, 0, cat_wh, 0, 0, 0, 3, 14, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        laySyllable({"_t", "_a"}, 1, 55);
        setPointer(tpv::nucleus_start, marks[o + 1]);
        setPointer(tpv::nucleus_end, marks[o + 2]);
        // The lead syllable's word serves as the previous word and the token over the closing
        // pause as the next one, so the neighbours' categories can be set without laying more
        // phones. This depends on the layout with a lead, where mark 1 separates the two words.
        TokenNode* prev = tokenAfter(begin(), kWord);
        TokenNode* word = tokenAfter(tokenNextMark(prev), kWord);
        TokenNode* next = tokenAfter(tokenNextMark(word), kWord);
        setTokenField(kWord, prev, field::word::category, c.prevCategory);
        setTokenField(kWord, word, field::word::category, c.category);
        setTokenField(kWord, word, field::word::subcat, c.subcat);
        setTokenField(kWord, next, field::word::category, c.nextCategory);
        setTokenField(kWord, next, field::word::subcat, c.nextSubcat);
        sv(psv::phrase_syllable_total) = static_cast<std::int16_t>(c.phraseSyllables);
        sv(psv::phrase_contour) = static_cast<std::int16_t>(c.contour);
        // The flag outlives a call, so it is cleared for each row; otherwise an earlier
        // exclamation row could keep a later one from being looked at.
        sv(psv::exclamation_applied) = 0;
        lv(tlv::nucleus_duration) = 100;
        c.rule(state);
        EXPECT_EQ(lv(tlv::nucleus_duration), c.after);
    }
    // Only the first syllable timed in an exclamation is looked at.
    EXPECT_EQ(sv(psv::exclamation_applied), 0);
    sv(psv::phrase_contour) = contour_exclamation;
    // The word left from the last row is a question word, not an adverb, yet the flag is set. It
    // records that a syllable of the exclamation has been looked at, not that one has been
    // lengthened.
    nucleus_exclamation_adverb_mandarin(state);
    EXPECT_EQ(sv(psv::exclamation_applied), 1);
    lv(tlv::nucleus_duration) = 100;
    nucleus_exclamation_adverb_mandarin(state);
    EXPECT_EQ(lv(tlv::nucleus_duration), 100);
}

}  // namespace prosody_test
