// One open wave device of the stand-in: its thread, buffer queue, pacing and callbacks.
#include "wave_device.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace ce::wave {
namespace {
constexpr std::int64_t kMicros = 1'000'000;
}

Device::Device(bool output, UINT id, const WAVEFORMATEX& format, DWORD_PTR callback, DWORD_PTR instance,
               std::shared_ptr<StreamInfo> info)
    : output_(output), id_(id), format_(format), callback_(callback), instance_(instance), info_(std::move(info)),
      running_(output),  // output plays as soon as it has buffers; input waits for waveInStart
      lastPacing_(pacing())
{
    lastUs_ = clockUs(lastPacing_);
}

Device::~Device()
{
    if (thread_.joinable()) thread_.detach();
}

void Device::start()
{
    std::lock_guard<std::mutex> lk(lock_);
    calls_.push_back({output_ ? WOM_OPEN : WIM_OPEN, 0});
    changedLocked();
    ++pushed_;
    thread_ = std::thread([self = shared_from_this()] { self->run(); });
    threadId_ = thread_.get_id();
}

MMRESULT Device::close()
{
    bool self;
    {
        std::lock_guard<std::mutex> lk(lock_);
        if (closing_) return MMSYSERR_INVALHANDLE;
        if (!held_.empty()) return WAVERR_STILLPLAYING;
        closing_ = true;
        exiting_ = true;
        // No buffer is held, so nothing more is written: the file gets its final lengths now.
        if (output_) writer.close();
        calls_.push_back({output_ ? WOM_CLOSE : WIM_CLOSE, 0});
        ++pushed_;
        changedLocked();
        self = threadId_ == std::this_thread::get_id();
    }
    if (self) {
        thread_.detach();  // closed from its own callback: the thread ends after this call returns
    } else {
        thread_.join();
    }
    return MMSYSERR_NOERROR;
}

MMRESULT Device::prepare(WAVEHDR* h, UINT size)
{
    if (!h || size < sizeof(WAVEHDR) || (!h->lpData && h->dwBufferLength > 0)) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lk(lock_);
    if (h->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    h->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT Device::unprepare(WAVEHDR* h, UINT size)
{
    if (!h || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lk(lock_);
    if (h->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    h->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT Device::queue(WAVEHDR* h, UINT size)
{
    if (!h || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lk(lock_);
    if (closing_) return MMSYSERR_INVALHANDLE;
    if (!(h->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (h->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    advanceLocked();  // time spent starved is not credited to the new buffer
    h->dwFlags = (h->dwFlags | WHDR_INQUEUE) & ~WHDR_DONE;
    if (!output_) h->dwBytesRecorded = 0;
    h->lpNext = nullptr;
    held_.push_back(h);
    changedLocked();
    return MMSYSERR_NOERROR;
}

void Device::setRunning(bool running)
{
    std::unique_lock<std::mutex> lk(lock_);
    advanceLocked();
    if (!output_ && !running && running_ && !held_.empty() && position_ > 0) finishFrontLocked();
    if (card && !output_ && !running && running_) {
        // What the card captured after the stop is not recorded.
        cardDrop_ = true;
        ++epoch_;
        pending_.clear();
    }
    running_ = running;
    changedLocked();
    // A stop or pause returns once the callbacks due so far have been made. A start or restart makes none and
    // does not wait for them: its caller may hold a lock that such a callback takes.
    if (!running) waitDeliveredLocked(lk);
}

void Device::reset()
{
    std::unique_lock<std::mutex> lk(lock_);
    advanceLocked();
    while (!held_.empty()) finishFrontLocked();
    if (!output_) running_ = false;
    if (card) {
        cardDrop_ = true;
        ++epoch_;
        pending_.clear();
    }
    changedLocked();
    waitDeliveredLocked(lk);
}

void Device::waitDeliveredLocked(std::unique_lock<std::mutex>& lk)
{
    if (threadId_ == std::this_thread::get_id()) return;
    std::uint64_t target = pushed_;
    idle_.wait(lk, [&] { return delivered_ >= target || ended_; });
}

void Device::wake()
{
    std::lock_guard<std::mutex> lk(lock_);
    changedLocked();
}

void Device::waitIdle()
{
    std::unique_lock<std::mutex> lk(lock_);
    idle_.wait(lk, [&] { return idleLocked() || ended_; });
}

UINT Device::step(UINT buffers)
{
    std::unique_lock<std::mutex> lk(lock_);
    UINT before = stepped_;
    steps_ += buffers;
    changedLocked();
    idle_.wait(lk, [&] { return idleLocked() || ended_; });
    return stepped_ - before;
}

UINT Device::heldCount()
{
    std::lock_guard<std::mutex> lk(lock_);
    return static_cast<UINT>(held_.size());
}

bool Device::paused()
{
    std::lock_guard<std::mutex> lk(lock_);
    return output_ && !running_;
}

void Device::changedLocked()
{
    ++generation_;
    wake_.notify_all();
}

void Device::run()
{
    if (card) {
        runCard();
        return;
    }
    std::unique_lock<std::mutex> lk(lock_);
    for (;;) {
        advanceLocked();
        while (steps_ > 0) {
            if (!output_ || !running_ || held_.empty()) {
                steps_ = 0;
                break;
            }
            WAVEHDR* h = held_.front();
            transferLocked(h, position_, h->dwBufferLength - position_);
            position_ = h->dwBufferLength;
            finishFrontLocked();
            --steps_;
            ++stepped_;
        }
        processed_ = generation_;
        if (!calls_.empty()) {
            Call c = calls_.front();
            calls_.pop_front();
            calling_ = true;
            lk.unlock();
            invoke(c);
            lk.lock();
            calling_ = false;
            ++delivered_;
            idle_.notify_all();
            continue;
        }
        idle_.notify_all();
        if (exiting_) break;
        std::uint64_t seen = generation_;
        auto changed = [&] { return generation_ != seen; };
        if (lastPacing_ == CeWavePacing::RealTime && running_ && !held_.empty()) {
            std::int64_t bps = format_.nAvgBytesPerSec;
            std::int64_t remaining = std::int64_t(held_.front()->dwBufferLength - position_) * kMicros - credit_;
            std::int64_t us = std::clamp<std::int64_t>(remaining / bps + 1, 1, kMicros);
            wake_.wait_for(lk, std::chrono::microseconds(us), changed);
        } else {
            wake_.wait(lk, changed);
        }
    }
    ended_ = true;
    idle_.notify_all();
}

void Device::advanceLocked()
{
    if (card) return;  // the sound device keeps its own time
    CeWavePacing p = pacing();
    if (p != lastPacing_) {
        lastPacing_ = p;
        lastUs_ = clockUs(p);
        credit_ = 0;
    }
    if (p == CeWavePacing::Fast) {
        if (running_) consumeLocked(UINT64_MAX);
        return;
    }
    std::int64_t now = clockUs(p);
    std::int64_t dt = now - lastUs_;
    lastUs_ = now;
    if (!running_ || (output_ && held_.empty())) {
        credit_ = 0;  // stopped, paused or starved: the time passes in silence
        return;
    }
    if (dt <= 0) return;
    credit_ += dt * std::int64_t(format_.nAvgBytesPerSec);
    std::uint64_t bytes = static_cast<std::uint64_t>(credit_ / kMicros);
    bytes -= bytes % format_.nBlockAlign;
    credit_ -= std::int64_t(bytes) * kMicros;
    consumeLocked(bytes);
    if (output_ && held_.empty()) credit_ = 0;
}

// The loop of a device on the sound card: the card's blocking transfers pace it, one period at a time, and
// pause, reset and stop reach the card between periods. Manual steps do not apply.
void Device::runCard()
{
    std::unique_lock<std::mutex> lk(lock_);
    std::vector<std::uint8_t> chunk(std::max<std::size_t>(card->periodBytes(), format_.nBlockAlign));
    for (;;) {
        steps_ = 0;
        if (cardDrop_ && !cardFailed_) {
            cardDrop_ = false;
            cardWritten_ = false;  // nothing of the stream is left in the card
            lk.unlock();
            card->drop();
            lk.lock();
            continue;
        }
        cardDrop_ = false;
        const bool hold = output_ && !running_;
        if (hold != cardPaused_ && !cardFailed_) {
            cardPaused_ = hold;
            lk.unlock();
            card->pause(hold);
            lk.lock();
            continue;
        }
        processed_ = generation_;
        if (!calls_.empty()) {
            Call c = calls_.front();
            calls_.pop_front();
            calling_ = true;
            lk.unlock();
            invoke(c);
            lk.lock();
            calling_ = false;
            ++delivered_;
            idle_.notify_all();
            continue;
        }
        idle_.notify_all();
        if (exiting_) break;
        if (running_ && (!output_ || !held_.empty())) {
            cardPeriodLocked(lk, chunk);
            continue;
        }
        if (output_ && running_ && cardWritten_ && !cardFailed_) {
            // The queue ran dry: what the card holds plays now, even when it is less than the card waits for.
            cardWritten_ = false;
            lk.unlock();
            card->start();
            lk.lock();
            continue;
        }
        std::uint64_t seen = generation_;
        wake_.wait(lk, [&] { return generation_ != seen; });
    }
    std::unique_ptr<SoundCard> last = std::move(card);
    lk.unlock();
    last.reset();  // an output stream plays what the card holds to its end
    lk.lock();
    ended_ = true;
    idle_.notify_all();
}

void Device::cardPeriodLocked(std::unique_lock<std::mutex>& lk, std::vector<std::uint8_t>& chunk)
{
    const std::uint64_t epoch = epoch_;
    WAVEHDR* h = nullptr;
    DWORD offset = 0;
    std::size_t n = chunk.size();
    if (output_) {
        // The samples are copied out first: a reset may hand the buffer back while the card blocks.
        h = held_.front();
        offset = position_;
        n = std::min<std::size_t>(n, h->dwBufferLength - offset);
        if (n > 0) std::memcpy(chunk.data(), h->lpData + offset, n);
    }
    const bool failed = cardFailed_;
    std::string error;
    bool ok = true;
    lk.unlock();
    if (failed) {
        // Without the card the stream keeps the format's rate so that every buffer still comes back.
        std::this_thread::sleep_for(std::chrono::microseconds(std::int64_t(n) * kMicros / format_.nAvgBytesPerSec));
        if (!output_) std::memset(chunk.data(), format_.wBitsPerSample == 8 ? 0x80 : 0, n);
    } else if (n > 0) {
        ok = card->transfer(chunk.data(), n, error);
    }
    lk.lock();
    if (!ok) {
        cardFailed_ = true;
        std::fprintf(stderr, "wave: %s=%s: the sound device failed: %s\n", output_ ? "CE_WAVE_OUT" : "CE_WAVE_IN",
                     cardName.c_str(), error.c_str());
        return;  // the period is moved again, in silence
    }
    if (epoch != epoch_) return;  // reset or stopped meanwhile
    if (output_) {
        if (held_.empty() || held_.front() != h || position_ != offset) return;
        position_ += static_cast<DWORD>(n);
        info_->bytes += n;
        cardWritten_ = true;
        if (position_ >= h->dwBufferLength) finishFrontLocked();
        return;
    }
    // Capture keeps up to two seconds that no buffer has taken yet; older samples are lost, as on a card.
    pending_.insert(pending_.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    std::size_t cap = std::size_t(format_.nAvgBytesPerSec) * 2;
    cap -= cap % format_.nBlockAlign;
    if (pending_.size() > cap) pending_.erase(pending_.begin(), pending_.end() - static_cast<std::ptrdiff_t>(cap));
    fillFromPendingLocked();
}

void Device::fillFromPendingLocked()
{
    std::size_t used = 0;
    while (used < pending_.size() && !held_.empty()) {
        WAVEHDR* h = held_.front();
        std::size_t n = std::min<std::size_t>(pending_.size() - used, h->dwBufferLength - position_);
        if (n > 0) std::memcpy(h->lpData + position_, pending_.data() + used, n);
        position_ += static_cast<DWORD>(n);
        used += n;
        info_->bytes += n;
        if (position_ >= h->dwBufferLength) finishFrontLocked();
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
}

void Device::consumeLocked(std::uint64_t bytes)
{
    while (bytes > 0 && !held_.empty()) {
        WAVEHDR* h = held_.front();
        DWORD n = static_cast<DWORD>(std::min<std::uint64_t>(bytes, h->dwBufferLength - position_));
        transferLocked(h, position_, n);
        position_ += n;
        bytes -= n;
        if (position_ >= h->dwBufferLength) finishFrontLocked();
    }
    // Input that finds no buffer loses nothing: the file waits for the next buffer.
}

void Device::transferLocked(WAVEHDR* h, DWORD offset, DWORD n)
{
    if (n == 0) return;
    if (output_) {
        // What has played is in the file at once; the header's lengths follow a few times a second.
        writer.append(h->lpData + offset, n);
        writer.flush();
    } else {
        const std::size_t fromSource = source.read(sourcePos, reinterpret_cast<std::uint8_t*>(h->lpData) + offset, n);
        sourcePos += fromSource;
        std::memset(h->lpData + offset + fromSource, format_.wBitsPerSample == 8 ? 0x80 : 0, n - fromSource);
    }
    info_->bytes += n;
}

void Device::finishFrontLocked()
{
    WAVEHDR* h = held_.front();
    held_.pop_front();
    if (!output_) h->dwBytesRecorded = position_;
    position_ = 0;
    h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    calls_.push_back({output_ ? WOM_DONE : WIM_DATA, reinterpret_cast<DWORD_PTR>(h)});
    ++pushed_;
}

void Device::invoke(const Call& c)
{
    if (callback_ == 0) return;
    if (output_) {
        reinterpret_cast<WAVEOUTPROC>(callback_)(static_cast<HWAVEOUT>(handle()), c.message, instance_, c.param1, 0);
    } else {
        reinterpret_cast<WAVEINPROC>(callback_)(static_cast<HWAVEIN>(handle()), c.message, instance_, c.param1, 0);
    }
}

}  // namespace ce::wave
