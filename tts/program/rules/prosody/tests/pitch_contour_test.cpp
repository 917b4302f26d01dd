// The pitch frame of a phrase and the Mandarin tone contour: syllables with their tones and contours laid on
// the streams as the pronunciation and time-base rules leave them, run through the pitch rules, and the F0
// points they put on the track.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "pitch_rules.h"
#include "support/phone_bench.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace targetstest;

// The pronunciation rules' digit split (their module is not linked into these tests): the first, middle and
// last digit of a contour number, the middle left as it is below 100.
int number_split_digits(RuleState*, RulePtr n, RulePtr first, RulePtr middle, RulePtr last)
{
    const int x = n->half;
    if (x > 99) {
        first->half = static_cast<std::int16_t>(x / 100);
        middle->half = static_cast<std::int16_t>((x - 100 * first->half) / 10);
        last->half = static_cast<std::int16_t>(x % 10);
    } else if (x >= 10) {
        first->half = static_cast<std::int16_t>(x / 10);
        last->half = static_cast<std::int16_t>(x % 10);
    } else {
        first->half = 0;
        last->half = static_cast<std::int16_t>(x);
    }
    return kRuleSuccess;
}

namespace prosody_test {

namespace {

struct Syl {
    std::vector<Piece> phones;  // onset, vowel (the vowel span is the vowel's own piece), coda
    int vowel;  // index of the vowel among phones
    int tone;
    int f0level;
    int name = 1;
};

// The level formula in real numbers: base + 100^((5-d)/5) × span^(d/5).
double levelOracle(double base, int digit, double span)
{
    return base + std::pow(100.0, (5 - digit) / 5.0) * std::pow(span, digit / 5.0);
}

}  // namespace

class PitchBench : public TargetBench {
protected:
    void SetUp() override
    {
        TargetBench::SetUp();
        setPitchVoice(1200, 50, 0);
    }

    void setKlatt(int k, std::uint32_t f, std::int32_t value)
    {
        TypedValue* v = tvar(state, k);
        const StreamRecord& rec = ruleStreamTable[kKlatt];
        if (rec.fields[f].type == kTypeLong)
            rec.fieldCopy[f](rtTypedValueData(v), &value);
        else {
            const std::int16_t h = static_cast<std::int16_t>(value);
            rec.fieldCopy[f](rtTypedValueData(v), &h);
        }
    }
    void setPitchVoice(int midline, int rangeval, int tract, int stretch = 100)
    {
        setVoice(tract, 50);
        for (int k : {int{ttv::voice_setting}, int{ttv::voice_long_setting}, int{ttv::voice_setting_prev}}) {
            TypedValue* v = tvar(state, k);
            if (k == ttv::voice_setting_prev) {
                TypedValue* from = tvar(state, ttv::voice_setting);
                v->type = from->type;
                v->half = from->half;
                std::memcpy(rtTypedValueData(v), rtTypedValueData(from), kTokenLength[kKlatt]);
            }
            setKlatt(k, field::klatt::Midline, midline);
            setKlatt(k, field::klatt::Rangeval, rangeval);
            setKlatt(k, field::klatt::vocal_tract, tract);
            setKlatt(k, field::klatt::stretch_fac, stretch);
            for (std::uint32_t f = field::klatt::BDeclnLevel; f <= field::klatt::ADeclnScale; ++f)
                setKlatt(k, f, -9999);
        }
    }
    void setSyllableCell(const Syl& syl)
    {
        TypedValue* v = tvar(state, tv::current_mandarin_syllable);
        v->type = kSyllable;
        v->half = -1;
        std::memset(rtTypedValueData(v), 0, kTokenLength[kSyllable]);
        const std::pair<std::uint32_t, int> fields[] = {
            {field::name, syl.name}, {field::syllable::tone, syl.tone}, {field::syllable::f0level, syl.f0level}};
        for (const auto& [f, value] : fields) {
            const std::int16_t h = static_cast<std::int16_t>(value);
            ruleStreamTable[kSyllable].fieldCopy[f](rtTypedValueData(v), &h);
        }
    }

    // Lays one phrase of one-syllable words (or of one word when oneWord) and gives the syllable tokens
    // their tones. sylStart[i] is the index of the mark before syllable i; the last entry the phrase end.
    void layPhrase(const std::vector<Syl>& syls, bool oneWord = false, int contour = contour_statement)
    {
        std::vector<Piece> pieces;
        sylStart.clear();
        vowelAt.clear();
        for (const Syl& syl : syls) {
            sylStart.push_back(static_cast<int>(pieces.size()));
            vowelAt.push_back(static_cast<int>(pieces.size()) + syl.vowel);
            for (const Piece& p : syl.phones) pieces.push_back(p);
        }
        sylStart.push_back(static_cast<int>(pieces.size()));
        pieces.push_back({"#", 100});
        lay(pieces);
        std::vector<int> inner(sylStart.begin() + 1, sylStart.end());
        linkStream(kSyllable, inner);
        linkStream(kWord, oneWord ? std::vector<int>{sylStart.back()} : inner);
        linkStream(kIntonPhr, {sylStart.back()});
        for (std::size_t i = 0; i < syls.size(); ++i) {
            TokenNode* t = tokenAfter(marks[sylStart[i]], kSyllable);
            setTokenField(kSyllable, t, field::name, syls[i].name);
            setTokenField(kSyllable, t, field::syllable::tone, syls[i].tone);
            setTokenField(kSyllable, t, field::syllable::f0level, syls[i].f0level);
        }
        for (TokenNode* w = tokenAfter(begin(), kWord); w; w = tokenAfter(tokenNextMark(w), kWord))
            setTokenField(kWord, w, field::word::forgn, 0);
        setPointer(ppv::utterance_start, begin());
        setPointer(ppv::utterance_end, end());
        setPointer(tpv::phrase_begin, begin());
        setPointer(ppv::phrase_end, marks[sylStart.back()]);
        sv(psv::phrase_contour) = static_cast<std::int16_t>(contour);
        sv(psv::phrase_syllable_total) = static_cast<std::int16_t>(syls.size());
        sv(tsv::single_syllable_phrase) = syls.size() == 1 ? 1 : 0;
        sv(psv::phrase_word_count) = static_cast<std::int16_t>(oneWord ? 1 : syls.size());
        sv(psv::word_syllable_count) = static_cast<std::int16_t>(oneWord ? syls.size() : 1);
        sv(tsv::word_stress_level) = 1;
        this->syls = syls;
        this->oneWord = oneWord;
    }

    // The phrase frame as the timing prelude sets it up at the phrase's first word.
    void startPhrase()
    {
        setPointer(tpv::word_start, begin());
        setPointer(tpv::word_end, marks[oneWord ? sylStart.back() : sylStart[1]]);
        sv(psv::phrase_step_flag) = 1;
        ASSERT_EQ(pitch_phrase_range(state, svar(state, psv::phrase_pitch_ref)), kRuleSuccess);
        sv(psv::phrase_step_flag) = 0;
    }

    // The contour of syllable i, as the timing phase runs it after the duration rules.
    void contour(std::size_t i)
    {
        setPointer(tpv::syllable_start, marks[sylStart[i]]);
        setPointer(tpv::syllable_end, marks[sylStart[i + 1]]);
        if (!oneWord) {
            setPointer(tpv::word_start, marks[sylStart[i]]);
            setPointer(tpv::word_end, marks[sylStart[i + 1]]);
        }
        setPointer(tpv::vowel_span_start, marks[vowelAt[i]]);
        setPointer(tpv::vowel_span_end, marks[vowelAt[i] + 1]);
        sv(psv::phrase_syllable_index) = static_cast<std::int16_t>(i + 1);
        setSyllableCell(syls[i]);
        ASSERT_EQ(pitch_contour(state, svar(state, psv::phrase_pitch_ref), svar(state, psv::base_decay_rate)),
                  kRuleSuccess);
    }

    void runPhrase()
    {
        startPhrase();
        for (std::size_t i = 0; i < syls.size(); ++i) contour(i);
    }

    struct Point {
        int value;
        unsigned time;
    };
    std::vector<Point> points()
    {
        std::vector<Point> out;
        std::istringstream in(track(ch_f0));
        std::string item;
        while (in >> item) {
            const auto at = item.find('@');
            out.push_back({std::stoi(item.substr(0, at)), static_cast<unsigned>(std::stoul(item.substr(at + 1)))});
        }
        return out;
    }

    // The input text of syllable i, one inp token per character, between the syllable's marks (the inp
    // stream must be empty there).
    void syllableText(std::size_t i, const std::string& text)
    {
        SyncMark* a = marks[sylStart[i]];
        SyncMark* b = marks[sylStart[i + 1]];
        rtLinkMarkIntoStream(state, a, kInp);
        rtLinkMarkIntoStream(state, b, kInp);
        SyncMark* cur = a;
        for (std::size_t k = 0; k < text.size(); ++k) {
            std::int32_t code = kHostToInp[static_cast<unsigned char>(text[k])];
            ValueSlot slot{&code, kTypeLong, 0};
            ASSERT_EQ(rtPutToken(state, kInp, cur, b, &slot), 1);
            if (k + 1 < text.size()) cur = rtNewMarkBetween(state, kInp, tts::runtime::markForward(cur, kInp), b);
        }
    }

    std::vector<int> sylStart, vowelAt;
    std::vector<Syl> syls;
    bool oneWord = false;
};

// ---- The phrase pitch frame

TEST_F(PitchBench, PhraseFrameFromTheVoiceByTractAndContour)
{
    struct Case {
        const char* name;
        int tract, contour, baseLevelPercent, rangeLevelPercent;
    };
    const Case cases[] = {
        {"statement", 0, contour_statement, -35, 0},
        {"comma", 0, contour_comma, -35, 0},
        {"dun", 0, dun_contour, -35, 0},
        {"question", 0, contour_question, -30, 0},
        {"exclamation", 0, contour_exclamation, -25, 25},
        {"low-high", 0, contour_low_high, -50, 0},
        {"statement, tract 1", 1, contour_statement, -35, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPitchVoice(1200, 50, c.tract);
        layPhrase({{{{"_t", 40}, {"_a", 200}}, 1, 1, 55},
                   {{{"_t", 40}, {"_a", 200}}, 1, 1, 55},
                   {{{"_t", 40}, {"_a", 200}}, 1, 1, 55},
                   {{{"_t", 40}, {"_a", 200}}, 1, 1, 55}},
                  false, c.contour);
        sv(psv::phrase_base) = 0;
        startPhrase();
        EXPECT_EQ(sv(psv::phrase_range), 600);  // 50 % of 1200
        EXPECT_EQ(sv(psv::phrase_base), 1200 - 540);
        const int ref = 660 + (c.tract == 1 ? 150 : 0);
        EXPECT_EQ(sv(psv::phrase_pitch_ref), ref);
        EXPECT_EQ(sv(psv::base_decline_level), ref * c.baseLevelPercent / 100);
        EXPECT_EQ(sv(psv::last_phrase_contour), c.contour);
        EXPECT_EQ(sv(psv::phrase_word_count), 4);
        // Over the phrase's four syllables the decay takes the reference to about ref + level.
        const int end = pitchDecay(state, ref, sv(psv::base_decay_rate), 4);
        EXPECT_NEAR(end, ref + ref * c.baseLevelPercent / 100, ref / 50);
        if (c.rangeLevelPercent > 0) {
            EXPECT_EQ(sv(psv::range_decline_level), ref * c.rangeLevelPercent / 100);
            // A growing range: a negative rate (the decay itself never raises a value).
            EXPECT_LT(sv(psv::range_decay_rate), 0);
        } else {
            EXPECT_EQ(sv(psv::range_decay_rate), 0);  // range scale 0: no decline
        }
    }
}

TEST_F(PitchBench, VoiceDeclinationFieldsOverrideTheDefaults)
{
    layPhrase({{{{"_t", 40}, {"_a", 200}}, 1, 1, 55}, {{{"_t", 40}, {"_a", 200}}, 1, 1, 55}});
    setKlatt(ttv::voice_setting, field::klatt::BDeclnLevel, -100);
    setKlatt(ttv::voice_setting, field::klatt::BDeclnScale, 2);
    sv(psv::phrase_base) = 0;
    startPhrase();
    EXPECT_EQ(sv(psv::base_decline_level), -100);
    EXPECT_EQ(sv(psv::base_decline_scale), 2);
    EXPECT_NEAR(pitchDecay(state, 660, sv(psv::base_decay_rate), 2), 660 - 200, 13);
}

TEST_F(PitchBench, DeclineRateEdges)
{
    std::int16_t rate = 77;
    EXPECT_FALSE(decline_rate(state, 4, 0, -100, 1, rate));  // start 0
    EXPECT_EQ(rate, 77);
    EXPECT_FALSE(decline_rate(state, 0, 660, -100, 1, rate));  // no syllables: left as it was
    EXPECT_EQ(rate, 77);
    EXPECT_TRUE(decline_rate(state, 4, 660, -100, 0, rate));  // no decline
    EXPECT_EQ(rate, 0);
    // A decline deeper than the start value aims at 20: 2048 × ln(660 / 20) over the count.
    EXPECT_TRUE(decline_rate(state, 2, 660, -1000, 1, rate));
    EXPECT_NEAR(rate, 2048 * std::log(660 / 20.0) / 2, 80);  // the table's steps near 20
}

TEST_F(PitchBench, ZeroRangeWritesTheBaseForEveryTarget)
{
    setPitchVoice(1200, 0, 0);
    layPhrase({{{{"_t", 40}, {"_a", 200}}, 1, 1, 55}});
    startPhrase();
    EXPECT_EQ(sv(psv::phrase_range), 0);
    EXPECT_EQ(sv(psv::phrase_base), 1200);
    setPointer(tpv::syllable_start, begin());
    setPointer(tpv::syllable_end, marks[2]);
    setPointer(tpv::vowel_span_start, marks[1]);
    setPointer(tpv::vowel_span_end, marks[2]);
    sv(psv::phrase_syllable_index) = 1;
    lv(tlv::syllable_start_time) = 0;
    pitch_target(state, marks[1], 0, 80);  // position 0 is 3 % of the span: 40 + 6
    pitch_target(state, marks[1], 120, 10);  // position 120 is 97 %: 40 + 194
    pitch_target(state, marks[1], 50, 10);  // earlier than the last point: dropped
    EXPECT_EQ(track(ch_f0), "1200@46 1200@234");
}

TEST_F(PitchBench, TargetHeightsAboveTheFloor)
{
    layPhrase({{{{"_t", 40}, {"_a", 200}, {"_n", 60}}, 1, 1, 55}});
    startPhrase();
    sv(psv::pitch_floor) = 700;
    setPointer(tpv::syllable_start, begin());
    setPointer(tpv::syllable_end, marks[3]);
    setPointer(tpv::vowel_span_start, marks[1]);
    setPointer(tpv::vowel_span_end, marks[2]);
    sv(psv::phrase_syllable_index) = 1;
    lv(tlv::syllable_start_time) = 0;
    // The vowel's span runs on over the nasal of the same syllable: 260 ms from 40.
    pitch_target(state, marks[1], 50, 0);  // base 660 raised to the floor
    pitch_target(state, marks[1], 90, 100);  // base + range
    EXPECT_EQ(track(ch_f0), "700@170 1260@274");
}

TEST_F(PitchBench, EnglishFrameFloorsItsBaseDecline)
{
    layPhrase({{{{"_t", 40}, {"_a", 200}}, 1, 1, 55}});
    sv(psv::accent_phrase_length) = 300;  // 3 × 300 would exceed the floor of 600
    voice_range_setup(state);
    EXPECT_EQ(sv(psv::pitch_floor), 600);
    EXPECT_EQ(sv(psv::base_decline_level), -1);
    EXPECT_EQ(sv(psv::base_decline_scale), 600);
    EXPECT_EQ(sv(psv::range_decline_level), 0);
    EXPECT_EQ(sv(psv::range_decline_scale), 10);
    // Base 660 towards 660 - 600 over the 300 syllables: 2048 × ln(11) / 300 per syllable.
    EXPECT_NEAR(sv(psv::base_decay_rate), 2048 * std::log(11.0) / 300, 2);
}

TEST_F(PitchBench, ListedSyllableIsTheWordsLastOfTheName)
{
    // One word of three syllables named 1, 0, 1: the later named syllable; with none named, the word's start.
    layPhrase({{{{"_t", 40}, {"_a", 200}}, 1, 1, 55, 1},
               {{{"_t", 40}, {"_a", 200}}, 1, 1, 55, 0},
               {{{"_t", 40}, {"_a", 200}}, 1, 1, 55, 1}},
              true);
    setPointer(tpv::word_syllables_start, begin());
    setPointer(tpv::word_syllables_end, marks[sylStart.back()]);
    ASSERT_EQ(pitch_phrase_syllables(state), kRuleSuccess);
    EXPECT_EQ(at(state, ppv::listed_syllable_start), marks[sylStart[2]]);
    for (TokenNode* t = tokenAfter(begin(), kSyllable); t; t = tokenAfter(tokenNextMark(t), kSyllable))
        setTokenField(kSyllable, t, field::name, 0);
    ASSERT_EQ(pitch_phrase_syllables(state), kRuleSuccess);
    EXPECT_EQ(at(state, ppv::listed_syllable_start), begin());
}

TEST_F(PitchBench, TargetInThePreviousSyllableAndAtTimeZero)
{
    // "a" then "ta": an accent anchor on the first vowel, used at the second syllable, is timed in the
    // previous vowel span and decayed one syllable less.
    layPhrase({{{{"_a", 200}}, 0, 1, 55}, {{{"_t", 40}, {"_a", 200}}, 1, 1, 55}});
    startPhrase();
    setPointer(tpv::syllable_start, marks[1]);
    setPointer(tpv::syllable_end, marks[3]);
    setPointer(tpv::prev_vowel_span_start, begin());
    setPointer(tpv::prev_vowel_span_end, marks[1]);
    setPointer(tpv::vowel_span_start, marks[2]);
    setPointer(tpv::vowel_span_end, marks[3]);
    setPointer(ppv::accent_anchor, begin());
    sv(psv::phrase_syllable_index) = 2;
    lv(tlv::syllable_start_time) = 200;
    // Position 0 of the previous span is its 3 %: 6 ms, decayed over 0 syllables: base + half the range.
    pitch_target(state, begin(), 0, 50);
    // A first point of an utterance at time 0 is taken.
    setPointer(ppv::accent_anchor, nullptr);
    sv(psv::phrase_syllable_index) = 1;
    setPointer(tpv::syllable_start, begin());
    setPointer(tpv::syllable_end, marks[1]);
    lv(tlv::syllable_start_time) = 0;
    EXPECT_EQ(track(ch_f0), "960@6");
    resetTracks();
    lv(plv::last_f0_time) = 0;
    setPointer(tpv::vowel_span_start, begin());
    setPointer(tpv::vowel_span_end, begin());
    pitch_target(state, begin(), 50, 0);  // a span of 0 ms: the point at time 0
    EXPECT_EQ(track(ch_f0), "660@0");
}

// ---- The tone contour

TEST_F(PitchBench, HighVoiceAndExclamationReferences)
{
    // A high voice with a wide range: the reference at 7/10.
    setPitchVoice(4500, 100, 0);
    layPhrase({{{{"_t", 40}, {"_a", 200}}, 1, 1, 55}, {{{"_t", 40}, {"_a", 200}}, 1, 4, 51}});
    runPhrase();
    const int ref = sv(psv::phrase_pitch_ref);
    EXPECT_EQ(sv(psv::prev_syllable_ref), pitchDecay(state, ref, sv(psv::base_decay_rate), 1) * 7 / 10);
    // An adverb in an exclamation: its level points 200 higher.
    setPitchVoice(1200, 50, 0);
    const auto run = [&](int contour) {
        resetTracks();
        lv(plv::last_f0_time) = 0;
        setPointer(ppv::last_f0_mark, nullptr);
        sv(psv::prev_syllable_ref) = 0;
        layPhrase({{{{"_t", 40}, {"_a", 200}}, 1, 4, 51}}, false, contour);
        setTokenField(kWord, tokenAfter(begin(), kWord), field::word::category, 2);  // adv
        runPhrase();
        return points();
    };
    const auto statement = run(contour_statement);
    const auto exclamation = run(contour_exclamation);
    ASSERT_EQ(statement.size(), 2u);
    ASSERT_EQ(exclamation.size(), 2u);
    EXPECT_EQ(exclamation[0].value, statement[0].value + 200);
    EXPECT_EQ(exclamation[1].value, statement[1].value + 200);
}

TEST_F(PitchBench, ToneShapes)
{
    struct Case {
        const char* name;
        int tone, f0level;
        std::vector<int> digits;  // levels of the points, in order
        int midPercent;  // where the middle point lies in the span (0: none)
    };
    const Case cases[] = {
        {"tone 1 level", 1, 55, {5, 5}, 0},
        {"tone 2 rising", 2, 35, {3, 5}, 0},
        {"tone 3 dipping", 3, 214, {2, 1, 4}, 70},
        {"tone 4 falling", 4, 51, {5, 1}, 0},
        {"neutral", 0, 31, {3, 1}, 0},
        {"dip, middle digit equal", 3, 224, {2, 2, 4}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetTracks();
        lv(plv::last_f0_time) = 0;
        setPointer(ppv::last_f0_mark, nullptr);
        sv(psv::prev_syllable_ref) = 0;
        // A first syllable that does not start the phrase: "ta1" after "ta1".
        layPhrase({{{{"_t", 40}, {"_a", 200}}, 1, 1, 55}, {{{"_t", 50}, {"_a", 300}}, 1, c.tone, c.f0level}});
        startPhrase();
        contour(0);
        resetTracks();
        contour(1);
        const auto p = points();
        ASSERT_EQ(p.size(), c.digits.size());
        // The syllable's reference: the phrase reference decayed one syllable.
        const int ref = sv(psv::phrase_pitch_ref);
        const int x = pitchDecay(state, ref, sv(psv::base_decay_rate), 1);
        const int span = pitchDecay(state, 600 * 14 / 10, sv(psv::range_decay_rate), 1);
        for (std::size_t k = 0; k < p.size(); ++k) {
            SCOPED_TRACE(k);
            // The level tone's last point repeats its first.
            const int digit = c.tone == 1 ? c.digits[0] : c.digits[k];
            EXPECT_NEAR(p[k].value, levelOracle(x, digit, span), 8);
        }
        EXPECT_EQ(p.front().time, 240u + 50u);  // the vowel's start
        EXPECT_EQ(p.back().time, 240u + 350u);  // the vowel's end
        if (c.midPercent > 0) {
            EXPECT_EQ(p[1].time, 290u + 300u * c.midPercent / 100);
        }
    }
}

TEST_F(PitchBench, NasalCodaEndsTheContourAtTheSyllableEnd)
{
    layPhrase({{{{"_t", 40}, {"_a", 200}, {"_n", 80}}, 1, 2, 35}, {{{"_t", 40}, {"_a", 200}}, 1, 4, 51}});
    runPhrase();
    const auto p = points();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].time, 40u);
    EXPECT_EQ(p[1].time, 320u);  // after the nasal, not at the vowel's end (240)
    EXPECT_GT(p[1].value, p[0].value);
    EXPECT_GT(p[2].value, p[3].value);
    // Each point is also an F0 token of the structure, in a position of its own.
    std::ostringstream f0;
    for (const Point& q : p) f0 << " | " << q.value << " |";
    EXPECT_EQ(dump(kF0), "|" + f0.str() + " |");
}

TEST_F(PitchBench, DeclinationLowersLaterSyllables)
{
    std::vector<Syl> s(6, Syl{{{"_t", 40}, {"_a", 200}}, 1, 4, 51});
    layPhrase(s);
    sv(tsv::word_stress_level) = 0;
    runPhrase();
    const auto p = points();
    ASSERT_EQ(p.size(), 12u);
    // Every syllable after the first starts lower than the one before it.
    for (std::size_t k = 4; k < p.size(); k += 2) EXPECT_LT(p[k].value, p[k - 2].value) << k;
    for (std::size_t k = 1; k < p.size(); ++k) EXPECT_GT(p[k].time, p[k - 1].time);
}

TEST_F(PitchBench, QuestionEndingReferences)
{
    struct Case {
        const char* name;
        int tone, f0level, contour;
        int refPercent;  // of the phrase reference; 0: the statement's own reference
        const char* onset = "_t";
    };
    const Case cases[] = {
        {"question, tone 4", 4, 51, contour_question, 90},
        {"question, tone 2", 2, 35, contour_question, 75},
        {"question, tone 3", 3, 21, contour_question, 75},
        // A word beginning with the phones of ma keeps its third tone: no further drop.
        {"question, tone 3 on a word beginning with ma", 3, 21, contour_question, 75, "_m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetTracks();
        lv(plv::last_f0_time) = 0;
        setPointer(ppv::last_f0_mark, nullptr);
        sv(psv::prev_syllable_ref) = 0;
        sv(psv::phrase_base) = 0;
        layPhrase({{{{"_t", 40}, {"_a", 200}}, 1, 1, 55}, {{{c.onset, 40}, {"_a", 200}}, 1, c.tone, c.f0level}}, false,
                  c.contour);
        runPhrase();
        const int ref = sv(psv::phrase_pitch_ref);
        EXPECT_EQ(sv(psv::prev_syllable_ref), ref * c.refPercent / 100);
        // A third-tone end of a question is lowered by a further 150 at both points.
        const auto p = points();
        ASSERT_EQ(p.size(), 4u);
        const int span = pitchDecay(state, 840, sv(psv::range_decay_rate), 1);
        const int drop = c.tone == 3 && std::string(c.onset) != "_m" ? 150 : 0;
        EXPECT_NEAR(p[2].value, levelOracle(ref * c.refPercent / 100, c.f0level / 10, span) - drop, 8);
    }
}

TEST_F(PitchBench, QuestionParticleRaisesTheLastSyllable)
{
    // "ta1 ma0?" against "ta1 ta0?": the particle's syllable is referenced at the phrase reference decayed a
    // third of the phrase, instead of 75 % of it.
    for (const std::string last : {"ma0", "ta0"}) {
        SCOPED_TRACE(last);
        resetTracks();
        lv(plv::last_f0_time) = 0;
        setPointer(ppv::last_f0_mark, nullptr);
        sv(psv::prev_syllable_ref) = 0;
        layPhrase({{{{"_t", 40}, {"_a", 200}}, 1, 1, 55}, {{{"_t", 40}, {"_a", 200}}, 1, 0, 31, 0}}, false,
                  contour_question);
        syllableText(0, "ta1");
        syllableText(1, last);
        runPhrase();
        const int ref = sv(psv::phrase_pitch_ref);
        // A third of two syllables is 0: the particle takes the undecayed reference.
        const int expected = last == "ma0" ? pitchDecay(state, ref, sv(psv::base_decay_rate), 0) : ref * 75 / 100;
        EXPECT_EQ(sv(psv::prev_syllable_ref), expected);
    }
}

TEST_F(PitchBench, OneSyllablePhrase)
{
    layPhrase({{{{"_t", 40}, {"_a", 300}}, 1, 3, 214}});
    runPhrase();
    const int ref = sv(psv::phrase_pitch_ref);
    EXPECT_EQ(sv(psv::prev_syllable_ref), ref * 9 / 10);
    const auto p = points();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].time, 40u + 300u * 6 / 10);  // the middle point at 6/10 of the span
}

TEST_F(PitchBench, ForeignWordInANativePhrase)
{
    layPhrase({{{{"_t", 40}, {"_a", 200}}, 1, 1, 55}, {{{"_t", 40}, {"_a", 200}}, 1, 1, 0, 1}});
    TokenNode* second = tokenAfter(marks[sylStart[1]], kWord);
    setTokenField(kWord, second, field::word::forgn, 1);
    setPointer(ppv::current_phrase_mark, begin());
    setPointer(ppv::current_phrase_end_mark, marks[sylStart.back()]);
    startPhrase();
    contour(0);
    resetTracks();
    sv(tsv::foreign_word) = 1;
    contour(1);
    const int ref = sv(psv::phrase_pitch_ref) * 12 / 10;
    const int x = pitchDecay(state, ref, sv(psv::base_decay_rate), 1);
    const auto p = points();
    ASSERT_EQ(p.size(), 3u);  // a tone-1, name-1 foreign syllable: levels 1 and 3, then the reference
    const int span = pitchDecay(state, 840, sv(psv::range_decay_rate), 1);
    EXPECT_NEAR(p[0].value, levelOracle(x, 1, span), 8);
    EXPECT_NEAR(p[1].value, levelOracle(x, 3, span), 8);
    EXPECT_EQ(p[2].value, x);
    EXPECT_EQ(p[1].time, 280u + 200u * 4 / 10);
}

TEST_F(PitchBench, AllForeignUtteranceTakesTheEnglishPath)
{
    layPhrase({{{{"_t", 40}, {"_a", 200}}, 1, 1, 55}});
    EXPECT_EQ(pitch_foreign_word_test(state), kRuleFailed);
    for (TokenNode* w = tokenAfter(begin(), kWord); w; w = tokenAfter(tokenNextMark(w), kWord))
        setTokenField(kWord, w, field::word::forgn, 1);
    EXPECT_EQ(pitch_foreign_word_test(state), kRuleSuccess);
}

// ---- Times of the contour

TEST_F(PitchBench, LongUtteranceKeepsItsTimes)
{
    // 40 syllables of 1 s each: past 32.7 s the times go on rising.
    std::vector<Syl> s(40, Syl{{{"_t", 200}, {"_a", 800}}, 1, 4, 51});
    layPhrase(s);
    runPhrase();
    const auto p = points();
    ASSERT_EQ(p.size(), 80u);
    EXPECT_EQ(p.back().time, 40000u);
    for (std::size_t k = 1; k < p.size(); ++k) EXPECT_GT(p[k].time, p[k - 1].time) << k;
}

TEST_F(PitchBench, SecondSentenceOfARequestKeepsItsPitch)
{
    layPhrase({{{{"_t", 40}, {"_a", 200}}, 1, 4, 51}, {{{"_t", 40}, {"_a", 200}}, 1, 4, 51}});
    runPhrase();
    const auto first = points();
    // The utterance boundary, the tracks emptied by the acoustic phase, then the same sentence again.
    // What the frame's utterance boundary clears of the pitch rules' state.
    lv(plv::last_f0_time) = 0;
    lv(plv::last_f0_value) = 0;
    setPointer(ppv::last_f0_mark, at(state, pv::null_position));
    sv(psv::prev_syllable_ref) = 0;
    resetTracks();
    layPhrase({{{{"_t", 40}, {"_a", 200}}, 1, 4, 51}, {{{"_t", 40}, {"_a", 200}}, 1, 4, 51}});
    runPhrase();
    const auto second = points();
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        EXPECT_EQ(second[k].time, first[k].time) << k;
        EXPECT_EQ(second[k].value, first[k].value) << k;
    }
}

}  // namespace prosody_test
