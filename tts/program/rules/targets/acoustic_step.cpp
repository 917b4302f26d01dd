// The acoustic step: reports the phones of a finished piece of the tracks to the host and has the synthesis
// back end synthesise its time span with the voice's constants and the five parameter overrides.
#include "tts/program/rule_authoring.h"
#include "targets_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/synth/synth_output.h"

using namespace tts::program;
using namespace tts::program::timing;

namespace {

std::int32_t longArg(RulePtr v) { return v ? v->value.longValue : 0; }

// The synthesiser parameters without a track that every step sets: (parameter number + 1, variable).
struct Override {
    std::int16_t parameter;
    int variable;
};
constexpr Override kOverrides[] = {
    {12, tsv::df1_value}, {35, tsv::btz_value}, {47, tsv::b3f_value}, {48, tsv::b4f_value}, {49, tsv::b5f_value},
};

}  // namespace

namespace tts::program::timing {

void acoustic_close_step(RuleState* s)
{
    SynthOutput* out = synthOutputBlock(s);
    if (!out || !out->settings || !out->settings->synthesizing) return;
    const std::int32_t end = L(s, tlv::time_origin_ms);
    out->settings->busy = 1;
    trackSetDriver(s, end, end, out->settings->runFlag != 0, false, true, out->period, out->map, &out->last->defaults);
    synthOutputClose(s);
    out->settings->busy = 0;
}

}  // namespace tts::program::timing

int acoustic_step_rule(RuleState* state, RulePtr, RulePtr, RulePtr, RulePtr t1, RulePtr t2, RulePtr t3)
{
    const std::int32_t start = longArg(t1);
    const std::int32_t end = longArg(t2);
    const std::int32_t total = longArg(t3);
    return runRule(state, [start, end, total](RuleState* s) {
        if (start == end) {
            // A piece of zero length: nothing to synthesise. The last piece of the utterance still closes
            // the synthesiser.
            if (total == 0) acoustic_close_step(s);
            return int{kRuleSuccess};
        }
        std::int16_t pairs[std::size(kOverrides) + 1][2] = {};
        for (std::size_t k = 0; k < std::size(kOverrides); ++k) {
            pairs[k][0] = kOverrides[k].parameter;
            pairs[k][1] = S(s, kOverrides[k].variable);
        }
        const int result = synthOutputSpeakPairs(s, start, end, total, L(s, tlv::step_length_hint),
                                                 S(s, tsv::voice_sample_rate), frame_ms, S(s, tsv::voice_class),
                                                 S(s, tsv::level_offset_1 + 3), S(s, tsv::level_offset_1 + 1),
                                                 S(s, tsv::level_offset_1 + 2), S(s, tsv::level_offset_1),
                                                 S(s, tsv::voice_ps_gain), pairs, static_cast<int>(std::size(pairs)));
        return result == 0 ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

int acoustic_step_runner(RuleState* state, RulePtr counter, RulePtr p1, RulePtr p2, RulePtr t1, RulePtr t2, RulePtr t3)
{
    return runRule(state, [=](RuleState* s) {
        report_phone_marks(s, p1, p2);
        return propagate(acoustic_step_rule(s, counter, p1, p2, t1, t2, t3));
    });
}
