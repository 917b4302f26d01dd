// Services: requests, the request queue, and a service whose own thread serves the queue in arrival order.
#pragma once

#include <atomic>
#include <functional>
#include <cstdint>

#include "ce/types.h"
#include "osu/osu_thread.h"
#include "speech/link_list.h"

class CServiceQueue;

// Request flags.
inline constexpr std::uint32_t kRequestWaits = 0x1;  // the sender blocks until completion
inline constexpr std::uint32_t kRequestHandedOver = 0x2;  // request and data block were malloc'd/new'd by the
    // sender and now belong to the service

// Codes of the service framework.
inline constexpr std::int32_t kServiceBadType = -1;
inline constexpr std::int32_t kServiceQueueEmpty = -2;
inline constexpr std::int32_t kServiceQueueFull = -3;
inline constexpr std::int32_t kServiceEventFailed = -4;  // also: a waited-for request not completed in time
inline constexpr std::int32_t kServiceNoMemory = -5;
inline constexpr std::int32_t kServiceThreadFailed = -6;
inline constexpr std::int32_t kServiceTerminateFailed = -7;
inline constexpr std::int32_t kServiceNoQueue = -8;
inline constexpr std::int32_t kServiceShutDown = -10;

// A request. The data pointer and size of the base are its data block: with size > 0 the block travels with
// the request (allocated with std::malloc when the service owns it); with size 0 the data word itself is the
// payload. A waiting sender's request is never touched by the service thread: the queue serves a private
// copy and writes the completion code, data word and data block back only while the sender still waits.
class CServiceRequest : public CListItem {
public:
    CServiceRequest(std::int32_t type = 0, std::uint32_t flags = 0, void* data = nullptr, std::int32_t size = 0,
                    CServiceQueue* replyQueue = nullptr);
    // Closes the wait event when one is still open.
    ~CServiceRequest() override;

    // Stores the code and finishes the request: hands it back to a waiting sender, passes it to the reply
    // queue, or frees it (data block included) when nobody waits for it.
    virtual void ServiceComplete(std::int32_t code);

    std::int32_t GetType() const { return m_type; }
    std::uint32_t GetFlags() const { return m_flags; }
    std::int32_t GetSize() const { return m_size; }
    void SetData(void* data) { m_data = data; }
    CServiceQueue* GetReplyQueue() const { return m_replyQueue; }
    std::uint32_t GetStartTime() const { return m_startTime; }
    std::uint32_t GetEndTime() const { return m_endTime; }
    std::int32_t GetCompletionCode() const { return m_completionCode; }

private:
    friend class CServiceQueue;
    friend class CService;
    // Frees the data block (when size > 0) and the request object.
    void destroy();

    std::int32_t m_type;
    std::uint32_t m_flags;
    CServiceQueue* m_replyQueue;
    OsuEvent m_waitEvent = nullptr;
    std::uint32_t m_startTime = 0;
    std::uint32_t m_endTime = 0;
    std::int32_t m_completionCode = 0;

    // Bookkeeping of the queue, guarded by its lock.
    CServiceQueue* m_owner = nullptr;  // queue that served this copy of a waiting request
    CServiceRequest* m_waiter = nullptr;  // the waiting sender's request; null once completed or abandoned
    CServiceRequest* m_serviceCopy = nullptr;  // on the sender's request: its copy until completed
    bool m_queued = false;
};

// The request queue of a service. Appends, removals, the count and the limit test, and the hand-back of a
// waiting sender's results are made under one process-wide lock, so that a sender whose wait ends never
// needs a queue that may be going away.
class CServiceQueue : public CLinkList {
public:
    CServiceQueue(OsuEvent event = nullptr, std::int32_t lowestType = INT32_MIN, std::int32_t highestType = INT32_MAX,
                  std::uint32_t reserved = 0, std::int32_t limit = -1, std::uint32_t waitTimeout = 30000,
                  bool owns = false);
    // Completes every request still queued with -10.
    ~CServiceQueue() override;

    // Unlinks the request (null: nothing) and lowers the count; 0.
    virtual std::int32_t DequeueRequest(CServiceRequest* request);
    // Queues the request: -3 full, -1 type out of range, -4 event failure or wait time-out, -5 no memory; a
    // non-waiting request gives 0, a waiting one the completion code once the service has completed it.
    virtual std::int32_t EnqueueRequest(CServiceRequest* request);
    // Takes the head off into `*request`: 0, or -2 when empty.
    virtual std::int32_t GetNextRequest(CServiceRequest** request);

    std::int32_t GetCurRequestCount() const;
    std::int32_t GetMaxRequestCount() const;
    std::int32_t GetMaxAllowedRequestCount() const { return m_limit; }
    std::int32_t GetMinRequestID() const;
    std::int32_t GetMaxRequestID() const;
    void SetMinRequestID(std::int32_t type);
    void SetMaxRequestID(std::int32_t type);
    bool IsEmpty() const;

private:
    friend class CServiceRequest;
    void appendLocked(CServiceRequest* request);
    void removeLocked(CServiceRequest* request);
    // Hands a completed copy's results back to its waiting sender, when it still waits.
    void completeCopy(CServiceRequest* copy);

    OsuEvent m_event;
    [[maybe_unused]] std::uint32_t m_reserved = 0;  // kept for the record's layout; never read
    std::int32_t m_count = 0;
    std::int32_t m_highWater = 0;
    std::int32_t m_limit;
    std::int32_t m_lowestType;
    std::int32_t m_highestType;
    std::uint32_t m_waitTimeout;
};

// A service: a queue and one thread that takes requests off it one at a time and runs ProcessRequest.
//
//   constructed --Initialize--> running <--Pause/Resume--> paused
//   running/paused --Stop--> thread ended (the queue stays; nothing more is served)
//   running/paused/thread ended --Uninitialize--> stopped (queued requests completed with -10)
class CService {
public:
    CService() = default;
    // Stops the thread and deletes the queue.
    virtual ~CService();
    CService(const CService&) = delete;
    CService& operator=(const CService&) = delete;

    // Event, queue (full type range, no limit, 30000 ms waits) and thread: 0, -4, -5 or -6.
    std::int32_t Initialize();
    // Ends the service thread and waits for it, however long the request it is serving takes. The owner calls
    // it before deleting a service whose derived class runs on the thread, so that no destructor runs while
    // the thread may still call a virtual function (the destructor alone gives the thread about 15 s and then
    // goes on without it). The queue and the event stay until destruction: requests queued later are
    // completed with -10 then. A second call, or a call on a service never initialised, does nothing. 0.
    // `whileWaiting`, when given, runs between the checks: an owner whose thread the service thread may
    // call into (a window's thread, through SendMessage) handles those calls there instead of waiting on a
    // thread that waits on it. Not to be called on the service thread itself.
    std::int32_t Stop(const std::function<void()>& whileWaiting = {});

    virtual std::int32_t Pause();
    // Copies a request that is neither waited for, handed over nor answered to a reply queue (data block
    // included), then queues it. -8 without a queue, -5 without memory, else EnqueueRequest's result. A refused
    // copy is freed; a refused request of the sender's stays the sender's.
    virtual std::int32_t RequestService(CServiceRequest* request);
    virtual std::int32_t Resume();
    virtual std::int32_t ServiceThread();
    // Completes the request with 0. A replacement completes every request exactly once.
    virtual std::int32_t ProcessRequest(CServiceRequest* request);

protected:
    // Stops and forgets the thread, the event and the queue; safe to call again. 0, -4 or -7.
    std::int32_t Uninitialize();
    CServiceQueue* queue() const { return m_queue; }

private:
    static void threadEntry(void* service);

    std::int32_t m_initialized = 0;
    CServiceQueue* m_queue = nullptr;
    OsuEvent m_event = nullptr;
    DWORD m_thread = 0;
    std::atomic<std::int32_t> m_stop{0};
    std::atomic<std::int32_t> m_paused{0};
    std::atomic<std::int32_t> m_threadDone{0};
};
