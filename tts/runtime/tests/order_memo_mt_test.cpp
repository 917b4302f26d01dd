// Engines on separate threads share only the change counter: each one's order memo stays correct while the
// others change their mark orders.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/test_program.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

// Grows a chain of Ms marks and checks every answer against the chain's order.
void workOn(RuleState* state, int rounds, int* wrong)
{
    for (int round = 0; round < rounds; ++round) {
        rtResetRun(state);
        std::vector<SyncMark*> marks{state->structure->begin};
        for (int i = 0; i < 30; ++i) {
            void* after = markForward(marks.back(), kMs);
            marks.push_back(rtNewMarkBetween(state, kMs, marks.back(), after));
            for (std::size_t k = 0; k + 1 < marks.size(); k += 3) {
                if (rtSyncPrecedes(state, marks[k], marks.back()) != 1) ++*wrong;
                if (rtSyncPrecedes(state, marks.back(), marks[k]) != 0) ++*wrong;
            }
        }
    }
}

TEST(OrderMemoThreads, EnginesShareOnlyTheChangeCounter)
{
    constexpr int kEngines = 4;
    std::vector<RuleState*> states;
    for (int i = 0; i < kEngines; ++i) {
        RuleState* s = ruleStateCreate();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(rtStartRun(s), 1);  // the stream table is set up before the threads start
        s->control->markOrderFlag = 1;
        states.push_back(s);
    }
    std::vector<int> wrong(kEngines, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kEngines; ++i) threads.emplace_back(workOn, states[i], 20, &wrong[i]);
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kEngines; ++i) {
        EXPECT_EQ(wrong[i], 0) << "engine " << i;
        synthOutputRelease(states[i]);
        ruleStateFree(states[i]);
    }
}

}  // namespace
