// Phoneme output: the pronunciation of an utterance written to logical file 8 ("sprout") as the host reads
// it back. Each word is a group "`[" ... "]" of syllables and phones after its stress annotation; the
// punctuation and the voice, pause, accent and break annotations of the text are copied between the words.
#include <cstdio>
#include <initializer_list>

#include "tts/program/rule_authoring.h"
#include "tts/program/word_loop_roles.h"
#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "module_literals.h"
#include "text_rules.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

constexpr int kSprout = 8;
constexpr std::uint8_t kPausePhone = 96;
constexpr std::uint8_t kClassVowel = 1;
constexpr int kForgnYes = 1;
constexpr int kWorkPos = 35, kWorkNext = 36;  // pointer variables of the pass
// The fourth literal of the Mandarin spellings: the erhua syllable the romanizer writes after a tone digit.
constexpr std::string_view kErhuaSyllable = "er0";

void write(RuleState* s, const char* text) { rtWriteLfile(s, kSprout, text); }
void writeNumber(RuleState* s, long v)
{
    char text[24];
    std::snprintf(text, sizeof text, "%ld", v);
    write(s, text);
}

// m moved forward over the coincident marks of phone (to where the next phone token begins).
SyncMark* toPhone(RuleState* s, SyncMark* m) { return overMarks(s, m, kPhone); }

// True when stream st has a boundary among the marks coincident with m in the phone stream.
bool boundaryOf(RuleState* s, SyncMark* m, std::uint32_t st)
{
    if (!m) return false;
    for (SyncMark* k = backOverMarks(m, kPhone);; k = asMark(markForward(k, kPhone))) {
        if (markPasses(k, st)) return true;
        if (k == toPhone(s, m) || !markPasses(k, kPhone)) break;
        void* next = markForward(k, kPhone);
        if (!next || !nodeIsMark(next)) break;
    }
    return markPasses(m, st);
}

// The first token of st that starts among the marks coincident with m; none.
TokenNode* tokenStarting(RuleState* s, SyncMark* m, std::uint32_t st)
{
    for (SyncMark* k = backOverMarks(m, kPhone); k;) {
        if (markPasses(k, st))
            if (TokenNode* t = tokenAfter(overMarks(s, k, st), st)) return t;
        void* next = markPasses(k, kPhone) ? markForward(k, kPhone) : nullptr;
        if (!next || !nodeIsMark(next)) break;
        k = asMark(next);
    }
    return nullptr;
}

bool isMandarinNow(RuleState* s) { return isMandarin(s); }

// The stress annotation of the word starting at p, unless the word is alone in its phrase or has stress 1.
void output_word_stress(RuleState* s, SyncMark* p, TokenNode* word)
{
    SyncMark* phrase = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, p, kIntonPhr));
    if (phrase) {
        TokenNode* first = tokenAfter(
            overMarks(s, static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, phrase, kWord)), kWord), kWord);
        if (first && markPasses(tokenNextMark(first), kIntonPhr)) return;
    }
    const std::int32_t stress = tokenField(kWord, word, field::word::stress_level);
    if (stress == 1) return;
    if (stress < 0) {
        write(s, "`00 ");
        return;
    }
    write(s, "`");
    writeNumber(s, stress);
    write(s, " ");
}

// Punctuation with a phone of its own, and the annotations of the text, between p and q.
void output_marks(RuleState* s, SyncMark* p, SyncMark* q)
{
    for (SyncMark* x = p; x && !coincide(s, x, q, kInp);) {
        TokenNode* t = inpAfter(s, x);
        if (!t) break;
        SyncMark* after = tokenNextMark(t);
        if (isPunct(t) && inpAfter(s, after)) {
            auto* phoneStart = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, x, kPhone));
            TokenNode* phone = phoneStart ? tokenAfter(overMarks(s, phoneStart, kPhone), kPhone) : nullptr;
            auto* phoneEnd = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, after, kPhone));
            if (phone && phoneEnd && coincide(s, tokenNextMark(phone), phoneEnd, kPhone)) {
                const char* name = kInpValueNames[nameCode(t)];
                if (name) write(s, name);
            }
        }
        SyncMark* b = matchLit(s, x, lit::phonetic_opener);
        bool copied = false;
        if (b) {
            const bool pauseCode =
                matchLit(s, b, lit::ann_code_pause) && isDigit(inpAfter(s, matchLit(s, b, lit::ann_code_pause)));
            if (matchLit(s, b, lit::ann_family_voice) || pauseCode || matchLit(s, b, lit::accent_code_1) ||
                matchLit(s, b, lit::accent_code_2) || matchLit(s, b, lit::K6) || matchLit(s, b, lit::break_mark)) {
                write(s, " ");
                SyncMark* m = x;
                for (TokenNode* u = inpAfter(s, m); u && nameCode(u) != inp::blank && !coincide(s, m, q, kInp);
                     u = inpAfter(s, m)) {
                    const char* name = kInpValueNames[nameCode(u)];
                    if (name) write(s, name);
                    m = tokenNextMark(u);
                }
                x = m;
                copied = true;
            }
        }
        if (!copied) x = after;
    }
}

void output_copy_span(RuleState* s, SyncMark* p, SyncMark* q)
{
    output_marks(s, p, q);
    if (p != at(s, wordclass::wpv::closed_words_end)) write(s, " ");
}

}  // namespace

int phoneme_output_english(RuleState* state, RulePtr p, RulePtr q)
{
    return runRule(state, [p, q](RuleState* s) {
        TokenNode* phone = tokenAfter(toPhone(s, p->value.pointer), kPhone);
        if (!phone) return int{kRuleSuccess};
        if (tokenField(kPhone, phone, field::phone::after) == 1) write(s, "h");
        static constexpr char kPairLetters[] = "CJYWO";
        TokenNode* second = tokenAfter(toPhone(s, tokenNextMark(phone)), kPhone);
        for (int k = 0; k < 5 && second; ++k) {
            const LiteralEntry& e = kLiteralPool[lit::out_pair_C + k];
            if (!e.filled || tokenField(kPhone, phone, field::name) != e.data[0] ||
                tokenField(kPhone, second, field::name) != e.data[1])
                continue;
            const char letter[2] = {kPairLetters[k], 0};
            write(s, letter);
            rtUndoFirst(s, q);
            q->value.pointer = tokenNextMark(second);
            return int{kRuleSuccess};
        }
        const char* name = kPhoneValueNames[tokenField(kPhone, phone, field::name)];
        if (tokenField(kPhone, phone, field::phone::class_) == kClassVowel && name && name[1] == 0 &&
            (name[0] == 'n' || name[0] == 'm')) {
            write(s, name[0] == 'n' ? "N" : "M");
            return int{kRuleSuccess};
        }
        if (name) write(s, name);
        return int{kRuleSuccess};
    });
}

int phoneme_output_mandarin(RuleState* state, RulePtr p, RulePtr q)
{
    return runRule(state, [p, q](RuleState* s) {
        SyncMark* pm = p->value.pointer;
        SyncMark* m = overMarks(s, static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, pm, kInp)), kInp);
        for (int n = 0; n < 64 && m; ++n) {
            TokenNode* t = inpAfter(s, m);
            if (!t) break;
            SyncMark* next = tokenNextMark(t);
            struct Spelling {
                int lit;
                const char* text;
            } spellings[] = {
                {lit::out_lue, "lue:"}, {lit::out_nue, "nue:"}, {lit::out_uue, "ue:"}, {lit::uu_pair, "u:"}};
            bool written = false;
            for (const Spelling& sp : spellings) {
                if (SyncMark* e = matchLit(s, m, sp.lit)) {
                    write(s, sp.text);
                    next = e;
                    written = true;
                    break;
                }
            }
            if (!written && inLitSet(t, lit::out_letters)) {
                const char* name = kInpValueNames[nameCode(t)];
                if (name) write(s, name);
                // A tone digit followed by the romanizer's erhua syllable "er0", which has no syllable token
                // of its own: the syllable mark is written between them.
                if (isDigit(t) && matchText(s, next, kErhuaSyllable)) write(s, ".");
            }
            m = next;
            // The phone ends among the marks reached: the syllable's text so far is written.
            if (markPasses(m, kPhone) || boundaryOf(s, m, kPhone)) {
                rtUndoFirst(s, q);
                q->value.pointer = m;
                break;
            }
        }
        return int{kRuleSuccess};
    });
}

int phoneme_output_pass(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        place(s, kWorkPos, toPhone(s, at(s, tpv::phase_start)));
        SyncMark* end = toPhone(s, at(s, wordclass::wpv::closed_words_end));
        for (int n = 0; n < 100000 && at(s, kWorkPos) && at(s, kWorkPos) != end; ++n) {
            SyncMark* work = at(s, kWorkPos);
            TokenNode* phone = tokenAfter(work, kPhone);
            if (!phone) break;
            if (tokenField(kPhone, phone, field::name) == kPausePhone) {
                place(s, kWorkPos, toPhone(s, tokenNextMark(phone)));
                continue;
            }
            place(s, kWorkNext, tokenNextMark(phone));
            if (TokenNode* word = tokenStarting(s, work, kWord)) {
                if (coincide(s, work, at(s, wordclass::wpv::span_start), kPhone) ||
                    work == at(s, wordclass::wpv::span_start))
                    output_copy_span(s, at(s, tpv::phase_start), work);
                output_word_stress(s, work, word);
                write(s, "`[");
                const bool foreign = tokenField(kWord, word, field::word::forgn) == kForgnYes;
                copyShort(s, tsv::language, foreign ? int{sv::language_english} : int{tsv::language_mandarin});
                copyShort(s, sv::dialect, foreign ? int{sv::dialect_english} : int{sv::dialect_mandarin});
                if (isMandarinNow(s)) write(s, "+");
            }
            if (TokenNode* syllable = tokenStarting(s, work, kSyllable)) {
                write(s, ".");
                if (!isMandarinNow(s)) writeNumber(s, tokenField(kSyllable, syllable, field::name));
            }
            phoneme_output_by_language_2(s, pvar(s, kWorkPos), pvar(s, kWorkNext));
            SyncMark* next = at(s, kWorkNext);
            if (boundaryOf(s, next, kWord) && tokenBeforeOverMarks(next, kWord)) {
                write(s, "]");
                SyncMark* nextWord = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, next, kWord));
                SyncMark* wordStart = nextWord ? overMarks(s, nextWord, kWord) : next;
                output_copy_span(s, next, wordStart);
            }
            if (toPhone(s, next) == end || next == end) break;
            place(s, kWorkPos, toPhone(s, next));
        }
        return int{kRuleSuccess};
    });
}
