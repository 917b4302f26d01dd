// Service requests, the locked request queue with its copies for waiting senders, and the service thread.
#include "speech/service.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

constexpr std::uint32_t kThreadStackBytes = 65536;
// Uninitialize gives the thread about 15 s to finish the request it serves.
constexpr int kStopChecks = 1500;
constexpr std::uint32_t kStopCheckMs = 10;

// A heap copy of the data block, or null when there is none to copy. `failed` reports an allocation failure.
void* copyBlock(const void* data, std::int32_t size, bool* failed)
{
    *failed = false;
    if (size <= 0 || !data) return const_cast<void*>(data);
    void* block = std::malloc(static_cast<std::size_t>(size));
    if (!block) {
        *failed = true;
        return nullptr;
    }
    std::memcpy(block, data, static_cast<std::size_t>(size));
    return block;
}

// Guards every queue's list and count and the links between waiting senders and their copies.
std::recursive_mutex& queueLock()
{
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace

// CServiceRequest

CServiceRequest::CServiceRequest(std::int32_t type, std::uint32_t flags, void* data, std::int32_t size,
                                 CServiceQueue* replyQueue)
    : CListItem(data, size), m_type(type), m_flags(flags), m_replyQueue(replyQueue)
{}

CServiceRequest::~CServiceRequest()
{
    if (m_waitEvent) OsuEventClose(m_waitEvent);
}

void CServiceRequest::destroy()
{
    if (m_size > 0 && m_data) std::free(m_data);
    m_data = nullptr;
    delete this;
}

void CServiceRequest::ServiceComplete(std::int32_t code)
{
    m_completionCode = code;
    if (m_owner) {
        // The service's copy of a waiting sender's request: results go back to the sender, when it still
        // waits, and the copy is the service's to pass on or free.
        m_owner->completeCopy(this);
        m_owner = nullptr;
        m_flags &= ~kRequestWaits;
        if (m_replyQueue && m_replyQueue->EnqueueRequest(this) == 0) return;
        destroy();
        return;
    }
    bool waited = false;
    if (m_waitEvent) {
        OsuEventPost(m_waitEvent);
        waited = true;
    }
    if (m_replyQueue) {
        m_flags &= ~kRequestWaits;
        if (m_replyQueue->EnqueueRequest(this) == 0 || waited) return;
        destroy();
        return;
    }
    if (!waited) destroy();
}

// CServiceQueue

CServiceQueue::CServiceQueue(OsuEvent event, std::int32_t lowestType, std::int32_t highestType, std::uint32_t reserved,
                             std::int32_t limit, std::uint32_t waitTimeout, bool owns)
    : CLinkList(owns), m_event(event), m_reserved(reserved), m_limit(limit), m_lowestType(lowestType),
      m_highestType(highestType), m_waitTimeout(waitTimeout)
{}

CServiceQueue::~CServiceQueue()
{
    CServiceRequest* request = nullptr;
    while (GetNextRequest(&request) == 0) request->ServiceComplete(kServiceShutDown);
}

void CServiceQueue::appendLocked(CServiceRequest* request)
{
    AddTail(request);
    request->m_queued = true;
    ++m_count;
    if (m_count > m_highWater) m_highWater = m_count;
}

void CServiceQueue::removeLocked(CServiceRequest* request)
{
    RemoveItem(request);
    request->m_queued = false;
    --m_count;
}

std::int32_t CServiceQueue::DequeueRequest(CServiceRequest* request)
{
    if (!request) return 0;
    std::lock_guard<std::recursive_mutex> lock(queueLock());
    removeLocked(request);
    return 0;
}

std::int32_t CServiceQueue::GetNextRequest(CServiceRequest** request)
{
    std::lock_guard<std::recursive_mutex> lock(queueLock());
    auto* head = static_cast<CServiceRequest*>(Head());
    if (request) *request = head;
    if (!head) return kServiceQueueEmpty;
    return DequeueRequest(head);
}

std::int32_t CServiceQueue::EnqueueRequest(CServiceRequest* request)
{
    if (!request) return kServiceBadType;
    const bool waits = (request->m_flags & kRequestWaits) != 0;
    CServiceRequest* copy = nullptr;
    if (waits) {
        // The service thread works on a copy, so that a sender whose wait runs out is never written to.
        OsuEvent waitEvent = nullptr;
        if (OsuEventOpen(&waitEvent) != 0) return kServiceEventFailed;
        bool failed = false;
        void* data = copyBlock(request->m_data, request->m_size, &failed);
        if (!failed) {
            copy = new (std::nothrow)
                CServiceRequest(request->m_type, request->m_flags, data, request->m_size, request->m_replyQueue);
        }
        if (!copy) {
            if (data != request->m_data) std::free(data);
            OsuEventClose(waitEvent);
            return kServiceNoMemory;
        }
        request->m_waitEvent = waitEvent;
    }
    auto refuse = [&](std::int32_t code) {
        if (copy) {
            copy->destroy();
            OsuEventClose(request->m_waitEvent);
            request->m_waitEvent = nullptr;
        }
        return code;
    };
    {
        std::lock_guard<std::recursive_mutex> lock(queueLock());
        if (m_limit != -1 && m_count >= m_limit) return refuse(kServiceQueueFull);
        if (request->m_type < m_lowestType || request->m_type > m_highestType) return refuse(kServiceBadType);
        CServiceRequest* queued = copy ? copy : request;
        appendLocked(queued);
        if (OsuEventPost(m_event) != 0) {
            removeLocked(queued);
            return refuse(kServiceEventFailed);
        }
        if (!copy) return 0;
        copy->m_owner = this;
        copy->m_waiter = request;
        request->m_serviceCopy = copy;
    }

    OsuEventWait(request->m_waitEvent, m_waitTimeout);
    std::int32_t result;
    CServiceRequest* unserved = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(queueLock());
        if (CServiceRequest* pending = request->m_serviceCopy) {
            // Not completed in time: a copy still queued is taken off and freed here; one being served is
            // abandoned, so the service frees only its own copy when it completes.
            request->m_serviceCopy = nullptr;
            pending->m_waiter = nullptr;
            if (pending->m_queued) {
                removeLocked(pending);
                unserved = pending;
            }
            result = kServiceEventFailed;
        } else {
            result = request->m_completionCode;
        }
    }
    if (unserved) unserved->destroy();
    OsuEventClose(request->m_waitEvent);
    request->m_waitEvent = nullptr;
    return result;
}

void CServiceQueue::completeCopy(CServiceRequest* copy)
{
    std::lock_guard<std::recursive_mutex> lock(queueLock());
    CServiceRequest* waiter = copy->m_waiter;
    if (!waiter) return;
    waiter->m_completionCode = copy->m_completionCode;
    if (waiter->m_size > 0) {
        if (waiter->m_data && copy->m_data) {
            std::memcpy(waiter->m_data, copy->m_data, static_cast<std::size_t>(waiter->m_size));
        }
    } else {
        waiter->m_data = copy->m_data;  // the data word may carry an out value
    }
    waiter->m_serviceCopy = nullptr;
    copy->m_waiter = nullptr;
    OsuEventPost(waiter->m_waitEvent);
}

std::int32_t CServiceQueue::GetCurRequestCount() const
{
    std::lock_guard<std::recursive_mutex> lock(queueLock());
    return m_count;
}

std::int32_t CServiceQueue::GetMaxRequestCount() const
{
    std::lock_guard<std::recursive_mutex> lock(queueLock());
    return m_highWater;
}

std::int32_t CServiceQueue::GetMinRequestID() const
{
    std::lock_guard<std::recursive_mutex> lock(queueLock());
    return m_lowestType;
}

std::int32_t CServiceQueue::GetMaxRequestID() const
{
    std::lock_guard<std::recursive_mutex> lock(queueLock());
    return m_highestType;
}

void CServiceQueue::SetMinRequestID(std::int32_t type)
{
    std::lock_guard<std::recursive_mutex> lock(queueLock());
    m_lowestType = type;
}

void CServiceQueue::SetMaxRequestID(std::int32_t type)
{
    std::lock_guard<std::recursive_mutex> lock(queueLock());
    m_highestType = type;
}

bool CServiceQueue::IsEmpty() const
{
    std::lock_guard<std::recursive_mutex> lock(queueLock());
    return Head() == nullptr;
}

// CService

CService::~CService() { Uninitialize(); }

std::int32_t CService::Initialize()
{
    m_stop = 0;
    m_threadDone = 0;
    if (OsuEventOpen(&m_event) != 0) {
        Uninitialize();
        return kServiceEventFailed;
    }
    m_queue = new (std::nothrow) CServiceQueue(m_event, INT32_MIN, INT32_MAX, 0, -1, 30000, false);
    if (!m_queue) {
        Uninitialize();
        return kServiceNoMemory;
    }
    if (OsuThreadCreate(&CService::threadEntry, this, 0, kThreadStackBytes, &m_thread) != 0 || m_thread == 0) {
        m_thread = 0;
        Uninitialize();
        return kServiceThreadFailed;
    }
    m_initialized = 1;
    return 0;
}

std::int32_t CService::Stop(const std::function<void()>& whileWaiting)
{
    if (!m_initialized || m_threadDone) return 0;
    m_stop = 1;
    OsuEventPost(m_event);
    while (!m_threadDone) {
        if (whileWaiting) whileWaiting();
        OsuSleep(kStopCheckMs);
    }
    return 0;
}

void CService::threadEntry(void* service)
{
    OsuThreadExit(static_cast<std::uint32_t>(static_cast<CService*>(service)->ServiceThread()));
}

std::int32_t CService::Pause()
{
    m_paused = 1;
    return 0;
}

std::int32_t CService::Resume()
{
    m_paused = 0;
    return OsuEventPost(m_event) == 0 ? 0 : kServiceEventFailed;
}

std::int32_t CService::RequestService(CServiceRequest* request)
{
    if (!m_queue) return kServiceNoQueue;
    if (!request) return kServiceBadType;
    if (request->m_flags & (kRequestWaits | kRequestHandedOver) || request->m_replyQueue) {
        return m_queue->EnqueueRequest(request);
    }
    bool failed = false;
    void* data = copyBlock(request->m_data, request->m_size, &failed);
    if (failed) return kServiceNoMemory;
    auto* copy = new (std::nothrow)
        CServiceRequest(request->m_type, request->m_flags, data, request->m_size, request->m_replyQueue);
    if (!copy) {
        if (data != request->m_data) std::free(data);
        return kServiceNoMemory;
    }
    copy->m_startTime = request->m_startTime;
    copy->m_endTime = request->m_endTime;
    std::int32_t rc = m_queue->EnqueueRequest(copy);
    if (rc != 0) copy->destroy();
    return rc;
}

std::int32_t CService::ProcessRequest(CServiceRequest* request)
{
    if (request) request->ServiceComplete(0);
    return 0;
}

std::int32_t CService::ServiceThread()
{
    std::int32_t rc = 0;
    while (!m_stop) {
        if (!m_queue) {
            rc = kServiceNoQueue;
            break;
        }
        // A paused thread sleeps on the event too: Resume posts it.
        if (m_queue->IsEmpty() || m_paused) {
            if (OsuEventWait(m_event, INFINITE) != 0) {
                rc = kServiceEventFailed;
                break;
            }
        }
        if (!m_paused && !m_stop) {
            CServiceRequest* request = nullptr;
            std::int32_t got = m_queue->GetNextRequest(&request);
            if (got == 0) {
                ProcessRequest(request);
            } else if (got != kServiceQueueEmpty) {
                rc = got;
                break;
            }
        }
    }
    m_threadDone = 1;
    m_stop = 0;  // the acknowledgement Uninitialize waits for
    return rc;
}

std::int32_t CService::Uninitialize()
{
    std::int32_t rc = 0;
    m_stop = 1;
    if (m_initialized) {
        OsuEventPost(m_event);
        for (int i = 0; i < kStopChecks && m_stop && !m_threadDone; ++i) OsuSleep(kStopCheckMs);
    }
    if (m_stop && !m_threadDone && m_thread) {
        if (OsuThreadTerminate(m_thread) != 0) rc = kServiceTerminateFailed;
    }
    m_thread = 0;
    if (m_event) {
        if (OsuEventClose(m_event) != 0) rc = kServiceEventFailed;
        m_event = nullptr;
    }
    if (m_queue) {
        delete m_queue;
        m_queue = nullptr;
    }
    m_initialized = 0;
    return rc;
}
