// A service for the tests: records the requests it serves and can hold its thread in ProcessRequest until
// the test opens a gate.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "speech/service.h"

namespace speech::test {

class RecordingService : public CService {
public:
    ~RecordingService() override;

    std::int32_t ProcessRequest(CServiceRequest* request) override;

    // Holds the service thread at the start of ProcessRequest until Open.
    void Close();
    void Open();
    // Waits (generously) until `n` requests have entered ProcessRequest; false when they did not.
    bool WaitEntered(std::size_t n);
    // Waits until `n` requests have been completed.
    bool WaitServed(std::size_t n);
    std::vector<std::int32_t> served() const;

    // Code given to ServiceComplete: the request's type * 10 unless set.
    std::int32_t code = 0;
    // The data word of a size-0 request receives this value (an out value), when not 0.
    std::intptr_t outWord = 0;
    // The first data byte of a request with a block receives this value, when not 0.
    unsigned char outByte = 0;
    void stop() { Uninitialize(); }
    std::int32_t queuedCount() const { return queue() ? queue()->GetCurRequestCount() : 0; }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_closed = false;
    std::size_t m_entered = 0;
    std::vector<std::int32_t> m_served;
};

}  // namespace speech::test
