// Test fixture helpers of the pronunciation rules' tests.
#include "pron_fixture.h"

#include <cstring>
#include <sstream>

#include "pronunciation_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::runtime;

namespace pron_test {

std::int32_t code(const char* stream, const char* field, const char* name)
{
    return pron::valueCode(stream, field, name);
}

// Tests also call this in their case loops after TearDown, so each case starts again in Mandarin,
// and an English one must call setLanguage(true) afterwards.
void PronTest::SetUp()
{
    FrameTest::SetUp();
    ASSERT_EQ(set_program_constants(state), kRuleSuccess);
    shortValue(state, sv::dialect_mandarin) = 1;
    setLanguage(false);
}

void PronTest::setLanguage(bool english) { pron::switchLanguage(state, english); }
std::int16_t PronTest::language() { return shortValue(state, sv::language); }

// The window has to be set to a..b before the put, which takes its place from it. A failed ASSERT
// leaves only this helper; the calling test runs on.
void PronTest::putToken(std::uint32_t st, SyncMark* a, SyncMark* b, std::int32_t name)
{
    TypedValue x = pron::pointerValueOf(a), y = pron::pointerValueOf(b);
    TokenVariable<kMaxTokenLength> token{};
    token.head.type = static_cast<std::int16_t>(st);
    rtMakeToken(state, token.tv(), name);
    rtSetWindow(state, &x, &y);
    ASSERT_EQ(rtPutTokenInWindow(state, st, token.tv(), 0), 0);
}

std::vector<Span> PronTest::sentence(const std::string& text, const char* phraseType)
{
    std::vector<SyncMark*> marks = buildText(text);
    std::vector<Span> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        // marks[k] stands before character k, so marks[j] closes the word and j may equal
        // text.size(). For "ni3 bus" the spans are marks 0 to 3 and 4 to 7.
        words.emplace_back(marks[i], marks[j]);
        i = j;
    }
    for (const Span& w : words) putToken(kWord, w.first, w.second, 1);
    putToken(kIntonPhr, begin(), end(), 1);
    const std::int32_t type = code("inton_phr", "type", phraseType);
    if (TokenNode* phrase = pron::tokenAfter(begin(), kIntonPhr)) pron::setField(kIntonPhr, phrase, 1, type);
    return words;
}

void PronTest::setWordField(const Span& w, const char* field, const char* value)
{
    const int f = fieldNumber(kWord, field);
    ASSERT_GE(f, 0);
    const std::int32_t v = code("word", field, value);
    ASSERT_GE(v, 0) << value;
    // Sets the field on each word token in the span, not just the first.
    for (TokenNode* t : tokens(kWord, w.first, w.second)) pron::setField(kWord, t, static_cast<std::uint32_t>(f), v);
}

void PronTest::writePhones(SyncMark* a, SyncMark* b, const std::string& names)
{
    std::vector<std::uint8_t> codes;
    std::istringstream in(names);
    for (std::string n; in >> n;) {
        // Looks the name up by linear search, skipping codes without a name; c reaching 256 means
        // it is unknown. All names are resolved before the write below, so an unknown one leaves
        // the phone stream untouched.
        int c = 0;
        while (c < 256 && !(kPhoneValueNames[c] && n == kPhoneValueNames[c])) ++c;
        ASSERT_LT(c, 256) << n;
        codes.push_back(static_cast<std::uint8_t>(c));
    }
    TypedValue x = pron::pointerValueOf(a), y = pron::pointerValueOf(b);
    rtSetWindow(state, &x, &y);
    ASSERT_EQ(rtWriteInWindow(state, kPhone, static_cast<std::uint32_t>(codes.size()), codes.data(), 0), 0);
}

void PronTest::pronounceAll()
{
    // The variables set here bound the stretch for the rules that follow; a test running
    // mandarin_syllables by itself must set word_end and pron_window_end too.
    pointerValue(state, pv::word_end) = begin();
    pointerValue(state, pv::pron_window_end) = end();
    pointerValue(state, pv::mandarin_window_start) = begin();
    pointerValue(state, pv::text_start) = begin();
    // Syllables are cut before the words are pronounced, and only under Mandarin.
    if (shortValue(state, sv::language) == shortValue(state, sv::language_mandarin)) mandarin_syllables(state);
    pronounce_words(state, pointerTo(pv::pron_window_start, begin()), pointerTo(pv::pron_window_end, end()));
    // Stress one word at a time, as the phase's word loop hands out its stretches.
    for (TokenNode* w : tokens(kWord, begin(), end()))
        pronounce_stress(state, pointerTo(pv::stress_window_start, pron::before(w)),
                         pointerTo(pv::stress_window_end, pron::after(w)));
}

// Walks from token to token, from a to b, with null meaning the start or end of the text. An empty
// stretch gives an empty list.
std::vector<TokenNode*> PronTest::tokens(std::uint32_t st, SyncMark* a, SyncMark* b)
{
    std::vector<TokenNode*> out;
    // Both the limit and each position go through overMarks, so that equal places compare equal.
    // If b lies inside a token of this stream, the walk never meets the limit and runs on to the
    // last token.
    SyncMark* limit = pron::overMarks(b ? b : end(), st);
    for (SyncMark* m = pron::overMarks(a ? a : begin(), st); m && m != limit;) {
        TokenNode* t = pron::tokenAfter(m, st);
        if (!t) break;
        out.push_back(t);
        m = pron::overMarks(pron::after(t), st);
    }
    return out;
}

std::string PronTest::phones(SyncMark* a, SyncMark* b)
{
    std::string out;
    for (TokenNode* t : tokens(kPhone, a, b)) {
        if (!out.empty()) out += ' ';
        // The mask keeps the index within the 256 names; a code without a name prints as "?".
        const char* n = kPhoneValueNames[pron::nameOf(kPhone, t) & 0xFF];
        out += n ? n : "?";
    }
    return out;
}

std::string PronTest::syllables(SyncMark* a, SyncMark* b)
{
    std::string out;
    for (TokenNode* t : tokens(kSyllable, a, b)) {
        if (!out.empty()) out += ' ';
        // Field 1 is the tone and field 2 the f0 level, so tone 3, name 1 and level 321 print as
        // "3/1/321".
        out += std::to_string(pron::fieldOf(kSyllable, t, 1)) + "/" + std::to_string(pron::nameOf(kSyllable, t)) + "/" +
            std::to_string(pron::fieldOf(kSyllable, t, 2));
    }
    return out;
}

}  // namespace pron_test
