// Structure helpers of the text analysis rules: neighbouring tokens, positions over sync marks, fields and
// one-token literal matches.
#include <cstring>

#include "input_rules.h"
#include "text_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::text {

// Small queries and edits over the token structure, shared by the text rules. Positions are sync
// marks: a lookup steps over the marks lying between tokens, takes the neighbouring inp token and
// hands back the mark on its far side, so matching is a walk from mark to mark. A missing token or
// mark comes back as null, -1 or false. Literals are picked from kLiteralPool by index. The edits
// first put a window or a side pointer into the rule state, which the runtime call after it works
// on, and abort when that call fails.
TokenNode* tokenBeforeOverMarks(SyncMark* m, std::uint32_t st) { return tokenBefore(backOverMarks(m, st), st); }

void setTokenField(std::uint32_t st, TokenNode* t, std::uint32_t f, std::int32_t v) { setFieldOf(st, t, f, v); }
std::int32_t varField(RuleState* s, int k, std::uint32_t st, std::uint32_t f)
{
    return fieldAt(st, rtTypedValueData(tvar(s, k)), f);
}
void setVarField(RuleState* s, int k, std::uint32_t st, std::uint32_t f, std::int32_t v)
{
    setFieldAt(st, rtTypedValueData(tvar(s, k)), f, v);
}

// Compares one token only: an entry with two or more codes never matches here, even if its first
// code fits, and needs matchLit. A null token gives false, so the result of a neighbour lookup can
// be passed in unchecked.
bool matchesLiteral(std::uint32_t st, TokenNode* t, int k)
{
    const LiteralEntry& e = kLiteralPool[k];
    if (!t || !e.filled || e.kind != kLiteralCodes || e.length != 1) return false;
    return tokenField(st, t, field::name) == e.data[0];
}

// False while either end of the input is unset; otherwise true as long as the two marks do not
// coincide in kInp.
bool inpTokenAfterBegin(RuleState* s)
{
    SyncMark* begin = at(s, tpv::input_begin);
    SyncMark* end = at(s, tpv::input_end);
    if (!begin || !end) return false;
    return !coincide(s, begin, end, kInp);
}

bool boundaryAt(RuleState* s, SyncMark* m)
{
    TypedValue p{kTypePointer, 0, {}};
    p.value.pointer = m;
    return text_char_test(s, &p) == kRuleSuccess;
}

bool isEnglish(RuleState* s) { return shortValue(s, tsv::language) == shortValue(s, sv::language_english); }

TokenNode* inpAfter(RuleState* s, SyncMark* m) { return tokenAfter(overMarks(s, m, kInp), kInp); }

SyncMark* afterInp(RuleState* s, SyncMark* m)
{
    TokenNode* t = inpAfter(s, m);
    return t ? tokenNextMark(t) : nullptr;
}

SyncMark* beforeInp(SyncMark* m)
{
    TokenNode* t = inpBefore(m);
    return t ? tokenPrevMark(t) : nullptr;
}

// The -1 for a null token makes an equality test against a real code fail, but an inequality test
// such as nameCode(t) != inp::blank succeeds, so callers using that form must deal with null
// themselves.
int charType(TokenNode* t) { return t ? tokenField(kInp, t, field::inp::character_type) : -1; }
int letterType(TokenNode* t) { return t ? tokenField(kInp, t, field::inp::letter_type) : -1; }
int letCase(TokenNode* t) { return t ? tokenField(kInp, t, field::inp::letcase) : -1; }
int nameCode(TokenNode* t) { return t ? tokenField(kInp, t, field::name) : -1; }

bool atInputEnd(RuleState* s, SyncMark* m) { return m && coincide(s, m, at(s, tpv::input_end), kInp); }

bool litAt(RuleState* s, SyncMark* m, int k) { return matchesLiteral(kInp, inpAfter(s, m), k); }
bool anyLitAt(RuleState* s, SyncMark* m, std::initializer_list<int> ks)
{
    for (int k : ks)
        if (litAt(s, m, k)) return true;
    return false;
}

bool isToneDigit(TokenNode* t)
{
    for (int k : {lit::M31, lit::M32, lit::M33, lit::M34, lit::M35})
        if (matchesLiteral(kInp, t, k)) return true;
    return false;
}

bool litBefore(SyncMark* m, int k) { return matchesLiteral(kInp, inpBefore(m), k); }

// Returns the mark behind the whole literal, or null at the first code that differs. For a
// two-code literal the first token must equal data[0], and data[1] is then compared from that
// token's next mark. A null start gives null, so matches can be chained; an empty literal returns
// m itself.
SyncMark* matchLit(RuleState* s, SyncMark* m, int k)
{
    const LiteralEntry& e = kLiteralPool[k];
    if (!m || !e.filled || e.kind != kLiteralCodes) return nullptr;
    for (std::uint16_t i = 0; i < e.length; ++i) {
        TokenNode* t = inpAfter(s, m);
        if (!t || tokenField(kInp, t, field::name) != e.data[i]) return nullptr;
        m = tokenNextMark(t);
    }
    return m;
}

// Mirror of matchLit: compares from the last code to the first and returns the mark before the
// literal. The index is i - 1 because i is unsigned and counts down to 1; a length of 3 reads
// data[2], data[1], data[0].
SyncMark* matchLitBack(SyncMark* m, int k)
{
    const LiteralEntry& e = kLiteralPool[k];
    if (!m || !e.filled || e.kind != kLiteralCodes) return nullptr;
    for (std::uint16_t i = e.length; i > 0; --i) {
        TokenNode* t = inpBefore(m);
        if (!t || tokenField(kInp, t, field::name) != e.data[i - 1]) return nullptr;
        m = tokenPrevMark(t);
    }
    return m;
}

// Treats the literal as an unordered set of codes, unlike matchLit, where the order counts. memchr
// compares the name as a single byte.
bool inLitSet(TokenNode* t, int k)
{
    const LiteralEntry& e = kLiteralPool[k];
    if (!t || !e.filled || e.kind != kLiteralCodes) return false;
    const int name = tokenField(kInp, t, field::name);
    return std::memchr(e.data, name, e.length) != nullptr;
}

// The lookup works on the rule window, so a window set earlier by the caller is replaced. The
// runtime reports a hit as 0.
bool spanInWordList(RuleState* s, SyncMark* a, SyncMark* b, int k)
{
    TypedValue pa{kTypePointer, 0, {}}, pb{kTypePointer, 0, {}};
    pa.value.pointer = a;
    pb.value.pointer = b;
    rtSetWindow(s, &pa, &pb);
    return rtWindowInWordList(s, kInp, static_cast<std::uint32_t>(k)) == 0;
}

void writeLit(RuleState* s, TypedValue* a, TypedValue* b, int k)
{
    const LiteralEntry& e = kLiteralPool[k];
    if (!e.filled) rtAbort(s);
    rtSetWindow(s, a, b);
    if (rtWriteInWindow(s, kInp, e.length, e.data, 0) != kRuleSuccess) rtAbort(s);
}

// p becomes the right pointer, so the list goes in to its left. The size handed over is e.bytes,
// not the code count that writeLit passes.
void putListBefore(RuleState* s, TypedValue* p, int k)
{
    const LiteralEntry& e = kLiteralPool[k];
    if (!e.filled) rtAbort(s);
    rtSetRightPointer(s, p);
    if (rtPutListAtRight(s, kInp, e.bytes, e.data, 0) != kRuleSuccess) rtAbort(s);
}

void putListAfter(RuleState* s, TypedValue* p, int k)
{
    const LiteralEntry& e = kLiteralPool[k];
    if (!e.filled) rtAbort(s);
    rtSetLeftPointer(s, p);
    if (rtPutListAtLeft(s, kInp, e.bytes, e.data, 0) != kRuleSuccess) rtAbort(s);
}

// The right pointer is read only after the put, so the store into `into` must stay behind it.
void newMarkAfter(RuleState* s, TypedValue* p, TypedValue* into)
{
    const LiteralEntry& e = kLiteralPool[lit::new_mark_list];
    rtSetLeftPointer(s, p);
    if (rtPutListAtLeft(s, kInp, e.bytes, e.data, 0) != kRuleSuccess) rtAbort(s);
    rtStoreRightPointer(s, into);
}

void newMarkBefore(RuleState* s, TypedValue* p, TypedValue* into)
{
    const LiteralEntry& e = kLiteralPool[lit::new_mark_list];
    rtSetRightPointer(s, p);
    if (rtPutListAtRight(s, kInp, e.bytes, e.data, 0) != kRuleSuccess) rtAbort(s);
    rtStoreLeftPointer(s, into);
}

void setInpField(RuleState* s, TypedValue* a, TypedValue* b, std::uint32_t f, int code)
{
    rtSetWindow(s, a, b);
    if (rtSetEnumFieldInWindow(s, kInp, f, static_cast<std::uint32_t>(code), 0) != kRuleSuccess) rtAbort(s);
}

void deleteInp(RuleState* s, TypedValue* a, TypedValue* b)
{
    rtSetWindow(s, a, b);
    if (rtDeleteInWindow(s, kInp, 0) != kRuleSuccess) rtAbort(s);
}

}  // namespace tts::program::text
