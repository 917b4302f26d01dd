// The recording service of the tests.
#include "support/service_fixture.h"

#include <chrono>

namespace speech::test {

namespace {
// Serves requests under one mutex and condition variable, so a test can follow the service thread
// step by step. A request is counted on entry, held while the gate is closed, completed, then
// recorded as served. The test's waits give up after this time.
constexpr auto kGenerous = std::chrono::seconds(20);
}

RecordingService::~RecordingService()
{
    // A request held at the gate would otherwise keep its thread in ProcessRequest during the
    // shut-down.
    Open();
    Uninitialize();  // before this class's members go
}

std::int32_t RecordingService::ProcessRequest(CServiceRequest* request)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_entered;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return !m_closed; });
    std::int32_t type = request->GetType();
    if (request->GetSize() > 0 && request->Data() && outByte) *static_cast<unsigned char*>(request->Data()) = outByte;
    if (request->GetSize() == 0 && outWord) request->SetData(reinterpret_cast<void*>(outWord));
    // A request of type 3 completes with 30 unless code is set.
    std::int32_t rc = code ? code : type * 10;
    // Unlocked, so code run by the completion can call served() or Close() without deadlock.
    lock.unlock();
    request->ServiceComplete(rc);
    lock.lock();
    m_served.push_back(type);
    m_changed.notify_all();
    return rc;
}

void RecordingService::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
}

void RecordingService::Open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = false;
    m_changed.notify_all();
}

bool RecordingService::WaitEntered(std::size_t n)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, kGenerous, [&] { return m_entered >= n; });
}

bool RecordingService::WaitServed(std::size_t n)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, kGenerous, [&] { return m_served.size() >= n; });
}

std::vector<std::int32_t> RecordingService::served() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_served;
}

}  // namespace speech::test
