// Utterance reading: characters from "wordsin" become inp tokens before input_end, grouped into chunks with
// their char_count tokens, and chunks are read ahead until a sentence is complete.
#include "tts/program/rule_authoring.h"
#include "text_rules.h"
#include "tts/runtime/logical_file.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

constexpr int kWordsIn = 6;
constexpr std::uint8_t kCharacterTypeBlank = 4;

std::int16_t shortOf(RuleState* s, int k) { return getShort(s, k); }
void addShort(RuleState* s, int k, int d) { setShort(s, k, static_cast<std::int16_t>(getShort(s, k) + d)); }

// The name code of the character held in input_char.
std::uint8_t inputCharName(RuleState* s)
{
    TypedValue* v = tvar(s, ttv::input_char);
    if (v->type != kInp) return 0;
    return *static_cast<std::uint8_t*>(ruleStreamTable[kInp].fieldAddress[field::name](rtTypedValueData(v)));
}

void setInputCharField(RuleState* s, std::uint32_t f, std::uint8_t code)
{
    TypedValue* v = tvar(s, ttv::input_char);
    ruleStreamTable[kInp].fieldCopy[f](rtTypedValueData(v), &code);
}

void makeInputChar(RuleState* s, std::uint8_t name) { rtMakeToken(s, tvar(s, ttv::input_char), name); }

// Reads the next character of "wordsin" into input_char. The end of the file (or a NUL) reads as the end
// marker. A byte that no inp value names becomes a blank, so that one stray byte does not end the text.
void readInputChar(RuleState* s)
{
    const int c = lfileGetChar(s, kWordsIn);
    if (c <= 0) {
        makeInputChar(s, inp::end_marker);
        return;
    }
    const auto byte = static_cast<std::uint8_t>(c);
    std::uint8_t name = kHostToInp[byte];
    // Tabs and line ends separate words as blanks do.
    if (name == 0 || kInpDefaultRows[3 * name + 1] == kCharacterTypeBlank) name = inp::blank;
    makeInputChar(s, name);
    if (name != 0 && kHostLetcase[byte] != 0) setInputCharField(s, field::inp::letcase, kHostLetcase[byte]);
}

// Links mark m into stream st directly before input_end (after whatever lies before it there).
void linkBeforeInputEnd(RuleState* s, SyncMark* m, std::uint32_t st)
{
    SyncMark* end = at(s, tpv::input_end);
    if (!m || !end || markPasses(m, st) || !markPasses(end, st)) return;
    void* before = markBackward(end, st);
    if (before) rtLinkMarkBetween(s, m, before, end, st);
}

// A new inp mark directly before input_end, stored in the pointer variable `into`.
void newMarkBeforeInputEnd(RuleState* s, TypedValue* into)
{
    const LiteralEntry& list = kLiteralPool[lit::new_mark_list];
    rtSetRightPointer(s, pvar(s, tpv::input_end));
    if (rtPutListAtRight(s, kInp, list.bytes, list.data, 0) != kRuleSuccess) rtAbort(s);
    rtStoreLeftPointer(s, into);
}

// Writes the one-token pool literal k between pointer variable `from` and input_end.
void writeBeforeInputEnd(RuleState* s, TypedValue* from, int k)
{
    const LiteralEntry& e = kLiteralPool[k];
    rtSetWindow(s, from, pvar(s, tpv::input_end));
    if (rtWriteInWindow(s, kInp, e.length, e.data, 0) != kRuleSuccess) rtAbort(s);
}

void putListBeforeInputEnd(RuleState* s, int k)
{
    const LiteralEntry& e = kLiteralPool[k];
    rtSetRightPointer(s, pvar(s, tpv::input_end));
    if (rtPutListAtRight(s, kInp, e.bytes, e.data, 0) != kRuleSuccess) rtAbort(s);
}

// Appends input_char as an inp token before input_end, opened by a new mark stored in p. When the phone stream
// ends in a phone token at input_end, the new mark is made in phone (and Ms) too, so that the phone keeps
// ending where the input did.
void appendInputChar(RuleState* s, TypedValue* p)
{
    SyncMark* end = at(s, tpv::input_end);
    const bool phoneEnds = tokenBefore(end, kPhone) != nullptr;
    rtSetRightPointer(s, pvar(s, tpv::input_end));
    if (rtPutTokenAtRight(s, kInp, tvar(s, ttv::input_char), 0) != kRuleSuccess) rtAbort(s);
    rtStoreLeftPointer(s, p);
    if (phoneEnds) {
        linkBeforeInputEnd(s, p->value.pointer, kPhone);
        linkBeforeInputEnd(s, p->value.pointer, kMs);
    }
}

bool sentencePunctuation(std::uint8_t c)
{
    return c == inp::period || c == inp::colon || c == inp::exclamation || c == inp::question;
}

// stretch_start, while it stands at input_end, moves back to the start of the trailing run of non-blank inp
// tokens: just after the nearest blank, or to the stream's start.
void stretchStartToRun(RuleState* s)
{
    SyncMark* end = at(s, tpv::input_end);
    if (!coincide(s, at(s, tpv::stretch_start), end, kInp)) return;
    TokenNode* t = tokenBeforeOverMarks(end, kInp);
    if (!t || tokenField(kInp, t, field::name) == inp::blank) return;
    SyncMark* start = at(s, tpv::input_begin);
    for (; t; t = tokenBeforeOverMarks(tokenPrevMark(t), kInp)) {
        if (tokenField(kInp, t, field::name) == inp::blank) {
            start = tokenNextMark(t);
            break;
        }
        start = tokenPrevMark(t);
    }
    place(s, tpv::stretch_start, start);
}

// The mark that begins the run of separator_literal tokens ending at m, or none when no separator ends there.
SyncMark* separatorRunStart(SyncMark* m)
{
    SyncMark* start = nullptr;
    for (TokenNode* t = tokenBeforeOverMarks(m, kInp); t && matchesLiteral(kInp, t, lit::separator_literal);
         t = tokenBeforeOverMarks(start, kInp))
        start = tokenPrevMark(t);
    return start;
}

// The nearest mark at or after / before m (in the mark order) that stream st passes.
SyncMark* nearestMarkOf(RuleState* s, SyncMark* m, std::uint32_t st, bool backward)
{
    if (!m) return nullptr;
    return static_cast<SyncMark*>(rtNearestMarkOfStream(s, backward ? 1 : 0, 1, m, st));
}

}  // namespace

int read_input_chars(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        bool escaped = false;
        bool stored = false;  // a character was stored in this call
        const std::int16_t first = shortOf(s, tsv::chars_read);
        setShort(s, tsv::chunk_limit_reached, 0);
        setShort(s, tsv::blank_chunk, 0);
        place(s, tpv::read_start, at(s, tpv::input_end));
        TypedValue p{kTypePointer, 0, {}};
        rtDeclareLocal(s, &p);
        for (;;) {
            const std::uint8_t previous = inputCharName(s);
            if (shortOf(s, tsv::char_held) != 1) readInputChar(s);
            setShort(s, tsv::char_held, 0);
            addShort(s, tsv::chars_read, 1);
            std::uint8_t c = inputCharName(s);

            if (c == inp::escape && !escaped) {
                escaped = true;
                continue;
            }
            if (c == inp::end_marker && !escaped) {
                setShort(s, tsv::end_of_input, 1);
                addShort(s, tsv::end_marker_run, 1);
                addShort(s, tsv::chars_read, -1);
                if (shortOf(s, tsv::text_pending) != 0) return int{kRuleSuccess};
                if (!inpTokenAfterBegin(s)) progress_report(s, pvar(s, tpv::input_end));
                return int{kRuleFailed};
            }
            if (c == inp::blank) {
                if (stored) {
                    // The blank ends this chunk and is read again by the next call.
                    setShort(s, tsv::char_held, 1);
                    addShort(s, tsv::chars_read, -1);
                    return int{kRuleSuccess};
                }
                int blanks = 1;
                for (;;) {
                    readInputChar(s);
                    if (inputCharName(s) != inp::blank) break;
                    ++blanks;
                    addShort(s, tsv::chars_read, 1);
                }
                if (inputCharName(s) == inp::end_marker) {
                    setShort(s, tsv::char_held, 0);
                    setShort(s, tsv::end_of_input, 1);
                    setShort(s, tsv::blank_chunk, 1);
                    addShort(s, tsv::end_marker_run, 1);
                    if (!inpTokenAfterBegin(s)) place(s, tpv::chunk_start, at(s, tpv::phase_start));
                    return int{kRuleSuccess};
                }
                setShort(s, tsv::char_held, 1);
                newMarkBeforeInputEnd(s, pvar(s, tpv::chunk_start));
                writeBeforeInputEnd(s, pvar(s, tpv::chunk_start), lit::separator_literal);
                if (inpTokenAfterBegin(s)) linkBeforeInputEnd(s, at(s, tpv::chunk_start), kCharCount);
                if (blanks > 1) putListBeforeInputEnd(s, lit::J3);
                setShort(s, tsv::blank_chunk, 1);
                return int{kRuleSuccess};
            }
            const bool acute = c == inp::acute_accent;
            if (acute) {
                makeInputChar(s, inp::apostrophe);
                setInputCharField(s, field::inp::letter_type, kLetterTypeAcute);
                c = inp::apostrophe;
            }

            // An ordinary character.
            setShort(s, tsv::end_marker_run, 0);
            if (!stored) {
                TokenNode* last = tokenBeforeOverMarks(at(s, tpv::input_end), kInp);
                if (last && inpTokenAfterBegin(s) && tokenField(kInp, last, field::name) != inp::blank) {
                    newMarkBeforeInputEnd(s, &p);
                    writeBeforeInputEnd(s, &p, lit::separator_literal);
                    linkBeforeInputEnd(s, p.value.pointer, kCharCount);
                }
            }
            appendInputChar(s, &p);
            if (c == inp::hyphen && sentencePunctuation(previous)) place(s, tpv::sentence_break, p.value.pointer);
            if (!stored) {
                place(s, tpv::chunk_start, p.value.pointer);
                linkBeforeInputEnd(s, p.value.pointer, kCharCount);
            }
            stored = true;
            if (escaped) {
                if (TokenNode* t = tokenAfter(p.value.pointer, kInp))
                    setTokenField(kInp, t, field::inp::afterslash, kAfterslashYes);
                escaped = false;
            }
            setShort(s, tsv::text_pending, 1);
            stretchStartToRun(s);
            if (shortOf(s, tsv::chars_read) - first >= shortOf(s, tsv::chunk_char_limit)) {
                setShort(s, tsv::chunk_limit_reached, 1);
                return int{kRuleSuccess};
            }
        }
    });
}

int read_char_count(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        SyncMark* readStart = at(s, tpv::read_start);
        TypedValue from{kTypePointer, 0, {}};
        rtDeclareLocal(s, &from);
        if (at(s, tpv::chunk_start) == at(s, tpv::null_position) ||
            coincide(s, at(s, tpv::input_end), at(s, tpv::analysis_start), kInp)) {
            // Nothing new spans a chunk: the count replaces the last char_count token before read_start.
            TokenNode* last = tokenBeforeOverMarks(readStart, kCharCount);
            if (!last) return int{kRuleSuccess};
            from.value.pointer = tokenPrevMark(last);
        } else {
            from.value.pointer = at(s, tpv::chunk_start);
        }
        TokenVariable<kMaxTokenLength> count{};
        count.head.type = kCharCount;
        count.head.half = -1;
        rtMakeToken(s, count.tv(), shortOf(s, tsv::chars_read));
        rtSetWindow(s, &from, pvar(s, tpv::read_start));
        rtPutTokenInWindow(s, kCharCount, count.tv(), 0);
        return int{kRuleSuccess};
    });
}

int read_input_chunk(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        if (shortOf(s, tsv::end_of_input) == 1) return int{kRuleFailed};
        if (read_input_chars(s) != kRuleSuccess) return int{kRuleFailed};
        read_char_count(s);
        if (shortOf(s, tsv::blank_chunk) == 1) {
            if (shortOf(s, tsv::end_of_input) == 1) {
                if (shortOf(s, tsv::text_pending) == 0 && !inpTokenAfterBegin(s))
                    progress_report(s, pvar(s, tpv::read_start));
                return int{kRuleFailed};
            }
            if (read_input_chars(s) != kRuleSuccess) return int{kRuleFailed};
            read_char_count(s);
        }
        if (SyncMark* run = separatorRunStart(at(s, tpv::chunk_start))) place(s, tpv::sentence_end, run);
        return int{kRuleSuccess};
    });
}

int read_sentence(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        TypedValue count{kTypeShort, 0, {}};  // a short: no root of the frame (roots are positions)
        sentence_pending_count(s, &count);
        if (sentence_limit_check(s, &count) == kRuleSuccess) return int{kRuleSuccess};
        for (;;) {
            const std::int16_t before = shortOf(s, tsv::chars_read);
            read_input_chunk(s);
            count.half = static_cast<std::int16_t>(count.half + (shortOf(s, tsv::chars_read) - before));
            if (shortOf(s, tsv::end_of_input) == 1) {
                place(s, tpv::sentence_end, at(s, tpv::input_end));
                return int{kRuleSuccess};
            }
            if (at(s, tpv::sentence_break) != at(s, tpv::null_position)) {
                read_input_chunk(s);
                return int{kRuleSuccess};
            }
            if (count.half >= shortOf(s, tsv::sentence_char_limit)) {
                place(s, tpv::sentence_break, at(s, tpv::sentence_end));
                return int{kRuleSuccess};
            }
            if (read_break_test(s, pvar(s, tpv::sentence_end)) == kRuleSuccess) return int{kRuleSuccess};
        }
    });
}

int read_break_test(RuleState* state, RulePtr position)
{
    SyncMark* p = position ? position->value.pointer : nullptr;
    return runRule(state, [p](RuleState* s) {
        static constexpr int kTrailing[] = {lit::K10, lit::M2, lit::M1, lit::K11, lit::M3, lit::M4};
        static constexpr int kFinal[] = {lit::K4, lit::M8, lit::M7, lit::M9, lit::K3};
        const int trailingCount = isMandarin(s) ? 6 : 5;
        auto inSet = [](TokenNode* t, const int* set, int n) {
            for (int i = 0; i < n; ++i)
                if (matchesLiteral(kInp, t, set[i])) return true;
            return false;
        };
        // The longest run of trailing literals first, then shorter ones: the token before the run must be
        // one of the final literals.
        TokenNode* before[64];
        int n = 0;
        for (TokenNode* t = tokenBeforeOverMarks(p, kInp); t && n < 64;
             t = tokenBeforeOverMarks(tokenPrevMark(t), kInp)) {
            before[n++] = t;
            if (!inSet(t, kTrailing, trailingCount)) break;
        }
        for (int run = n - 1; run >= 0; --run) {
            bool trailing = true;
            for (int i = 0; i < run && trailing; ++i) trailing = inSet(before[i], kTrailing, trailingCount);
            if (trailing && inSet(before[run], kFinal, 5)) {
                place(s, tpv::sentence_break, p);
                return int{kRuleSuccess};
            }
        }
        return int{kRuleFailed};
    });
}

int count_start_advance(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        SyncMark* to = at(s, tpv::analysis_start);
        int n = 0;
        bool reached = false;
        for (SyncMark* m = at(s, tpv::count_start); m;) {
            if (coincide(s, m, to, kInp)) {
                reached = true;
                break;
            }
            TokenNode* t = tokenAfter(overMarks(s, m, kInp), kInp);
            if (!t) break;
            ++n;
            m = tokenNextMark(t);
        }
        if (reached) addShort(s, tsv::carried_chars, n);
        place(s, tpv::count_start, to);
        return int{kRuleSuccess};
    });
}

int chars_since_position(RuleState* state, RulePtr position, RulePtr count)
{
    SyncMark* p = position ? position->value.pointer : nullptr;
    return runRule(state, [p, count](RuleState* s) {
        if (!count || coincide(s, p, at(s, tpv::input_end), kInp)) return int{kRuleSuccess};
        SyncMark* q =
            getShort(s, tsv::carried_chars) == 0 ? overMarks(s, p, kInp) : nearestMarkOf(s, p, kCharCount, false);
        SyncMark* c = nearestMarkOf(s, q, kCharCount, true);
        TokenNode* last = tokenBeforeOverMarks(c, kCharCount);
        const std::int32_t since =
            getShort(s, tsv::chars_read) - (last ? tokenField(kCharCount, last, field::name) : 0);
        rtStoreConst(s, count, static_cast<std::int16_t>(since));
        return int{kRuleSuccess};
    });
}

int sentence_pending_count(RuleState* state, RulePtr count)
{
    return runRule(state, [count](RuleState* s) {
        count_start_advance(s);
        TypedValue since{kTypeShort, 0, {}};  // a short: no root of the frame (roots are positions)
        chars_since_position(s, pvar(s, tpv::count_start), &since);
        if (count) rtStoreConst(s, count, static_cast<std::int16_t>(getShort(s, tsv::carried_chars) + since.half));
        return int{kRuleSuccess};
    });
}

int sentence_limit_check(RuleState* state, RulePtr count)
{
    const std::int16_t n = count ? count->half : 0;
    return runRule(state, [n](RuleState* s) {
        if (shortOf(s, tsv::sentence_char_limit) > n) return int{kRuleFailed};
        if (coincide(s, at(s, tpv::analysis_start), at(s, tpv::input_end), kInp)) return int{kRuleFailed};
        if (shortOf(s, tsv::chunk_limit_reached) != 1) {
            int tokens = 0;
            for (SyncMark* m = at(s, tpv::analysis_start); m && tokens < 5;) {
                TokenNode* t = tokenAfter(overMarks(s, m, kCharCount), kCharCount);
                if (!t) break;
                ++tokens;
                m = tokenNextMark(t);
            }
            if (tokens < 5) return int{kRuleFailed};
        }
        if (SyncMark* run = separatorRunStart(at(s, tpv::chunk_start))) place(s, tpv::sentence_end, run);
        if (coincide(s, at(s, tpv::analysis_start), at(s, tpv::sentence_end), kInp))
            place(s, tpv::sentence_end, at(s, tpv::read_start));
        place(s, tpv::sentence_break, at(s, tpv::sentence_end));
        return int{kRuleSuccess};
    });
}
