// Phonetic input: a "`[" group gives a pronunciation directly. A group led by "+" holds Mandarin romanized
// syllables, cleaned up in place for the Mandarin text rules; any other group holds English phonetic
// symbols, one phone each, with stress digits. A rejected group leaves no phones behind.
#include <cstring>

#include "tts/program/rule_authoring.h"
#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "number_rules.h"
#include "number_runs.h"
#include "text_rules.h"
#include "tts/runtime/structure_edit.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

constexpr int kEnglishStressMax = 2;
constexpr int kSymbolCount = 45, kPlainPhones = 43;
constexpr int kDialectOnlySymbols[] = {4, 12};  // the flap and the r-coloured vowel
constexpr std::uint8_t kClassVowel = 1, kSonorant = 0;
constexpr std::uint8_t kPhonesAssignedPhonetic = 1;  // the morph's phones came from phonetic input
constexpr std::uint8_t kForgnYes = 1;
constexpr std::uint32_t kMorphPhonesAssigned = 2;  // the morph field after name and type

// The syllable the romanizer writes for the dot of a dotted name.
constexpr Run kNameDot = "dian3";
// Its readings in English text: the word "dot", the stop between two joined sentences (a mark that is not
// spoken), or a blank between the letters of an abbreviation.
constexpr Run kEnglishNameDot = "dot ", kSentenceStop = ".  ", kAbbreviationDot = " ";

int digitValue(TokenNode* t)
{
    const char* name = kInpValueNames[nameCode(t)];
    return name ? name[0] - '0' : -1;
}

// The Mandarin clean-up from A up to the closing M2: true when it reached M2 (E is then A).
bool mandarinCleanup(RuleState* s, RulePtr a, RulePtr e)
{
    // The walk keeps its place in l[0] (the position before the token being handled) and l[1] (after it).
    Locals<2> l(s);
    l[0]->value.pointer = overMarks(s, markOf(a), kInp);
    for (int n = 0; n < 512; ++n) {
        SyncMark* x = l[0]->value.pointer;
        TokenNode* t = inpAfter(s, x);
        if (!t) return false;
        SyncMark* next = tokenNextMark(t);
        l[1]->value.pointer = next;
        if ((inLitSet(t, lit::ue_letters) || matchesLiteral(kInp, t, lit::M29) ||
             matchesLiteral(kInp, t, lit::e_hat)) &&
            litAt(s, next, lit::K4)) {
            l[1]->value.pointer = afterInp(s, next);
            writeLit(s, l[0], l[1], inLitSet(t, lit::ue_letters) ? lit::uu_pair : lit::ue_pair);
            l[0]->value.pointer = l[1]->value.pointer;
            continue;
        }
        if (isLetter(t) && litAt(s, next, lit::K3)) {
            putListBefore(s, l[1], lit::neutral_tone);
            l[0]->value.pointer = l[1]->value.pointer;
            continue;
        }
        if (isLetter(t) || isDigit(t)) {
            l[0]->value.pointer = next;
            continue;
        }
        if (matchesLiteral(kInp, t, lit::M2)) {
            if (isLetter(inpBefore(x))) putListBefore(s, l[0], lit::neutral_tone);
            writeLit(s, l[0], l[1], lit::separator_literal);
            store(s, e, markOf(a));
            return true;
        }
        deleteInp(s, l[0], l[1]);
    }
    return false;
}

void putPhone(RuleState* s, RulePtr x, RulePtr y, std::uint8_t code, bool syllabic)
{
    TokenVariable<kMaxTokenLength> phone{};
    phone.head.type = kPhone;
    rtMakeToken(s, phone.tv(), code);
    if (syllabic) {
        ruleStreamTable[kPhone].fieldCopy[field::phone::class_](rtTypedValueData(phone.tv()), &kClassVowel);
        ruleStreamTable[kPhone].fieldCopy[field::phone::sonority](rtTypedValueData(phone.tv()), &kSonorant);
    }
    rtSetWindow(s, x, y);
    if (rtPutTokenInWindow(s, kPhone, phone.tv(), 0) != kRuleSuccess) rtAbort(s);
}

std::uint8_t phoneCode(const char* name)
{
    for (int c = 0; c < 256; ++c)
        if (kPhoneValueNames[c] && std::strcmp(kPhoneValueNames[c], name) == 0) return static_cast<std::uint8_t>(c);
    return 0;
}

TokenNode* phoneAt(RuleState* s, SyncMark* x)
{
    SyncMark* m = markPasses(x, kPhone) ? x : nullptr;
    return m ? tokenAfter(overMarks(s, m, kPhone), kPhone) : nullptr;
}

// The phone stream stops passing the marks strictly between `from` and the next phone token (forward) or
// the previous one (backward), so that no empty stretch of the phone stream lies inside the group.
void closePhoneGap(RuleState* s, SyncMark* from, bool forward)
{
    for (int n = 0; n < 64 && from && markPasses(from, kPhone); ++n) {
        void* node = forward ? markForward(from, kPhone) : markBackward(from, kPhone);
        if (!node || !nodeIsMark(node)) return;
        SyncMark* m = asMark(node);
        void* beyond = forward ? markForward(m, kPhone) : markBackward(m, kPhone);
        if (!beyond || nodeIsMark(beyond)) return;  // another mark, or no token on the far side
        if (rtRemoveStreamFromMark(s, kPhone, m) != 1) return;
    }
}

// True when the phone stream runs back from m to input_begin through marks only.
bool phoneLeadsToInputBegin(RuleState* s, SyncMark* m)
{
    SyncMark* begin = at(s, tpv::input_begin);
    for (int n = 0; n < 256 && m && markPasses(m, kPhone); ++n) {
        if (m == begin) return true;
        void* node = markBackward(m, kPhone);
        if (!node || !nodeIsMark(node)) return false;
        m = asMark(node);
    }
    return false;
}

// After a phone was put at a symbol: when an empty stretch of the phone stream (delimiters, digits) lies
// before it, the phone's start mark is given up, so the phone covers that stretch too; not at the input's
// start.
void joinPhoneBack(RuleState* s, TokenNode* phone)
{
    SyncMark* start = tokenPrevMark(phone);
    void* before = markBackward(start, kPhone);
    if (!before || !nodeIsMark(before) || phoneLeadsToInputBegin(s, asMark(before))) return;
    rtRemoveStreamFromMark(s, kPhone, start);
}

// Drops the phone stream from the marks of a..e that carry no phone (a rejected group), and from a and e
// themselves when the group linked them.
void dropPhoneMarks(RuleState* s, SyncMark* a, SyncMark* e, bool linkedA, bool linkedE)
{
    for (int n = 0; n < 512 && markPasses(a, kPhone); ++n) {
        void* node = markForward(a, kPhone);
        if (!node || !nodeIsMark(node) || asMark(node) == e) break;
        if (rtRemoveStreamFromMark(s, kPhone, asMark(node)) != 1) break;
    }
    if (linkedA) rtRemoveStreamFromMark(s, kPhone, a);
    if (linkedE) rtRemoveStreamFromMark(s, kPhone, e);
}

}  // namespace

int phonetic_symbols_english(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        TokenNode* t = inpAfter(s, markOf(x));
        const LiteralEntry& symbols = kLiteralPool[lit::phonetic_symbols];
        const LiteralEntry& phones = kLiteralPool[lit::phonetic_phones];
        if (!t || !symbols.filled || !phones.filled) return int{kRuleFailed};
        const bool englishDialect = getShort(s, sv::dialect) == getShort(s, sv::dialect_english);
        for (int k = 0; k < kSymbolCount; ++k) {
            if (symbols.data[k] != nameCode(t)) continue;
            bool dialectOnly = false;
            for (int d : kDialectOnlySymbols) dialectOnly = dialectOnly || d == k;
            if (dialectOnly && !englishDialect) continue;
            if (k < kPlainPhones)
                putPhone(s, x, y, phones.data[k], false);
            else
                putPhone(s, x, y, phoneCode(k == kPlainPhones ? "n" : "m"), true);
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}

int phonetic_symbols_mandarin(RuleState* state, RulePtr, RulePtr)
{
    return runRule(state, [](RuleState*) { return 0; });
}

int phonetic_symbol_span(RuleState* state, RulePtr x, RulePtr y, RulePtr z)
{
    return runRule(state, [x, y, z](RuleState* s) {
        SyncMark* xm = markOf(x);
        if (!litAt(s, xm, lit::K11)) {
            store(s, y, afterInp(s, xm));
            store(s, z, afterInp(s, xm));
            return int{kRuleSuccess};
        }
        SyncMark* inside = afterInp(s, xm);
        for (SyncMark* m = inside; m; m = afterInp(s, m)) {
            if (litAt(s, m, lit::K11)) {
                store(s, x, inside);
                store(s, y, m);
                store(s, z, afterInp(s, m));
                return int{kRuleSuccess};
            }
            if (litAt(s, m, lit::M2)) break;
        }
        return int{kRuleFailed};
    });
}

int phonetic_input_undo(RuleState* state, RulePtr a, RulePtr e)
{
    return runRule(state, [a, e](RuleState* s) {
        rtSetWindow(s, a, e);
        rtDeleteInWindow(s, kPhone, 0);
        copyShort(s, tsv::language, tsv::language_mandarin);
        copyShort(s, sv::dialect, sv::dialect_mandarin);
        return int{kRuleSuccess};
    });
}

int phonetic_input_phones(RuleState* state, RulePtr a, RulePtr e, RulePtr mode)
{
    return runRule(state, [a, e, mode](RuleState* s) {
        SyncMark* am = markOf(a);
        SyncMark* body = afterInp(s, afterInp(s, am));
        if (!body) return int{kRuleFailed};
        SyncMark* close = nullptr;
        for (SyncMark* m = body; m && !atInputEnd(s, m); m = afterInp(s, m)) {
            if (litAt(s, m, lit::M2)) {
                close = m;
                break;
            }
        }
        if (!close) return int{kRuleFailed};
        SyncMark* dot = litAt(s, body, lit::M19) ? matchRun(s, afterInp(s, body), kNameDot) : nullptr;
        if (dot && coincide(s, dot, close, kInp) && groupInEnglishText(s, am)) {
            // The dot the romanizer writes inside a dotted name, in English text: "dot" ("example dot com",
            // "file dot pdf"); before a capitalized word after a word in small letters ("appointments.Number",
            // two sentences joined without a blank) it is their full stop, which is not said.
            Locals<2> l(s);
            l[0]->value.pointer = am;
            l[1]->value.pointer = afterInp(s, close);
            SyncMark* const nextRun = overBlanksAndAnnotation(s, l[1]->value.pointer);
            TokenNode* next = inpAfter(s, nextRun);
            // Between the letters of an abbreviation ("p.m.", "e.g.", "Ph.D."), read by their names before it
            // and a lone letter after it, the dot is not said.
            SyncMark* const nameEnd = beforeInp(am);
            SyncMark* nameStart = nameEnd;
            while (isLetter(inpBefore(nameStart))) nameStart = tokenPrevMark(inpBefore(nameStart));
            const bool abbreviation =
                isLetter(next) && !isLetter(inpAfter(s, tokenNextMark(next))) && letterNameAt(s, nameStart, nameEnd);
            const bool sentenceEnd = !abbreviation && isLetter(next) && letCase(next) == kCaseUpper &&
                letCase(inpBefore(nameEnd)) == kCaseLower;
            writeRun(s, l[0], l[1], sentenceEnd ? kSentenceStop : abbreviation ? kAbbreviationDot : kEnglishNameDot);
            copyShort(s, tsv::language, sv::language_english);
            copyShort(s, sv::dialect, sv::dialect_english);
            setVarField(s, tv::word_template, kWord, field::word::forgn, kForgnYes);
            store(s, e, am);
            return int{kRuleSuccess};
        }
        if (litAt(s, body, lit::M19)) {
            Locals<2> l(s);
            l[0]->value.pointer = am;
            l[1]->value.pointer = afterInp(s, body);
            deleteInp(s, l[0], l[1]);  // the opener, the marker and M19
            if (mandarinCleanup(s, a, e)) return int{kRuleSuccess};
            return int{kRuleFailed};
        }
        // English symbols: a rejected group has its phones and the phone marks it made taken out again, so
        // the text is left as it was.
        SyncMark* end = afterInp(s, close);
        if (!(mode && mode->half == 1) && !boundaryAt(s, end)) return int{kRuleFailed};
        copyShort(s, tsv::language, sv::language_english);
        copyShort(s, sv::dialect, sv::dialect_english);
        Locals<5> l(s);  // A, E, X, Y, Z
        l[0]->value.pointer = am;
        l[1]->value.pointer = end;
        store(s, e, end);
        // The phone stream passes A and E, so the group's phones are bounded by them.
        const bool linkedA = !markPasses(am, kPhone), linkedE = !markPasses(end, kPhone);
        if (linkedA) rtLinkMarkIntoStream(s, am, kPhone);
        if (linkedE) rtLinkMarkIntoStream(s, end, kPhone);
        auto reject = [&] {
            phonetic_input_undo(s, l[0], l[1]);
            dropPhoneMarks(s, l[0]->value.pointer, l[1]->value.pointer, linkedA, linkedE);
            return int{kRuleFailed};
        };
        int vowels = 0;
        int stress = -1;
        bool primaryUsed = false;
        TokenNode* lastVowel = nullptr;
        l[2]->value.pointer = body;
        for (int n = 0; n < 256 && !coincide(s, l[2]->value.pointer, close, kInp); ++n) {
            TokenNode* t = inpAfter(s, l[2]->value.pointer);
            if (!t) return reject();
            if (matchesLiteral(kInp, t, lit::K3)) {
                l[2]->value.pointer = tokenNextMark(t);
                continue;
            }
            if (isDigit(t)) {
                const int d = digitValue(t);
                if (d > kEnglishStressMax) return reject();
                stress = d;
                l[2]->value.pointer = tokenNextMark(t);
                continue;
            }
            if (phonetic_symbol_span(s, l[2], l[3], l[4]) != kRuleSuccess) return reject();
            if (phonetic_input_by_language(s, l[2], l[3]) != kRuleSuccess) return reject();
            TokenNode* phone = phoneAt(s, l[2]->value.pointer);
            if (!phone) return reject();
            joinPhoneBack(s, phone);
            // phonetic_vowel_stress: a vowel takes the stress digit read before it.
            if (tokenField(kPhone, phone, field::phone::class_) == kClassVowel) {
                ++vowels;
                lastVowel = phone;
                setTokenField(kPhone, phone, field::phone::stress, stress);
                if (stress == 1) primaryUsed = true;
                stress = -1;
            }
            l[2]->value.pointer = l[4]->value.pointer;
        }
        if (vowels == 0) return reject();
        if (vowels >= 2 && !primaryUsed) return reject();
        if (vowels == 1 && tokenField(kPhone, lastVowel, field::phone::stress) == -1)
            setTokenField(kPhone, lastVowel, field::phone::stress, 1);
        // The phones span the group as a whole: no empty stretch after A or before E.
        closePhoneGap(s, l[0]->value.pointer, true);
        closePhoneGap(s, l[1]->value.pointer, false);
        const LiteralEntry& morph = kLiteralPool[lit::phonetic_morph];
        rtSetWindow(s, l[0], l[1]);
        if (rtWriteInWindow(s, kMorph, morph.length, morph.data, 0) != kRuleSuccess) rtAbort(s);
        if (TokenNode* m = tokenAfter(overMarks(s, l[0]->value.pointer, kMorph), kMorph))
            setTokenField(kMorph, m, kMorphPhonesAssigned, kPhonesAssignedPhonetic);
        setShort(s, sv::words_pronounced, 1);
        setVarField(s, tv::word_template, kWord, field::word::forgn, kForgnYes);
        return int{kRuleSuccess};
    });
}
