// The "EalCtrl" command worker of an eal device, the hand-over of queued buffers, the return of every
// queued buffer, the completion entry of the audio message thread, and the wave slots of both device kinds.
#include "eal_device.h"

using namespace eal;

void EALDevice::workerMain(void* block) { static_cast<EALWorkerBlock*>(block)->device->runWorker(); }

void EALDevice::runWorker()
{
    while (worker_.command.load() != kCommandQuit) {
        worker_.phase = 1;
        RalParmBlock pb;
        pb.p1 = worker_.commandSemaphore;
        pb.p2 = RAL_WAIT_FOREVER;
        if (ralBinarySemaphoreTest(&pb) != RALRC_OBTAINED) continue;
        worker_.phase = 2;
        const std::uint32_t previous = state();
        const std::uint32_t command = worker_.command.load();
        EALRC rc;
        switch (command) {
        case kCommandStart: executeStart(); break;
        case kCommandStop:
            rc = stopWave();
            if (rc != 0) {
                callError(stepCode(rc, EALRC_WAVE_STOP_FAILED));
            } else {
                setState(EAL_STATE_OPEN, 1);
            }
            break;
        case kCommandReset:
            rc = resetWave();
            if (rc == 0) returnAllQueued();
            if (rc != 0) callError(stepCode(rc, EALRC_WAVE_RESET_FAILED));
            // The state is 1 before ealDevReset returns, so that a close right after it is not refused.
            if (rc == 0 && previous != EAL_STATE_CLOSED) setState(EAL_STATE_OPEN, 1);
            signalDone(worker_.resetDoneSemaphore);
            break;
        case kCommandOpen: {
            completionMode_ |= 1u;
            BindingRecord* rec = nullptr;
            rc = bindingOpen(index_, type_, format_, callbackRecord_, &rec);
            if (rc != 0) {
                callError(stepCode(rc, EALRC_WAVE_OPEN_FAILED));
            } else {
                binding_ = rec;
                openTableEnter(index_, type_, this);
                setState(EAL_STATE_OPEN, 1);
            }
            break;
        }
        case kCommandClose:
            rc = resetWave();
            if (rc == 0) returnAllQueued();
            if (rc != 0) callError(stepCode(rc, EALRC_WAVE_RESET_FAILED));
            // Signalled also when the reset failed, so that ealDevClose never waits for ever.
            signalDone(worker_.closeDoneSemaphore);
            if (rc != 0) break;
            if (BindingRecord* rec = binding_.load()) {
                rc = bindingClose(rec);
                if (rc != 0) {
                    setState(EAL_STATE_OPEN, 1);
                    callError(stepCode(rc, EALRC_WAVE_CLOSE_FAILED));
                    break;
                }
                binding_ = nullptr;
                openTableRemove(index_, type_, this);
            }
            setState(EAL_STATE_CLOSED, 1);
            break;
        default: break;
        }
        callState(notify_.load());
    }
    worker_.phase = 0;
    worker_.ended = 1;
    RalParmBlock pb;
    pb.p1 = worker_.exitSemaphore;
    ralBinarySemaphoreSignal(&pb);  // the device may be deleted from here on
}

void EALDevice::signalDone(RalWord id)
{
    RalParmBlock pb;
    pb.p1 = id;
    ralBinarySemaphoreSignal(&pb);
}

void EALDevice::executeStart()
{
    EALRC rc = startWave();
    if (rc != EALRC_SUCCESS) {
        callError(stepCode(rc, EALRC_WAVE_START_FAILED));
        return;
    }
    // The worker and the audio message thread both change the state. They decide under the queue lock, and
    // once a stop is requested only the stop (its command, or the completion of the last buffer) sets it: a
    // start still running must not report a stopped device as active or starved, which would refuse the
    // close its owner sends next.
    bool queued = false;
    const bool locked = lock(queueLock_) == 0;
    if (locked) queued = queueHead_ != nullptr;
    if (stopRequested_.load() == 0) setState(queued ? EAL_STATE_ACTIVE : EAL_STATE_STARVED, 1);
    if (locked) unlock(queueLock_);
    callState(1);
    while (worker_.command.load() == kCommandStart) {
        rc = handOverNext();
        if (rc == EALRC_SUCCESS) continue;
        if (rc == EALRC_QUEUE_EMPTY) {
            const bool locked = lock(queueLock_) == 0;
            std::uint32_t s = state();
            if (stopRequested_.load() == 0) setState(EAL_STATE_STARVED, s == EAL_STATE_ACTIVE ? 0 : 1);
            if (locked) unlock(queueLock_);
        } else if (rc != EALRC_NOTHING_TO_HAND_OVER) {
            callError(rc);
        }
        break;
    }
}

EALRC EALDevice::handOverNext()
{
    std::uint32_t s = state();
    if (s < EAL_STATE_OPEN || s > EAL_STATE_STARVED) return EALRC_FAILURE;
    if (lock(queueLock_) != 0) return EALRC_FAILURE;
    if (!queueHead_) {
        unlock(queueLock_);
        return EALRC_QUEUE_EMPTY;
    }
    EALBufInfo* b = current_ ? current_->next : queueHead_;
    while (b && b->state != EAL_BUF_QUEUED) b = b->next;
    if (!b) {
        unlock(queueLock_);
        return EALRC_NOTHING_TO_HAND_OVER;
    }
    beforeHandOver(b);
    b->state = EAL_BUF_AT_DEVICE;
    current_ = b;
    EALRC rc = handOverToWave(b);
    if (rc != EALRC_SUCCESS) {
        unlink(b);
        unlock(queueLock_);
        b->state = EAL_BUF_RETURNED;
        callBufDone(b);
        return stepCode(rc, EALRC_WAVE_WRITE_FAILED);
    }
    unlock(queueLock_);
    return EALRC_SUCCESS;
}

void EALDevice::returnAllQueued()
{
    for (;;) {
        if (lock(queueLock_) != 0) return;
        EALBufInfo* b = queueHead_;
        if (b) unlink(b);
        unlock(queueLock_);
        if (!b) return;
        b->state = EAL_BUF_RETURNED;
        callBufDone(b);
    }
}

void EALDevice::completionEntry(WaveCallbackRecord* record, std::uint32_t kind, EALBufInfo* b)
{
    EALDevice* d = record->device;
    if (kind == kCompletionUnprepareFailed) {
        d->callError(reinterpret_cast<std::uintptr_t>(b));
        return;
    }
    d->afterReturn(b);
    const std::uint32_t previous = d->state();
    if (b->completion == EAL_BUF_RETURNED || b->completion == EAL_BUF_RETURNED_FULL) {
        if (d->lock(d->queueLock_) != 0) return;
        d->unlink(b);
        d->unlock(d->queueLock_);
        b->state = b->completion;
        d->callBufDone(b);
    }
    bool empty = false;
    if (d->lock(d->queueLock_) == 0) {
        empty = d->queueHead_ == nullptr;
        if (empty && previous == EAL_STATE_ACTIVE) {
            if (d->stopRequested_.load() != 0) {
                d->setState(EAL_STATE_OPEN, 1);
            } else {
                d->setState(EAL_STATE_STARVED, 0);
            }
        }
        d->unlock(d->queueLock_);
    }
    if (empty && previous == EAL_STATE_ACTIVE) d->callState(d->notify_.load());
}

// Wave slots. A device without a binding record (not open) has nothing to start, reset or stop.

EALRC EALOutputDevice::handOverToWave(EALBufInfo* b)
{
    BindingRecord* rec = binding_.load();
    return rec ? bindingHandOver(rec, b) : EALRC_FAILURE;
}

EALRC EALOutputDevice::startWave()
{
    BindingRecord* rec = binding_.load();
    return rec ? bindingStartWave(rec) : EALRC_FAILURE;
}

EALRC EALOutputDevice::resetWave()
{
    BindingRecord* rec = binding_.load();
    return (rec && state() != EAL_STATE_CLOSED) ? bindingResetWave(rec) : 0;
}

EALRC EALOutputDevice::stopWave()
{
    BindingRecord* rec = binding_.load();
    std::uint32_t s = state();
    return (rec && (s == EAL_STATE_ACTIVE || s == EAL_STATE_STARVED)) ? bindingStopWave(rec) : 0;
}

EALRC EALInputDevice::handOverToWave(EALBufInfo* b)
{
    BindingRecord* rec = binding_.load();
    return rec ? bindingHandOver(rec, b) : EALRC_FAILURE;
}

EALRC EALInputDevice::startWave()
{
    BindingRecord* rec = binding_.load();
    return rec ? bindingStartWave(rec) : EALRC_FAILURE;
}

EALRC EALInputDevice::resetWave()
{
    BindingRecord* rec = binding_.load();
    return (rec && state() != EAL_STATE_CLOSED) ? bindingResetWave(rec) : 0;
}

EALRC EALInputDevice::stopWave()
{
    BindingRecord* rec = binding_.load();
    std::uint32_t s = state();
    return (rec && (s == EAL_STATE_ACTIVE || s == EAL_STATE_STARVED)) ? bindingStopWave(rec) : 0;
}
