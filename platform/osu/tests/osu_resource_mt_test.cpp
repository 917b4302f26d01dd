// String loading from two libraries on several threads at once: the export cache is shared safely.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "osu/osu_resource.h"

namespace {

// Four threads each load string 1 five hundred times, switching between a library that exports
// "LoadString" and one that does not. Wrong results are counted in an atomic and checked after the
// join, and the libraries are freed only then, when no thread can still call into them.
TEST(OsuStringThreads, ConcurrentLoadsFromTwoLibraries)
{
    HMODULE strings = OsuLoadLibrary(u"osutestres.dll");
    HMODULE other = OsuLoadLibrary(u"osutestnoexp.dll");
    if (!strings || !other) {
        GTEST_SKIP() << "the test resource libraries are not built (tests/resources.cmake)";
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            unsigned char buffer[32];
            for (int i = 0; i < 500; ++i) {
                // At the same loop index, even and odd threads use different libraries.
                bool useStrings = (i + t) % 2 == 0;
                std::uint64_t r = OsuLoadString(useStrings ? strings : other, 1, nullptr, buffer, sizeof buffer);
                // "Hello" gives type 1 above 12 bytes, (5 + 1) * 2; without the export the length
                // is 0.
                std::uint64_t expected = useStrings ? (std::uint64_t{1} << 32) | 12 : std::uint64_t{1} << 32;
                if (r != expected) ++wrong;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    OsuFreeLibrary(other);
    OsuFreeLibrary(strings);
}

}  // namespace
