// Multi-stream token structure: rebuilding, node allocation, per-stream navigation and mark flags.
#include "tts/runtime/token_structure.h"

#include "node_store.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/structure_edit.h"

using namespace tts::runtime;

namespace {

// Empties the structure: in each stream begin leads straight to end and back, and the order list
// holds just these two marks. Whatever was linked between them can no longer be reached from them.
void linkBeginEnd(RuleState* state)
{
    StructureBlock* sb = state->structure;
    SyncMark* begin = sb->begin;
    SyncMark* end = sb->end;
    std::uint32_t n = streamCountWords();
    // rtNewMark gives each mark the single-stream bit; begin and end lie in all streams, so the
    // bit has to go.
    rtClearSingleStream(begin);
    rtClearSingleStream(end);
    for (std::uint32_t s = 0; s < n; ++s) {
        // The whole word is rewritten, link and flags together, so a fence bit left on a reused
        // begin or end goes as well.
        markFwdWord(begin, s) = reinterpret_cast<std::uintptr_t>(end) | kPassBit;
        markBackWord(begin, s) = 0;
        markFwdWord(end, s) = kPassBit;
        markBackWord(end, s) = reinterpret_cast<std::uintptr_t>(begin);
    }
    setLink(markNextOrderWord(begin), end);
    setLink(markPrevOrderWord(begin), nullptr);
    setLink(markPrevOrderWord(end), begin);
    setLink(markNextOrderWord(end), nullptr);
    markOrderFlagsWord(begin) = 0;
    markOrderFlagsWord(end) = 0;
    // Old marks may come back at the same addresses: no memo answer or shortcut may survive a rebuild.
    rtBumpChangeCounter();
    rtForgetOrderSkips(state);
}

// Stops at the first stream that fails and returns 0; the streams before it stay cleared.
int clearAllStreams(RuleState* state)
{
    std::uint32_t n = streamCountWords();
    for (std::uint32_t s = 0; s < n; ++s) {
        if (!rtClearStream(state, s)) return 0;
    }
    return 1;
}

}  // namespace

int rtResetStructure(RuleState* state, int withInitialTokens)
{
    StructureBlock* sb = state->structure;
    if (!sb || !sb->store) return 0;
    // A mark has two words per stream and six more. With 2 streams and 8-byte words that is (2 +
    // 3) * 2 * 8 = 80 bytes.
    sb->nodeSize = (streamCountWords() + 3) * 2 * sizeof(std::uintptr_t);
    // Dropped before the store is emptied: if the reset fails, both are null and rtRelinkStructure
    // refuses to work on them.
    sb->begin = sb->end = nullptr;
    rtForgetOrderSkips(state);
    if (!sb->store->reset()) return 0;
    sb->begin = rtNewMark(state);
    sb->end = rtNewMark(state);
    if (!sb->begin || !sb->end) return 0;
    linkBeginEnd(state);
    if (withInitialTokens && !clearAllStreams(state)) return 0;
    rtResetCursor(state);
    state->control->indexValid = 1;
    return 1;
}

// Unlike rtResetStructure this keeps the store and the begin and end nodes, and leaves the cursor
// and indexValid alone.
int rtRelinkStructure(RuleState* state, int withInitialTokens)
{
    StructureBlock* sb = state->structure;
    if (!sb || !sb->begin || !sb->end) return 0;
    // The nodes cut off stay in the store until its next reset.
    linkBeginEnd(state);
    if (withInitialTokens && !clearAllStreams(state)) return 0;
    return 1;
}

void rtResetCursor(RuleState* state)
{
    RuleCursor& c = state->control->cursor;
    c.mark = nullptr;
    c.stream = 0;
    c.direction = 1;
    c.start = 1;
}

SyncMark* rtNewMark(RuleState* state)
{
    void* node = state->structure->store->allocate(state->structure->nodeSize);
    if (!node) return nullptr;
    // Just the mark flag and the single-stream bit are set here; linking the mark into streams and
    // order is left to the caller.
    nodeWords(node)[0] = kMarkFlag;
    markPrevOrderWord(asMark(node)) = kSingleStreamBit;
    return asMark(node);
}

TokenNode* rtNewTokenNode(RuleState* state, const StreamRecord* stream)
{
    // A token node is two link words followed by the token's data, so its size differs from stream
    // to stream.
    void* node = state->structure->store->allocate(2 * sizeof(std::uintptr_t) + stream->tokenLength);
    return asToken(node);
}

void rtFreeNode(RuleState* state, void* node)
{
    // Has to come before the release: the address may be handed out again, and a remembered skip
    // would then lead to the wrong node.
    rtForgetOrderSkipsOf(state, node);
    state->structure->store->release(node);
}

std::uint8_t* rtTokenData(TokenNode* node) { return tokenData(node); }

// A token's neighbours are marks, so at most one token is stepped over. Null when nothing lies
// before, as at begin.
SyncMark* rtPrevMark(SyncMark* mark, std::uint32_t s)
{
    void* node = markBackward(mark, s);
    if (!node) return nullptr;
    return nodeIsMark(node) ? asMark(node) : tokenPrevMark(asToken(node));
}

SyncMark* rtNextMark(RuleState*, SyncMark* mark, std::uint32_t s)
{
    void* node = markForward(mark, s);
    if (!node) return nullptr;
    return nodeIsMark(node) ? asMark(node) : tokenNextMark(asToken(node));
}

void* rtFollowForward(RuleState*, SyncMark* mark, std::uint32_t s) { return markForward(mark, s); }

int rtPassesThrough(RuleState*, SyncMark* mark, std::uint32_t s) { return markPasses(mark, s) ? 1 : 0; }

// Also 1 when nothing lies before the mark, as at begin; 0 means that another mark is directly
// adjacent.
int rtTokenBefore(std::uint32_t s, SyncMark* mark)
{
    void* node = markBackward(mark, s);
    return !node || !nodeIsMark(node) ? 1 : 0;
}

int rtTokenAfter(std::uint32_t s, SyncMark* mark)
{
    void* node = markForward(mark, s);
    return !node || !nodeIsMark(node) ? 1 : 0;
}

// Walks over adjacent marks until a token or the stream's end. In the row token, m1, m2, m3 the
// answer for m3 is m1, and m1 gives itself.
SyncMark* rtLastMarkBackward(SyncMark* mark, std::uint32_t s)
{
    for (;;) {
        void* node = markBackward(mark, s);
        if (!node || !nodeIsMark(node)) return mark;
        mark = asMark(node);
    }
}

SyncMark* rtLastMarkForward(RuleState*, SyncMark* mark, std::uint32_t s)
{
    for (;;) {
        void* node = markForward(mark, s);
        if (!node || !nodeIsMark(node)) return mark;
        mark = asMark(node);
    }
}

// These flags share their words with links, so the setters and clearers touch a single bit and
// keep the rest.
int rtIsSingleStream(SyncMark* m) { return (markPrevOrderWord(m) & kSingleStreamBit) ? 1 : 0; }
void rtSetSingleStream(SyncMark* m) { markPrevOrderWord(m) |= kSingleStreamBit; }
void rtClearSingleStream(SyncMark* m) { markPrevOrderWord(m) &= ~kSingleStreamBit; }
int rtIsLoose(SyncMark* m) { return (markPrevOrderWord(m) & kLooseBit) ? 1 : 0; }
void rtSetLoose(SyncMark* m) { markPrevOrderWord(m) |= kLooseBit; }
void rtClearLoose(SyncMark* m) { markPrevOrderWord(m) &= ~kLooseBit; }
int rtIsUnordered(SyncMark* m) { return (markOrderFlagsWord(m) & kUnorderedBit) ? 1 : 0; }
void rtSetUnordered(SyncMark* m) { markOrderFlagsWord(m) |= kUnorderedBit; }
int rtHasFence(SyncMark* m, std::uint32_t s) { return (markFwdWord(m, s) & kFenceBit) ? 1 : 0; }
void rtSetFence(SyncMark* m, std::uint32_t s) { markFwdWord(m, s) |= kFenceBit; }
void rtClearFence(SyncMark* m, std::uint32_t s) { markFwdWord(m, s) &= ~kFenceBit; }

int rtStreamHasFlag(RuleState* state, std::uint32_t s)
{
    const std::uint8_t* flags = state->control ? state->control->streamFlags : nullptr;
    return flags && s < state->streamCount && flags[s] ? 1 : 0;
}
