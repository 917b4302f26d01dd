// Runs of inp tokens written, inserted and matched by the number and symbol rules.
#include "number_runs.h"

#include "text_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::text {
namespace {

// Item-type byte of a coded list of byte codes.
constexpr std::uint8_t kCodedListItemType = 199;

struct Codes {
    std::uint8_t data[64];
    std::uint32_t count;  // codes, without the item-type byte
};

// The run's codes, after an item-type byte when `coded`.
Codes codesOf(const Run& r, bool coded)
{
    Codes c{};
    std::uint32_t k = 0;
    if (coded) c.data[k++] = kCodedListItemType;
    for (std::uint8_t i = 0; i < r.length; ++i) c.data[k++] = runCode(r.text[i]);
    c.count = r.length;
    return c;
}

}  // namespace

void writeRun(RuleState* s, TypedValue* a, TypedValue* b, const Run& r)
{
    const Codes c = codesOf(r, false);
    rtSetWindow(s, a, b);
    if (rtWriteInWindow(s, kInp, c.count, c.data, 0) != kRuleSuccess) rtAbort(s);
}

void putRunBefore(RuleState* s, TypedValue* p, const Run& r)
{
    const Codes c = codesOf(r, true);
    rtSetRightPointer(s, p);
    if (rtPutListAtRight(s, kInp, c.count + 1, c.data, 0) != kRuleSuccess) rtAbort(s);
}

void putRunAfter(RuleState* s, TypedValue* p, const Run& r)
{
    const Codes c = codesOf(r, true);
    rtSetLeftPointer(s, p);
    if (rtPutListAtLeft(s, kInp, c.count + 1, c.data, 0) != kRuleSuccess) rtAbort(s);
}

SyncMark* matchRun(RuleState* s, SyncMark* m, const Run& r)
{
    if (!m) return nullptr;
    for (std::uint8_t i = 0; i < r.length; ++i) {
        TokenNode* t = inpAfter(s, m);
        if (!t || nameCode(t) != runCode(r.text[i])) return nullptr;
        m = tokenNextMark(t);
    }
    return m;
}

SyncMark* matchRunBack(SyncMark* m, const Run& r)
{
    if (!m) return nullptr;
    for (std::uint8_t i = r.length; i > 0; --i) {
        TokenNode* t = inpBefore(m);
        if (!t || nameCode(t) != runCode(r.text[i - 1])) return nullptr;
        m = tokenPrevMark(t);
    }
    return m;
}

bool tokenIsRun(TokenNode* t, const Run& r) { return t && r.length == 1 && nameCode(t) == runCode(r.text[0]); }

}  // namespace tts::program::text
