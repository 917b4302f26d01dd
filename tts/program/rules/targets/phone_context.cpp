// Structure and time-base helpers of the timing and target rules.
#include "tts/program/phone_context.h"

#include <cstring>

#include "phone_literals.h"
#include "tts/program/rule_data.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/window_pointer.h"

using namespace tts::runtime;

namespace tts::program::timing {

// Holds the small shared steps of the timing and target rules: writes to rule variables, walks
// over sync marks, phone tests and time sums on the kMs stream. The cluster walks follow the
// kPhone stream from mark to mark and stop at the first token, so a cluster is a run of marks with
// no phone between them. Phone tests turn a literal number into a phone code and compare it with
// the token's name. putMs and stretchMs set the window through setWindow before they act on it,
// and msMarkAfter builds on msSum.
void place(RuleState* s, int k, SyncMark* m)
{
    // The slot goes to rtUndoFirst while it still holds its old mark; after the assignment that
    // mark could no longer be read from it.
    rtUndoFirst(s, pvar(s, k));
    pointerValue(s, k) = m;
}

// The value is cut to 16 bits, so 40000 would be stored as -25536.
void setShortValue(RuleState* s, int k, std::int32_t v) { rtStoreConst(s, svar(s, k), static_cast<std::int16_t>(v)); }

void setLongValue(RuleState* s, int k, std::int32_t v)
{
    rtUndoFirst(s, lvar(s, k));
    longValue(s, k) = v;
}

std::int32_t cellField(RuleState* s, int k, std::uint32_t st, std::uint32_t f)
{
    TypedValue* v = tvar(s, k);
    // A variable of another stream's type reads as 0, which a caller cannot tell from a field that
    // holds 0.
    if (static_cast<std::uint32_t>(v->type) != st) return 0;
    return fieldAt(st, rtTypedValueData(v), f);
}

void setVoiceField(RuleState* s, int k, std::uint32_t f, std::int16_t value)
{
    TypedValue* v = tvar(s, k);
    // The type test comes before the undo call, so a variable that holds no kKlatt value is left
    // untouched.
    if (v->type != kKlatt) return;
    rtUndoFirst(s, v);
    ruleStreamTable[kKlatt].fieldCopy[f](rtTypedValueData(v), &value);
}

// The argument is the index of a short variable that holds a language value, not the language
// value itself.
bool languageIs(RuleState* s, int constant) { return shortValue(s, sv::language) == shortValue(s, constant); }

SyncMark* nextMarkInCluster(SyncMark* m, std::uint32_t st)
{
    // Null also means that the stream does not pass through this mark, so the loops below end
    // there as they do at a token.
    if (!m || !markPasses(m, st)) return nullptr;
    void* node = markForward(m, st);
    return node && nodeIsMark(node) ? asMark(node) : nullptr;
}

SyncMark* prevMarkInCluster(SyncMark* m, std::uint32_t st)
{
    if (!m || !markPasses(m, st)) return nullptr;
    void* node = markBackward(m, st);
    return node && nodeIsMark(node) ? asMark(node) : nullptr;
}

TokenNode* nextToken(RuleState* s, SyncMark* m, std::uint32_t st) { return tokenAfter(overMarks(s, m, st), st); }
TokenNode* prevToken(SyncMark* m, std::uint32_t st) { return tokenBefore(backOverMarks(m, st), st); }

// The walk starts at m itself, so a mark is in its own cluster. A null target is never found.
bool inClusterForward(SyncMark* m, SyncMark* target)
{
    for (SyncMark* x = m; x; x = nextMarkInCluster(x, kPhone))
        if (x == target) return true;
    return false;
}

bool inClusterBackward(SyncMark* m, SyncMark* target)
{
    for (SyncMark* x = m; x; x = prevMarkInCluster(x, kPhone))
        if (x == target) return true;
    return false;
}

// The steps follow kPhone and only the test uses st, so a word boundary on a later mark of the
// cluster is found too.
bool streamInClusterForward(SyncMark* m, std::uint32_t st)
{
    for (SyncMark* x = m; x; x = nextMarkInCluster(x, kPhone))
        if (markPasses(x, st)) return true;
    return false;
}

bool streamInClusterBackward(SyncMark* m, std::uint32_t st)
{
    for (SyncMark* x = m; x; x = prevMarkInCluster(x, kPhone))
        if (markPasses(x, st)) return true;
    return false;
}

void setTokenField(std::uint32_t st, TokenNode* t, std::uint32_t f, std::int32_t v) { setFieldOf(st, t, f, v); }

TokenNode* phoneNext(RuleState* s, TokenNode* t) { return t ? phoneAfter(s, tokenNextMark(t)) : nullptr; }
TokenNode* phonePrev(TokenNode* t) { return t ? phoneBefore(tokenPrevMark(t)) : nullptr; }
bool isPause(TokenNode* t) { return isEnPhone(t, 23); }

bool isNamed(TokenNode* t, const char* name)
{
    if (!t) return false;
    const std::int32_t code = phoneName(t);
    // The range test keeps the index inside the table, and code 0 counts as no name.
    return code > 0 && code < 256 && kPhoneValueNames[code] && std::strcmp(kPhoneValueNames[code], name) == 0;
}

std::uint8_t enPhoneCode(int n) { return literalPhoneCode(kEnPhoneLiterals, n); }
std::uint8_t zhPhoneCode(int n) { return literalPhoneCode(kZhPhoneLiterals, n); }

bool isEnPhone(TokenNode* t, int n)
{
    // A literal without a phone has code 0. Without the test for it, a token whose name is 0 would
    // match.
    const std::uint8_t code = enPhoneCode(n);
    return t && code != 0 && phoneName(t) == code;
}

bool isZhPhone(TokenNode* t, int n)
{
    const std::uint8_t code = zhPhoneCode(n);
    return t && code != 0 && phoneName(t) == code;
}

// The arguments follow the stored order: literal 3 is release then closure, so a is the phone
// nearer to the rule's position.
bool isZhPair(TokenNode* a, TokenNode* b, int n)
{
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    if (!a || !b || !literalPairCodes(n, &first, &second)) return false;
    return phoneName(a) == first && phoneName(b) == second;
}

bool isZhTriple(TokenNode* a, TokenNode* b, TokenNode* c, int n)
{
    std::uint8_t codes[3];
    if (!a || !b || !c || !literalTripleCodes(n, codes)) return false;
    return phoneName(a) == codes[0] && phoneName(b) == codes[1] && phoneName(c) == codes[2];
}

bool isEnPair(TokenNode* a, TokenNode* b, int n)
{
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    if (!a || !b || !literalEnPairCodes(n, &first, &second)) return false;
    return phoneName(a) == first && phoneName(b) == second;
}

const std::uint8_t kEmptyCodedList[1] = {199};

void setWindow(RuleState* s, SyncMark* a, SyncMark* b)
{
    TypedValue left{kTypePointer, 0, {}};
    TypedValue right{kTypePointer, 0, {}};
    left.value.pointer = a;
    right.value.pointer = b;
    rtSetWindow(s, &left, &right);
}

namespace {

WindowPointer resolvedAt(SyncMark* m) { return WindowPointer{m, kMs, 0, kPointerResolved}; }

}  // namespace

std::int32_t msSum(RuleState* s, SyncMark* a, SyncMark* b)
{
    if (!a || !b || a == b) return 0;
    const WindowPointer pa = resolvedAt(a);
    const WindowPointer pb = resolvedAt(b);
    const std::int32_t d = rtStreamDistanceOf(s, &pa, &pb, kMs);
    // The kNotComparable marker must not enter a time sum as if it were a length.
    return d == kNotComparable ? 0 : d;
}

std::int16_t msSum16(RuleState* s, SyncMark* a, SyncMark* b) { return static_cast<std::int16_t>(msSum(s, a, b)); }

bool putMs(RuleState* s, SyncMark* a, SyncMark* b, std::int32_t v)
{
    if (!a || !b) return false;
    setWindow(s, a, b);
    TypedValue value{kTypeLong, 0, {}};
    value.value.longValue = v;
    return rtPutTokenInWindow(s, kMs, &value, 0) == kRuleSuccess;
}

bool stretchMs(RuleState* s, SyncMark* a, SyncMark* b, std::int32_t target)
{
    if (!a || !b) return false;
    setWindow(s, a, b);
    TypedValue value{kTypeLong, 0, {}};
    value.value.longValue = target;
    return rtStretchWindow(s, kMs, &value, 0) == kRuleSuccess;
}

SyncMark* msMarkAfter(RuleState* s, SyncMark* m, std::int32_t d)
{
    if (!m || d < 0) return nullptr;
    SyncMark* x = markPasses(m, kMs) ? m : static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, m, kMs));
    // When m is not on the kMs stream the walk starts at a neighbouring mark, and the time up to
    // that mark is taken off first.
    std::int32_t left = d - msSum(s, m, x);
    while (x && left > 0) {
        void* node = markForward(x, kMs);
        if (!node) return nullptr;
        if (nodeIsMark(node)) {
            x = asMark(node);
            continue;
        }
        // With d = 50 and tokens of 30 and 40 ms, the first leaves 20 and the second is split at
        // 20. With d = 30 the first token ends exactly there and nothing is split.
        const std::int32_t v = tokenField(kMs, asToken(node), field::name);
        // The token that spans the time is split in two: the part before the mark and the remainder.
        if (v > left) return rtSplitAtValue(s, kMs, x, left);
        left -= v;
        x = tokenNextMark(asToken(node));
    }
    // A negative rest means the starting mark already lies past d, so there is no mark to give.
    return left == 0 ? x : nullptr;
}

}  // namespace tts::program::timing
