// Built-in driver registration from many threads at once: whoever returns from it finds both drivers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tts/host/audio_driver.h"

TEST(AudioDriverRegistryRace, EveryCallerFindsBothBuiltins)
{
    // Runs first in this program, before any stream has registered the drivers.
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::atomic<int> missing{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            if (AudioDriverRegistry::registerBuiltins() != 1) ++missing;
            if (!AudioDriverRegistry::find("dev") || !AudioDriverRegistry::find("pcm")) ++missing;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(AudioDriverRegistry::registerBuiltins(), 1);
}
