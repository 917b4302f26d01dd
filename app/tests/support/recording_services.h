// The speech services double of the application's tests: the calls a test cares about are logged, one line
// each, and read back in order.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "speech/app_speech_services.h"

namespace app_test {

// The text as ASCII, each other character as '?'; "" for null.
inline std::string narrow(const char16_t* s)
{
    std::string out;
    for (; s && *s; ++s) out += static_cast<char>(*s < 128 ? *s : '?');
    return out;
}

// Starts without doing anything; a test's overrides log what they are called with. The overrides may run on
// the dialog's threads: the log and whatever a test keeps beside it are guarded by m_mutex.
class RecordingServices : public CAppSpeechServices {
public:
    std::vector<std::string> calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }
    std::int32_t Initialize(const char16_t*, const char16_t*, const char16_t*, const _ESRAttrs*, const _ESRPCMAttrs*,
                            const _AudioAttrs*, const _TTSAttrs*, const _ESRInitializationData*, std::uint32_t,
                            std::uint32_t) override
    {
        return 0;
    }

protected:
    // Logs the line; 0, the success the override returns.
    std::int32_t log(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(line);
        return 0;
    }
    std::mutex m_mutex;

private:
    std::vector<std::string> m_calls;
};

}  // namespace app_test
