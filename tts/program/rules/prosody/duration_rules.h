// The duration procedures every duration rule shares: putting Ms tokens on the time base with the English
// stress lengthening, the voice's stretch and the minimums, the second token of a phone, the percentage
// scaling of the nucleus duration and the filling of the vowel span.
#pragma once

#include <cstdint>

#include "tts/runtime/rule_types.h"

namespace tts::program::timing {

// duration_ms_insert: puts one Ms token of d (lengthened, stretched, at least 1 for a transition slot and 3
// for every other kind) on [left, right]; phone_duration := the value written for ms_kind_phone. False when
// the window cannot be written.
bool duration_ms_insert(RuleState* s, std::int32_t d, SyncMark* left, SyncMark* right, int kind);
// duration_lengthen_english: d × 12/10 in the stressed part of a highly stressed English word; false
// (d unchanged) otherwise; true without change in Mandarin.
bool duration_lengthen_english(RuleState* s, std::int32_t& d);
// duration_class_factor: the voice's stretch factor applied to d for a token that starts at `at`.
void duration_class_factor(RuleState* s, std::int32_t& d, SyncMark* at);
// duration_set_phone: phone_duration as the second Ms token of the current phone and its duration field.
bool duration_set_phone(RuleState* s);
// duration_scale_percent: nucleus_duration × percent / 100, bounded by limit.
void duration_scale_percent(RuleState* s, std::int32_t percent, std::int32_t limit);
// duration_scale_finish: the vowel span's Ms tokens from nucleus_duration. False when the vowel's token
// cannot be written.
bool duration_scale_finish(RuleState* s);
// duration_ms_minimums: every Ms token from `from` to `to` raised to its minimum (1 on a transition slot, 3
// elsewhere).
void duration_ms_minimums(RuleState* s, SyncMark* from, SyncMark* to);

}  // namespace tts::program::timing
