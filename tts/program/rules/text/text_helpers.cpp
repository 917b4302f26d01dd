// Structure helpers of the text analysis rules: neighbouring tokens, positions over sync marks, fields and
// one-token literal matches.
#include <cstring>

#include "text_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::text {

TokenNode* tokenAfter(SyncMark* m, std::uint32_t st)
{
    if (!m || !markPasses(m, st)) return nullptr;
    void* node = markForward(m, st);
    return node && !nodeIsMark(node) ? asToken(node) : nullptr;
}

TokenNode* tokenBefore(SyncMark* m, std::uint32_t st)
{
    if (!m || !markPasses(m, st)) return nullptr;
    void* node = markBackward(m, st);
    return node && !nodeIsMark(node) ? asToken(node) : nullptr;
}

SyncMark* backOverMarks(SyncMark* m, std::uint32_t st)
{
    while (m && markPasses(m, st)) {
        void* node = markBackward(m, st);
        if (!node || !nodeIsMark(node)) break;
        m = asMark(node);
    }
    return m;
}

SyncMark* forwardOverMarks(RuleState* s, SyncMark* m, std::uint32_t st)
{
    if (!m || !markPasses(m, st)) return m;
    SyncMark* last = rtLastMarkForward(s, m, st);
    return last ? last : m;
}

TokenNode* tokenBeforeOverMarks(SyncMark* m, std::uint32_t st) { return tokenBefore(backOverMarks(m, st), st); }

bool coincide(RuleState* s, SyncMark* a, SyncMark* b, std::uint32_t st)
{
    if (!a || !b) return a == b;
    if (a == b) return true;
    if (!markPasses(a, st) || !markPasses(b, st)) return false;
    return forwardOverMarks(s, backOverMarks(a, st), st) == forwardOverMarks(s, backOverMarks(b, st), st);
}

std::int32_t tokenField(std::uint32_t st, TokenNode* t, std::uint32_t f)
{
    const StreamRecord& rec = ruleStreamTable[st];
    ValueSlot slot{rec.fieldAddress[f](rtTokenData(t)), rec.fields[f].type, 0};
    return rtSlotInteger(&slot);
}

void setTokenField(std::uint32_t st, TokenNode* t, std::uint32_t f, std::int32_t v)
{
    const StreamRecord& rec = ruleStreamTable[st];
    union {
        std::uint8_t b;
        std::int16_t h;
        std::int32_t l;
    } u{};
    switch (rec.fields[f].type) {
    case kTypeCode8: u.b = static_cast<std::uint8_t>(v); break;
    case kTypeLong: u.l = v; break;
    default: u.h = static_cast<std::int16_t>(v); break;
    }
    rec.fieldCopy[f](rtTokenData(t), &u);
}

bool matchesLiteral(std::uint32_t st, TokenNode* t, int k)
{
    const LiteralEntry& e = kLiteralPool[k];
    if (!t || !e.filled || e.kind != kLiteralCodes || e.length != 1) return false;
    return tokenField(st, t, field::name) == e.data[0];
}

bool inpTokenAfterBegin(RuleState* s)
{
    SyncMark* begin = at(s, tpv::input_begin);
    SyncMark* end = at(s, tpv::input_end);
    if (!begin || !end) return false;
    return !coincide(s, begin, end, kInp);
}

}  // namespace tts::program::text
