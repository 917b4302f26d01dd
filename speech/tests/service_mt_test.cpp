// The service thread: copies of unwaited requests, waiting senders, abandoned waits, arrival order under a
// burst from several threads, pause and resume, and shut-down with requests still queued.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "support/service_fixture.h"

namespace {

using speech::test::RecordingService;

TEST(Service, CopiesAnUnwaitedStackRequestWithItsData)
{
    RecordingService service;
    ASSERT_EQ(service.Initialize(), 0);
    service.outByte = 0x5A;  // the service writes into its copy only
    {
        unsigned char block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        CServiceRequest request(7, 0, block, sizeof block);
        ASSERT_EQ(service.RequestService(&request), 0);
        std::memset(block, 0xEE, sizeof block);  // the sender may reuse its block at once
        ASSERT_TRUE(service.WaitServed(1));
        EXPECT_EQ(block[0], 0xEE);
    }
    EXPECT_EQ(service.served(), std::vector<std::int32_t>{7});
}

TEST(Service, WaitingSenderGetsTheCompletionCodeAndOutValues)
{
    RecordingService service;
    ASSERT_EQ(service.Initialize(), 0);
    service.code = -42;
    service.outByte = 0x77;
    unsigned char block[4] = {};
    CServiceRequest request(3, kRequestWaits, block, sizeof block);
    EXPECT_EQ(service.RequestService(&request), -42);
    EXPECT_EQ(block[0], 0x77);  // written back into the sender's block
    EXPECT_EQ(request.GetCompletionCode(), -42);

    service.code = 0;
    service.outWord = 4410;
    CServiceRequest wordRequest(6, kRequestWaits);
    EXPECT_EQ(service.RequestService(&wordRequest), 60);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(wordRequest.Data()), 4410);
}

// The waited-for request is being served when the wait runs out: the sender's request and block go away
// at once; the late completion must touch only the service's copy (ASan and TSan watch this).
TEST(Service, AbandonedWaitWhileBeingServed)
{
    OsuEvent event = nullptr;
    ASSERT_EQ(OsuEventOpen(&event), 0);
    CServiceQueue queue(event, INT32_MIN, INT32_MAX, 0, -1, 1000);
    std::atomic<bool> done{false};
    std::thread server([&] {
        ASSERT_EQ(OsuEventWait(event, 20000), 0);
        CServiceRequest* copy = nullptr;
        // On a very slow machine the sender may have given up before this: then its copy is gone already.
        if (queue.GetNextRequest(&copy) != 0) return;
        while (!done) std::this_thread::yield();  // hold it past the sender's wait
        std::memset(copy->Data(), 0x33, static_cast<std::size_t>(copy->GetSize()));
        copy->ServiceComplete(5);
    });
    {
        auto* block = new unsigned char[32]();
        auto* request = new CServiceRequest(9, kRequestWaits, block, 32);
        EXPECT_EQ(queue.EnqueueRequest(request), kServiceEventFailed);
        EXPECT_EQ(block[0], 0);
        delete request;
        delete[] block;
    }
    EXPECT_EQ(queue.GetCurRequestCount(), 0);
    done = true;
    server.join();
    OsuEventClose(event);
}

TEST(Service, UnservedWaitIsTakenOffTheQueue)
{
    OsuEvent event = nullptr;
    ASSERT_EQ(OsuEventOpen(&event), 0);
    {
        CServiceQueue queue(event, INT32_MIN, INT32_MAX, 0, -1, 50);
        CServiceRequest request(9, kRequestWaits);
        EXPECT_EQ(queue.EnqueueRequest(&request), kServiceEventFailed);
        EXPECT_EQ(queue.GetCurRequestCount(), 0);
        EXPECT_TRUE(queue.IsEmpty());
    }
    OsuEventClose(event);
}

TEST(Service, BurstFromSeveralThreadsIsServedInArrivalOrder)
{
    RecordingService service;
    ASSERT_EQ(service.Initialize(), 0);
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    // Each sender's own requests must come out in the order it sent them.
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                CServiceRequest request(t * 1000 + i);
                ASSERT_EQ(service.RequestService(&request), 0);
            }
        });
    }
    for (auto& s : senders) s.join();
    ASSERT_TRUE(service.WaitServed(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (std::int32_t type : service.served()) {
        int t = type / 1000;
        EXPECT_EQ(type % 1000, next[static_cast<std::size_t>(t)]++);
    }
}

TEST(Service, PausedServiceQueuesButServesNothingUntilResumed)
{
    RecordingService service;
    ASSERT_EQ(service.Initialize(), 0);
    ASSERT_EQ(service.Pause(), 0);
    for (int type : {4, 2, 8}) {
        CServiceRequest request(type);
        ASSERT_EQ(service.RequestService(&request), 0);
    }
    EXPECT_TRUE(service.served().empty());
    ASSERT_EQ(service.Resume(), 0);
    ASSERT_TRUE(service.WaitServed(3));
    EXPECT_EQ(service.served(), (std::vector<std::int32_t>{4, 2, 8}));
}

// A paused service holds its queue; shutting it down completes each request with -10: waiting senders
// receive the code, handed-over requests are freed with their blocks.
TEST(Service, ShutDownCompletesQueuedRequests)
{
    std::atomic<std::int32_t> waitedCode{0};
    std::atomic<bool> queued{false};
    std::thread waiter;
    {
        RecordingService service;
        ASSERT_EQ(service.Initialize(), 0);
        ASSERT_EQ(service.Pause(), 0);
        void* block = std::malloc(8);
        ASSERT_EQ(service.RequestService(new CServiceRequest(2, kRequestHandedOver, block, 8)), 0);
        waiter = std::thread([&] {
            CServiceRequest request(3, kRequestWaits);
            queued = true;
            waitedCode = service.RequestService(&request);
        });
        while (service.queuedCount() < 2) std::this_thread::yield();
        service.stop();
        EXPECT_TRUE(service.served().empty());
    }
    waiter.join();
    EXPECT_TRUE(queued);
    EXPECT_EQ(waitedCode, kServiceShutDown);
}

// Stop waits for the request in service however long it takes (the destructor alone gives up after about 15 s
// and goes on while the thread still runs); what is queued after it is completed with the shut-down code.
TEST(Service, StopWaitsForTheRequestInServiceAndEndsTheThread)
{
    std::atomic<std::int32_t> lateCode{0};
    {
        RecordingService service;
        EXPECT_EQ(service.Stop(), 0);  // never initialised: nothing to stop
        ASSERT_EQ(service.Initialize(), 0);
        service.Close();
        ASSERT_EQ(service.RequestService(new CServiceRequest(4, kRequestHandedOver)), 0);
        ASSERT_TRUE(service.WaitEntered(1));
        std::atomic<bool> stopped{false};
        std::thread stopper([&] {
            EXPECT_EQ(service.Stop(), 0);
            stopped = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(stopped);  // the request is still being served
        service.Open();
        stopper.join();
        EXPECT_EQ(service.served(), std::vector<std::int32_t>{4});
        EXPECT_EQ(service.Stop(), 0);  // a second stop does nothing
        // The thread has ended: a request queued now is not served, and destruction completes it.
        std::thread late([&] {
            CServiceRequest request(5, kRequestWaits);
            lateCode = service.RequestService(&request);
        });
        while (service.queuedCount() < 1) std::this_thread::yield();
        EXPECT_EQ(service.served().size(), 1u);
        service.stop();
        late.join();
    }
    EXPECT_EQ(lateCode, kServiceShutDown);
}

TEST(Service, WithoutQueueRefusesAndDefaultProcessingCompletesWithZero)
{
    CService bare;
    CServiceRequest request(1);
    EXPECT_EQ(bare.RequestService(&request), kServiceNoQueue);
    ASSERT_EQ(bare.Initialize(), 0);
    CServiceRequest waiting(1, kRequestWaits);
    EXPECT_EQ(bare.RequestService(&waiting), 0);
}

}  // namespace
