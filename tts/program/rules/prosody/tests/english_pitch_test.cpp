// English intonation: phrases of English words laid out as the pronunciation rules leave them (phones,
// syllables with their names, words with stress levels and accents, the intonation phrase with its type and
// tones, the voice), run word by word through the program's timing phase (durations, then the pitch accents)
// and the F0 points the accent rules put on the track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "accent_rules.h"
#include "english_duration_context.h"
#include "support/phone_bench.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace tts::program::timing::accent;
using namespace targetstest;

// The pronunciation rules' syllable count of the words from a to b (their module is not linked into these
// tests): the syllable tokens between the two positions.
int letter_pattern_check(RuleState* s, RulePtr a, RulePtr b, RulePtr count)
{
    int n = 0;
    SyncMark* end = markOf(b);
    for (TokenNode* t = nextToken(s, markOf(a), kSyllable); t;
         t = nextToken(s, tts::runtime::tokenNextMark(t), kSyllable)) {
        ++n;
        if (coincide(s, tts::runtime::tokenNextMark(t), end, kSyllable) ||
            samePoint(tts::runtime::tokenNextMark(t), end))
            break;
    }
    count->half = static_cast<std::int16_t>(count->half + n);
    return kRuleSuccess;
}

namespace prosody_test {

namespace {

// word.acc_valu, inton_phr.type and nuc_tone codes. A word token is made with code 0 ("unset").
enum Acc {
    none = 0,
    h = acc_h,
    l = acc_l,
    lsh = acc_lsh,
    lhs = acc_lhs,
    hsl = acc_hsl,
    hls = acc_hls,
    undefined = acc_undefined
};
enum PhraseType { comma = 1, period = 2, question = 3, exclaim = 4 };

struct Syllable {
    std::vector<std::string> phones;
    int name;  // 1 the stressed syllable, 0 unstressed
};

struct Word {
    std::vector<Syllable> syllables;
    int stress;  // stress_level
    int acc = none;
    int category = 0;
    bool pauseAfter = false;  // a pause phone follows the word
    int voice = 0;  // index of the voice the word is spoken in
    int downstep = 0;  // d_step: 1 down
};

struct Phrase {
    int type = period;
    int breakIndex = 2;
    int nucTone = 0;
    int phraseTone = 0;  // 1 l, 2 h
    int boundaryTone = 0;  // 1 lb, 2 hb
};

struct Voice {
    int midline;
    int rangeval;
    int baseDecline;  // BDeclnLevel (-9999 leaves the default)
};

struct Point {
    int value;
    unsigned time;
};

}  // namespace

class EnglishPitch : public TargetBench {
protected:
    void SetUp() override
    {
        TargetBench::SetUp();
        // No declination: every height maps to 640 + 4 × height above the floor of 500.
        voices = {{1000, 40, 0}};
    }

    // Links stream st through the marks at the given indexes, with a token in the gaps marked in `tokens`
    // (gap k runs from the k-th mark to the next; begin and end are included).
    std::vector<TokenNode*> linkGaps(std::uint32_t st, const std::vector<int>& indexes, const std::vector<bool>& tokens)
    {
        std::vector<SyncMark*> through{begin()};
        for (int k : indexes) {
            if (k > 0 && k + 1 < static_cast<int>(marks.size())) {
                EXPECT_EQ(rtLinkMarkIntoStream(state, marks[k], st), 1);
                through.push_back(marks[k]);
            }
        }
        through.push_back(end());
        std::vector<TokenNode*> out;
        for (std::size_t i = 0; i + 1 < through.size(); ++i) {
            if (i < tokens.size() && !tokens[i]) continue;
            std::int32_t v = static_cast<std::int32_t>(out.size() + 1);
            ValueSlot slot{&v, kTypeLong, 0};
            EXPECT_EQ(rtPutToken(state, st, through[i], through[i + 1], &slot), 1);
            out.push_back(tts::program::tokenAfter(through[i], st));
        }
        return out;
    }

    void setKlattField(TokenNode* t, std::uint32_t f, std::int32_t v) { setTokenField(kKlatt, t, f, v); }

    // Links stream st through the ends of the spans (piece indexes) with one token over each span; the gaps
    // between spans (the pauses) get none.
    std::vector<TokenNode*> linkSpans(std::uint32_t st, const std::vector<std::pair<int, int>>& spans)
    {
        const int n = static_cast<int>(marks.size()) - 1;
        std::vector<int> bounds;
        for (const auto& [a, b] : spans) {
            if (a > 0 && a < n) bounds.push_back(a);
            if (b > 0 && b < n) bounds.push_back(b);
        }
        std::sort(bounds.begin(), bounds.end());
        bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
        std::vector<int> through{0};
        through.insert(through.end(), bounds.begin(), bounds.end());
        through.push_back(n);
        std::vector<bool> tokens;
        for (std::size_t i = 0; i + 1 < through.size(); ++i)
            tokens.push_back(std::find(spans.begin(), spans.end(), std::pair{through[i], through[i + 1]}) !=
                             spans.end());
        return linkGaps(st, bounds, tokens);
    }

    // Lays the words of one intonation phrase (a pause phone after the words that have one and after the
    // last), in the voices their voice index names.
    void layPhrase(const std::vector<Word>& ws, const Phrase& phrase)
    {
        words = ws;
        std::vector<Piece> pieces;
        wordStart.clear();
        wordEnd.clear();
        stressedStart.clear();
        std::vector<std::pair<int, int>> wordSpans, sylSpans, voiceSpans;
        std::vector<std::pair<int, int>> stressOfPiece;  // (piece, syllable name)
        int voiceFrom = 0;
        for (std::size_t w = 0; w < ws.size(); ++w) {
            const int start = static_cast<int>(pieces.size());
            wordStart.push_back(start);
            int stressed = -1;
            for (const Syllable& y : ws[w].syllables) {
                const int from = static_cast<int>(pieces.size());
                if (y.name == 1 && stressed < 0) stressed = from;
                for (const auto& p : y.phones) {
                    stressOfPiece.push_back({static_cast<int>(pieces.size()), y.name});
                    pieces.push_back({p, -1});
                }
                sylSpans.push_back({from, static_cast<int>(pieces.size())});
            }
            stressedStart.push_back(stressed);
            wordEnd.push_back(static_cast<int>(pieces.size()));
            wordSpans.push_back({start, wordEnd.back()});
            // The voice of the next word is in force from this word's end on.
            if (w + 1 < ws.size() && ws[w + 1].voice != ws[w].voice) {
                voiceSpans.push_back({voiceFrom, wordEnd.back()});
                voiceFrom = wordEnd.back();
            }
            if (ws[w].pauseAfter || w + 1 == ws.size()) pieces.push_back({"#", w + 1 == ws.size() ? 300 : 200});
        }
        lay(pieces);
        voiceSpans.push_back({voiceFrom, static_cast<int>(marks.size()) - 1});
        const auto wordTok = linkSpans(kWord, wordSpans);
        const auto sylTok = linkSpans(kSyllable, sylSpans);
        const auto phraseTok = linkSpans(kIntonPhr, {{0, wordEnd.back()}});
        const auto voiceTok = linkSpans(kKlatt, voiceSpans);
        for (std::size_t w = 0; w < ws.size(); ++w) {
            setTokenField(kWord, wordTok[w], field::word::stress_level, ws[w].stress);
            setTokenField(kWord, wordTok[w], field::word::forgn, 1);
            setTokenField(kWord, wordTok[w], field::word::acc_valu, ws[w].acc);
            setTokenField(kWord, wordTok[w], field::word::category, ws[w].category);
            setTokenField(kWord, wordTok[w], field::word::d_step, ws[w].downstep);
        }
        std::size_t k = 0;
        for (const Word& w : ws)
            for (const Syllable& y : w.syllables) setTokenField(kSyllable, sylTok[k++], field::name, y.name);
        // The phones carry their syllable's name as their stress.
        for (const auto& [piece, name] : stressOfPiece) setPhoneField(piece, field::phone::stress, name);
        TokenNode* ph = phraseTok[0];
        setTokenField(kIntonPhr, ph, field::inton_phr::type, phrase.type);
        setTokenField(kIntonPhr, ph, field::inton_phr::bk_index, phrase.breakIndex);
        setTokenField(kIntonPhr, ph, field::inton_phr::nuc_tone, phrase.nucTone);
        setTokenField(kIntonPhr, ph, field::inton_phr::phr_tone, phrase.phraseTone);
        setTokenField(kIntonPhr, ph, field::inton_phr::bound_tone, phrase.boundaryTone);
        for (std::size_t v = 0; v < voiceTok.size(); ++v) {
            const Voice& voice = voices[std::min(v, voices.size() - 1)];
            TokenNode* t = voiceTok[v];
            setKlattField(t, field::klatt::stretch_fac, 100);
            setKlattField(t, field::klatt::sr, 11025);
            setKlattField(t, field::klatt::Midline, voice.midline);
            setKlattField(t, field::klatt::Rangeval, voice.rangeval);
            setKlattField(t, field::klatt::BDeclnLevel, voice.baseDecline);
            for (std::uint32_t f : {field::klatt::BDeclnScale, field::klatt::ADeclnLevel, field::klatt::ADeclnScale})
                setKlattField(t, f, -9999);
        }
        // What the utterance boundary clears of the pitch rules' state before a new utterance.
        resetTracks();
        lv(plv::last_f0_time) = 0;
        lv(plv::last_f0_value) = 0;
        for (int p : {int{apv::nucleus_word_start}, int{apv::accent_anchor_b}, int{apv::pending_anchor},
                      int{apv::nucleus_syllable_end}, int{apv::closing_anchor}, int{apv::accent_anchor},
                      int{tpv::nucleus_start}, int{tpv::nucleus_end}, int{tpv::vowel_span_start},
                      int{tpv::vowel_span_end}, int{tpv::prev_vowel_span_start}, int{tpv::prev_vowel_span_end}})
            setPointer(p, at(state, pv::null_position));
    }

    // The utterance as the word loop hands it to the timing phase, word by word.
    void speak()
    {
        setPointer(pv::utterance_start, begin());
        setPointer(pv::utterance_end, end());
        setPointer(tpv::text_words_start, begin());
        setPointer(tpv::text_words_end, marks[wordEnd.back()]);
        setPointer(tpv::text_end, end());
        setPointer(tpv::phrase_lead_mark, begin());
        setPointer(tpv::time_origin, begin());
        lv(tlv::time_origin_ms) = 0;
        sv(tsv::output_mode) = 0;  // the acoustic targets are not run
        sv(tsv::language) = sv(tsv::language_mandarin);
        sv(tsv::dialect) = sv(tsv::dialect_mandarin);
        for (std::size_t w = 0; w < words.size(); ++w) {
            setPointer(pv::word_start, marks[wordStart[w]]);
            setPointer(pv::word_end, marks[wordEnd[w]]);
            ASSERT_EQ(timing_phase(state), kRuleSuccess) << w;
        }
    }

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
    // The heights of the points under the voice without declination (640 + 4 × height, floored at 500).
    std::vector<int> heights()
    {
        std::vector<int> out;
        for (const Point& p : points()) out.push_back((p.value - 640) / 4);
        return out;
    }
    // The time of a mark on the time base.
    int timeOf(int piece) { return msSum(state, begin(), marks[piece]); }

    std::vector<Word> words;
    std::vector<int> wordStart, wordEnd, stressedStart;
    std::vector<Voice> voices;
};

namespace {

// "It was a boat", "Tom sold a boat": function words, then stressed words.
const Word kIt{{{{"I", "t"}, 0}}, -1};
const Word kWas{{{{"w", "x", "z"}, 0}}, -1};
const Word kA{{{{"x"}, 0}}, -2};
const Word kBoat{{{{"b", "o", "t"}, 1}}, 2, h};
const Word kTom{{{{"t", "a", "m"}, 1}}, 1, h};
const Word kSold{{{{"s", "o", "l", "d"}, 1}}, 1, h};

Word downstepped(Word w)
{
    w.downstep = 1;
    return w;
}

Word with(Word w, int acc, int stress = -100)
{
    w.acc = acc;
    if (stress != -100) w.stress = stress;
    return w;
}

}  // namespace

// ---- Measured on the F0 track

TEST_F(EnglishPitch, StatementFallsQuestionRisesAndTheNucleusPeaks)
{
    // A voice with the default declination.
    voices = {{1200, 30, -9999}};
    layPhrase({kIt, kWas, kA, kBoat}, {period});
    speak();
    const auto statement = points();
    ASSERT_GE(statement.size(), 4u);
    for (std::size_t k = 1; k < statement.size(); ++k) EXPECT_GT(statement[k].time, statement[k - 1].time) << k;
    // The nucleus ("boat") is the highest point; after it the phrase falls to its end.
    const auto peak = std::max_element(statement.begin(), statement.end(),
                                       [](const Point& a, const Point& b) { return a.value < b.value; });
    EXPECT_GE(peak->time, static_cast<unsigned>(timeOf(wordStart[3])));
    for (auto p = peak + 1; p != statement.end(); ++p) EXPECT_LT(p->value, (p - 1)->value);
    EXPECT_LT(statement.back().value, peak->value * 6 / 10);

    layPhrase({kIt, kWas, kA, kBoat}, {question});
    speak();
    const auto yesNo = points();
    ASSERT_EQ(yesNo.size(), statement.size());
    // A yes/no question ends on a rise from the low point after the nucleus back to the nucleus's height.
    const auto low = std::min_element(yesNo.begin() + 1, yesNo.end(),
                                      [](const Point& a, const Point& b) { return a.value < b.value; });
    EXPECT_GT(yesNo.back().value, low->value + 300);
    EXPECT_GE(yesNo.back().value, peak->value);
    EXPECT_EQ(yesNo.back().time, statement.back().time);
}

TEST_F(EnglishPitch, DeclinationLowersLaterTargets)
{
    // The same phrase in a voice without declination and with the default one: the phrase-initial target
    // is the same, the nucleus lower in the declining voice.
    layPhrase({kIt, kWas, kA, kBoat}, {period});
    speak();
    const auto flat = points();
    voices = {{1000, 40, -9999}};
    layPhrase({kIt, kWas, kA, kBoat}, {period});
    speak();
    const auto declining = points();
    ASSERT_EQ(flat.size(), declining.size());
    ASSERT_GE(flat.size(), 3u);
    EXPECT_EQ(declining[0].value, flat[0].value);
    EXPECT_LT(declining[2].value, flat[2].value);
}

// ---- Accent heights (no declination: heights read back exactly)

TEST_F(EnglishPitch, PreNuclearAndNuclearHeights)
{
    struct Case {
        const char* name;
        std::vector<Word> words;
        Phrase phrase;
        std::vector<int> heights;
    };
    const Case cases[] = {
        // First accent at the phrase start (80 at 5 %), its second target raised to 130; the next accent in
        // the listed context (75) with its deferred target (50) before the unstressed "a"; the nucleus h
        // (50, 100); the closing targets of break index 2 (-20, -35).
        {"statement", {kTom, kSold, kA, kBoat}, {period}, {80, 130, 75, 100, 50, 50, 100, -20, -35}},
        {"exclamation", {kTom, kSold, kA, kBoat}, {exclaim}, {80, 150, 75, 100, 50, 50, 100, -10, -35}},
        {"stress level 3: 130 × 12/10",
         {with(kTom, h, 3), kSold, kA, kBoat},
         {period},
         {80, 156, 75, 100, 50, 50, 100, -20, -35}},
        // A stressed word whose accent the phrase rules left unset is accented as h: the same heights as
        // "statement"; a word whose accent they took away ("undefined") has none, and "sold" is the first.
        {"unset accents are h",
         {with(kTom, none), with(kSold, none), kA, kBoat},
         {period},
         {80, 130, 75, 100, 50, 50, 100, -20, -35}},
        {"undefined accent", {with(kTom, undefined), kSold, kA, kBoat}, {period}, {50, 130, 50, 50, 100, -20, -35}},
        // The nucleus as the phrase's first accent: 100 × 120/100; the phrase-initial target at 70.
        {"nucleus first", {kIt, kWas, kA, kBoat}, {period}, {70, 50, 120, -20, -35}},
        {"question after an h nucleus", {kIt, kWas, kA, kBoat}, {question}, {70, 50, 120, -20, 120}},
        {"question after an l nucleus", {kIt, kWas, kA, with(kBoat, l)}, {question}, {70, 50, 25, -20, 150}},
        // lsh: 50, 25, then 100 at 45 % on the phrase-final syllable.
        {"lsh nucleus", {kIt, kWas, kA, with(kBoat, lsh)}, {period}, {70, 50, 25, 100, -20, -35}},
        // Break index 3: the nucleus at 75 × 120/100, and the final -50 held at the floor (500: -35).
        {"break index 3", {kIt, kWas, kA, kBoat}, {period, 3}, {70, 50, 90, -25, -35}},
        {"high boundary", {kIt, kWas, kA, kBoat}, {period, 2, 0, 0, 2}, {70, 50, 120, -20, 35}},
        // Break index 1, low phrase tone, high boundary (contour 25): the nucleus's second target at 10 %, the
        // nucleus word's closing target deferred to the nucleus of its syllable (25 at 70 %), then 35.
        {"low-high phrase", {kIt, kWas, kA, kBoat}, {period, 1, 0, 1, 2}, {70, 50, 120, 25, 35}},
        // A downstepped nucleus: the phrase's base steps down to 98 % (640 to 627) for the targets after it.
        {"downstep", {kIt, kWas, kA, downstepped(kBoat)}, {period}, {70, 50, 120, -23, -35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layPhrase(c.words, c.phrase);
        speak();
        EXPECT_EQ(heights(), c.heights);
    }
}

TEST_F(EnglishPitch, PhraseWithoutNuclearTone)
{
    // nuc_tone none: no nucleus; every stressed syllable takes the stress accent, heights scaled by the
    // accent percent (25) plus the offset of the phrase (break index 2, four syllables: 35).
    layPhrase({kTom, kSold, kA, kBoat}, {period, 2, nuc_none});
    speak();
    EXPECT_EQ(sv(asv::accent_tone_code), 0);
    EXPECT_EQ(sv(asv::nucleus_syllable_state), 4);
    // Phrase start 25 × 70/100 + 35; each accent 12 × 50/100 + 35 at its onset and 25 × 100/100 + 35 (in the
    // phrase-final word 25 × 50/100 + 35); then the closing targets.
    EXPECT_EQ(heights(), (std::vector<int>{52, 41, 60, 41, 60, 41, 47, -20, -35}));
}

TEST_F(EnglishPitch, PostNuclearAccentIsScaled)
{
    // After the nucleus an h accent's second target 100 becomes 25 × 100 / 100 - 1 = 24 and an hsl accent's
    // first 50 becomes 12 × 50 / 100 - 1 = 5.
    layPhrase({kIt, kSold}, {period});
    speak();
    // The second word's syllable again, as the timing phase leaves it for its pitch rules.
    SyncMark* ns = at(state, tpv::nucleus_start);
    SyncMark* onset = tts::runtime::tokenPrevMark(phoneBefore(ns));
    setPointer(tpv::syllable_start, onset);
    setPointer(tpv::syllable_end, marks[wordEnd[1]]);
    lv(tlv::syllable_start_time) = msSum(state, begin(), onset);
    struct Case {
        int (*rule)(RuleState*);
        std::vector<int> heights;
    };
    for (const Case& c : {Case{&pitch_accent_h, {50, 24}}, Case{&pitch_accent_hsl, {5, 24}}}) {
        resetTracks();
        lv(plv::last_f0_time) = 0;
        sv(asv::nucleus_syllable_state) = 4;
        sv(asv::accent_percent) = 25;
        sv(asv::accent_offset) = -1;
        sv(asv::first_accent) = 0;
        setPointer(apv::accent_anchor, onset);
        setPointer(apv::accent_anchor_b, ns);
        ASSERT_EQ(c.rule(state), kRuleSuccess);
        EXPECT_EQ(heights(), c.heights);
    }
}

TEST_F(EnglishPitch, VoiceChangeAcrossAPause)
{
    // The second word in a higher voice after a pause: the frame is re-derived from the new voice, and a
    // mid-height target of that voice is placed at 95 % of the pause.
    voices = {{1000, 40, 0}, {1400, 40, 0}};
    Word first = kTom;
    first.pauseAfter = true;
    Word second = kBoat;
    second.voice = 1;
    layPhrase({first, second}, {period});
    speak();
    EXPECT_EQ(sv(psv::phrase_range), 560);
    EXPECT_EQ(sv(psv::phrase_base), 1400 - 560 * 9 / 10);
    // The mid-height point of the new voice lies in the pause: after the first word's vowel, no later than
    // the second word's start. (The time base gives the empty position before a pause phone no time of its
    // own, so the point's 95 % of the pause is counted from the pause's end.)
    TokenNode* pause = phoneAfter(state, begin());
    while (pause && !isNamed(pause, "#")) pause = phoneNext(state, pause);
    ASSERT_NE(pause, nullptr);
    const int secondStart = msSum(state, begin(), tts::runtime::tokenNextMark(pause));
    const int firstVowelEnd =
        msSum(state, begin(),
              tts::runtime::tokenNextMark(phoneAfter(state, tts::runtime::tokenNextMark(phoneAfter(state, begin())))));
    bool found = false;
    for (const Point& p : points())
        found = found ||
            (p.value == 1400 - 504 + 560 / 2 && static_cast<int>(p.time) > firstVowelEnd &&
             static_cast<int>(p.time) <= secondStart);
    EXPECT_TRUE(found) << track(ch_f0) << " pause from " << firstVowelEnd << " to " << secondStart;
}

}  // namespace prosody_test
