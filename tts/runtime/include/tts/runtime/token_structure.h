// Multi-stream token structure: sync marks, token nodes, navigation, the mark order and its change counter.
//
// A node is an array of pointer-sized words in the node store. With n = ruleStreamTableCount:
//   SyncMark:  [0] flag word (bit 1 set)   [1] previous mark in the mark order | bit 0 single-stream | bit 1 loose
//              [2] order flags (bit 1 unordered, bit 0 search scratch)   [3 .. 3+n) backward link of each stream
//              [3+n] reserved   [4+n] next mark in the mark order   [5+n] search link
//              [6+n .. 6+2n) forward link of each stream | bit 0 stream passes | bit 1 fence flag
//   TokenNode: [0] previous mark of its stream   [1] next mark   then the token data
// Links are node addresses with the two low bits masked off. A stream passes a mark exactly when bit 0 of its
// forward link is set; within a stream the chain runs begin mark, [token], mark, ..., end mark.
#pragma once

#include <cstdint>

#include "tts/runtime/program_frame.h"
#include "tts/runtime/rule_types.h"

namespace tts::runtime {

constexpr std::uintptr_t kLinkFlags = 3;
constexpr std::uintptr_t kMarkFlag = 2;
constexpr std::uintptr_t kPassBit = 1;
constexpr std::uintptr_t kFenceBit = 2;
constexpr std::uintptr_t kSingleStreamBit = 1;
constexpr std::uintptr_t kLooseBit = 2;
constexpr std::uintptr_t kUnorderedBit = 2;
constexpr std::uintptr_t kSearchScratchBit = 1;

inline std::uintptr_t* nodeWords(const void* node)
{
    return reinterpret_cast<std::uintptr_t*>(const_cast<void*>(node));
}
inline std::uint32_t streamCountWords() { return ruleStreamTableCount; }

inline std::uintptr_t& markBackWord(const SyncMark* m, std::uint32_t s) { return nodeWords(m)[3 + s]; }
inline std::uintptr_t& markFwdWord(const SyncMark* m, std::uint32_t s)
{
    return nodeWords(m)[6 + streamCountWords() + s];
}
inline std::uintptr_t& markPrevOrderWord(const SyncMark* m) { return nodeWords(m)[1]; }
inline std::uintptr_t& markOrderFlagsWord(const SyncMark* m) { return nodeWords(m)[2]; }
inline std::uintptr_t& markNextOrderWord(const SyncMark* m) { return nodeWords(m)[4 + streamCountWords()]; }
inline std::uintptr_t& markSearchWord(const SyncMark* m) { return nodeWords(m)[5 + streamCountWords()]; }
inline std::uintptr_t& tokenPrevWord(const TokenNode* t) { return nodeWords(t)[0]; }
inline std::uintptr_t& tokenNextWord(const TokenNode* t) { return nodeWords(t)[1]; }

inline void* linkNode(std::uintptr_t word) { return reinterpret_cast<void*>(word & ~kLinkFlags); }
inline void setLink(std::uintptr_t& word, const void* node)
{
    word = (word & kLinkFlags) | reinterpret_cast<std::uintptr_t>(node);
}

inline bool nodeIsMark(const void* node) { return (nodeWords(node)[0] & kMarkFlag) != 0; }
inline SyncMark* asMark(void* node) { return static_cast<SyncMark*>(node); }
inline TokenNode* asToken(void* node) { return static_cast<TokenNode*>(node); }

inline void* markForward(const SyncMark* m, std::uint32_t s) { return linkNode(markFwdWord(m, s)); }
inline void* markBackward(const SyncMark* m, std::uint32_t s) { return linkNode(markBackWord(m, s)); }
inline bool markPasses(const SyncMark* m, std::uint32_t s) { return (markFwdWord(m, s) & kPassBit) != 0; }
// A token's data, after its two links (rtTokenData, inline).
inline std::uint8_t* tokenData(const TokenNode* t) { return reinterpret_cast<std::uint8_t*>(nodeWords(t) + 2); }
inline SyncMark* tokenPrevMark(const TokenNode* t) { return asMark(linkNode(tokenPrevWord(t))); }
inline SyncMark* tokenNextMark(const TokenNode* t) { return asMark(linkNode(tokenNextWord(t))); }
inline SyncMark* markNextInOrder(const SyncMark* m) { return asMark(linkNode(markNextOrderWord(m))); }
inline SyncMark* markPrevInOrder(const SyncMark* m) { return asMark(linkNode(markPrevOrderWord(m))); }

// Node after / before `m` in stream s in the given direction (1 forward).
inline void* markLink(const SyncMark* m, std::uint32_t s, int forward)
{
    return forward ? markForward(m, s) : markBackward(m, s);
}

}  // namespace tts::runtime

// Rebuilding and the cursor.
int rtResetStructure(RuleState* state, int withInitialTokens);
int rtRelinkStructure(RuleState* state, int withInitialTokens);
void rtResetCursor(RuleState* state);

// Nodes.
SyncMark* rtNewMark(RuleState* state);
TokenNode* rtNewTokenNode(RuleState* state, const StreamRecord* stream);
void rtFreeNode(RuleState* state, void* node);
std::uint8_t* rtTokenData(TokenNode* node);

// Navigation (none at a stream's begin or end).
SyncMark* rtPrevMark(SyncMark* mark, std::uint32_t s);
SyncMark* rtNextMark(RuleState* state, SyncMark* mark, std::uint32_t s);
void* rtFollowForward(RuleState* state, SyncMark* mark, std::uint32_t s);
int rtPassesThrough(RuleState* state, SyncMark* mark, std::uint32_t s);
int rtTokenBefore(std::uint32_t s, SyncMark* mark);
int rtTokenAfter(std::uint32_t s, SyncMark* mark);
SyncMark* rtLastMarkBackward(SyncMark* mark, std::uint32_t s);
SyncMark* rtLastMarkForward(RuleState* state, SyncMark* mark, std::uint32_t s);
// Without search: the node linked from the mark (may be a token). With search: the nearest mark in that
// direction (the mark itself included) through which s passes, or none.
void* rtNearestMarkOfStream(RuleState* state, int backward, int search, SyncMark* mark, std::uint32_t s);

// Mark order; each insertion and removal increments the process-wide change counter.
void rtLinkMarkAfter(RuleState* state, SyncMark* newMark, SyncMark* mark);
void rtLinkMarkBefore(RuleState* state, SyncMark* newMark, SyncMark* mark);
void rtUnlinkMark(RuleState* state, SyncMark* mark);
std::int32_t rtChangeCounter();
void rtBumpChangeCounter();
// The order repair's shortcuts (OrderSkip): all forgotten, or those that end at `node` (a mark about to be freed).
void rtForgetOrderSkips(RuleState* state);
void rtForgetOrderSkipsOf(RuleState* state, const void* node);

// Flag accessors.
int rtIsSingleStream(SyncMark* mark);
void rtSetSingleStream(SyncMark* mark);
void rtClearSingleStream(SyncMark* mark);
int rtIsLoose(SyncMark* mark);
void rtSetLoose(SyncMark* mark);
void rtClearLoose(SyncMark* mark);
int rtIsUnordered(SyncMark* mark);
void rtSetUnordered(SyncMark* mark);
int rtHasFence(SyncMark* mark, std::uint32_t s);
void rtSetFence(SyncMark* mark, std::uint32_t s);
void rtClearFence(SyncMark* mark, std::uint32_t s);

// Per-stream flag byte of the control block (0 before run start).
int rtStreamHasFlag(RuleState* state, std::uint32_t s);
