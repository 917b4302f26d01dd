// Structure edits: tokens put and deleted, new marks, streams linked through marks, numeric tokens split.
#include "tts/runtime/structure_edit.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "token_walk.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace {

bool orderKept(RuleState* state) { return state->control->markOrderFlag != 0; }

bool streamSelected(RuleState* state, std::uint32_t s)
{
    const std::uint8_t* list = state->structure->selectedStreams;
    if (!list) return false;
    for (; *list != 255; ++list) {
        if (*list == s) return true;
    }
    return false;
}

bool anyStreamPasses(const SyncMark* m)
{
    const std::uint32_t n = streamCountWords();
    for (std::uint32_t t = 0; t < n; ++t) {
        if (markPasses(m, t)) return true;
    }
    return false;
}

// Links node x (mark or token) to node y (mark or token) in stream s, x before y.
void joinNodes(void* x, void* y, std::uint32_t s)
{
    if (nodeIsMark(x))
        setLink(markFwdWord(asMark(x), s), y);
    else
        setLink(tokenNextWord(asToken(x)), y);
    if (nodeIsMark(y))
        setLink(markBackWord(asMark(y), s), x);
    else
        setLink(tokenPrevWord(asToken(y)), x);
}

SyncMark* markOnOrBefore(void* node) { return nodeIsMark(node) ? asMark(node) : tokenPrevMark(asToken(node)); }
SyncMark* markOnOrAfter(void* node) { return nodeIsMark(node) ? asMark(node) : tokenNextMark(asToken(node)); }

// Stream s leaves mark m, which is being deleted from s: frees m when nothing passes it any more.
void dropStreamFromMark(RuleState* state, SyncMark* m, std::uint32_t s)
{
    markFwdWord(m, s) &= kFenceBit;
    markBackWord(m, s) = 0;
    if (!anyStreamPasses(m)) {
        if (orderKept(state)) rtUnlinkMark(state, m);
        rtFreeNode(state, m);
        return;
    }
    rtRecomputeMarkBits(state, m);
    if (orderKept(state)) rtRepairOrder(state, m, s);
}

void moveInOrderBefore(RuleState* state, SyncMark* m, SyncMark* before)
{
    if (!before || before == m) return;
    rtUnlinkMark(state, m);
    rtLinkMarkBefore(state, m, before);
}

void moveInOrderAfter(RuleState* state, SyncMark* m, SyncMark* after)
{
    if (!after || after == m) return;
    rtUnlinkMark(state, m);
    rtLinkMarkAfter(state, m, after);
}

}  // namespace

void rtRecomputeMarkBits(RuleState* state, SyncMark* m)
{
    const std::uint32_t n = streamCountWords();
    int counted = 0;
    bool selectedPasses = false;
    bool allFlagged = true;
    for (std::uint32_t t = 0; t < n; ++t) {
        if (!markPasses(m, t)) continue;
        const bool flagged = rtStreamHasFlag(state, t) != 0;
        const bool selected = streamSelected(state, t);
        if (selected) selectedPasses = true;
        if (!flagged) allFlagged = false;
        if (selected || !flagged) ++counted;
    }
    if (counted == 1)
        rtSetSingleStream(m);
    else
        rtClearSingleStream(m);
    if (selectedPasses && allFlagged)
        rtSetLoose(m);
    else
        rtClearLoose(m);
}

namespace {

std::atomic<std::uint64_t> gOrderRepairSteps{0};

void countOrderStep() { gOrderRepairSteps.fetch_add(1, std::memory_order_relaxed); }

SyncMark* orderStep(const SyncMark* m, int forward) { return forward ? markNextInOrder(m) : markPrevInOrder(m); }

// The nearest mark before (forward 0) or after m in the mark order that is not unordered, or none. The
// shortcut of that direction jumps over a run of unordered marks met before, so a repair sweep along a stretch
// of marks becoming unordered one by one walks each of them once; the search notes its own run as the new
// shortcut.
SyncMark* nearestOrderedMark(RuleState* state, SyncMark* m, int forward)
{
    OrderSkip& skip = state->structure->orderSkip[forward ? 1 : 0];
    SyncMark* k = (skip.from && skip.from == m) ? skip.to : orderStep(m, forward);
    while (k && rtIsUnordered(k)) {
        countOrderStep();
        k = (skip.from && k == skip.from) ? skip.to : orderStep(k, forward);
    }
    skip = OrderSkip{m, k};
    return k;
}

// Walks the stretch of rtScanOrderStretch from `start`, handing each of its marks in walk order to
// visit(mark), which returns false to end the walk there. Returns whether a mark handed over is not both
// single-stream and loose (for the start alone as the stop mark: false).
template<typename Visit> bool walkOrderStretch(RuleState* state, SyncMark* start, int forward, Visit visit)
{
    StructureBlock* sb = state->structure;
    SyncMark* anchor = orderStep(start, !forward);
    const std::uint32_t n = streamCountWords();
    auto tiedToAnchor = [&](const SyncMark* m) {
        if (!anchor) return true;
        for (std::uint32_t t = 0; t < n; ++t) {
            if (markPasses(anchor, t) && markPasses(m, t)) return true;
        }
        return false;
    };
    bool loosePassed = false;
    for (SyncMark* m = start; m; m = orderStep(m, forward)) {
        countOrderStep();
        // The begin and end marks carry every stream, so a walk never passes them.
        if (tiedToAnchor(m) || m == sb->begin || m == sb->end) {
            if (m == start) visit(start);
            break;
        }
        if (!(rtIsSingleStream(m) && rtIsLoose(m))) loosePassed = true;
        if (!visit(m)) break;
    }
    return loosePassed;
}

}  // namespace

std::vector<SyncMark*> rtScanOrderStretch(RuleState* state, SyncMark* start, int forward, int* loosePassed)
{
    std::vector<SyncMark*> stretch;
    const bool passed = walkOrderStretch(state, start, forward, [&](SyncMark* m) {
        stretch.push_back(m);
        return true;
    });
    *loosePassed = passed ? 1 : 0;
    if (stretch.empty()) stretch.push_back(start);
    return stretch;
}

std::uint64_t rtOrderRepairSteps() { return gOrderRepairSteps.load(std::memory_order_relaxed); }

void rtRepairOrder(RuleState* state, SyncMark* m, std::uint32_t)
{
    StructureBlock* sb = state->structure;
    SyncMark* left = nearestOrderedMark(state, m, 0);
    SyncMark* right = nearestOrderedMark(state, m, 1);
    if (!left || !right) {
        rtSetUnordered(m);
        return;
    }
    bool all = false, toLeft = false, toRight = false, bypass = false;
    const std::uint32_t n = streamCountWords();
    for (std::uint32_t t = 0; t < n; ++t) {
        const bool l = markPasses(left, t), c = markPasses(m, t), r = markPasses(right, t);
        if (l && c && r)
            all = true;
        else if (l && c)
            toLeft = true;
        else if (c && r)
            toRight = true;
        else if (l && r)
            bypass = true;
    }
    if (all || (toLeft && toRight)) return;

    // Two candidate stretches W1 and W2; the one chosen is flagged unordered. Only the chosen one is walked
    // whole: W1's walk in the cases without a bypass ends at the first mark that decides for W2.
    auto flag = [&](SyncMark* k) {
        if (k != sb->begin && k != sb->end) rtSetUnordered(k);
        return true;
    };
    auto flagStretch = [&](SyncMark* start, int forward) { walkOrderStretch(state, start, forward, flag); };
    auto decidesForW2 = [&](SyncMark* start, int forward) {
        return walkOrderStretch(state, start, forward, [](SyncMark* k) { return rtIsSingleStream(k) && rtIsLoose(k); });
    };
    if (bypass) {
        // W1 is m alone; W2 is taken when m is neither single-stream nor loose.
        if (rtIsSingleStream(m) || rtIsLoose(m)) {
            flag(m);
        } else if (toRight) {
            flagStretch(left, 0);
        } else if (toLeft) {
            flagStretch(right, 1);
        } else {
            // From the far end of the stretch before L to the far end of the stretch after R: both stretches
            // and every mark between L and R.
            flagStretch(left, 0);
            for (SyncMark* k = markNextInOrder(left); k && k != right; k = markNextInOrder(k)) {
                countOrderStep();
                flag(k);
            }
            flagStretch(right, 1);
        }
    } else if (toRight) {
        // W1 backward from L, W2 forward from m.
        if (decidesForW2(left, 0))
            flagStretch(m, 1);
        else
            flagStretch(left, 0);
    } else if (toLeft) {
        // W1 forward from R, W2 backward from m.
        if (decidesForW2(right, 1))
            flagStretch(m, 0);
        else
            flagStretch(right, 1);
    }
}

SyncMark* rtNewMarkBetween(RuleState* state, std::uint32_t s, void* x, void* y)
{
    SyncMark* m = rtNewMark(state);
    if (!m) return nullptr;
    markFwdWord(m, s) = kPassBit;
    if (rtStreamHasFlag(state, s)) rtSetLoose(m);
    joinNodes(x, m, s);
    joinNodes(m, y, s);
    SyncMark* left = markOnOrBefore(x);
    SyncMark* right = markOnOrAfter(y);
    if (orderKept(state) && left) {
        if (rtIsUnordered(left) || (right && rtIsUnordered(right))) {
            // Neighbours whose places are not trusted cannot vouch for the new mark's place either (nor can
            // their adjacency in the order).
            rtSetUnordered(m);
            rtLinkMarkAfter(state, m, left);
        } else if (markNextInOrder(left) == right) {
            rtLinkMarkAfter(state, m, left);
        } else {
            bool loose = !rtStreamHasFlag(state, s);
            SyncMark* k = markNextInOrder(left);
            for (; loose && k && k != right; k = markNextInOrder(k)) {
                if (!rtIsSingleStream(k) && !rtIsLoose(k)) loose = false;
            }
            if (loose && k == right) {
                for (k = markNextInOrder(left); k != right; k = markNextInOrder(k)) rtSetUnordered(k);
            } else {
                rtSetUnordered(m);
            }
            rtLinkMarkAfter(state, m, left);
        }
    }
    state->control->indexValid = 0;
    return m;
}

int rtDeleteRange(RuleState* state, std::uint32_t s, SyncMark* a, SyncMark* b)
{
    void* x = markForward(a, s);
    while (x && x != b) {
        void* next = nodeIsMark(x) ? markForward(asMark(x), s) : linkNode(tokenNextWord(asToken(x)));
        if (nodeIsMark(x))
            dropStreamFromMark(state, asMark(x), s);
        else
            rtFreeNode(state, x);
        x = next;
    }
    joinNodes(a, b, s);
    return 1;
}

int rtPutToken(RuleState* state, std::uint32_t s, SyncMark* a, SyncMark* b, const ValueSlot* value)
{
    if (markForward(a, s) != b || markBackward(b, s) != a) rtDeleteRange(state, s, a, b);
    const StreamRecord& rec = ruleStreamTable[s];
    TokenNode* t = rtNewTokenNode(state, &rec);
    if (!t) return 0;
    joinNodes(a, t, s);
    joinNodes(t, b, s);
    if (value->type < 0)
        rtTokenFromName(s, rtTokenData(t), value);
    else if (value->data)
        std::memcpy(rtTokenData(t), value->data, rec.tokenLength);
    state->control->indexValid = 0;
    return 1;
}

int rtLinkMarkBetween(RuleState* state, SyncMark* m, void* a, void* b, std::uint32_t s)
{
    if (markPasses(m, s)) return 1;
    if (!nodeIsMark(a) && !nodeIsMark(b)) return 0;
    markFwdWord(m, s) = (markFwdWord(m, s) & kFenceBit) | kPassBit;
    rtClearSingleStream(m);
    if (!rtStreamHasFlag(state, s)) rtClearLoose(m);
    joinNodes(a, m, s);
    joinNodes(m, b, s);
    if (rtIsUnordered(m) && orderKept(state)) moveInOrderBefore(state, m, markOnOrAfter(b));
    return 1;
}

int rtLinkMarkIntoStream(RuleState* state, SyncMark* m, std::uint32_t s)
{
    if (markPasses(m, s)) return 1;
    auto* a = static_cast<SyncMark*>(rtNearestMarkOfStream(state, 1, 1, m, s));
    if (!a) return 0;
    void* after = markForward(a, s);
    // A mark inside one of the stream's tokens cannot take the stream without cutting the token: refused.
    if (!after || !nodeIsMark(after)) return 0;
    return rtLinkMarkBetween(state, m, a, after, s);
}

int rtLinkMarkAfterMark(RuleState* state, SyncMark* m, SyncMark* k, std::uint32_t s)
{
    if (markPasses(m, s)) return 1;
    void* after = markForward(k, s);
    if (!after) return 0;
    const bool wasUnordered = rtIsUnordered(m) != 0;
    markOrderFlagsWord(m) &= ~kUnorderedBit;  // the move is decided here
    rtLinkMarkBetween(state, m, k, after, s);
    if (wasUnordered) {
        rtSetUnordered(m);
        if (orderKept(state)) moveInOrderBefore(state, m, markOnOrAfter(after));
    }
    return 1;
}

int rtLinkMarkBeforeMark(RuleState* state, SyncMark* m, SyncMark* k, std::uint32_t s)
{
    if (markPasses(m, s)) return 1;
    void* before = markBackward(k, s);
    if (!before) return 0;
    const bool wasUnordered = rtIsUnordered(m) != 0;
    markOrderFlagsWord(m) &= ~kUnorderedBit;
    rtLinkMarkBetween(state, m, before, k, s);
    if (wasUnordered) {
        rtSetUnordered(m);
        if (orderKept(state)) moveInOrderAfter(state, m, markOnOrBefore(before));
    }
    return 1;
}

SyncMark* rtSplitAtValue(RuleState* state, std::uint32_t s, SyncMark* m, std::int32_t d)
{
    if (d == 0) return nullptr;
    void* node = d > 0 ? markForward(m, s) : markBackward(m, s);
    if (!node || nodeIsMark(node)) return nullptr;
    TokenNode* t = asToken(node);
    std::int32_t v = 0;
    if (!rtTokenNumericValue(s, t, &v)) return nullptr;
    const std::int32_t magnitude = d > 0 ? d : -d;
    SyncMark* n = d > 0 ? rtNewMarkBetween(state, s, m, t) : rtNewMarkBetween(state, s, t, m);
    if (!n) return nullptr;
    std::int32_t rest = v - magnitude;
    ValueSlot restSlot{&rest, kTypeLong, 0};
    rtTokenFromName(s, rtTokenData(t), &restSlot);
    std::int32_t part = magnitude;
    ValueSlot partSlot{&part, kTypeLong, 0};
    const int put = d > 0 ? rtPutToken(state, s, m, n, &partSlot) : rtPutToken(state, s, n, m, &partSlot);
    return put ? n : nullptr;
}

int rtClearStream(RuleState* state, std::uint32_t s)
{
    StructureBlock* sb = state->structure;
    rtDeleteRange(state, s, sb->begin, sb->end);
    const StreamRecord& rec = ruleStreamTable[s];
    if (!rec.initialToken) return 1;
    std::uint8_t name[4] = {};
    if (rec.defaultToken)
        std::memcpy(name, rec.fieldAddress[0](const_cast<std::uint8_t*>(rec.defaultToken)),
                    rec.fields[0].type == kTypeLong ? 4 : (rec.fields[0].type == kTypeCode8 ? 1 : 2));
    ValueSlot slot{name, rec.fields[0].type, rec.fields[0].key};
    return rtPutToken(state, s, sb->begin, sb->end, &slot);
}

int rtRemoveStreamFromMark(RuleState* state, std::uint32_t s, SyncMark* m)
{
    StructureBlock* sb = state->structure;
    if (!m || !markPasses(m, s)) return 1;
    // Every stream runs from the begin mark to the end mark.
    if (m == sb->begin || m == sb->end) return 0;
    void* before = markBackward(m, s);
    void* after = markForward(m, s);
    if (!before || !after) return 0;
    if (!nodeIsMark(before) && !nodeIsMark(after)) {
        // Tokens on both sides join only where their names are amounts of one time base; any other pair
        // cannot become one token, so the stream keeps passing the mark.
        TokenNode* p = asToken(before);
        TokenNode* q = asToken(after);
        std::int32_t pv = 0;
        std::int32_t qv = 0;
        if (!rtStreamIsTimeBase(s) || !rtTokenNumericValue(s, p, &pv) || !rtTokenNumericValue(s, q, &qv)) return 0;
        std::int32_t sum = pv + qv;
        ValueSlot slot{&sum, kTypeLong, 0};
        rtTokenFromName(s, rtTokenData(p), &slot);
        after = tokenNextMark(q);
        joinNodes(m, after, s);
        rtFreeNode(state, q);
    }
    dropStreamFromMark(state, m, s);
    joinNodes(before, after, s);
    state->control->indexValid = 0;
    return 1;
}

int rtSetFieldInRange(RuleState*, std::uint32_t s, std::uint32_t f, SyncMark* a, SyncMark* b, const ValueSlot* value)
{
    const StreamRecord& rec = ruleStreamTable[s];
    if (f >= rec.fieldCount || !value || !value->data || !a) return 1;
    forEachTokenBetween(a, b, s, [&](TokenNode* t) { rec.fieldCopy[f](rtTokenData(t), value->data); });
    return 1;
}
