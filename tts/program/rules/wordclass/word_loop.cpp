// The word loop: after each analysed chunk, closes the utterance at a sentence-level break, takes the new
// words through the word pass and the phrase rules, and gives the closed phrases their accents.
#include "word_loop.h"

#include "tts/program/rule_authoring.h"
#include "tts/program/rule_data.h"
#include "tts/program/stream_walk.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::wordclass;
using namespace tts::runtime;

namespace {

SyncMark* at(RuleState* s, int k) { return pointerValue(s, k); }
void place(RuleState* s, int k, SyncMark* m)
{
    rtUndoFirst(s, pvar(s, k));
    pointerValue(s, k) = m;
}

SyncMark* nearestMark(RuleState* s, SyncMark* m, std::uint32_t st, bool backward)
{
    return m ? static_cast<SyncMark*>(rtNearestMarkOfStream(s, backward ? 1 : 0, 1, m, st)) : nullptr;
}

// Links stream st into mark m (a boundary of st there); nothing when st passes already or cannot.
void linkInto(RuleState* s, SyncMark* m, std::uint32_t st)
{
    if (m && !markPasses(m, st)) rtLinkMarkIntoStream(s, m, st);
}

}  // namespace

int word_loop_start(RuleState* state, RulePtr chunkStart, RulePtr chunkEnd)
{
    return runRule(state, [chunkStart, chunkEnd](RuleState* s) {
        setShort(s, wsv::utterance_ready, 1);
        place(s, wpv::closed_words_end, backOverMarks(nearestMark(s, chunkStart->value.pointer, kWord, true), kWord));
        place(s, wpv::span_start, overMarks(s, at(s, wpv::span_start), kWord));
        linkInto(s, at(s, wpv::span_start), kIntonPhr);
        linkInto(s, at(s, wpv::closed_words_end), kIntonPhr);
        place(s, wpv::closed_text_end, chunkEnd->value.pointer);
        // The utterance's input ends here: the reset deletes the input up to this point and keeps what the
        // reading read ahead of the next sentence.
        place(s, pv::input_cut, chunkEnd->value.pointer);
        const LiteralEntry& streams = kLiteralPool[kClosingStreams];
        for (std::uint16_t i = 0; i < streams.length; ++i) linkInto(s, at(s, wpv::closed_text_end), streams.data[i]);
        if (!markPasses(at(s, wpv::closed_text_end), kCharCount))
            text_insert_char_count(s, pvar(s, wpv::closed_text_end));
        for (int k :
             {int{wpv::count_start}, int{wpv::cur_word_start}, int{wpv::cur_word_end}, int{wpv::analysis_start}})
            place(s, k, at(s, wpv::null_position));
        return int{kRuleSuccess};
    });
}

int word_loop_stretch(RuleState* state, RulePtr chunkStart)
{
    return runRule(state, [chunkStart](RuleState* s) {
        place(s, wpv::stretch_start, overMarks(s, nearestMark(s, at(s, wpv::stretch_start), kWord, false), kWord));
        place(s, wpv::stretch_end, backOverMarks(nearestMark(s, chunkStart->value.pointer, kWord, true), kWord));
        linkInto(s, at(s, wpv::stretch_start), kIntonPhr);
        linkInto(s, at(s, wpv::stretch_end), kIntonPhr);
        return int{kRuleSuccess};
    });
}

int word_loop(RuleState* state)
{
    // The window's two ends, taken before the rule's frame is entered.
    TypedValue left{kTypePointer, 0, {}}, right{kTypePointer, 0, {}};
    rtStoreLeftPointer(state, &left);
    rtStoreRightPointer(state, &right);
    SyncMark* const start = left.value.pointer;
    SyncMark* const stop = right.value.pointer;
    return runRule(state, [start, stop](RuleState* s) {
        TypedValue chunkStart{kTypePointer, 0, {}}, chunkEnd{kTypePointer, 0, {}};
        rtDeclareLocal(s, &chunkStart);
        rtDeclareLocal(s, &chunkEnd);
        chunkStart.value.pointer = start;
        chunkEnd.value.pointer = stop;
        // 1: a word completed since the phase start; 2: a word after the last phrase boundary.
        SyncMark* lastWord = backOverMarks(nearestMark(s, chunkStart.value.pointer, kWord, true), kWord);
        SyncMark* phaseWord = overMarks(s, nearestMark(s, at(s, wpv::phase_start), kWord, false), kWord);
        if (!lastWord || !markPasses(lastWord, kWord) || !markBackward(lastWord, kWord) ||
            nodeIsMark(markBackward(lastWord, kWord)) || overMarks(s, lastWord, kWord) == phaseWord)
            return int{kRuleFailed};
        SyncMark* phrase = backOverMarks(nearestMark(s, chunkStart.value.pointer, kIntonPhr, true), kIntonPhr);
        if (!tokenAfter(overMarks(s, nearestMark(s, phrase, kWord, false), kWord), kWord)) return int{kRuleFailed};
        // Words to pronounce: the utterance procedure runs its pronunciation and timing phase.
        setShort(s, sv::words_found, 1);
        rtCommitLabel(s, 3);
        if (getShort(s, wsv::word_pass_state) >= kWordClassLimit) word_loop_start(s, &chunkStart, &chunkEnd);
        rtCommitLabel(s, 4);
        word_loop_stretch(s, &chunkStart);
        rtCommitLabel(s, 5);
        word_pass(s);
        rtCommitLabel(s, 6);
        phrase_break_rules(s);
        rtCommitLabel(s, 7);
        phrase_insert_rules(s, &chunkStart, &chunkEnd);
        rtCommitLabel(s, 8);
        SyncMark* limit = overMarks(s, at(s, wpv::stretch_end), kIntonPhr);
        for (SyncMark* m = overMarks(s, at(s, wpv::stretch_start), kIntonPhr); m && m != limit;) {
            TokenNode* t = tokenAfter(m, kIntonPhr);
            if (!t) break;
            TypedValue from{kTypePointer, 0, {}}, to{kTypePointer, 0, {}};
            from.value.pointer = m;
            to.value.pointer = tokenNextMark(t);
            accent_rules(s, &from, &to);
            m = overMarks(s, to.value.pointer, kIntonPhr);
        }
        rtCommitLabel(s, 9);
        SyncMark* end = chunkEnd.value.pointer;
        if (!end || !markPasses(end, kInp)) return int{kRuleSuccess};
        const LiteralEntry& sep = kLiteralPool[kSeparatorLiteral];
        for (TokenNode* t = tokenAfter(overMarks(s, end, kInp), kInp); t && sep.filled &&
             *static_cast<std::uint8_t*>(ruleStreamTable[kInp].fieldAddress[0](rtTokenData(t))) == sep.data[0];
             t = tokenAfter(overMarks(s, end, kInp), kInp))
            end = tokenNextMark(t);
        place(s, wpv::stretch_start, end);
        return int{kRuleSuccess};
    });
}
