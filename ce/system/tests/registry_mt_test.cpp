// Registry file used from several threads at once: every write lands, every read sees a whole value, and
// the parse kept between calls is shared safely.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ce/registry.h"
#include "ce_testing/temp_env.h"

namespace {

TEST(RegistryThreads, WritesAndReadsFromSeveralThreads)
{
    ce::test::TempDir dir;
    const std::string file = dir.path() + "/registry.txt";
    ce::test::ScopedEnv env{"CE_REGISTRY", file.c_str()};
    dir.write("registry.txt", "[HKEY_LOCAL_MACHINE\\Software\\Demo]\n\"Shared\"=\"start\"\n");
    constexpr int kThreads = 4, kRounds = 50;
    std::vector<std::thread> threads;
    std::vector<int> badReads(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &badReads] {
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Demo", 0, 0, &key) != ERROR_SUCCESS) {
                ++badReads[t];
                return;
            }
            const std::u16string name = u"T" + std::u16string(1, static_cast<char16_t>(u'0' + t));
            for (int r = 0; r < kRounds; ++r) {
                const std::u16string text = u"round" + std::u16string(1, static_cast<char16_t>(u'0' + r % 10));
                if (RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                   static_cast<DWORD>((text.size() + 1) * 2)) != ERROR_SUCCESS)
                    ++badReads[t];
                char16_t buf[32];
                DWORD size = sizeof buf, type = 0;
                if (RegQueryValueExW(key, u"Shared", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) !=
                        ERROR_SUCCESS ||
                    std::u16string(buf) != u"start")
                    ++badReads[t];
            }
            RegCloseKey(key);
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(badReads[t], 0) << "thread " << t;
    const std::string text = dir.read("registry.txt");
    for (int t = 0; t < kThreads; ++t)
        EXPECT_NE(text.find("\"T" + std::to_string(t) + "\"=\"round9\""), std::string::npos) << text;
}

}  // namespace
