// Entry procedures of the engine operations and the small procedures around them: program start and end,
// the program's logical files, the dictionary stream, the parameter tracks, the stored-command reset, the
// sentence counter, progress and phoneme-mark reports.
#include "tts/program/rule_authoring.h"
#include "tts/program/program_state.h"
#include "tts/program/rule_data.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/engine_dictionary.h"
#include "tts/runtime/host_block.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/runtime/track_set.h"

using namespace tts::program;

// Entry points through which the engine starts, feeds, resets and ends the rule program. Except
// for the track registration and the dictionary selection, each procedure runs its body through
// runRule, which supplies the frame storage. program_init opens the files, then sets constants and
// defaults, selects the dictionary stream, and registers and resets the tracks. text_entry and
// annotation_entry both lead into utterance_main and differ only in the read mode they pass. State
// is kept in the numbered variables and in tracksRegistered.
const char* const parameterTrackNames[28] = {"F0", "F1",  "F2",  "F3",  "F4",  "F5",  "B1",  "B2", "B3", "B4",
                                             "B5", "FNP", "FNZ", "FTP", "FTZ", "TL",  "OQ",  "FL", "DI", "AV",
                                             "AH", "AF",  "A1F", "A2F", "A3F", "A4F", "A5F", "AB"};

namespace {

enum : int { kWordsIn = 6, kSprout = 8, kErrorOut = 11 };

}  // namespace

// Runs once per state: the flag is set before the tracks are created, so later calls return 0 and
// leave the track set alone.
int register_parameter_tracks(RuleState* state)
{
    ProgramState* p = programState(state);
    if (p->tracksRegistered) return 0;
    p->tracksRegistered = 1;
    trackSetCreate(state, kTrackCount);
    for (int k = 0; k < kTrackCount; ++k) {
        // k is both the channel number and the index of the name, so the order of
        // parameterTrackNames fixes the channels; the cell of channel k is svar(44 + k), F0 at
        // svar44 and AB at svar71.
        if (!trackSetName(state, k, parameterTrackNames[k])) return 1;
    }
    return 0;
}

int select_dictionary_stream(RuleState* state, RulePtr a, RulePtr b, RulePtr c)
{
    rtSetDictStream(state, "inp");
    rtStoreConst(state, a, 0);
    rtStoreConst(state, b, 1);
    rtStoreConst(state, c, 2);
    return 0;
}

int open_program_files(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        // When the engine files do not open, the body fails here, before any stream is selected or
        // logical file opened.
        if (rtOpenEngineFiles(s) != 0) return int{kRuleFailed};
        rtSynthOutput()->setRunFlag(s);
        // 255 ends the list; it cannot clash with a stream number, which runs from 0 to 9.
        static const std::uint8_t kSelected[] = {kInp, kCharCount, 255};
        rtSelectStreams(s, kSelected);
        rtCommitLabel(s, 1);
        rtOpenLfileInput(s, kWordsIn);
        rtCommitLabel(s, 2);
        rtOpenLfileOutput(s, kSprout);
        rtCommitLabel(s, 3);
        rtOpenLfileOutput(s, kErrorOut);
        return int{kRuleSuccess};
    });
}

int close_program_files(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtCloseEngineFiles(s);
        return int{kRuleSuccess};
    });
}

int program_init(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 0, nullptr);
        rtCommitLabel(s, 1);
        open_program_files(s);
        rtCommitLabel(s, 2);
        set_program_constants(s);
        rtCommitLabel(s, 3);
        reset_defaults(s);
        rtCommitLabel(s, 4);
        select_dictionary_stream(s, svar(s, sv::dict_volume_a), svar(s, sv::dict_volume_b), svar(s, sv::dict_volume_c));
        rtCommitLabel(s, 5);
        register_parameter_tracks(s);
        rtCommitLabel(s, 6);
        trackSetReset(s);
        return int{kRuleSuccess};
    });
}

int program_terminate(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtCommitLabel(s, 1);
        close_program_files(s);
        return int{kRuleSuccess};
    });
}

int text_entry(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtCommitLabel(s, 1);
        TypedValue readMode{kTypeShort, 3, {}};  // incremental reading
        utterance_main(s, &readMode);
        return int{kRuleSuccess};
    });
}

int annotation_entry(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtCommitLabel(s, 1);
        TypedValue readMode{kTypeShort, 0, {}};
        utterance_main(s, &readMode);
        return int{kRuleSuccess};
    });
}

int engine_reset_entry(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtCommitLabel(s, 1);
        // The carry count is cleared only when utterance_reset succeeds; the step below runs in
        // either case.
        if (utterance_reset(s) == kRuleSuccess) setShort(s, sv::carry_chars, 0);
        rtCommitLabel(s, 2);
        engine_reset_step(s);
        return int{kRuleSuccess};
    });
}

int engine_reset_step(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        TypedValue* stored = tvar(s, tv::stored_command_token);
        // Drains the pending input: each read overwrites the same token variable until a read does
        // not succeed. The "^" must therefore be stored after the loop, or the next token read
        // would replace it.
        while (rtReadToken(s, kWordsIn, stored) == kRuleSuccess) {}
        rtMakeToken(s, stored, 90);  // "^"
        return int{kRuleSuccess};
    });
}

int empty_rule(RuleState* state)
{
    return runRule(state, [](RuleState*) { return int{kRuleSuccess}; });
}

int utterance_boundary_step(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        const std::int16_t n = getShort(s, sv::sentence_counter);
        // Counts within two separate ranges and stops at their tops: 998 becomes 999 and stays
        // there, 1998 becomes 1999 and stays there. Values of 0 or below, 1000, and 1999 or above
        // are left unchanged, so a counter at 0 does not start by itself.
        if ((n > 0 && n < 999) || (n > 1000 && n < 1999))
            setShort(s, sv::sentence_counter, static_cast<std::int16_t>(n + 1));
        return int{kRuleSuccess};
    });
}
