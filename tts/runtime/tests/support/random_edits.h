// Test fixture for seeded random edit sequences: a random source, mark listings, reachability, random names,
// and the structure and mark-order checks run after each step.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "runtime_fixture.h"

namespace testprog {

class RandomEditTest : public RuntimeTest {
protected:
    // With drawForSingleChoice, pick(1) still draws from the random source (so a seed gives the same sequence
    // as a test written that way); without it, pick(n) for n <= 1 answers 0 without a draw.
    explicit RandomEditTest(bool drawForSingleChoice) : drawForSingleChoice_(drawForSingleChoice) {}

    // A uniform integer in [0, n).
    int pick(int n);

    // The marks of stream s, begin to end.
    std::vector<SyncMark*> marksOf(std::uint32_t s);
    // Every mark of any stream, once each.
    std::vector<SyncMark*> liveMarks();
    // Whether b is reached from a by following forward links of the streams each mark passes.
    bool reaches(SyncMark* a, SyncMark* b);
    // A random name value for a token of stream s.
    std::int32_t randomName(std::uint32_t s);

    // Edit steps both random sequences take. A new mark of s right after one of its marks (or after the token
    // that follows it), given the marks of s:
    void newMarkAtRandom(std::uint32_t s, const std::vector<SyncMark*>& marks);
    // A numeric token of Ms or Word, when the chosen mark is followed by one worth at least 2, split at a random
    // value, counted from its start or its end.
    void splitAtRandom();

    // Checks the structure after a step; with checkOrder also the ordered marks and, for three random pairs of
    // ordered marks, that the order answer matches reachability. `where` names the step in failure messages.
    void checkAfterStep(const std::string& where, bool checkOrder);

    std::mt19937 rng;

private:
    bool drawForSingleChoice_;
};

}  // namespace testprog
