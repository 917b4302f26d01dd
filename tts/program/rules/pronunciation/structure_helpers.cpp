// Structure helpers of the pronunciation rules: navigation over tokens and sync marks, literal matching and
// the window writes the rules make between two marks.
#include <cstring>

#include "pronunciation_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::pron {

// Moves over the runtime's tokens and sync marks, compares letters and literals with them, and
// writes fields, tokens and literals back. Lookups start from a mark and go along one stream,
// crossing adjacent marks until a token or the stream's end, and Walk does the same one token at a
// time for the spelling and literal matches. The window writers share one order: null marks are
// refused, rtSetWindow records the range in the rule state, then a runtime call acts on that
// range. A runtime result of 0 becomes kRuleSuccess, anything else kRuleFailed.
void setField(std::uint32_t st, TokenNode* t, std::uint32_t f, std::int32_t v)
{
    const StreamRecord& rec = ruleStreamTable[st];
    // The copier receives only an address, no size, so the value is first narrowed into a local of
    // the field's own width. High bits are lost on the way: 300 stored in a kTypeCode8 field
    // becomes 44.
    switch (rec.fields[f].type) {
    case kTypeCode8: {
        const auto c = static_cast<std::uint8_t>(v);
        rec.fieldCopy[f](rtTokenData(t), &c);
        break;
    }
    case kTypeLong: rec.fieldCopy[f](rtTokenData(t), &v); break;
    default: {
        const auto h = static_cast<std::int16_t>(v);
        rec.fieldCopy[f](rtTokenData(t), &h);
        break;
    }
    }
}

// Returns the index of name in the names of a matching table entry, or -1 if none has it. Failures
// are not remembered, so asking for an unknown name searches the whole table each time.
std::int32_t valueCode(const char* stream, const char* fieldName, const char* name)
{
    // The rules ask for a few names over and over through the same string constants: the entry last found
    // for these three addresses is tried first, confirmed by comparing its names, before the table is searched.
    struct Found {
        const char* stream;
        const char* field;
        const char* name;
        const FieldValueNames* entry;
        std::uint16_t code;
    };
    constexpr std::size_t kSlots = 256;
    // Each thread has its own slots, so no lock is needed. A null entry marks a slot not yet
    // filled.
    thread_local Found found[kSlots] = {};
    const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(name) ^
        (reinterpret_cast<std::uintptr_t>(fieldName) >> 3) ^ (reinterpret_cast<std::uintptr_t>(stream) >> 6);
    Found& slot = found[(key ^ (key >> 8)) % kSlots];
    // Equal addresses are not enough, since a reused buffer may now hold other text. The entry
    // test comes first because the comparisons after it dereference the entry.
    if (slot.entry && slot.stream == stream && slot.field == fieldName && slot.name == name &&
        std::strcmp(slot.entry->names[slot.code], name) == 0 && std::strcmp(slot.entry->field, fieldName) == 0 &&
        std::strcmp(slot.entry->stream, stream) == 0)
        return slot.code;
    for (std::uint32_t i = 0; i < kFieldValueNameCount; ++i) {
        const FieldValueNames& f = kFieldValueNames[i];
        if (std::strcmp(f.stream, stream) != 0 || std::strcmp(f.field, fieldName) != 0) continue;
        for (std::uint16_t k = 0; k < f.count; ++k) {
            // A names array may have null gaps. They are skipped but still counted, so k stays the
            // code.
            if (f.names[k] && std::strcmp(f.names[k], name) == 0) {
                slot = Found{stream, fieldName, name, &f, k};
                return k;
            }
        }
    }
    return -1;
}

// Returns the last of the adjacent marks on stream st, the one directly before a token or the
// stream's end. A mark that st does not pass comes back unchanged, and null stays null.
SyncMark* overMarks(SyncMark* m, std::uint32_t st)
{
    while (m && markPasses(m, st)) {
        void* node = markForward(m, st);
        if (!node || !nodeIsMark(node)) break;
        m = asMark(node);
    }
    return m;
}

TokenNode* nextToken(SyncMark* m, std::uint32_t st) { return tokenAfter(overMarks(m, st), st); }
TokenNode* prevToken(SyncMark* m, std::uint32_t st) { return tokenBefore(backOverMarks(m, st), st); }

// Finds a mark that the boundary stream passes, with no token of st between it and m. m itself is
// preferred, then marks ahead, then marks behind; null means a token or the stream's end came
// first on both sides.
SyncMark* markAt(SyncMark* m, std::uint32_t st, std::uint32_t boundary)
{
    if (!m) return nullptr;
    if (markPasses(m, boundary)) return m;
    for (SyncMark* x = m; x && markPasses(x, st);) {
        void* node = markForward(x, st);
        if (!node || !nodeIsMark(node)) break;
        x = asMark(node);
        if (markPasses(x, boundary)) return x;
    }
    for (SyncMark* x = m; x && markPasses(x, st);) {
        void* node = markBackward(x, st);
        if (!node || !nodeIsMark(node)) break;
        x = asMark(node);
        if (markPasses(x, boundary)) return x;
    }
    return nullptr;
}

// Vowels have codes 1 to 5 and consonants 11 to 31, so 3 gives i and 13 gives d. Other codes give
// 0, which matches no letter of a text.
char inpLetter(std::int32_t code)
{
    if (code >= 1 && code <= 5) return "aeiou"[code - 1];
    if (code >= 11 && code <= 31) return "bcdfghjklmnpqrstvwxyz"[code - 11];
    return 0;
}

// The walk is taken by reference: after success it stands behind the last letter, and after a
// mismatch it has already passed the differing token. A caller that wants to try another text
// needs a copy.
bool walkSpells(Walk& walk, const char* text)
{
    for (const char* c = text; *c; ++c) {
        TokenNode* t = walk.step();
        if (!t || inpLetter(nameOf(kInp, t)) != *c) return false;
    }
    return true;
}

// Returns the next token in the walk's direction and leaves at on its far side. When it returns
// null, at and first are unchanged.
TokenNode* Walk::step()
{
    SyncMark* m = at;
    if (!m || !markPasses(m, stream)) return nullptr;
    // The first step may cross marks of the confining stream, so a walk can start on a boundary,
    // unless heldFirst is set. Later steps stop there; a negative confine sets no limit.
    const bool free = first && !heldFirst;
    for (;;) {
        if (confine >= 0 && !free && markPasses(m, static_cast<std::uint32_t>(confine))) return nullptr;
        void* node = forward ? markForward(m, stream) : markBackward(m, stream);
        if (!node) return nullptr;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        TokenNode* t = asToken(node);
        at = forward ? tokenNextMark(t) : tokenPrevMark(t);
        first = false;
        return t;
    }
}

// The walk is a copy, so the caller's position does not move. end is written only on a full match.
bool matchLiteral(Walk walk, int k, SyncMark** end)
{
    const LiteralEntry& e = kLiteralPool[k];
    if (!e.filled || !e.data || e.kind != kLiteralCodes) return false;
    for (std::uint16_t j = 0; j < e.length; ++j) {
        TokenNode* t = walk.step();
        if (!t || nameOf(walk.stream, t) != e.data[j]) return false;
    }
    if (end) *end = walk.at;
    return true;
}

bool isLiteral(TokenNode* t, std::uint32_t st, int k)
{
    const LiteralEntry& e = kLiteralPool[k];
    return t && e.filled && e.data && e.length == 1 && nameOf(st, t) == e.data[0];
}

int writeLiteral(RuleState* s, std::uint32_t st, SyncMark* a, SyncMark* b, int k)
{
    const LiteralEntry& e = kLiteralPool[k];
    // These checks come before rtSetWindow, so a refused call leaves the window as it was.
    if (!e.filled || !e.data || !a || !b) return kRuleFailed;
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    return rtWriteInWindow(s, st, e.length, e.data, 0) == 0 ? kRuleSuccess : kRuleFailed;
}

int setShortField(RuleState* s, std::uint32_t st, std::uint32_t f, SyncMark* a, SyncMark* b, std::int16_t v)
{
    if (!a || !b) return kRuleFailed;
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    return rtSetShortFieldInWindow(s, st, f, v, 0) == 0 ? kRuleSuccess : kRuleFailed;
}

int setEnumField(RuleState* s, std::uint32_t st, std::uint32_t f, SyncMark* a, SyncMark* b, std::uint32_t code)
{
    if (!a || !b) return kRuleFailed;
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    return rtSetEnumFieldInWindow(s, st, f, code, 0) == 0 ? kRuleSuccess : kRuleFailed;
}

int putSyllable(RuleState* s, SyncMark* a, SyncMark* b, std::int16_t name, std::int16_t tone)
{
    if (!a || !b) return kRuleFailed;
    TypedValue* token = tvar(s, 3);  // a syllable token variable no other rule keeps across a call
    token->type = kSyllable;
    rtMakeToken(s, token, name);
    const StreamRecord& rec = ruleStreamTable[kSyllable];
    // The tone is copied in after the token is made and before it is put into the window.
    rec.fieldCopy[field::syllable::tone](rtTypedValueData(token), &tone);
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    return rtPutTokenInWindow(s, kSyllable, token, 0) == 0 ? kRuleSuccess : kRuleFailed;
}

int addStream(RuleState* s, std::uint32_t st, SyncMark* m)
{
    if (!m) return kRuleFailed;
    TypedValue x = pointerValueOf(m);
    // Both ends are the same mark, so the window is that single point.
    rtSetWindow(s, &x, &x);
    return rtAddStreamAtLeft(s, st) == 0 ? kRuleSuccess : kRuleFailed;
}

int removeStream(RuleState* s, std::uint32_t st, SyncMark* m)
{
    if (!m) return kRuleFailed;
    TypedValue x = pointerValueOf(m);
    rtSetWindow(s, &x, &x);
    return rtRemoveStreamAtLeft(s, st) == 0 ? kRuleSuccess : kRuleFailed;
}

void switchLanguage(RuleState* s, bool english)
{
    setShortVar(s, psv::language, getShortVar(s, english ? psv::language_english : psv::language_mandarin));
    setShortVar(s, psv::dialect, getShortVar(s, english ? psv::dialect_english : psv::dialect_mandarin));
}

}  // namespace tts::program::pron
