// Structure checker for tests: stream chains, link symmetry, mark order.
#include "structure_checker.h"

#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace tts::runtime;

namespace testprog {

namespace {

// Checking goes from links to marks to order: every stream is walked from the begin mark, the
// marks reached are collected, their words are tested, and the mark order is compared with that
// collection. The first problem found is returned, so later passes can rely on what earlier ones
// established. checkOrderedMarks has no walk limit of its own and should run after checkStructure
// has answered empty. This limit bounds the walks of checkStructure, so a damaged chain gives a
// message and not an endless loop.
constexpr std::size_t kWalkLimit = 1u << 20;

std::string where(std::uint32_t s, std::size_t step, const char* what)
{
    std::ostringstream out;
    out << "stream " << s << " (" << rtStreamName(s) << ") node " << step << ": " << what;
    return out.str();
}

}  // namespace

std::string checkStructure(RuleState* state)
{
    StructureBlock* sb = state->structure;
    SyncMark* begin = sb->begin;
    SyncMark* end = sb->end;
    if (!begin || !end) return "no begin or end mark";
    const std::uint32_t n = ruleStreamTableCount;
    std::vector<SyncMark*> live;
    std::unordered_set<SyncMark*> liveSet;
    // The set answers membership; the vector keeps the order in which marks were first reached.
    auto addLive = [&](SyncMark* m) {
        if (liveSet.insert(m).second) live.push_back(m);
    };

    for (std::uint32_t s = 0; s < n; ++s) {
        if (!markPasses(begin, s)) return where(s, 0, "does not pass the begin mark");
        if (markBackward(begin, s)) return where(s, 0, "begin mark has a backward link");
        SyncMark* x = begin;
        // Marks and tokens of this stream both go in, begin mark included, so a link back to any
        // earlier node is caught.
        std::unordered_set<void*> seen{x};
        addLive(x);
        for (std::size_t step = 1;; ++step) {
            if (step > kWalkLimit) return where(s, step, "chain does not end");
            void* node = markForward(x, s);
            // The end mark is the one place where a missing forward link is right, so it is tested
            // before the null check.
            if (x == end) {
                if (node) return where(s, step, "end mark has a forward link");
                break;
            }
            if (!node) return where(s, step, "chain stops before the end mark");
            if (!seen.insert(node).second) return where(s, step, "chain runs in a circle");
            SyncMark* next = nullptr;
            if (nodeIsMark(node)) {
                next = asMark(node);
                if (markBackward(next, s) != x) return where(s, step, "mark's backward link is not symmetric");
            } else {
                TokenNode* t = asToken(node);
                if (nodeWords(t)[0] & kMarkFlag) return where(s, step, "token flag word has the mark bit");
                if (tokenPrevMark(t) != x) return where(s, step, "token's previous-mark link is not symmetric");
                void* after = linkNode(tokenNextWord(t));
                // Tokens never touch: each must be followed by a mark, which in turn has to name
                // this token as its backward node.
                if (!after) return where(s, step, "token has no next mark");
                if (!nodeIsMark(after)) return where(s, step, "token follows a token");
                next = asMark(after);
                if (markBackward(next, s) != t) return where(s, step, "mark after a token does not link back to it");
                if (!seen.insert(next).second) return where(s, step, "chain runs in a circle");
            }
            if (!markPasses(next, s)) return where(s, step, "mark in the chain is not passed by the stream");
            addLive(next);
            x = next;
        }
    }

    for (SyncMark* m : live) {
        if (!(nodeWords(m)[0] & kMarkFlag)) return "live mark without the mark bit";
        if (markOrderFlagsWord(m) & kSearchScratchBit) return "search scratch flag left set";
        // Bits under kLinkFlags may remain; only the link itself has to be zero.
        if (markSearchWord(m) & ~kLinkFlags) return "search link left set";
        for (std::uint32_t s = 0; s < n; ++s) {
            // The walk proved that marks in a chain are passed; this proves the converse, that a
            // stream not passing a mark leaves no link on it.
            if (markPasses(m, s)) continue;
            if (markForward(m, s) || markBackward(m, s))
                return where(s, 0, "stream not passing a mark has links there");
        }
    }

    if (!state->control->markOrderFlag) return "";
    std::unordered_map<SyncMark*, std::size_t> position;
    SyncMark* prev = nullptr;
    std::size_t index = 0;
    for (SyncMark* m = begin; m; m = markNextInOrder(m)) {
        if (index > kWalkLimit) return "mark order does not end";
        if (markPrevInOrder(m) != prev) return "mark order links are not symmetric";
        if (!position.emplace(m, index).second) return "mark twice in the mark order";
        if (!liveSet.count(m)) return "mark order holds a mark no stream reaches";
        prev = m;
        ++index;
    }
    if (prev != end) return "mark order does not end at the end mark";
    // The marks in the order are distinct and live by now, so comparing counts is enough to show
    // that none is missing.
    if (position.size() != live.size()) return "a live mark is missing from the mark order";
    return "";
}

std::string checkOrderedMarks(RuleState* state)
{
    if (!state->control->markOrderFlag) return "";
    const std::uint32_t n = ruleStreamTableCount;
    std::unordered_map<SyncMark*, std::size_t> position;
    std::size_t index = 0;
    for (SyncMark* m = state->structure->begin; m; m = markNextInOrder(m)) position.emplace(m, index++);
    for (std::uint32_t s = 0; s < n; ++s) {
        std::vector<SyncMark*> marks;
        for (SyncMark* m = state->structure->begin; m; m = rtNextMark(state, m, s)) marks.push_back(m);
        std::size_t last = 0;
        bool any = false;
        for (SyncMark* m : marks) {
            // An unordered mark is left out without moving last, so its neighbours are compared
            // with each other.
            if (rtIsUnordered(m)) continue;
            const std::size_t p = position[m];
            // The flag any lets the first mark through, since the begin mark's position 0 equals
            // the initial last. Positions 0, 3, 2 are reported at 2.
            if (any && p <= last) return where(s, 0, "ordered marks of the stream are out of mark order");
            last = p;
            any = true;
        }
    }
    return "";
}

}  // namespace testprog
