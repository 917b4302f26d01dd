// Test fixture of the text rules.
#include "text_fixture.h"

#include <cstring>

#include "tts/program/text/stream_dump.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace texttest {

// Builds a started rule state for each test, loads text into it and turns its streams into strings
// and positions that tests can compare. SetUp has to succeed before the other helpers are used;
// feed then places the pointers that reading starts from, and readAll fills the inp stream that
// before and inpText work on. The walkers step from token to token through overMarks, tokenAfter
// and tokenNextMark.
void TextTest::SetUp()
{
    state = ruleStateCreate();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(rtStartRun(state), 1);
    state->control->markOrderFlag = 1;
    ASSERT_EQ(program_init(state), kRuleSuccess);
}

void TextTest::TearDown()
{
    // SetUp can stop before a state exists, and the null stored below makes a repeated call do
    // nothing.
    if (!state) return;
    synthOutputRelease(state);
    ruleStateFree(state);
    state = nullptr;
}

void TextTest::restart()
{
    // Marks taken earlier belong to the state released here, so positions must be asked for again
    // afterwards.
    TearDown();
    SetUp();
}

void TextTest::feed(const std::string& text)
{
    ASSERT_NE(state->host, nullptr);
    ASSERT_EQ(rtHostSetInput(state->host->textPair, text.c_str()), 1);
    SyncMark* begin = pointerValue(state, tpv::input_begin);
    for (int k : {int{tpv::analysis_start}, int{tpv::sentence_end}, int{tpv::count_start}})
        pointerValue(state, k) = begin;
    pointerValue(state, tpv::sentence_break) = pointerValue(state, tpv::null_position);
    // The word template starts from the default word, numbered 1, as at an utterance boundary.
    TypedValue* tmpl = tvar(state, tv::word_template);
    // The copy replaces the whole token, its name included, so the number 1 must be written after
    // it.
    std::memcpy(rtTypedValueData(tmpl), rtTypedValueData(tvar(state, 12)), kTokenLength[kWord]);
    const std::int16_t one = 1;
    ruleStreamTable[kWord].fieldCopy[field::name](rtTypedValueData(tmpl), &one);
}

std::string TextTest::inpText(SyncMark* a, SyncMark* b)
{
    if (!a) a = pointerValue(state, tpv::input_begin);
    if (!b) b = pointerValue(state, tpv::input_end);
    return tts::program::text::inpText(state, a, b);
}

std::string TextTest::charCounts()
{
    std::string out;
    SyncMark* end = pointerValue(state, tpv::input_end);
    for (SyncMark* m = pointerValue(state, tpv::input_begin); m && m != end;) {
        TokenNode* t = tokenAfter(overMarks(state, m, kCharCount), kCharCount);
        if (!t) break;
        // Names are listed in stream order: "abcdef" split after its second character gives "2 6".
        out += (out.empty() ? "" : " ") + std::to_string(tokenField(kCharCount, t, field::name));
        m = tokenNextMark(t);
    }
    return out;
}

int TextTest::fieldAt(int k, std::uint32_t f)
{
    SyncMark* m = pointerValue(state, tpv::input_begin);
    for (int i = 0;; ++i) {
        TokenNode* t = tokenAfter(overMarks(state, m, kInp), kInp);
        // The walk is not bounded by input_end; -1 comes back only when no inp token is left.
        if (!t) return -1;
        if (i == k) return tokenField(kInp, t, f);
        m = tokenNextMark(t);
    }
}

void TextTest::readAll(const std::string& text)
{
    feed(text);
    while (read_input_chunk(state) == kRuleSuccess) {}
}

SyncMark* TextTest::before(int k)
{
    SyncMark* m = overMarks(state, pointerValue(state, tpv::input_begin), kInp);
    for (int i = 0; i < k && m; ++i) {
        TokenNode* t = tokenAfter(m, kInp);
        // A k past the last token yields the last position reached, not null.
        if (!t) return m;
        m = overMarks(state, tokenNextMark(t), kInp);
    }
    return m;
}

TypedValue* TextTest::ptr(SyncMark* m)
{
    // The eight slots are reused in turn: a ninth call overwrites the first, so a test can hold at
    // most eight of these arguments at once.
    TypedValue* v = &args[nextArg++ % 8];
    *v = TypedValue{kTypePointer, 0, {}};
    v->value.pointer = m;
    return v;
}

void TextTest::setLanguage(bool mandarin)
{
    // Both settings are copied from variables of the current state, so a restart loses them and
    // this call has to follow it.
    sv(tsv::language) = mandarin ? sv(tsv::language_mandarin) : sv(sv::language_english);
    sv(sv::dialect) = mandarin ? sv(sv::dialect_mandarin) : sv(sv::dialect_english);
}

std::string TextTest::wordNames()
{
    std::string out;
    SyncMark* end = pointerValue(state, tpv::input_end);
    for (SyncMark* m = pointerValue(state, tpv::input_begin); m && m != end;) {
        TokenNode* t = tokenAfter(overMarks(state, m, kWord), kWord);
        if (!t) break;
        out += (out.empty() ? "" : " ") + std::to_string(tokenField(kWord, t, field::name));
        m = tokenNextMark(t);
    }
    return out.empty() ? "-" : out;
}

}  // namespace texttest
