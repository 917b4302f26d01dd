// Test fixture of the eal tests.
#include "eal_fixture.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "eal_wave_binding.h"

namespace eal_test {

void Recorder::attach(EALDevHandle d)
{
    auto user = reinterpret_cast<std::uintptr_t>(this);
    ASSERT_EQ(ealDevRegisterBufDoneCB(d, &Recorder::bufDoneCb, user), 0u);
    ASSERT_EQ(ealDevRegisterStateCB(d, &Recorder::stateCb, user), 0u);
    ASSERT_EQ(ealDevRegisterErrorCB(d, &Recorder::errorCb, user), 0u);
}

int Recorder::bufDoneCb(EALDevHandle, EALBufInfo* b, std::uintptr_t user)
{
    auto* r = reinterpret_cast<Recorder*>(user);
    {
        std::lock_guard<std::mutex> lk(r->lock_);
        r->buffers_.push_back({b, b->state, b->done});
    }
    if (r->onBufDone) r->onBufDone(b);
    std::lock_guard<std::mutex> lk(r->lock_);
    r->changed_.notify_all();
    return 0;
}

int Recorder::stateCb(EALDevHandle, std::uint32_t n, std::uint32_t p, std::uint32_t notify, std::uintptr_t user)
{
    auto* r = reinterpret_cast<Recorder*>(user);
    {
        std::lock_guard<std::mutex> lk(r->lock_);
        r->states_.push_back({n, p, notify});
        r->changed_.notify_all();
    }
    return 0;
}

int Recorder::errorCb(EALDevHandle, std::uintptr_t code, std::uintptr_t user)
{
    auto* r = reinterpret_cast<Recorder*>(user);
    {
        std::lock_guard<std::mutex> lk(r->lock_);
        r->errors_.push_back(code);
        r->changed_.notify_all();
    }
    return 0;
}

std::vector<StateChange> Recorder::states()
{
    std::lock_guard<std::mutex> lk(lock_);
    return states_;
}
std::vector<BufDone> Recorder::buffers()
{
    std::lock_guard<std::mutex> lk(lock_);
    return buffers_;
}
std::vector<std::uintptr_t> Recorder::errors()
{
    std::lock_guard<std::mutex> lk(lock_);
    return errors_;
}

bool Recorder::waitFor(const std::function<bool()>& ready)
{
    // Polls as well: some conditions (the stand-in's buffers) change without a callback.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::unique_lock<std::mutex> lk(lock_);
        changed_.wait_for(lk, std::chrono::milliseconds(2));
    }
    return true;
}

bool Recorder::waitState(std::uint32_t state)
{
    return waitFor([&] {
        auto s = states();
        return !s.empty() && s.back().newState == state;
    });
}
bool Recorder::waitBuffers(std::size_t count)
{
    return waitFor([&] { return buffers().size() >= count; });
}
bool Recorder::waitErrors(std::size_t count)
{
    return waitFor([&] { return errors().size() >= count; });
}

Buffer::Buffer(std::size_t size, std::uint8_t fill, std::uint32_t flags) : bytes(size, fill)
{
    info.data = bytes.data();
    info.size = static_cast<std::uint32_t>(size);
    info.flags = flags;
}

void EalTest::SetUp()
{
    ceWaveTestReset();
    char tmpl[] = "/tmp/ealtestXXXXXX";
    dir = mkdtemp(tmpl);
    ceWaveTestSetOutputPath(dir + "/out.wav");
    ceWaveTestSetPacing(CeWavePacing::Manual);
}

void EalTest::TearDown()
{
    ceWaveTestClearFaults();
    for (EALDevHandle& d : devices) {
        ealDevStop(d);
        ealDevReset(d);
        ealDevClose(d);
        for (int i = 0; i < 1000 && ealDevDestroy(&d) == EALRC_BAD_STATE; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ealClose();
    eal::bindingStop();  // also after an open that found no devices and left the binding started
    ceWaveTestReset();
    std::system(("rm -rf '" + dir + "'").c_str());
}

EALDevHandle EalTest::create(std::uint32_t type, Recorder& rec, std::uint32_t index)
{
    EALDevHandle d = nullptr;
    EALTaskInfo task{};
    EXPECT_EQ(ealDevCreate(index, type, &d, "test", &task), 0u);
    EXPECT_EQ(task.created, 1u);
    EXPECT_NE(task.taskId, 0u);
    if (d) {
        rec.attach(d);
        devices.push_back(d);
    }
    return d;
}

void EalTest::openAndWait(EALDevHandle d, Recorder& rec, EALAudioFormat format)
{
    ASSERT_EQ(ealDevOpen(d, &format, 0), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_OPEN));
}

void writeWav(const std::string& path, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
              const std::vector<std::uint8_t>& samples)
{
    auto le = [](std::vector<std::uint8_t>& v, std::uint32_t x, int n) {
        for (int i = 0; i < n; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    };
    std::vector<std::uint8_t> h = {'R', 'I', 'F', 'F'};
    le(h, 36 + static_cast<std::uint32_t>(samples.size()), 4);
    for (char c : std::string("WAVEfmt ")) h.push_back(static_cast<std::uint8_t>(c));
    le(h, 16, 4);
    le(h, 1, 2);
    le(h, channels, 2);
    le(h, rate, 4);
    le(h, rate * channels * bits / 8, 4);
    le(h, channels * bits / 8, 2);
    le(h, bits, 2);
    for (char c : std::string("data")) h.push_back(static_cast<std::uint8_t>(c));
    le(h, static_cast<std::uint32_t>(samples.size()), 4);
    h.insert(h.end(), samples.begin(), samples.end());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(h.data(), 1, h.size(), f), h.size());
    std::fclose(f);
}

}  // namespace eal_test
