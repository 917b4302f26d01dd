// SynthMessage: kinds compared by the virtual id, and the reference count that frees the message.
#include "tts/host/synth_message.h"

#include <gtest/gtest.h>

namespace host_test {
namespace {

class Plain : public SynthMessage {
public:
    explicit Plain(std::uint32_t id, bool* deleted = nullptr) : SynthMessage(id), deleted_(deleted) {}
    ~Plain() override
    {
        if (deleted_) *deleted_ = true;
    }
    void execute() override {}

private:
    bool* deleted_;
};

// A message that reports another id than it was made with: comparisons go through id().
class Renamed : public Plain {
public:
    Renamed() : Plain(1) {}
    std::uint32_t id() const override { return 2000; }
};

TEST(SynthMessage, KindsAreComparedByTheirIds)
{
    Plain stop(0), write(1001), otherWrite(1001);
    Renamed renamed;
    EXPECT_TRUE(write.sameKind(otherWrite));
    EXPECT_FALSE(write.sameKind(stop));
    EXPECT_TRUE(renamed.sameKind(Plain(2000)));  // the other's id() counts
    EXPECT_TRUE(Plain(2000).sameKind(renamed));
    EXPECT_TRUE(write.hasId(1001));
    EXPECT_FALSE(write.hasId(1000));
    EXPECT_TRUE(stop.hasId(0));
}

TEST(SynthMessage, LastReleaseDeletesTheMessage)
{
    bool deleted = false;
    auto* m = new Plain(7, &deleted);
    EXPECT_EQ(m->addRef(), 1u);
    EXPECT_EQ(m->addRef(), 2u);
    EXPECT_EQ(m->release(), 1u);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(m->release(), 0u);
    EXPECT_TRUE(deleted);
}

}  // namespace
}  // namespace host_test
