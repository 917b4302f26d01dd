// Inline annotation rules: the variables they set and their procedures.
#pragma once

#include "tts/program/rule_procedures.h"

namespace tts::program::text {

// Short variables of the annotation rules. Those the frame's reset restores (text_mode 0, the three flags
// and speech_on 1) are the variables it resets; the others are numbers no frame rule uses.
namespace asv {
enum : int {
    text_mode = 163,
    ty_flag = 174,
    da_flag = 235,
    pp_flag = 481,
    speech_on = 482,
    voice_vr_value = 613,
    stretch_value = 614,
    gain_value = 615,
    index_mark_count = 616,
    char_count_total = 617,
    break_level = 618,
};
}  // namespace asv

// Long variables: pause_scale_percent is 100 after every reset.
namespace alv {
enum : int {
    pause_scale_percent = 14,
    midline_value = 20,
    engine_percent = 21,
};
}  // namespace alv

// When the romanizer's word annotation opens at m (" `gFu.5_"), its unit count is added to
// char_count_total, as text_annotations does, and the position after it is returned; none otherwise. For a
// rule whose span took the annotation between two of its tokens ("$5 `gFu.8_million").
SyncMark* takeWordAnnotation(RuleState* s, SyncMark* m);

}  // namespace tts::program::text

// text_annotations (A, E): the annotation after A; E receives its end. Fails when no annotation opens at A.
int text_annotations(RuleState* state, RulePtr a, RulePtr e);
// Reads the annotation from A to E as text, with text_mode at least its default.
int annotation_shared_step(RuleState* state, RulePtr a, RulePtr e);
// Succeeds when a separator, a punctuation character or input_end follows E.
int annotation_end_test(RuleState* state, RulePtr e);
#include "input_rules.h"
