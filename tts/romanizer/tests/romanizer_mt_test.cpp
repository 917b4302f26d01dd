// Romanizers made and used on several threads at once, and the stop flag set from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ch_dict.h"
#include "tts/romanizer/romanizer_component.h"

namespace {

// The caller owns the result and has to call release() on it.
RomanizerComponent* make()
{
    RomanizerComponent* raw = new RomanizerComponent("");
    RomanizerComponent* c = nullptr;
    raw->queryInterface(1, &c);
    return c;
}

// Each thread has components of its own; what they share is the dictionary data. With 200
// short-lived components the number of users rises and falls throughout, which exercises its
// counting across threads.
TEST(RomanizerThreads, ComponentsOnSeveralThreadsShareTheDictionaries)
{
    std::vector<std::thread> threads;
    // The threads only count, and the checks run on the main thread after the joins.
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&mismatches] {
            for (int i = 0; i < 50; ++i) {
                RomanizerComponent* c = make();
                c->addText("Hello world.", 12, 0);
                char* out = nullptr;
                if (c->processSentence(&out, 0) != kRomText || std::string(out) != " `gFu.5_Hello   `gFu.7_world.")
                    ++mismatches;
                c->release();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
    // Exactly 0, so each release gave up its use of the shared data.
    EXPECT_EQ(tts::romanizer::CHDict::users(), 0);
}

TEST(RomanizerThreads, StopFromAnotherThread)
{
    RomanizerComponent* c = make();
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "word. ";
    c->addText(text.data(), static_cast<std::int32_t>(text.size()), 0);
    std::atomic<bool> started{false};
    // Waits until one call has returned, so that the stop arrives after conversion has begun.
    std::thread stopper([&] {
        while (!started.load()) std::this_thread::yield();
        c->stop();
    });
    int rc = kRomText;
    char* out = nullptr;
    for (int i = 0; i < 100000 && rc == kRomText; ++i) {
        rc = c->processSentence(&out, 0);
        started.store(true);
    }
    // The join must come before reset() and release(): a late stop() would otherwise set the flag
    // again after the reset, or reach a component already released.
    stopper.join();
    // Either the text ran out first or the conversion saw the flag; once seen, it stays stopped until reset.
    if (rc == kRomStopped) {
        EXPECT_EQ(c->processSentence(&out, 0), kRomStopped);
    }
    c->reset();
    EXPECT_EQ(c->processSentence(&out, 0), kRomNothing);
    c->release();
}

}  // namespace
