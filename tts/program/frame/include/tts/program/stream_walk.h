// Small walks the rule modules make along one stream: the token beside a mark, a mark moved over the
// consecutive sync marks of a stream, whether two marks are one point, a pointer argument's mark and a field.
#pragma once

#include <cstdint>

#include "tts/program/rule_data.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/runtime.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/value_stack.h"

namespace tts::program {

// The token right after mark m in stream st, or none (no mark, st does not pass m, a mark follows, or the
// stream ends).
inline TokenNode* tokenAfter(SyncMark* m, std::uint32_t st)
{
    if (!m || !tts::runtime::markPasses(m, st)) return nullptr;
    void* node = tts::runtime::markForward(m, st);
    return node && !tts::runtime::nodeIsMark(node) ? tts::runtime::asToken(node) : nullptr;
}

// The token right before mark m in stream st, or none (as for tokenAfter).
inline TokenNode* tokenBefore(SyncMark* m, std::uint32_t st)
{
    if (!m || !tts::runtime::markPasses(m, st)) return nullptr;
    void* node = tts::runtime::markBackward(m, st);
    return node && !tts::runtime::nodeIsMark(node) ? tts::runtime::asToken(node) : nullptr;
}

// m moved forward over the consecutive sync marks of stream st: the last mark before a token or the end;
// m itself when m is none or st does not pass it (rtLastMarkForward's walk, inline: the rules take it about
// two million times a long text).
inline SyncMark* overMarks(RuleState*, SyncMark* m, std::uint32_t st)
{
    if (!m || !tts::runtime::markPasses(m, st)) return m;
    for (;;) {
        void* node = tts::runtime::markForward(m, st);
        if (!node || !tts::runtime::nodeIsMark(node)) return m;
        m = tts::runtime::asMark(node);
    }
}

// m moved backward over the consecutive sync marks of stream st, stopping at a mark st does not pass; m
// itself when m is none or st does not pass it.
inline SyncMark* backOverMarks(SyncMark* m, std::uint32_t st)
{
    while (m && tts::runtime::markPasses(m, st)) {
        void* node = tts::runtime::markBackward(m, st);
        if (!node || !tts::runtime::nodeIsMark(node)) break;
        m = tts::runtime::asMark(node);
    }
    return m;
}

// The token of st that ends at m or at the sync marks of st just before it, when the walk back meets no mark
// of stream `bound` other than m itself (a word's last morph, not the previous word's): none otherwise.
inline TokenNode* tokenBeforeWithin(SyncMark* m, std::uint32_t st, std::uint32_t bound)
{
    for (SyncMark* x = m; x && tts::runtime::markPasses(x, st);) {
        if (x != m && tts::runtime::markPasses(x, bound)) return nullptr;
        void* node = tts::runtime::markBackward(x, st);
        if (!node) return nullptr;
        if (!tts::runtime::nodeIsMark(node)) return tts::runtime::asToken(node);
        x = tts::runtime::asMark(node);
    }
    return nullptr;
}

// True when stream st runs forward from `from` to `to` through sync marks only (the same point).
inline bool samePoint(SyncMark* from, SyncMark* to, std::uint32_t st)
{
    for (SyncMark* m = from; m;) {
        if (m == to) return true;
        if (!tts::runtime::markPasses(m, st)) return false;
        void* node = tts::runtime::markForward(m, st);
        if (!node || !tts::runtime::nodeIsMark(node)) return false;
        m = tts::runtime::asMark(node);
    }
    return false;
}

// True when a and b are the same point of stream st: only sync marks of st between them, in either order.
// None coincides only with none; a mark st does not pass coincides only with itself.
inline bool coincide(RuleState* s, SyncMark* a, SyncMark* b, std::uint32_t st)
{
    if (!a || !b) return a == b;
    if (a == b) return true;
    if (!tts::runtime::markPasses(a, st) || !tts::runtime::markPasses(b, st)) return false;
    return overMarks(s, backOverMarks(a, st), st) == overMarks(s, backOverMarks(b, st), st);
}

// One mark b of stream st with the point it stands for found once, for walks that test every step against
// the same bound: coincides(a) is coincide(s, a, b, st). A walk forward along st that has passed a token stands
// on the first mark of a point, and the marks after it up to the next token are of that point too: such a walk
// tests coincides once at its start and then, after each token, only whether it stands on b's first mark
// (reachedAfterToken), with the same result.
class MarkPoint {
public:
    MarkPoint(RuleState* s, SyncMark* b, std::uint32_t st)
        : s_(s), b_(b), st_(st), first_(b && tts::runtime::markPasses(b, st) ? backOverMarks(b, st) : nullptr),
          point_(first_ ? overMarks(s, first_, st) : nullptr)
    {}
    bool coincides(SyncMark* a) const
    {
        if (!a || !b_) return a == b_;
        if (a == b_) return true;
        if (!point_ || !tts::runtime::markPasses(a, st_)) return false;
        return overMarks(s_, backOverMarks(a, st_), st_) == point_;
    }
    // For m, the mark right after a token of st: coincides(m).
    bool reachedAfterToken(SyncMark* m) const { return first_ && m == first_; }

private:
    RuleState* s_;
    SyncMark* b_;
    std::uint32_t st_;
    SyncMark* first_;  // the first mark of b's point; none when st does not pass b
    SyncMark* point_;  // the last mark of b's point; none when st does not pass b
};

// The mark a pointer argument holds; none when there is no argument.
inline SyncMark* markOf(RulePtr p) { return p ? p->value.pointer : nullptr; }

// The value of field f of the token data of stream st (a token's or a token variable's), as an integer.
inline std::int32_t fieldAt(std::uint32_t st, void* data, std::uint32_t f)
{
    const StreamRecord& rec = ruleStreamTable[st];
    return tts::runtime::slotInteger(rec.fieldAddress[f](data), rec.fields[f].type);
}
inline std::int32_t fieldOf(std::uint32_t st, TokenNode* t, std::uint32_t f)
{
    return fieldAt(st, tts::runtime::tokenData(t), f);
}

// Sets field f of the token data of stream st to v, written with the width the field has (8-bit code,
// 32-bit long, 16-bit otherwise; v is truncated to it).
inline void setFieldAt(std::uint32_t st, void* data, std::uint32_t f, std::int32_t v)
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
    rec.fieldCopy[f](data, &u);
}
inline void setFieldOf(std::uint32_t st, TokenNode* t, std::uint32_t f, std::int32_t v)
{
    setFieldAt(st, tts::runtime::tokenData(t), f, v);
}

}  // namespace tts::program
