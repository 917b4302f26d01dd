// The per-utterance main procedure and its phases: utterance boundaries, reading and analysis, the word loop
// of pronunciation and timing with its syllable loop, the final flush, clean-up and rebasing of the character
// counts, and the progress and phoneme-mark reports to the host.
#include <cstring>

#include "tts/program/rule_authoring.h"
#include "tts/program/program_state.h"
#include "tts/program/rule_data.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/stream_walk.h"
#include "tts/program/utterance_observer.h"
#include "tts/runtime/host_block.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/track_set.h"

using namespace tts::program;
using namespace tts::runtime;

namespace {

thread_local tts::program::UtteranceObserver observer = nullptr;
thread_local void* observerData = nullptr;

void observe(RuleState* s, int point)
{
    if (observer) observer(observerData, s, point);
}

SyncMark* at(RuleState* s, int k) { return pointerValue(s, k); }
void place(RuleState* s, int k, SyncMark* m)
{
    rtUndoFirst(s, pvar(s, k));
    pointerValue(s, k) = m;
}
bool mandarin(RuleState* s) { return getShort(s, sv::language) == getShort(s, sv::language_mandarin); }

// Copies the token into a token variable of its stream (field index back to -1).
void takeToken(RuleState* s, int k, std::uint32_t st, TokenNode* t)
{
    TypedValue* v = tvar(s, k);
    v->type = static_cast<std::int16_t>(st);
    v->half = -1;
    std::memcpy(rtTypedValueData(v), rtTokenData(t), kTokenLength[st]);
}

std::int32_t tokenVarField(RuleState* s, int k, std::uint32_t f)
{
    TypedValue* v = tvar(s, k);
    const StreamRecord& rec = ruleStreamTable[v->type];
    ValueSlot slot{rec.fieldAddress[f](rtTypedValueData(v)), rec.fields[f].type, 0};
    return rtSlotInteger(&slot);
}

// Deletes the tokens of stream st from `from` to `to`; false when the window cannot be prepared.
bool deleteSpan(RuleState* s, std::uint32_t st, int from, int to)
{
    rtSetWindow(s, pvar(s, from), pvar(s, to));
    return rtDeleteInWindow(s, st, 0) == kRuleSuccess;
}

// The pause phone that marks a word's last syllable as pre-pausal, and the separator dropped at the start
// of the text that follows an utterance.
constexpr int kMarkerPhone = 57;
constexpr int kLeadingLiteral = 3;

int acoustic_phase(RuleState* state);
int wordless_text_drop(RuleState* state);
int pronunciation_and_timing_phase(RuleState* state);
int utterance_boundary(RuleState* state);
int stream_trim(RuleState* state);
int input_trim(RuleState* state);

}  // namespace

void tts::program::setUtteranceObserver(UtteranceObserver o, void* data)
{
    observer = o;
    observerData = data;
}

int utterance_main(RuleState* state, RulePtr readMode)
{
    const std::int16_t mode = readMode ? readMode->half : 0;
    return runRule(state, [mode](RuleState* s) {
        setShort(s, sv::end_of_input, 0);
        if (samePoint(at(s, pv::utterance_start), at(s, pv::utterance_end), kInp)) {
            utterance_boundary(s);
            if (read_input_chunk(s) != kRuleSuccess) return int{kRuleSuccess};
            if (mode == 3 && getShort(s, sv::sentence_stop) == 1) return int{kRuleSuccess};
        }
        setShort(s, sv::sentence_stop, 0);
        // Where the last round that found no words left the reading and the analysis.
        SyncMark* idleStart = nullptr;
        std::int16_t idleChars = -1;
        for (;;) {
            rtCommitLabel(s, 1);
            SyncMark* const analyzedBefore = at(s, pv::analysis_start);
            const bool read = read_sentence(s) == kRuleSuccess;
            if (mode == 3 && at(s, pv::resume_position) == at(s, pv::no_position)) return int{kRuleSuccess};
            rtSetWindow(s, pvar(s, pv::analysis_start), pvar(s, pv::analysis_end));
            text_analysis(s);
            observe(s, kAfterAnalysis);
            if (acoustic_phase(s) == kRuleSuccess) return int{kRuleSuccess};
            if (getShort(s, sv::words_found) == 0) {
                place(s, pv::resume_position, at(s, pv::no_position));
                // The sentence break the reading found was no sentence end ("Mr. Smith came."): the next
                // round reads on to the next one, instead of ending the text read at the chunk after it and
                // leaving the rest of the input unanalysed.
                place(s, 70, at(s, pv::no_position));
                // Nothing was read and nothing is left to analyse: another round would find the same, so
                // the utterance ends here instead of looping for ever. Text read before this call (a text
                // given in pieces) may still follow a wordless sentence ("? ? Party tonight"): while the
                // analysis moves on and text is left after it, the next round analyses that.
                if (!read) return int{kRuleSuccess};
                if (getShort(s, sv::end_of_input) == 1) {
                    SyncMark* const analyzed = at(s, pv::analysis_start);
                    if (analyzed == analyzedBefore || samePoint(analyzed, at(s, pv::utterance_end), kInp) ||
                        !tokenAfter(overMarks(s, analyzed, kInp), kInp))
                        return int{kRuleSuccess};
                }
                // Nor when a round found no words and moved neither the reading nor the analysis since the
                // last such round: the next would find the same. A sentence cut at the length limit is
                // dropped instead and the reading goes on, while the text's end is not read.
                SyncMark* start = at(s, pv::analysis_start);
                const std::int16_t chars = getShort(s, sv::carry_chars);
                if (start == idleStart && chars == idleChars) {
                    if (getShort(s, sv::end_of_input) == 1 || wordless_text_drop(s) != kRuleSuccess)
                        return int{kRuleSuccess};
                    idleStart = nullptr;
                    idleChars = -1;
                    continue;
                }
                idleStart = start;
                idleChars = chars;
                continue;
            }
            pronunciation_and_timing_phase(s);
            if (samePoint(at(s, pv::utterance_start), at(s, pv::utterance_end), kInp)) {
                // Everything read so far is spoken. A sentence cut at its length limit leaves no chunk read
                // ahead, so the text may go on unread: the reading continues with its next chunk instead of
                // ending the text there. A reading that adds nothing ends it as the text's end does.
                if (getShort(s, sv::end_of_input) == 1) return int{kRuleSuccess};
                utterance_boundary(s);
                if (read_input_chunk(s) != kRuleSuccess ||
                    samePoint(at(s, pv::utterance_start), at(s, pv::utterance_end), kInp))
                    return int{kRuleSuccess};
                continue;
            }
            utterance_boundary(s);
        }
    });
}

namespace {

int utterance_boundary(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        place(s, pv::input_cut, at(s, pv::utterance_end));
        for (int k : {int{pv::analysis_start}, int{pv::text_start}, 87}) place(s, k, at(s, pv::utterance_start));
        place(s, 70, at(s, pv::no_position));
        place(s, pv::resume_position, at(s, pv::no_position));
        // reported_marks stays: the usr_indx counts of the char_count tokens run on across utterances (the text
        // rules never rebase them), so zeroing it here would report every earlier mark again.
        for (int k : {int{sv::words_found}, int{sv::no_text_left}, 92, 97, 98, 103, 105, 130, 131}) setShort(s, k, 0);
        if (markPasses(at(s, pv::utterance_start), kInp)) place(s, pv::analysis_end, at(s, pv::utterance_start));
        // The word template starts from the word token of the defaults, named 1.
        TypedValue* tmpl = tvar(s, 10);
        std::memcpy(rtTypedValueData(tmpl), rtTypedValueData(tvar(s, 12)), kTokenLength[kWord]);
        tmpl->type = kWord;
        tmpl->half = 0;
        rtStoreConst(s, tmpl, 1);
        place(s, 100, at(s, pv::utterance_start));
        place(s, 101, at(s, pv::utterance_start));
        place(s, pv::word_start, at(s, pv::no_position));
        place(s, 34, at(s, pv::no_position));
        for (int k : {1, 2, 3, 4, 5, 6, 10, 19}) rtStoreConst(s, lvar(s, k), 0);
        rtStoreConst(s, lvar(s, 17), 10000);
        setShort(s, 331, 0);
        setShort(s, 438, 0);
        // The tracks start again at time 0: the pitch rules' last F0 time, value and mark (longs 24, 25,
        // pointer 107) and previous syllable reference (short 448) go, so the next contour point is timed
        // from the utterance start. The text rules' held position (pointer 18) goes too: the marks of the
        // finished utterance it may name are deleted.
        for (int k : {24, 25}) rtStoreConst(s, lvar(s, k), 0);
        place(s, 107, at(s, pv::no_position));
        place(s, 18, at(s, pv::no_position));
        setShort(s, 448, 0);
        // The English accent rules' marks (nucleus word, second anchor, deferred accent target, nucleus
        // syllable end, deferred closing target: pointers 68, 69, 83, 86, 67) and the deferred targets'
        // positions and heights (shorts 465-468) go with the marks they may name.
        for (int k : {68, 69, 83, 86, 67}) place(s, k, at(s, pv::no_position));
        // The target rules' lead slot (pointer 13) may name a phone mark of the finished utterance.
        place(s, 13, at(s, pv::no_position));
        for (int k : {465, 466, 467, 468}) setShort(s, k, 0);
        place(s, 99, at(s, pv::pronunciation_start));
        rtCommitLabel(s, 1);
        init_globals_2(s);
        place(s, 51, at(s, pv::text_start));  // word_range_start
        rtCommitLabel(s, 2);
        phrase_common_step(s);
        rtCommitLabel(s, 3);
        utterance_boundary_step(s);
        return int{kRuleSuccess};
    });
}

// A sentence of marks alone cut at the reading's length limit ("," 400 times): its analysed text, which
// makes no speech, is reported and dropped, and the reading goes on with the next chunk, where the words
// after it are (the text stopped there). Fails when nothing was analysed or nothing more is read.
int wordless_text_drop(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        // The analysis stands at its end (no start left) once it has taken the whole sentence.
        SyncMark* analyzed = at(s, pv::analysis_start);
        if (!analyzed) analyzed = at(s, pv::analysis_end);
        if (!analyzed || samePoint(analyzed, at(s, pv::utterance_start), kInp)) return int{kRuleFailed};
        place(s, pv::utterance_end, analyzed);
        TypedValue limit{kTypePointer, 0, {}};
        rtDeclareLocal(s, &limit);
        limit.value.pointer = analyzed;
        progress_report(s, &limit);
        if (input_trim(s) != kRuleSuccess) return int{kRuleFailed};
        utterance_boundary(s);
        return read_input_chunk(s);
    });
}

int acoustic_phase(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        if (getShort(s, sv::no_text_left) != 1) return int{kRuleFailed};
        TypedValue limit{kTypePointer, 0, {}};
        rtDeclareLocal(s, &limit);
        limit.value.pointer = overMarks(s, at(s, pv::pronunciation_start), kPhone);
        progress_report(s, &limit);
        SyncMark* end = at(s, pv::utterance_end);
        if (end && markPasses(end, kPhone)) {
            void* node = markBackward(end, kPhone);
            if (node && !nodeIsMark(node)) {
                targets_write(s, pvar(s, pv::pronunciation_start));
                trackSetReset(s);
            }
        }
        input_trim(s);
        setShort(s, sv::reported_chars, 0);
        setShort(s, sv::carry_chars, 0);
        return int{kRuleSuccess};
    });
}

int pronunciation_prelude(RuleState* s)
{
    setShort(s, sv::words_pronounced, 0);
    place(s, pv::pron_window_start, at(s, pv::text_start));
    place(s, pv::stress_window_start, at(s, pv::text_start));
    if (mandarin(s)) place(s, pv::mandarin_window_start, at(s, pv::text_start));
    return kRuleSuccess;
}

// Stress one word ahead of the word being timed, pronunciation two words ahead. Without a word after the
// current one both windows end at the current word: the only word of an utterance is pronounced too (the
// windows would otherwise keep the ends they had in an earlier utterance, whose marks may be gone).
void word_scan(RuleState* s)
{
    TokenNode* next = tokenAfter(overMarks(s, at(s, pv::word_end), kWord), kWord);
    if (!next) {
        place(s, pv::stress_window_end, at(s, pv::word_end));
        place(s, pv::pron_window_end, at(s, pv::word_end));
        return;
    }
    SyncMark* afterNext = tokenNextMark(next);
    place(s, pv::stress_window_end, afterNext);
    TokenNode* second = tokenAfter(overMarks(s, afterNext, kWord), kWord);
    place(s, pv::pron_window_end, second ? tokenNextMark(second) : afterNext);
}

int pronunciation_phase(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        word_scan(s);
        rtCommitLabel(s, 1);
        if (mandarin(s)) mandarin_syllables(s);
        rtCommitLabel(s, 2);
        pronounce_words(s, pvar(s, pv::pron_window_start), pvar(s, pv::pron_window_end));
        rtCommitLabel(s, 3);
        pronounce_stress(s, pvar(s, pv::stress_window_start), pvar(s, pv::stress_window_end));
        return int{kRuleSuccess};
    });
}

int timing_phrase_rule(RuleState* s)
{
    TokenNode* phrase = tokenAfter(overMarks(s, at(s, pv::phrase_start), kIntonPhr), kIntonPhr);
    if (!phrase) return kRuleFailed;
    // inton_phr.type codes: 1 "," 2 "." 3 "?" 4 "!" 5 ";" 6 "alt?" 7 "wh?" 8 "??" 9 "!!" 10 "dun".
    switch (fieldOf(kIntonPhr, phrase, field::inton_phr::type)) {
    case 1: copyShort(s, sv::phrase_contour, 133); break;  // the constant 1
    case 7: copyShort(s, sv::phrase_contour, 120); break;  // 13
    case 10:
        if (mandarin(s)) copyShort(s, sv::phrase_contour, 594);  // the "dun" contour, 50
        break;
    case 2:
    case 5:
    case 6: copyShort(s, sv::phrase_contour, 120); break;
    case 3:
    case 8: copyShort(s, sv::phrase_contour, 121); break;  // 14
    case 4:
    case 9: copyShort(s, sv::phrase_contour, 125); break;  // 16
    default: break;
    }
    const std::int32_t phr = fieldOf(kIntonPhr, phrase, field::inton_phr::phr_tone);  // 1 l, 2 h
    setShort(s, sv::phrase_tone_code, static_cast<std::int16_t>(phr == 2 ? 2 : phr == 1 ? 3 : 0));
    const std::int32_t bound = fieldOf(kIntonPhr, phrase, field::inton_phr::bound_tone);  // 1 lb, 2 hb
    setShort(s, sv::boundary_tone_code, static_cast<std::int16_t>(bound == 2 ? 2 : bound == 1 ? 3 : 0));
    setShort(s, sv::phrase_break_index,
             static_cast<std::int16_t>(fieldOf(kIntonPhr, phrase, field::inton_phr::bk_index)));
    if (mandarin(s)) {
        setShort(s, sv::phrase_syllables,
                 static_cast<std::int16_t>(fieldOf(kIntonPhr, phrase, field::inton_phr::syll_num)));
        int count = 0;
        SyncMark* m = overMarks(s, at(s, pv::text_start), kSyllable);
        for (TokenNode* t = tokenAfter(m, kSyllable); t && count < 2;
             t = tokenAfter(overMarks(s, m, kSyllable), kSyllable)) {
            ++count;
            m = tokenNextMark(t);
            if (m == at(s, pv::text_end)) break;
        }
        setShort(s, sv::single_syllable_text,
                 static_cast<std::int16_t>(getShort(s, sv::phrase_syllables) == 1 && count == 1 ? 1 : 0));
    }
    if (getShort(s, sv::phrase_break_index) == 1 && getShort(s, sv::phrase_tone_code) == 3 &&
        getShort(s, sv::boundary_tone_code) == 2)
        copyShort(s, sv::phrase_contour, 128);  // 25
    return kRuleSuccess;
}

int timing_phrase_step(RuleState* s)
{
    place(s, pv::phrase_aux_position, at(s, pv::no_position));
    SyncMark* start = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, at(s, pv::word_start), kIntonPhr));
    SyncMark* end = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, at(s, pv::word_end), kIntonPhr));
    place(s, pv::phrase_start, start);
    place(s, pv::phrase_end, end);
    place(s, pv::word_syllables_end, at(s, pv::word_start));
    place(s, pv::phrase_start_copy, start);
    place(s, pv::phrase_end_copy, end);
    for (int k = pv::span_1_start; k <= pv::span_3_end; ++k) place(s, k, at(s, pv::no_position));
    setShort(s, sv::syllable_in_phrase, 0);
    setShort(s, sv::phrase_counter, 0);
    setShort(s, sv::phrase_last_syllable, 0);
    setShort(s, sv::phrase_initial, 1);
    timing_phrase_rule(s);
    if (at(s, pv::word_start) == at(s, pv::text_start)) setShort(s, sv::text_initial, 1);
    return kRuleSuccess;
}

int timing_prelude(RuleState* s)
{
    for (int k : {int{sv::marker_follows}, int{sv::phrase_initial}, int{sv::text_initial}, int{sv::phrase_final}})
        setShort(s, k, 0);
    SyncMark* ws = at(s, pv::word_start);
    SyncMark* we = at(s, pv::word_end);
    if (ws && markPasses(ws, kIntonPhr)) timing_phrase_step(s);
    std::memcpy(tvar(s, tv::previous_voice), tvar(s, tv::word_voice), sizeof(TokenVariable<kMaxTokenLength>));
    if (getShort(s, sv::text_initial) == 1) {
        if (TokenNode* t = tokenAfter(overMarks(s, ws, kKlatt), kKlatt)) takeToken(s, tv::next_voice, kKlatt, t);
    }
    std::memcpy(tvar(s, tv::word_voice), tvar(s, tv::next_voice), sizeof(TokenVariable<kMaxTokenLength>));
    if (TokenNode* t = tokenAfter(overMarks(s, we, kKlatt), kKlatt)) takeToken(s, tv::next_voice, kKlatt, t);
    if (tvar(s, tv::word_voice)->type == kKlatt)
        setShort(s, sv::word_stretch,
                 static_cast<std::int16_t>(tokenVarField(s, tv::word_voice, field::klatt::stretch_fac)));
    if (tvar(s, tv::next_voice)->type == kKlatt)
        setShort(s, sv::next_stretch,
                 static_cast<std::int16_t>(tokenVarField(s, tv::next_voice, field::klatt::stretch_fac)));
    if (mandarin(s)) pitch_phrase_range(s, svar(s, sv::mandarin_range_cell));
    // timing_word_step
    place(s, pv::word_syllables_start, ws);
    place(s, pv::word_syllables_end, we);
    TokenNode* word = tokenAfter(overMarks(s, ws, kWord), kWord);
    if (word)
        setShort(s, sv::current_word_stress,
                 static_cast<std::int16_t>(fieldOf(kWord, word, field::word::stress_level)));
    if (mandarin(s)) {
        int count = 0;
        SyncMark* m = overMarks(s, at(s, pv::word_syllables_start), kSyllable);
        SyncMark* limit = overMarks(s, at(s, pv::word_syllables_end), kSyllable);
        while (m != limit) {
            TokenNode* t = tokenAfter(m, kSyllable);
            if (!t) break;
            ++count;
            m = overMarks(s, tokenNextMark(t), kSyllable);
        }
        setShort(s, sv::syllable_count_out, static_cast<std::int16_t>(count));
    }
    if (getShort(s, sv::current_word_stress) >= 0) pitch_phrase_syllables(s);
    setShort(s, sv::word_foreign,
             static_cast<std::int16_t>(word && fieldOf(kWord, word, field::word::forgn) == 1 ? 1 : 0));
    SyncMark* wse = at(s, pv::word_syllables_end);
    if (wse && markPasses(wse, kIntonPhr)) setShort(s, sv::phrase_final, 1);
    // A pause phone right after the word marks its last syllable as the one before a pause.
    if (TokenNode* t = tokenAfter(overMarks(s, wse, kPhone), kPhone)) {
        const LiteralEntry& marker = kLiteralPool[kMarkerPhone];
        if (marker.filled && marker.length == 1 && fieldOf(kPhone, t, field::name) == marker.data[0])
            setShort(s, sv::marker_follows, 1);
    }
    // The word's stress mark: the start of its first syllable named 1 (its primary stress), from which the
    // syllable pass counts the stress positions (2 at that syllable). Nothing else sets the mark, and without
    // it no syllable of an English word would reach position 2.
    place(s, pv::syllable_mark, at(s, pv::no_position));
    for (SyncMark* m = overMarks(s, ws, kSyllable); m && m != overMarks(s, we, kSyllable);) {
        TokenNode* syl = tokenAfter(m, kSyllable);
        if (!syl) break;
        if (fieldOf(kSyllable, syl, field::name) == 1) {
            place(s, pv::syllable_mark, m);
            break;
        }
        m = overMarks(s, tokenNextMark(syl), kSyllable);
    }
    setShort(s, sv::syllable_position, 0);
    setShort(s, sv::syllable_in_word, 0);
    setShort(s, sv::word_last_syllable, 0);
    setShort(s, sv::marker_syllable, 0);
    return kRuleSuccess;
}

void timing_syllable_pass(RuleState* s)
{
    place(s, pv::span_3_start, at(s, pv::span_2_start));
    place(s, pv::span_3_end, at(s, pv::span_2_end));
    place(s, pv::span_1_end_prev, at(s, pv::span_1_end));
    for (int k : {int{pv::span_2_start}, int{pv::span_2_end}, int{pv::span_1_start}, int{pv::span_1_end}})
        place(s, k, at(s, pv::no_position));
    setShort(s, sv::syllable_in_word, static_cast<std::int16_t>(getShort(s, sv::syllable_in_word) + 1));
    setShort(s, sv::syllable_in_phrase, static_cast<std::int16_t>(getShort(s, sv::syllable_in_phrase) + 1));
    if (at(s, pv::syllable_end) == at(s, pv::word_syllables_end)) {
        setShort(s, sv::word_last_syllable, 1);
        if (getShort(s, sv::phrase_final) == 1) setShort(s, sv::phrase_last_syllable, 1);
        if (getShort(s, sv::marker_follows) == 1) setShort(s, sv::marker_syllable, 1);
    }
    if (TokenNode* syl = tokenAfter(overMarks(s, at(s, pv::syllable_start), kSyllable), kSyllable)) {
        setShort(s, sv::syllable_name_value, static_cast<std::int16_t>(fieldOf(kSyllable, syl, field::name)));
        if (mandarin(s)) takeToken(s, tv::current_mandarin_syllable, kSyllable, syl);
    }
    const bool weak = getShort(s, sv::syllable_name_value) == 0 || getShort(s, sv::current_word_stress) < 0;
    setShort(s, sv::syllable_unnamed, weak ? 1 : 0);
    if (getShort(s, sv::current_word_stress) < 0) return;
    const std::int16_t p = getShort(s, sv::syllable_position);
    if (p == 3)
        setShort(s, sv::syllable_position, 4);
    else if (p == 2)
        setShort(s, sv::syllable_position, 3);
    else if (p == 1) {
        setShort(s, sv::syllable_position, 2);
        place(s, pv::syllable_mark, at(s, pv::syllable_start));
    } else if (p == 0) {
        if (at(s, pv::syllable_end) == at(s, pv::syllable_mark))
            setShort(s, sv::syllable_position, 1);
        else if (at(s, pv::syllable_start) == at(s, pv::syllable_mark))
            setShort(s, sv::syllable_position, 2);
    }
}

}  // namespace

int timing_phase(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        if (timing_prelude(s) != kRuleSuccess) return int{kRuleFailed};
        // The loop ends at the point of the word's end on the syllable stream: the duration rules link the
        // empty position after a word's last phone into the syllable stream after that end, so the next
        // syllable start lies one mark further on.
        SyncMark* limit = overMarks(s, at(s, pv::word_syllables_end), kSyllable);
        place(s, pv::syllable_start, overMarks(s, at(s, pv::word_syllables_start), kSyllable));
        while (!coincide(s, at(s, pv::syllable_start), limit, kSyllable)) {
            TokenNode* syl = tokenAfter(at(s, pv::syllable_start), kSyllable);
            if (!syl) break;
            place(s, pv::syllable_end, tokenNextMark(syl));
            timing_syllable_pass(s);
            rtCommitLabel(s, 1);
            duration_phase(s);
            rtCommitLabel(s, 2);
            if (mandarin(s) && pitch_foreign_word_test(s) != kRuleSuccess) {
                pitch_contour(s, svar(s, sv::mandarin_range_cell), svar(s, sv::contour_cell));
            } else {
                copyShort(s, sv::language, sv::language_english);
                copyShort(s, sv::dialect, sv::dialect_english);
                pitch_accents(s);
                copyShort(s, sv::language, sv::language_mandarin);
                copyShort(s, sv::dialect, sv::dialect_mandarin);
            }
            rtCommitLabel(s, 3);
            if (getShort(s, sv::synthesis_mode) == 1) acoustic_targets(s);
            place(s, pv::syllable_start, overMarks(s, at(s, pv::syllable_end), kSyllable));
        }
        if (getShort(s, sv::synthesis_mode) != 1) return int{kRuleSuccess};
        SyncMark* we = at(s, pv::word_end);
        if (!we || !markPasses(we, kPhone)) return int{kRuleSuccess};
        void* node = markForward(we, kPhone);
        if (!node) return int{kRuleSuccess};
        SyncMark* end = nodeIsMark(node) ? asMark(node) : tokenNextMark(asToken(node));
        TypedValue limitCell{kTypePointer, 0, {}};
        TypedValue endCell{kTypePointer, 0, {}};
        rtDeclareLocal(s, &limitCell);
        rtDeclareLocal(s, &endCell);
        endCell.value.pointer = end;
        limitCell.value.pointer = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, end, kCharCount));
        if (!limitCell.value.pointer) limitCell.value.pointer = end;
        progress_report(s, &limitCell);
        targets_write(s, &endCell);
        return int{kRuleSuccess};
    });
}

namespace {

int phoneme_output_phase(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        if (getShort(s, sv::phoneme_output_on) == 1) phoneme_output_pass(s);
        return int{kRuleSuccess};
    });
}

int pronunciation_and_timing_phase(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        pronunciation_prelude(s);
        place(s, pv::word_start, overMarks(s, at(s, pv::pronunciation_start), kWord));
        for (TokenNode* w = tokenAfter(at(s, pv::word_start), kWord); w;) {
            place(s, pv::word_end, tokenNextMark(w));
            rtCommitLabel(s, 1);
            pronunciation_phase(s);
            rtCommitLabel(s, 2);
            if (getShort(s, sv::synthesis_mode) != 0) timing_phase(s);
            // The word may have been rewritten: step from the word's end position.
            place(s, pv::word_start, overMarks(s, at(s, pv::word_end), kWord));
            w = tokenAfter(at(s, pv::word_start), kWord);
        }
        observe(s, kAfterWords);
        rtCommitLabel(s, 3);
        phoneme_output_phase(s);
        rtCommitLabel(s, 4);
        utterance_reset(s);
        return int{kRuleSuccess};
    });
}

int stream_trim(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        for (std::uint32_t st : {kPhone, kMorph, kWord, kIntonPhr, kKlatt, kSyllable, kF0})
            if (!deleteSpan(s, st, pv::utterance_start, pv::utterance_end)) return int{kRuleFailed};
        if (!deleteSpan(s, kCharCount, pv::utterance_start, pv::input_cut)) return int{kRuleFailed};
        if (!deleteSpan(s, kMs, pv::utterance_start, pv::utterance_end)) return int{kRuleFailed};
        return int{kRuleSuccess};
    });
}

int input_trim(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        if (stream_trim(s) != kRuleSuccess) return int{kRuleFailed};
        return deleteSpan(s, kInp, pv::utterance_start, pv::utterance_end) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

}  // namespace

int utterance_reset(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        trackSetReset(s);
        if (samePoint(at(s, pv::utterance_start), at(s, pv::word_limit), kWord) &&
            samePoint(at(s, pv::input_cut), at(s, pv::utterance_end), kInp)) {
            rtClearStreams(s, kStreamCount, kLiteralPool[1].data);
            reset_defaults(s);
            return int{kRuleSuccess};
        }
        SyncMark* cut = at(s, pv::input_cut);
        if (cut && markPasses(cut, kCharCount)) {
            void* node = markBackward(cut, kCharCount);
            if (node && !nodeIsMark(node)) {
                takeToken(s, tv::count_token, kCharCount, asToken(node));
                setShort(s, sv::reported_chars,
                         static_cast<std::int16_t>(fieldOf(kCharCount, asToken(node), field::name)));
            }
        }
        // The reading's chunk start (pointer 5) may name a mark inside the text dropped below (the range's
        // own two ends stay), which the next reading would use: it goes with that text.
        for (SyncMark* m = at(s, pv::utterance_start); m && m != cut && markPasses(m, kInp);) {
            if (m == at(s, 5) && m != at(s, pv::utterance_start)) {
                place(s, 5, at(s, pv::no_position));
                break;
            }
            void* node = markForward(m, kInp);
            if (!node) break;
            m = nodeIsMark(node) ? asMark(node) : tokenNextMark(asToken(node));
        }
        if (getShort(s, sv::synthesis_mode) != 0) {
            stream_trim(s);
        } else {
            for (std::uint32_t st : {kPhone, kMorph, kWord, kIntonPhr, kKlatt, kSyllable, kF0, kMs})
                deleteSpan(s, st, pv::utterance_start, pv::utterance_end);
            deleteSpan(s, kCharCount, pv::utterance_start, pv::input_cut);
        }
        deleteSpan(s, kInp, pv::utterance_start, pv::input_cut);
        // The character counts after the cut start again from the characters already reported.
        setShort(s, sv::carry_chars, 0);
        SyncMark* from = overMarks(s, at(s, pv::input_cut), kCharCount);
        for (TokenNode* t = tokenAfter(from, kCharCount); t; t = tokenAfter(from, kCharCount)) {
            const std::int16_t carry =
                static_cast<std::int16_t>(fieldOf(kCharCount, t, field::name) - getShort(s, sv::reported_chars));
            setShort(s, sv::carry_chars, carry);
            std::memcpy(ruleStreamTable[kCharCount].fieldAddress[0](rtTokenData(t)), &carry, 2);
            from = overMarks(s, tokenNextMark(t), kCharCount);
        }
        setShort(s, sv::reported_chars, 0);
        // The separators that open the text after the utterance are dropped with it.
        SyncMark* start = at(s, pv::utterance_start);
        if (start && markPasses(start, kInp)) {
            const LiteralEntry& sep = kLiteralPool[kLeadingLiteral];
            SyncMark* runEnd = overMarks(s, start, kInp);
            for (TokenNode* t = tokenAfter(runEnd, kInp);
                 t && sep.filled && sep.length == 1 && fieldOf(kInp, t, field::name) == sep.data[0];
                 t = tokenAfter(runEnd, kInp))
                runEnd = overMarks(s, tokenNextMark(t), kInp);
            if (runEnd != overMarks(s, start, kInp)) {
                TypedValue to{kTypePointer, 0, {}};
                rtDeclareLocal(s, &to);
                to.value.pointer = runEnd;
                rtSetWindow(s, pvar(s, pv::utterance_start), &to);
                rtDeleteInWindow(s, kInp, 0);
            }
        }
        return int{kRuleSuccess};
    });
}

int progress_report(RuleState* state, RulePtr limit)
{
    return runRule(state, [limit](RuleState* s) {
        SyncMark* m = limit ? limit->value.pointer : nullptr;
        std::int32_t characters = 0;
        std::int32_t marks = 0;
        bool charsFound = false, marksFound = false;
        for (SyncMark* x = m; x && markPasses(x, kCharCount) && !(charsFound && marksFound);) {
            void* node = markBackward(x, kCharCount);
            if (!node) break;
            if (nodeIsMark(node)) {
                x = asMark(node);
                continue;
            }
            TokenNode* t = asToken(node);
            const std::int32_t orig = fieldOf(kCharCount, t, field::char_count::orig);
            const std::int32_t user = fieldOf(kCharCount, t, field::char_count::usr_indx);
            if (!charsFound && orig != 0) {
                charsFound = true;
                takeToken(s, tv::count_token, kCharCount, t);
                characters = orig - getShort(s, sv::reported_chars);
                setShort(s, sv::reported_chars, static_cast<std::int16_t>(orig));
            }
            if (!marksFound && user != 0) {
                marksFound = true;
                marks = user - getShort(s, sv::reported_marks);
                setShort(s, sv::reported_marks, static_cast<std::int16_t>(user));
            }
            x = tokenPrevMark(t);
        }
        TypedValue value{kTypeShort, static_cast<std::int16_t>(characters), {}};
        rtHostValueCallback(s, &value);
        for (std::int32_t i = 1; i <= marks; ++i) rtHostIndexCallback(s);
        return int{kRuleSuccess};
    });
}

int report_phone_marks(RuleState* state, RulePtr from, RulePtr to)
{
    return runRule(state, [from, to](RuleState* s) {
        TypedValue rate{kTypeShort, 0, {}};
        if (tvar(s, tv::voice_token)->type == kKlatt)
            rate.half = static_cast<std::int16_t>(tokenVarField(s, tv::voice_token, field::klatt::sr));
        TypedValue zero{kTypeShort, 0, {}};
        if (TokenNode* phone = tokenAfter(from ? overMarks(s, from->value.pointer, kPhone) : nullptr, kPhone)) {
            TokenVariable<kMaxTokenLength> local{};
            local.head.type = kPhone;
            local.head.half = -1;
            std::memcpy(rtTypedValueData(local.tv()), rtTokenData(phone), kTokenLength[kPhone]);
            rtHostPhonemeMark(s, local.tv(), &zero, &rate);
        }
        if (to && to->value.pointer == at(s, pv::input_cut)) {
            TokenVariable<kMaxTokenLength> local{};
            local.head.type = kInp;
            local.head.half = -1;
            rtMakeToken(s, local.tv(), 197);
            rtHostPhonemeMark(s, local.tv(), &zero, &rate);
        }
        return int{kRuleSuccess};
    });
}
