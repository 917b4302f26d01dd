// The request queue on its own: type range, limit, counts and high-water mark, taking requests off, and the
// completion of what is left when the queue goes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "speech/service.h"

namespace {

// Drives a CServiceQueue directly on the test's own thread, with no service thread behind it:
// requests go in through EnqueueRequest, come off with GetNextRequest and end with
// ServiceComplete. The fixture owns the event the queues are built on; queues are locals of the
// test bodies, so they are destroyed before TearDown closes it. An accepted handed-over request is
// the queue's to free, a refused one stays with the sender.
class Queue : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(OsuEventOpen(&event), 0); }
    void TearDown() override { OsuEventClose(event); }

    // A handed-over request with a malloc'd block: the queue's to free.
    static CServiceRequest* handedOver(std::int32_t type)
    {
        // From malloc, to match the std::free the refusal paths call on it; the request itself
        // comes from new.
        void* block = std::malloc(8);
        std::memset(block, 0, 8);
        return new CServiceRequest(type, kRequestHandedOver, block, 8);
    }
    OsuEvent event = nullptr;
};

TEST_F(Queue, RefusesTypesOutsideItsRange)
{
    // Both bounds are inclusive: 1 and 32 get in, 0 and 33 do not.
    CServiceQueue queue(event, 1, 32);
    struct Case {
        std::int32_t type;
        std::int32_t expected;
    } cases[] = {{0, kServiceBadType}, {1, 0}, {32, 0}, {33, kServiceBadType}, {-5, kServiceBadType}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CServiceRequest* request = handedOver(c.type);
        std::int32_t rc = queue.EnqueueRequest(request);
        EXPECT_EQ(rc, c.expected);
        if (rc != 0) {
            std::free(request->Data());  // refused: still the sender's
            // Cleared before the delete, so the request's destructor cannot meet a block that is
            // already freed.
            request->SetData(nullptr);
            delete request;
        }
    }
    EXPECT_EQ(queue.GetCurRequestCount(), 2);
}

TEST_F(Queue, LimitRefusesWhenFullAndCountsTheHighWater)
{
    CServiceQueue queue(event, INT32_MIN, INT32_MAX, 0, 2);
    EXPECT_EQ(queue.EnqueueRequest(handedOver(1)), 0);
    EXPECT_EQ(queue.EnqueueRequest(handedOver(2)), 0);
    CServiceRequest* third = handedOver(3);
    EXPECT_EQ(queue.EnqueueRequest(third), kServiceQueueFull);
    std::free(third->Data());
    third->SetData(nullptr);
    delete third;
    EXPECT_EQ(queue.GetCurRequestCount(), 2);
    CServiceRequest* next = nullptr;
    ASSERT_EQ(queue.GetNextRequest(&next), 0);
    EXPECT_EQ(next->GetType(), 1);
    // This frees the request, so its type has to be read before.
    next->ServiceComplete(0);
    EXPECT_EQ(queue.GetCurRequestCount(), 1);
    // The mark stays at 2 although the count fell to 1, and the refused third request did not
    // raise it.
    EXPECT_EQ(queue.GetMaxRequestCount(), 2);
    EXPECT_EQ(queue.GetMaxAllowedRequestCount(), 2);

    CServiceQueue unlimited(event);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(unlimited.EnqueueRequest(handedOver(i)), 0);
    EXPECT_EQ(unlimited.GetCurRequestCount(), 100);
}

TEST_F(Queue, GivesRequestsInArrivalOrderThenReportsEmpty)
{
    CServiceQueue queue(event);
    for (int type : {5, 3, 9}) ASSERT_EQ(queue.EnqueueRequest(handedOver(type)), 0);
    EXPECT_FALSE(queue.IsEmpty());
    for (int type : {5, 3, 9}) {
        CServiceRequest* next = nullptr;
        ASSERT_EQ(queue.GetNextRequest(&next), 0);
        EXPECT_EQ(next->GetType(), type);
        next->ServiceComplete(0);  // handed over: freed with its block
    }
    // Starts non-null so that the check below proves an empty queue overwrites the pointer.
    CServiceRequest* none = reinterpret_cast<CServiceRequest*>(1);
    EXPECT_EQ(queue.GetNextRequest(&none), kServiceQueueEmpty);
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.DequeueRequest(nullptr), 0);
}

// A request that notes its completion code before it is freed.
struct NotingRequest : CServiceRequest {
    NotingRequest(std::int32_t type, std::int32_t* code) : CServiceRequest(type, kRequestHandedOver), code(code) {}
    // The destructor is the last point where the code can be read, so the target integer must
    // outlive the request.
    ~NotingRequest() override { *code = GetCompletionCode(); }
    std::int32_t* code;
};

TEST_F(Queue, DestructionCompletesWhatIsLeftWithShutDownCode)
{
    std::int32_t first = 0;
    std::int32_t second = 0;
    {
        // The inner scope destroys the queue before the codes are checked.
        CServiceQueue queue(event);
        queue.EnqueueRequest(new NotingRequest(1, &first));
        queue.EnqueueRequest(new NotingRequest(2, &second));
    }
    EXPECT_EQ(first, kServiceShutDown);
    EXPECT_EQ(second, kServiceShutDown);
}

TEST_F(Queue, ReplyQueueReceivesTheCompletedRequest)
{
    // Declared before the queue that feeds it, so it is destroyed after it.
    CServiceQueue replies(event);
    CServiceQueue queue(event);
    auto* request = new CServiceRequest(4, kRequestHandedOver, nullptr, 0, &replies);
    ASSERT_EQ(queue.EnqueueRequest(request), 0);
    CServiceRequest* next = nullptr;
    ASSERT_EQ(queue.GetNextRequest(&next), 0);
    // With a reply queue, completion passes on the same request object instead of freeing it, even
    // though it was handed over.
    next->ServiceComplete(17);
    ASSERT_EQ(replies.GetCurRequestCount(), 1);
    CServiceRequest* answered = nullptr;
    ASSERT_EQ(replies.GetNextRequest(&answered), 0);
    EXPECT_EQ(answered, request);
    EXPECT_EQ(answered->GetCompletionCode(), 17);
    // Whoever takes the reply off now owns it.
    delete answered;
}

}  // namespace
