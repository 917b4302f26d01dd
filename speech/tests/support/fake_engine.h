// A fake of every engine call the speech services make: each call is logged by name and succeeds unless
// the test names it as the one to fail. Installed for the life of the object, the real table restored
// afterwards.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "services/engine_calls.h"

namespace speech::test {

class FakeEngine {
public:
    FakeEngine();
    ~FakeEngine();
    FakeEngine(const FakeEngine&) = delete;
    FakeEngine& operator=(const FakeEngine&) = delete;

    // The call that fails (with code 4) from now on; empty for none.
    static void failing(const std::string& name);
    // The call that fails with this code its next `times` calls, then succeeds again.
    static void failing(const std::string& name, std::uint32_t code, int times);
    static std::vector<std::string> log();
    static void clearLog();
    // Number of logged calls with this name.
    static int count(const std::string& name);
    // List ids the fake vocabulary set reports.
    static std::vector<std::uint32_t>& listIds();
    // What the fake synthesis answers to "still speaking?".
    static std::atomic<bool>& speaking();
    // Bytes handed to the recogniser's PCM input.
    static std::atomic<std::uint64_t>& enqueued();

private:
    EngineCalls m_saved;
};

}  // namespace speech::test
