// The Mandarin tone contour: each syllable's f0level digits turned into two or three F0 points around a
// per-syllable reference (the phrase reference decayed along the phrase and corrected by neighbouring tones,
// phrase position, questions, exclamations and foreign words).
#include <cstring>
#include <string_view>

#include "pitch_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/program/rule_data.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/native_functions.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/window_edit.h"

using namespace tts::runtime;

namespace tts::program::timing {

namespace {

using std::int32_t;
namespace pf = field::phone;
namespace kf = field::klatt;
namespace wf = field::word;

// Word classes the contour tests (codes of word.category and word.subcat, value_names.txt).
constexpr int32_t kCategoryAdv = 2, kCategoryPrep = 8, kCategoryPro = 9, kCategoryNv = 15;
constexpr int32_t kSubcatAct = 1, kSubcatBe = 2, kSubcatDe = 9, kSubcatDee = 10;

// The question texts, as the romanizer writes them (pinyin syllables with tone digits, 0 the neutral tone):
// question_text_a the final particle 吗, question_text_b the final particle 呢, question_text_c 什么
// "what" anywhere in the phrase, question_text_d 谁 "who", counted only where it starts a pronoun.
constexpr std::string_view kQuestionTextA = "ma0";
constexpr std::string_view kQuestionTextB = "ne0";
constexpr std::string_view kQuestionTextC = "shen2me0";
constexpr std::string_view kQuestionTextD = "shei2";
static_assert(kQuestionTextA.size() == 3 && kQuestionTextB.size() == 3 && kQuestionTextC.size() == 8 &&
              kQuestionTextD.size() == 5);
// question_lead_phones, nearest first: the rime and initial of 是 (shi) before a final 吗 ("是吗?").
constexpr const char* kQuestionLeadPhones[2] = {"_I", "_S"};

// Working values of one pitch_contour run.
struct Contour {
    int32_t ref = 0;
    int32_t rate = 0;
    int32_t t = 0;
    int32_t x = 0;
    int32_t name = 0;
    int32_t tone = 0;
    int32_t level = 0;  // f0level
};

int32_t syllable(RuleState* s, std::uint32_t f) { return syllableField(s, tv::current_mandarin_syllable, f); }

// m reaches target on stream st over sync marks only.
bool reaches(SyncMark* m, std::uint32_t st, SyncMark* target)
{
    for (int guard = 0; m && guard < 4096; ++guard) {
        if (m == target || samePoint(m, target)) return true;
        if (!markPasses(m, st)) return false;
        void* node = markForward(m, st);
        if (!node || !nodeIsMark(node)) return false;
        m = asMark(node);
    }
    return false;
}

bool endsPhrase(RuleState* s) { return samePoint(at(s, tpv::syllable_end), at(s, ppv::phrase_end)); }

// The inp characters from m forward spell text; on success m is the mark after the last one.
bool inpSpells(RuleState* s, SyncMark*& m, std::string_view text)
{
    SyncMark* p = m;
    for (char c : text) {
        TokenNode* t = nextToken(s, p, kInp);
        if (!t || tokenField(kInp, t, field::name) != kHostToInp[static_cast<unsigned char>(c)]) return false;
        p = tokenNextMark(t);
    }
    m = p;
    return true;
}

// The inp text from a to b holds text; start receives the mark before the occurrence.
bool inpContains(RuleState* s, SyncMark* a, SyncMark* b, std::string_view text, SyncMark*& start)
{
    SyncMark* m = a ? overMarks(s, a, kInp) : nullptr;
    for (int guard = 0; m && guard < 4096; ++guard) {
        if (samePoint(m, b) || m == b) return false;
        SyncMark* probe = m;
        if (inpSpells(s, probe, text)) {
            start = m;
            return true;
        }
        TokenNode* t = tokenAfter(m, kInp);
        if (!t) return false;
        m = overMarks(s, tokenNextMark(t), kInp);
    }
    return false;
}

bool wordClassIn(TokenNode* w, std::initializer_list<int32_t> categories, std::initializer_list<int32_t> subcats)
{
    if (!w) return false;
    const int32_t c = tokenField(kWord, w, wf::category);
    const int32_t sc = tokenField(kWord, w, wf::subcat);
    for (int32_t k : categories)
        if (c == k) return true;
    for (int32_t k : subcats)
        if (sc == k) return true;
    return false;
}

// The word-context test of the contour's first and last points: a word follows the current one, and the word
// before it (or before a single de/dee word before it) is a verb-like word or a preposition.
bool verbContext(RuleState* s)
{
    TokenNode* w = currentWord(s);
    if (!nextWord(s, w)) return false;
    TokenNode* before = prevWord(w);
    const auto governs = [](TokenNode* x) {
        return wordClassIn(x, {kCategoryNv, kCategoryPrep}, {kSubcatBe, kSubcatAct});
    };
    if (governs(before)) return true;
    return wordClassIn(before, {}, {kSubcatDe, kSubcatDee}) && governs(prevWord(before));
}

// The previous syllable (backward on the syllable stream from syllable_start) has tone n.
bool previousTone(RuleState* s, int32_t n)
{
    TokenNode* prev = prevToken(at(s, tpv::syllable_start), kSyllable);
    return prev && tokenField(kSyllable, prev, field::syllable::tone) == n;
}

// Writes an F0 token of value v on the F0 stream, ending at m (a new F0 position is made just before m).
void putF0(RuleState* s, SyncMark* m, int32_t v)
{
    if (!m) return;
    setWindow(s, m, m);
    TypedValue value{kTypeShort, static_cast<std::int16_t>(v), {}};
    rtPutTokenAtRight(s, kF0, &value, 0);
}

void contour_question_drop(RuleState* s, const Contour& c, int32_t& v)
{
    if (S(s, psv::phrase_contour) != contour_question || !endsPhrase(s) || c.tone != 3) return;
    TokenNode* a = phoneAfter(s, at(s, tpv::word_start));
    if (isZhPair(a, phoneNext(s, a), 9)) return;
    v -= 150;
}

void contour_exclamation_raise(RuleState* s, const Contour& c, int32_t& v)
{
    if (S(s, psv::phrase_contour) != contour_exclamation) return;
    if (!wordClassIn(currentWord(s), {kCategoryAdv}, {})) return;
    if (c.level < 100) v += 200;
}

int32_t levels(RuleState* s, int32_t digit, int32_t base, int32_t t)
{
    TypedValue d{kTypeShort, static_cast<std::int16_t>(digit), {}};
    TypedValue b{kTypeShort, static_cast<std::int16_t>(base), {}};
    TypedValue tt{kTypeShort, static_cast<std::int16_t>(t), {}};
    TypedValue out{kTypeShort, 0, {}};
    pitch_contour_levels(s, &d, &b, &tt, &out);
    return out.half;
}

void pointValue(RuleState* s, const Contour& c, int32_t digit, int32_t& v)
{
    v = levels(s, digit, c.x, c.t);
    contour_question_drop(s, c, v);
    contour_exclamation_raise(s, c, v);
}

// Step 3: the syllable's reference from the phrase reference and the previous syllable's.
void syllableReference(RuleState* s, Contour& c)
{
    const int32_t pwc = S(s, psv::phrase_word_count);
    const int32_t wsc = S(s, psv::word_syllable_count);
    const int32_t wsl = S(s, tsv::word_stress_level);
    const int32_t psr = S(s, psv::prev_syllable_ref);
    const bool notFirst = !samePoint(at(s, tpv::word_start), at(s, tpv::syllable_start));
    const bool common = pwc > 4 && wsc < 3 && wsl > 1 && psr > 0 && c.name > 0 && notFirst;
    if (common && c.tone == 3) {
        c.x = pitchDecay(s, c.ref, c.rate, c.t);
    } else if (common && c.tone > 0) {
        c.x = !endsPhrase(s) || S(s, psv::phrase_contour) == contour_question ? psr : pitchDecay(s, c.ref, c.rate, c.t);
    } else if (pwc == 1 && wsc == 1 && psr > 0 && c.name > 0 && c.tone > 0 && c.tone != 4) {
        if (c.tone == 1 || c.tone == 2)
            c.x = psr + 100;
        else if (c.tone == 3)
            c.x = psr;
    } else if (pwc == 1 && wsc == 2 && psr > 700 && c.name > 0 && c.tone == 1 && notFirst) {
        c.x = psr - 100;
    } else if (pwc == 1 && wsc < 5 && psr > 0 && c.name == 1 && c.tone == 1) {
        c.x = psr;
    } else {
        c.x = pitchDecay(s, c.ref, c.rate, c.t);
    }
}

// Step 4: the position of the syllable in the phrase.
void phrasePosition(RuleState* s, Contour& c)
{
    const int32_t total = S(s, psv::phrase_syllable_total);
    const int32_t half = total / 2, quarter = total / 4;
    const bool open = !endsPhrase(s) || S(s, psv::phrase_contour) == dun_contour;
    const int32_t wsl = S(s, tsv::word_stress_level);
    const int32_t psr = S(s, psv::prev_syllable_ref);
    if (c.tone == 1 && c.name > 0 && open && c.t > half) {
        c.x = pitchDecay(s, c.ref, c.rate, half);
    } else if (c.tone == 1 && c.name == 0 && c.t < half) {
        c.x = pitchDecay(s, c.ref, c.rate, half);
    } else if (c.tone == 3 && c.name == 0 && c.t < quarter) {
        c.x = pitchDecay(s, c.ref, c.rate, quarter);
    } else if (c.tone == 3 && c.name > 0 && open && c.t < half) {
        c.x = pitchDecay(s, c.ref, c.rate, half);
    } else if (c.tone == 4 && c.name > 0 && wsl > 1 && c.ref < 2700) {
        const bool wordBoundary = boundaryAt(at(s, tpv::syllable_start), kWord);
        if (!wordBoundary && previousTone(s, 1))
            c.x = psr * 11 / 10;
        else if (!wordBoundary && previousTone(s, 4))
            c.x = psr * 19 / 20;
        else if (wordBoundary && previousTone(s, 4) && c.x < 800)
            c.x = psr;
        else if (!wordBoundary && previousTone(s, 2))
            c.x = psr;
        else if (!wordBoundary && previousTone(s, 3))
            c.x = c.x * 12 / 10;
        else if (open && c.t > half)
            c.x = pitchDecay(s, c.ref, c.rate, quarter);
    } else if (S(s, tsv::foreign_word) == 1 && wsl > 0 && !endsPhrase(s) && c.t > half) {
        c.x = pitchDecay(s, c.ref, c.rate, half);
    }
}

// Step 6: the reference of a question phrase's syllables.
void questionReference(RuleState* s, Contour& c)
{
    if (S(s, psv::phrase_contour) != contour_question) return;
    SyncMark* se = at(s, tpv::syllable_end);
    SyncMark* ss = at(s, tpv::syllable_start);
    SyncMark* pe = at(s, ppv::phrase_end);
    const int32_t third = S(s, psv::phrase_syllable_total) / 3;
    bool rise = false;
    TokenNode* b1 = phoneBefore(se);
    if (isNamed(b1, kQuestionLeadPhones[0]) && isNamed(phonePrev(b1), kQuestionLeadPhones[1])) {
        TokenNode* a1 = phoneAfter(s, se);
        TokenNode* a2 = phoneNext(s, a1);
        rise = a2 && isZhPair(a1, a2, 9) && reaches(overMarks(s, tokenNextMark(a2), kPhone), kPhone, pe);
    }
    SyncMark* m = ss;
    if (!rise && inpSpells(s, m, kQuestionTextA)) rise = reaches(m, kInp, pe);
    m = ss;
    if (!rise && inpSpells(s, m, kQuestionTextB)) rise = reaches(m, kInp, pe);
    if (!rise && boundaryAt(se, kIntonPhr)) {
        SyncMark* start = nullptr;
        rise = inpContains(s, at(s, tpv::phrase_begin), se, kQuestionTextC, start);
        if (!rise && inpContains(s, at(s, tpv::phrase_begin), se, kQuestionTextD, start)) {
            // The first word that starts at or after the occurrence.
            TokenNode* w = nextToken(s, start, kWord);
            rise = wordClassIn(w, {kCategoryPro}, {});
        }
    }
    if (rise)
        c.x = pitchDecay(s, c.ref, c.rate, third);
    else if (endsPhrase(s))
        c.x = c.tone == 4 ? c.ref * 9 / 10 : c.ref * 75 / 100;
}

bool phraseOnsetPhone(TokenNode* t)
{
    for (int n : {33, 34, 36, 39, 35})
        if (isZhPhone(t, n)) return true;
    for (int n : {20, 19, 17, 16})
        if (isEnPhone(t, n)) return true;
    return false;
}

// All words from a to b are foreign.
bool allForeign(RuleState* s, SyncMark* a, SyncMark* b)
{
    SyncMark* m = a ? overMarks(s, a, kWord) : nullptr;
    for (int guard = 0; m && guard < 4096; ++guard) {
        if (samePoint(m, b)) break;
        TokenNode* w = tokenAfter(m, kWord);
        if (!w) break;
        if (tokenField(kWord, w, wf::forgn) != 1) return false;
        m = overMarks(s, tokenNextMark(w), kWord);
    }
    return true;
}

void contourBody(RuleState* s, Contour& c)
{
    c.t = S(s, psv::phrase_syllable_index) - 1;
    c.x = 0;
    c.name = syllable(s, field::name);
    c.tone = syllable(s, field::syllable::tone);
    c.level = syllable(s, field::syllable::f0level);
    const bool foreign = S(s, tsv::foreign_word) == 1;

    // 2. A foreign word inside a native phrase is raised.
    if (foreign) {
        SyncMark* ws = at(s, tpv::word_start);
        bool byItself = false;
        if (ws && markPasses(ws, kIntonPhr))
            if (TokenNode* p = nextToken(s, ws, kIntonPhr))
                byItself = samePoint(tokenNextMark(p), at(s, tpv::word_end));
        if (!byItself && !allForeign(s, at(s, ppv::current_phrase_mark), at(s, ppv::current_phrase_end_mark)))
            c.ref = static_cast<std::int16_t>(c.ref * 12 / 10);
    }
    syllableReference(s, c);
    phrasePosition(s, c);

    // 5. Short phrases.
    if (S(s, tsv::single_syllable_phrase) == 1 ||
        (S(s, psv::phrase_word_count) == 1 && S(s, psv::word_syllable_count) == 1 &&
         isZhPhone(phoneBefore(at(s, tpv::syllable_end)), 28)) ||
        ((c.tone == 1 || c.tone == 3 || c.tone == 4) &&
         samePoint(at(s, tpv::syllable_start), at(s, tpv::phrase_begin))))
        c.x = c.ref * 9 / 10;
    questionReference(s, c);

    // 7. High voices.
    if (voiceField(s, ttv::voice_long_setting, kf::Midline) > 4000 &&
        (voiceField(s, ttv::voice_long_setting, kf::Rangeval) > 90 ||
         voiceField(s, ttv::voice_long_setting, kf::PSgain) > 225))
        c.x = c.x * 7 / 10;
    c.x = static_cast<std::int16_t>(c.x);
    setShortValue(s, psv::prev_syllable_ref, c.x);

    // 9. Anchors.
    SyncMark* first = at(s, tpv::vowel_span_start);
    if (phraseOnsetPhone(phoneAfter(s, at(s, tpv::phrase_begin)))) first = at(s, tpv::syllable_start);
    SyncMark* end = at(s, tpv::vowel_span_end);
    if (end && markPasses(end, kPhone) && !streamInClusterForward(end, kSyllable) &&
        fieldIs(phoneAfter(s, end), pf::manner_of_artic, pc::nas))
        end = at(s, tpv::syllable_end);

    // 10. Digits.
    TypedValue n{kTypeShort, static_cast<std::int16_t>(c.level), {}};
    TypedValue d1{kTypeShort, 0, {}}, d2{kTypeShort, 0, {}}, d3{kTypeShort, 0, {}};
    number_split_digits(s, &n, &d1, &d2, &d3);
    if (foreign) {
        const bool high = c.tone == 1 && c.name == 1;
        d1.half = high ? 1 : 0;
        d2.half = high ? 3 : 0;
    }
    const int32_t context = c.level < 100 && verbContext(s) ? (d3.half < d1.half       ? 25
                                                                   : d3.half > d1.half ? -25
                                                                                       : 0)
                                                            : 0;

    // 11. First point.
    int32_t v = 0;
    pointValue(s, c, d1.half, v);
    v += context;
    if (first && !boundaryAt(first, kSyllable)) {
        TokenNode* glide = phoneBefore(first);
        if (fieldIs(glide, pf::class_, pc::glide)) first = tokenPrevMark(glide);
    }
    if (!first || !end) return;
    putF0(s, first, v);
    pitch_contour_append(s, v, first);

    // 12. Middle point.
    if (c.level > 100 || (foreign && c.tone == 1)) {
        pointValue(s, c, d2.half, v);
        const int32_t span = msSum(s, first, end);
        int32_t offset = span * 7 / 10;
        if (d2.half == d1.half || foreign)
            offset = span * 4 / 10;
        else if (S(s, tsv::single_syllable_phrase) == 1)
            offset = span * 6 / 10;
        if (offset > 0) {
            if (SyncMark* mid = msMarkAfter(s, first, offset)) {
                putF0(s, mid, v);
                pitch_contour_append(s, v, mid);
            }
        }
    }

    // 13. End point: a native level tone keeps the value of its previous point.
    if (!(c.tone == 1 && !foreign)) {
        v = foreign ? c.x : levels(s, d3.half, c.x, c.t);
        contour_exclamation_raise(s, c, v);
        v -= context;
    }
    const int32_t before = msSum(s, first, end) - 1;
    putF0(s, before >= 0 ? msMarkAfter(s, first, before) : nullptr, v);
    pitch_contour_append(s, v, end);
}

}  // namespace

}  // namespace tts::program::timing

using namespace tts::program;
using namespace tts::program::timing;

int pitch_foreign_word_test(RuleState* s)
{
    bool native = false;
    SyncMark* m = overMarks(s, at(s, ppv::utterance_start), kWord);
    for (int guard = 0; m && guard < 65536; ++guard) {
        TokenNode* w = tokenAfter(m, kWord);
        if (!w) break;
        if (tokenField(kWord, w, field::word::forgn) == 0) native = true;
        m = overMarks(s, tokenNextMark(w), kWord);
    }
    return native ? kRuleFailed : kRuleSuccess;
}

int pitch_contour_levels(RuleState* s, RulePtr digitArg, RulePtr baseArg, RulePtr tArg, RulePtr out)
{
    const std::int32_t digit = digitArg ? digitArg->half : 0;
    const std::int32_t base = baseArg ? baseArg->half : 0;
    const std::int32_t t = tArg ? tArg->half : 0;
    const bool tract = voiceField(s, ttv::voice_setting, field::klatt::vocal_tract) == 1;
    const std::int32_t k = tract ? (base > 2000 ? 13 : 15) : (base > 2000 ? 12 : 14);
    std::int32_t span = static_cast<std::int16_t>(S(s, psv::phrase_range) * k / 10);
    span = pitchDecay(s, span, S(s, psv::range_decay_rate), t);
    std::int32_t b = base;
    const std::int32_t stretch = voiceField(s, ttv::voice_setting, field::klatt::stretch_fac);
    if (stretch < 40) {
        span = span * 7 / 10;
        b += span * 4 / 10;
    } else if (stretch < 60) {
        span = span * 8 / 10;
        b += span * 3 / 10;
    } else if (stretch < 80) {
        span = span * 9 / 10;
        b += span * 2 / 10;
    }
    const auto native = [s](int (*f)(RuleState*, TypedValue*, TypedValue*), std::int32_t x) {
        TypedValue in{kTypeShort, static_cast<std::int16_t>(x), {}};
        TypedValue res{kTypeShort, 0, {}};
        f(s, &in, &res);
        return std::int32_t{res.half};
    };
    const std::int32_t z = ((5 - digit) * native(rtNatInterp5120, 100) + digit * native(rtNatInterp5120, span)) / 5;
    if (out) out->half = static_cast<std::int16_t>(b + native(rtNatInterp2400, z));
    return kRuleSuccess;
}

int pitch_contour(RuleState* state, RulePtr refArg, RulePtr rateArg)
{
    Contour c;
    c.ref = refArg ? refArg->half : 0;
    c.rate = rateArg ? rateArg->half : 0;
    // Inside a rule frame, so that an F0 token that cannot be made ends only this syllable's contour.
    return runRule(state, [&c](RuleState* s) {
        contourBody(s, c);
        return int{kRuleSuccess};
    });
}
