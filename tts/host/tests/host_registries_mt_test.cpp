// The shared registries: made by the first user, kept while any user lives, deleted with the last, from many
// threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tts/host/dialect_table.h"
#include "worker/host_registries.h"

TEST(HostRegistries, FirstMakesLastDeletes)
{
    ASSERT_EQ(hostRegistryUsers(), 0);
    EXPECT_EQ(hostPhonemes(), nullptr);
    ASSERT_TRUE(hostRegistriesAcquire());
    PhonemeRegistry* first = hostPhonemes();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(hostAudioFormats(), nullptr);
    ASSERT_TRUE(hostRegistriesAcquire());
    EXPECT_EQ(hostPhonemes(), first);  // shared
    hostRegistriesRelease();
    EXPECT_EQ(hostPhonemes(), first);
    hostRegistriesRelease();
    EXPECT_EQ(hostPhonemes(), nullptr);
    hostRegistriesRelease();  // one release too many does nothing
    EXPECT_EQ(hostRegistryUsers(), 0);
}

TEST(HostRegistries, ManyWorkersComeAndGo)
{
    constexpr int kThreads = 8;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                if (!hostRegistriesAcquire()) {
                    ++failures;
                    continue;
                }
                if (!phonemeLookup(hostPhonemes(), makeLanguageRecord(0x60801), "A")) ++failures;
                hostRegistriesRelease();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(hostRegistryUsers(), 0);
    EXPECT_EQ(hostPhonemes(), nullptr);
}
