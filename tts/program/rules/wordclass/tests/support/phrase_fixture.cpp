// Test fixture of the phrase rules.
#include "phrase_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "analysis_driver.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/window_edit.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::wordclass;
using namespace tts::runtime;

namespace phrasetest {

namespace {
// Gives the text form of a field that the expected strings of the tests are written in. A code
// that is out of range or has no name comes out as its number, so an unexpected value still shows
// up in a failed comparison; an unnamed code 0 is the one exception.
std::string valueName(std::uint32_t st, std::uint32_t f, TokenNode* t)
{
    const FieldDescriptor& d = ruleStreamTable[st].fields[f];
    const std::int32_t c = text::tokenField(st, t, f);
    if (c == 0 && d.valueNames && !d.valueNames[0]) return "-";  // the stream default, with no name
    return d.valueNames && c >= 0 && c < d.valueCount && d.valueNames[c] ? d.valueNames[c] : std::to_string(c);
}
}  // namespace

// Takes a text through reading and segmentation and leaves the state ready for the phrase rules.
// Boundaries, categories and break codes are set by the test afterwards, on the words this
// produced.
void PhraseTest::words(const std::string& text, bool mandarin)
{
    setLanguage(mandarin);
    feed(text);
    while (read_input_chunk(state) == kRuleSuccess) {}
    TypedValue x{kTypePointer, 0, {}}, y{kTypePointer, 0, {}};
    x.value.pointer = pointerValue(state, pv::utterance_start);
    y.value.pointer = pointerValue(state, pv::utterance_end);
    // A text of just "^" skips segmentation, so there are no words to segment and no phrase should
    // be asked for by word index.
    if (text != "^") {
        ASSERT_EQ(input_klatt_segment(state, &x, &y), kRuleSuccess);
    }
    setLanguage(mandarin);  // the reading rules decide the language anew
    // As at an utterance boundary: the phrase counter and the template start again.
    ASSERT_EQ(phrase_common_step(state), kRuleSuccess);
    // Stretch and span both begin at the utterance start; a test that works on a later stretch has
    // to move stretch_start itself.
    pointerValue(state, wpv::stretch_start) = pointerValue(state, pv::utterance_start);
    pointerValue(state, wpv::span_start) = pointerValue(state, pv::utterance_start);
}

// The list is collected afresh from the structure on each call, in text order. The position in it,
// from 0, is the word number used by the setters, boundaryBefore, startOf, endOf and the output of
// phrases().
std::vector<TokenNode*> PhraseTest::wordTokens()
{
    std::vector<TokenNode*> out;
    WordRun run;
    wordsBetween(state, state->structure->begin, state->structure->end, &run);
    out.assign(run.w, run.w + run.n);
    return out;
}

// Turns a value name into its code, the reverse of valueName. An unknown name records a test
// failure but does not stop the test, so the negative code is still returned to the caller.
std::int32_t PhraseTest::code(std::uint32_t st, std::uint32_t f, const char* name)
{
    if (std::string(name) == "-") return 0;  // the default code, which has no name
    const std::int32_t c = valueCode(st, f, name);
    EXPECT_GE(c, 0) << name;
    return c;
}

// A word number outside the text throws from at(), which ends the test instead of writing to a
// wrong token.
void PhraseTest::setWord(int k, std::uint32_t f, const char* name)
{
    text::setTokenField(kWord, wordTokens().at(k), f, code(kWord, f, name));
}

void PhraseTest::setWordNumber(int k, std::uint32_t f, std::int16_t v)
{
    text::setTokenField(kWord, wordTokens().at(k), f, v);
}

std::int32_t PhraseTest::wordField(int k, std::uint32_t f) { return text::tokenField(kWord, wordTokens().at(k), f); }

// Unlike valueName, this gives "-" for code 0 and for a code without a name, never a number.
std::string PhraseTest::wordValueName(int k, std::uint32_t f)
{
    const FieldDescriptor& d = ruleStreamTable[kWord].fields[f];
    const std::int32_t c = wordField(k, f);
    return d.valueNames && c > 0 && c < d.valueCount && d.valueNames[c] ? d.valueNames[c] : "-";
}

void PhraseTest::putMorph(SyncMark* a, SyncMark* b, std::int32_t type)
{
    TokenVariable<kMaxTokenLength> token{};
    token.head.type = kMorph;
    rtMakeToken(state, token.tv(), 1);
    rtSetWindow(state, ptr(a), ptr(b));
    ASSERT_EQ(rtPutTokenInWindow(state, kMorph, token.tv(), 0), 0);
    // The token was built in a local variable, so the type is set on the node found in the
    // structure, searching from the start mark.
    TokenNode* t = text::tokenAfter(text::overMarks(state, a, kMorph), kMorph);
    ASSERT_NE(t, nullptr);
    text::setTokenField(kMorph, t, 1, type);
}

int PhraseTest::runWordLoop()
{
    TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
    a.value.pointer = b.value.pointer = pointerValue(state, pv::utterance_end);
    rtSetWindow(state, &a, &b);
    return word_loop(state);
}

// Runs the steps of the word loop one by one over the stretch up to the utterance end. The result
// is that of the insertion step; the result of the break rules is dropped, so a test sees their
// effect through phrases() and pauses().
int PhraseTest::closePhrases()
{
    TypedValue chunk{kTypePointer, 0, {}};
    chunk.value.pointer = pointerValue(state, pv::utterance_end);
    if (sv(wsv::word_pass_state) >= kWordClassLimit) word_loop_start(state, &chunk, &chunk);
    EXPECT_EQ(word_loop_stretch(state, &chunk), kRuleSuccess);
    phrase_break_rules(state);
    return phrase_insert_rules(state, &chunk, &chunk);
}

std::string PhraseTest::phrases()
{
    std::ostringstream out;
    const std::vector<TokenNode*> all = wordTokens();
    for (SyncMark* m = state->structure->begin; m && m != state->structure->end;) {
        // The walk meets either a bare mark or a token. Marks are stepped over, so a phrase that
        // is still open, with boundaries but no token, is not printed.
        void* node = markForward(m, kIntonPhr);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        TokenNode* p = asToken(node);
        namespace ip = field::inton_phr;
        // Example: "[2 , none - hb 1 0: 2 3]" is phrase 2 of type ",", nuclear tone none, no
        // phrase tone, boundary tone hb, break index 1, window size 0, covering words 2 and 3.
        out << "[" << text::tokenField(kIntonPhr, p, field::name) << " " << valueName(kIntonPhr, ip::type, p) << " "
            << valueName(kIntonPhr, ip::nuc_tone, p) << " " << valueName(kIntonPhr, ip::phr_tone, p) << " "
            << valueName(kIntonPhr, ip::bound_tone, p) << " " << text::tokenField(kIntonPhr, p, ip::bk_index) << " "
            << text::tokenField(kIntonPhr, p, ip::wind_size) << ":";
        WordRun run;
        wordsBetween(state, tokenPrevMark(p), tokenNextMark(p), &run);
        for (int i = 0; i < run.n; ++i)
            for (std::size_t k = 0; k < all.size(); ++k)
                if (all[k] == run.w[i]) out << " " << k;
        out << "]";
        m = tokenNextMark(p);
    }
    return out.str();
}

std::string PhraseTest::pauses()
{
    std::string out;
    for (SyncMark* m = state->structure->begin; m && m != state->structure->end;) {
        void* node = markForward(m, kPhone);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        TokenNode* p = asToken(node);
        // Phones named 96 are the pauses; their durations are joined with spaces, as in "100 300",
        // and the result is empty when there are none.
        if (text::tokenField(kPhone, p, field::name) == 96)
            out += (out.empty() ? "" : " ") + std::to_string(text::tokenField(kPhone, p, field::phone::duration));
        m = tokenNextMark(p);
    }
    return out;
}

void PhraseTest::openPhrase(TypedValue** start, TypedValue** end)
{
    TypedValue chunk{kTypePointer, 0, {}};
    chunk.value.pointer = pointerValue(state, pv::utterance_end);
    EXPECT_EQ(word_loop_stretch(state, &chunk), kRuleSuccess);
    *start = &args[nextArg++ % 8];
    *end = &args[nextArg++ % 8];
    **start = *pvar(state, wpv::stretch_start);
    **end = *pvar(state, wpv::stretch_end);
}

TokenNode* PhraseTest::phraseToken(int k)
{
    int seen = 0;
    for (SyncMark* m = state->structure->begin; m && m != state->structure->end;) {
        void* node = markForward(m, kIntonPhr);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        // Counts closed phrases from 0: for k = 1 the first token compares 0 with 1 and is passed,
        // the second matches.
        if (seen++ == k) return asToken(node);
        m = tokenNextMark(asToken(node));
    }
    ADD_FAILURE() << "no phrase " << k;
    return nullptr;
}

TypedValue* PhraseTest::phraseStart(int k)
{
    // The slots of args are reused in a ring of eight, shared with openPhrase, phraseEnd, startOf
    // and endOf. A returned pointer holds its value until eight more slots have been taken.
    TypedValue* p = &args[nextArg++ % 8];
    *p = TypedValue{kTypePointer, 0, {}};
    TokenNode* t = phraseToken(k);
    p->value.pointer = t ? tokenPrevMark(t) : nullptr;
    return p;
}

TypedValue* PhraseTest::phraseEnd(int k)
{
    TypedValue* p = &args[nextArg++ % 8];
    *p = TypedValue{kTypePointer, 0, {}};
    TokenNode* t = phraseToken(k);
    p->value.pointer = t ? tokenNextMark(t) : nullptr;
    return p;
}

std::string PhraseTest::stresses()
{
    std::string out;
    for (TokenNode* w : wordTokens())
        out += (out.empty() ? "" : " ") + std::to_string(text::tokenField(kWord, w, field::word::stress_level)) + "/" +
            valueName(kWord, field::word::acc_valu, w);
    return out;
}

// Links the mark before word k into the phrase stream without a token, which splits the stretch
// into open phrases: k = 1 in "big red car" gives word 0 and words 1 2. A mark already in the
// stream is left as it is.
void PhraseTest::boundaryBefore(int k)
{
    SyncMark* m = tokenPrevMark(wordTokens().at(k));
    if (!markPasses(m, kIntonPhr)) rtLinkMarkIntoStream(state, m, kIntonPhr);
}

TypedValue* PhraseTest::startOf(int k)
{
    TypedValue* p = &args[nextArg++ % 8];
    *p = TypedValue{kTypePointer, 0, {}};
    p->value.pointer = tokenPrevMark(wordTokens().at(k));
    return p;
}

TypedValue* PhraseTest::endOf(int k)
{
    TypedValue* p = &args[nextArg++ % 8];
    *p = TypedValue{kTypePointer, 0, {}};
    const std::vector<TokenNode*> all = wordTokens();
    // A negative k means the last word, which requires a text with at least one word.
    p->value.pointer = tokenNextMark(k < 0 ? all.back() : all.at(k));
    return p;
}

}  // namespace phrasetest
