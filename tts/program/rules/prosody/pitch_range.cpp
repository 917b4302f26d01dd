// The phrase pitch frame: base and range from the voice, the floor, and the declination (a per-syllable
// exponential decay of base and range) for the Mandarin contour and the English accents.
#include <cstring>

#include "pitch_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/native_functions.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::timing {

namespace {

using std::int32_t;
namespace kf = field::klatt;

// A voice's declination field holding this value leaves the computed default.
constexpr int32_t kUnsetDecline = -9999;

int32_t voice(RuleState* s, std::uint32_t f) { return voiceField(s, ttv::voice_setting, f); }

// The two voice cells hold the same klatt token.
bool sameVoice(RuleState* s, int a, int b)
{
    TypedValue* x = tvar(s, a);
    TypedValue* y = tvar(s, b);
    if (x->type != y->type) return false;
    if (x->type != kKlatt) return true;
    return std::memcmp(rtTypedValueData(x), rtTypedValueData(y), kTokenLength[kKlatt]) == 0;
}

}  // namespace

std::int32_t pitchDecay(RuleState* s, std::int32_t x, std::int32_t rate, std::int32_t t)
{
    TypedValue v{kTypeShort, static_cast<std::int16_t>(x), {}};
    TypedValue b{kTypeShort, static_cast<std::int16_t>(rate), {}};
    TypedValue a{kTypeShort, static_cast<std::int16_t>(t), {}};
    TypedValue out{kTypeShort, 0, {}};
    rtNatExpScale(s, &v, &b, &a, &out);
    return out.half;
}

std::int32_t syllableField(RuleState* s, int k, std::uint32_t f) { return cellField(s, k, kSyllable, f); }

bool decline_rate(RuleState* s, int32_t count, int32_t start, int32_t level, int32_t scale, std::int16_t& rate)
{
    // A phrase of no syllables has nothing to spread the decline over: the rate stays as it was.
    if (start == 0 || count == 0) return false;
    TypedValue n{kTypeShort, static_cast<std::int16_t>(count), {}};
    TypedValue x{kTypeShort, static_cast<std::int16_t>(start), {}};
    TypedValue a{kTypeShort, static_cast<std::int16_t>(level), {}};
    TypedValue b{kTypeShort, static_cast<std::int16_t>(scale), {}};
    TypedValue out{kTypeShort, 0, {}};
    rtNatSlope(s, &n, &x, &a, &b, &out);
    rate = out.half;
    return true;
}

void phrase_range_from_voice(RuleState* s)
{
    const int32_t midline = voice(s, kf::Midline);
    setShortValue(s, psv::phrase_range, voice(s, kf::Rangeval) * midline / 100);
    setShortValue(s, psv::phrase_base, midline - S(s, psv::phrase_range) * 9 / 10);
}

void voice_range_setup(RuleState* s)
{
    phrase_range_from_voice(s);
    setShortValue(s, psv::pitch_floor, voice(s, kf::Midline) * 5 / 10);
    const int32_t bLevel = voice(s, kf::BDeclnLevel);
    const int32_t bScale = voice(s, kf::BDeclnScale);
    const int32_t aLevel = voice(s, kf::ADeclnLevel);
    const int32_t aScale = voice(s, kf::ADeclnScale);
    setShortValue(s, psv::base_decline_level, bLevel != kUnsetDecline ? bLevel : -1);
    setShortValue(s, psv::base_decline_scale, bScale != kUnsetDecline ? bScale : 3 * S(s, psv::accent_phrase_length));
    if (S(s, psv::pitch_floor) < S(s, psv::base_decline_scale))
        setShortValue(s, psv::base_decline_scale, S(s, psv::pitch_floor));
    setShortValue(s, psv::range_decline_level, aLevel != kUnsetDecline ? aLevel : 0);
    setShortValue(s, psv::range_decline_scale, aScale != kUnsetDecline ? aScale : 10);
    if (S(s, psv::phrase_range) == 0) return;
    std::int16_t rate = S(s, psv::base_decay_rate);
    if (decline_rate(s, S(s, psv::accent_phrase_length), S(s, psv::phrase_base), S(s, psv::base_decline_level),
                     S(s, psv::base_decline_scale), rate))
        setShortValue(s, psv::base_decay_rate, rate);
    rate = S(s, psv::range_decay_rate);
    if (decline_rate(s, S(s, psv::accent_phrase_length), S(s, psv::phrase_range), S(s, psv::range_decline_level),
                     S(s, psv::range_decline_scale), rate))
        setShortValue(s, psv::range_decay_rate, rate);
}

}  // namespace tts::program::timing

using namespace tts::program;
using namespace tts::program::timing;

int pitch_phrase_range(RuleState* s, RulePtr refArg)
{
    namespace kf = field::klatt;
    std::int32_t ref = refArg ? refArg->half : 0;
    setShortValue(s, psv::exclamation_applied, 0);

    SyncMark* ws = at(s, tpv::word_start);
    std::int32_t dun = 0;
    if (ws && markPasses(ws, kIntonPhr)) {
        TokenNode* phrase = prevToken(ws, kIntonPhr);
        if (phrase && tokenField(kIntonPhr, phrase, field::inton_phr::type) == kPhraseTypeDun) dun = 1;
    }
    setShortValue(s, psv::prev_phrase_dun, dun);

    bool setUp = !sameVoice(s, ttv::voice_setting_prev, ttv::voice_setting) || S(s, psv::phrase_base) == 0 ||
        S(s, psv::last_phrase_contour) != S(s, psv::phrase_contour) || dun == 1;
    if (!setUp) {
        TokenNode* word = nextToken(s, ws, kWord);
        setUp = word && tokenField(kWord, word, field::word::forgn) == 0;
    }
    if (!setUp && boundaryAt(ws, kIntonPhr)) {
        // A phrase of one syllable starts here.
        TokenNode* syl = nextToken(s, ws, kSyllable);
        setUp = syl && boundaryAt(tokenNextMark(syl), kIntonPhr);
    }
    if (setUp) {
        phrase_range_from_voice(s);
        ref = S(s, psv::phrase_base) + (voiceField(s, ttv::voice_setting, kf::vocal_tract) == 1 ? 150 : 0);
        ref = static_cast<std::int16_t>(ref);
        setShortValue(s, psv::base_decline_scale, 1);
        const std::int32_t contour = S(s, psv::phrase_contour);
        setShortValue(s, psv::range_decline_scale, contour == contour_exclamation ? 1 : 0);
        for (int k = 0; k < 3; ++k) setShortValue(s, psv::last_f1_target + k, 0);
        setShortValue(s, psv::last_phrase_contour, contour);
        if (contour == dun_contour || contour == contour_comma || contour == contour_statement) {
            setShortValue(s, psv::base_decline_level, ref * -35 / 100);
        } else if (contour == contour_question) {
            setShortValue(s, psv::base_decline_level, ref * -30 / 100);
        } else if (contour == contour_exclamation) {
            setShortValue(s, psv::base_decline_level, ref * -25 / 100);
            setShortValue(s, psv::range_decline_level, ref * 25 / 100);
        } else {
            setShortValue(s, psv::base_decline_level, ref * -50 / 100);
        }
        const auto override = [&](std::uint32_t f, int k) {
            const std::int32_t v = voiceField(s, ttv::voice_setting, f);
            if (v != -9999) setShortValue(s, k, v);
        };
        override(kf::BDeclnLevel, psv::base_decline_level);
        override(kf::BDeclnScale, psv::base_decline_scale);
        override(kf::ADeclnLevel, psv::range_decline_level);
        override(kf::ADeclnScale, psv::range_decline_scale);
    }
    if (S(s, psv::phrase_step_flag) == 1) {
        std::int16_t rate = S(s, psv::base_decay_rate);
        if (decline_rate(s, S(s, psv::phrase_syllable_total), ref, S(s, psv::base_decline_level),
                         S(s, psv::base_decline_scale), rate))
            setShortValue(s, psv::base_decay_rate, rate);
        rate = S(s, psv::range_decay_rate);
        if (decline_rate(s, S(s, psv::phrase_syllable_total), S(s, psv::phrase_range), S(s, psv::range_decline_level),
                         S(s, psv::range_decline_scale), rate))
            setShortValue(s, psv::range_decay_rate, rate);
    }
    word_pair_rule(s, pvar(s, pv::phrase_start), pvar(s, pv::phrase_end), svar(s, psv::phrase_word_count));
    if (refArg) refArg->half = static_cast<std::int16_t>(ref);
    return kRuleSuccess;
}

int pitch_phrase_syllables(RuleState* s)
{
    SyncMark* start = at(s, tpv::word_syllables_start);
    SyncMark* end = at(s, tpv::word_syllables_end);
    place(s, ppv::listed_syllable_start, start);
    if (!end || !markPasses(end, kSyllable)) return kRuleSuccess;
    // Syllable by syllable backward from the word's end, never past its start.
    SyncMark* m = backOverMarks(end, kSyllable);
    SyncMark* stop = start ? overMarks(s, start, kSyllable) : nullptr;
    for (int guard = 0; m && guard < 4096; ++guard) {
        if (stop && (m == stop || inClusterBackward(m, stop))) break;
        TokenNode* syl = tokenBefore(m, kSyllable);
        if (!syl) break;
        if (tokenField(kSyllable, syl, field::name) == syl_value_b) {
            place(s, ppv::listed_syllable_start, tokenPrevMark(syl));
            break;
        }
        m = backOverMarks(tokenPrevMark(syl), kSyllable);
    }
    return kRuleSuccess;
}
