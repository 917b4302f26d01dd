// The eal device: construction and teardown, the interface operations that post commands to the worker,
// the buffer queue and the callbacks.
#include "eal_device.h"

#include <cstring>
#include <new>

namespace {

RALRC ralCall(RALRC (*fn)(RalParmBlock*), RalWord p1, RalWord p2 = 0, RalWord* out = nullptr)
{
    RalParmBlock pb;
    pb.p1 = p1;
    pb.p2 = p2;
    RALRC rc = fn(&pb);
    if (out) *out = fn == ralBinarySemaphoreCreate ? pb.p2 : pb.p1;
    return rc;
}

EALRC fromRal(RALRC rc) { return rc == RALRC_OUT_OF_MEMORY ? EALRC_NO_MEMORY : EALRC_FAILURE; }

}  // namespace

EALDevice::EALDevice(std::uint32_t index, std::uint32_t type) : index_(index), type_(type)
{
    worker_.device = this;
    worker_.queueHead = &queueHead_;
}

EALDevice::~EALDevice() { delete callbackRecord_; }

EALRC EALDevice::lock(RalWord id)
{
    RalParmBlock pb;
    pb.p1 = id;
    pb.p2 = RAL_WAIT_FOREVER;
    return ralMutexSemaphoreTest(&pb) == RALRC_OBTAINED ? 0 : EALRC_FAILURE;
}

void EALDevice::unlock(RalWord id)
{
    RalParmBlock pb;
    pb.p1 = id;
    ralMutexSemaphoreSignal(&pb);
}

EALRC EALDevice::startWorker()
{
    callbackRecord_ = new (std::nothrow) WaveCallbackRecord{&EALDevice::completionEntry, 0, this};
    if (!callbackRecord_) return EALRC_NO_MEMORY;
    // Every semaphore and lock exists before the worker starts, so a failure never has a worker to stop.
    RalWord* binaries[] = {&worker_.commandSemaphore, &worker_.exitSemaphore, &worker_.resetDoneSemaphore,
                           &worker_.closeDoneSemaphore};
    for (RalWord* id : binaries) {
        RALRC rc = ralCall(ralBinarySemaphoreCreate, 0, 0, id);
        if (rc != RALRC_SUCCESS) {
            deleteObjects();
            return fromRal(rc);
        }
        ++objectCount_;
    }
    for (RalWord* id : {&queueLock_, &operationLock_, &callbackLock_}) {
        RALRC rc = ralCall(ralMutexSemaphoreCreate, 0, 0, id);
        if (rc != RALRC_SUCCESS) {
            deleteObjects();
            return fromRal(rc);
        }
        ++objectCount_;
    }
    workerParms_ = RalParmBlock{};
    workerParms_.p2 = reinterpret_cast<RalWord>(&EALDevice::workerMain);
    workerParms_.p3 = reinterpret_cast<RalWord>(&worker_);
    workerParms_.p4 = RAL_PRIORITY_NORMAL;
    workerParms_.p5 = 0;
    std::memcpy(&workerParms_.p6, "EalCtrl", 8);
    RALRC rc = ralTaskCreate(&workerParms_);
    if (rc != RALRC_SUCCESS) {
        deleteObjects();
        return fromRal(rc);
    }
    ++objectCount_;
    setState(EAL_STATE_CLOSED, 1);
    return EALRC_SUCCESS;
}

void EALDevice::deleteObjects()
{
    for (RalWord* id : {&worker_.commandSemaphore, &worker_.exitSemaphore, &worker_.resetDoneSemaphore,
                        &worker_.closeDoneSemaphore}) {
        if (*id && ralCall(ralBinarySemaphoreDelete, *id) == 0) {
            *id = 0;
            --objectCount_;
        }
    }
    for (RalWord* id : {&queueLock_, &operationLock_, &callbackLock_}) {
        if (*id && ralCall(ralMutexSemaphoreDelete, *id) == 0) {
            *id = 0;
            --objectCount_;
        }
    }
}

EALRC EALDevice::destroy()
{
    if (state() != EAL_STATE_CLOSED) return EALRC_BAD_STATE;
    EALRC rc = post(kCommandQuit);
    if (rc != EALRC_SUCCESS) return rc;
    RalParmBlock pb;
    pb.p1 = worker_.exitSemaphore;
    pb.p2 = RAL_WAIT_FOREVER;
    if (ralBinarySemaphoreTest(&pb) != RALRC_OBTAINED) return EALRC_FAILURE;
    --objectCount_;  // the worker has ended
    deleteObjects();
    delete callbackRecord_;
    callbackRecord_ = nullptr;
    state_ = EAL_STATE_DESTROYED;
    return objectCount_ != 0 ? EALRC_OBJECTS_LEFT : EALRC_SUCCESS;
}

EALRC EALDevice::post(std::uint32_t command)
{
    if (!worker_.commandSemaphore) return EALRC_FAILURE;
    worker_.command = command;
    RALRC rc = ralCall(ralBinarySemaphoreSignal, worker_.commandSemaphore);
    if (rc == RALRC_SUCCESS || rc == RALRC_TOO_MANY_POSTS) return EALRC_SUCCESS;
    return fromRal(rc);
}

// Waits for one of the worker's done semaphores.
static EALRC waitDone(RalWord id)
{
    RalParmBlock pb;
    pb.p1 = id;
    pb.p2 = RAL_WAIT_FOREVER;
    RALRC rc = ralBinarySemaphoreTest(&pb);
    if (rc == RALRC_OBTAINED) return EALRC_SUCCESS;
    return fromRal(rc);
}

// Takes a signal left over from an earlier command that the worker ran once more (a posted command is
// executed again when the worker next waits), so that it does not end the wait of a new reset or close.
static void drainDone(RalWord id)
{
    RalParmBlock pb;
    pb.p1 = id;
    pb.p2 = 0;
    ralBinarySemaphoreTest(&pb);
}

EALRC EALDevice::open(const EALAudioFormat* format)
{
    if (lock(operationLock_) != 0) return EALRC_FAILURE;
    operation_ = kOperationOpen;
    EALRC rc = EALRC_SUCCESS;
    if (state() != EAL_STATE_CLOSED) {
        rc = EALRC_BAD_STATE;
    } else {
        format_ = *format;
        rc = post(kCommandOpen);
    }
    operation_ = kOperationNone;
    unlock(operationLock_);
    if (rc != EALRC_SUCCESS && rc != EALRC_BAD_STATE) {
        close();
        return rc == EALRC_NO_MEMORY ? EALRC_NO_MEMORY : EALRC_FAILURE;
    }
    return rc;
}

EALRC EALDevice::close()
{
    if (lock(operationLock_) != 0) return EALRC_FAILURE;
    operation_ = kOperationClose;
    EALRC rc;
    std::uint32_t s = state();
    if (s == EAL_STATE_ACTIVE || s == EAL_STATE_STARVED) {
        rc = EALRC_ACTIVE;
    } else {
        drainDone(worker_.closeDoneSemaphore);
        rc = post(kCommandClose);
        if (rc == 0) rc = waitDone(worker_.closeDoneSemaphore);
    }
    operation_ = kOperationNone;
    unlock(operationLock_);
    return rc;
}

EALRC EALDevice::start()
{
    if (lock(operationLock_) != 0) return EALRC_FAILURE;
    operation_ = kOperationStart;
    EALRC rc;
    if (state() == EAL_STATE_CLOSED) {
        rc = EALRC_DEVICE_NOT_OPEN;
    } else {
        stopRequested_ = 0;
        if (lock(queueLock_) != 0) {
            rc = EALRC_FAILURE;
        } else {
            rc = post(kCommandStart);
            unlock(queueLock_);
        }
    }
    operation_ = kOperationNone;
    unlock(operationLock_);
    return rc;
}

EALRC EALDevice::requestStop()
{
    if (lock(operationLock_) != 0) return EALRC_FAILURE;
    operation_ = kOperationStop;
    EALRC rc = EALRC_SUCCESS;
    std::uint32_t s = state();
    if (s == EAL_STATE_ACTIVE || s == EAL_STATE_STARVED) {
        rc = post(kCommandStop);
        stopRequested_ = 1;
    }
    operation_ = kOperationNone;
    unlock(operationLock_);
    return rc;
}

EALRC EALDevice::reset()
{
    if (lock(operationLock_) != 0) return EALRC_FAILURE;
    operation_ = kOperationReset;
    drainDone(worker_.resetDoneSemaphore);
    EALRC rc = post(kCommandReset);
    if (rc == EALRC_SUCCESS) rc = waitDone(worker_.resetDoneSemaphore);
    operation_ = kOperationNone;
    unlock(operationLock_);
    return rc;
}

EALRC EALDevice::queueBuffer(EALBufInfo* b)
{
    if (b->state != EAL_BUF_NOT_QUEUED) return EALRC_BAD_STATE;
    if (lock(queueLock_) != 0) return EALRC_FAILURE;
    b->done = 0;
    b->next = nullptr;
    b->previous = queueTail_;
    b->completion = 0;
    b->reserved = 0;
    b->flags &= ~(1u << 31);
    if (queueTail_) {
        queueTail_->next = b;
    } else {
        queueHead_ = b;
    }
    queueTail_ = b;
    b->state = EAL_BUF_QUEUED;
    unlock(queueLock_);
    std::uint32_t s = state();
    if (stopRequested_.load() == 0 && (s == EAL_STATE_ACTIVE || s == EAL_STATE_STARVED)) {
        return post(worker_.command.load());
    }
    return EALRC_SUCCESS;
}

EALRC EALDevice::takeBack(EALBufInfo* b)
{
    if (lock(queueLock_) != 0) return EALRC_FAILURE;
    EALRC rc = EALRC_BAD_STATE;
    if (b->state == EAL_BUF_QUEUED) {
        unlink(b);
        b->state = EAL_BUF_NOT_QUEUED;
        rc = EALRC_SUCCESS;
    }
    unlock(queueLock_);
    return rc;
}

void EALDevice::unlink(EALBufInfo* b)
{
    if (b->previous) {
        b->previous->next = b->next;
    } else if (queueHead_ == b) {
        queueHead_ = b->next;
    }
    if (b->next) {
        b->next->previous = b->previous;
    } else if (queueTail_ == b) {
        queueTail_ = b->previous;
    }
    b->next = nullptr;
    b->previous = nullptr;
    if (current_ == b) current_ = nullptr;
}

// Callbacks.

template<typename Callback>
EALRC EALDevice::registerCallback(Callback& slot, std::uintptr_t& slotUser, std::uint32_t bit, Callback cb,
                                  std::uintptr_t user)
{
    if (lock(callbackLock_) != 0) return EALRC_FAILURE;
    EALRC rc = EALRC_CALLBACK_REGISTERED;
    if (!(callbackFlags_ & bit)) {
        slot = cb;
        slotUser = user;
        callbackFlags_ |= bit;
        rc = EALRC_SUCCESS;
    }
    unlock(callbackLock_);
    return rc;
}

template<typename Callback>
EALRC EALDevice::unregisterCallback(Callback& slot, std::uintptr_t& slotUser, std::uint32_t bit, std::uintptr_t* user)
{
    if (lock(callbackLock_) != 0) return EALRC_FAILURE;
    if (user) *user = slotUser;
    slot = nullptr;
    slotUser = 0;
    callbackFlags_ &= ~bit;
    unlock(callbackLock_);
    return EALRC_SUCCESS;
}

EALRC EALDevice::registerBufDone(EALBufDoneCB cb, std::uintptr_t user)
{
    return registerCallback(bufDoneCb_, bufDoneUser_, 1u, cb, user);
}

EALRC EALDevice::registerState(EALStateCB cb, std::uintptr_t user)
{
    return registerCallback(stateCb_, stateUser_, 2u, cb, user);
}

EALRC EALDevice::registerError(EALErrorCB cb, std::uintptr_t user)
{
    return registerCallback(errorCb_, errorUser_, 4u, cb, user);
}

EALRC EALDevice::unregisterBufDone(std::uintptr_t* user)
{
    return unregisterCallback(bufDoneCb_, bufDoneUser_, 1u, user);
}

EALRC EALDevice::unregisterState(std::uintptr_t* user) { return unregisterCallback(stateCb_, stateUser_, 2u, user); }

EALRC EALDevice::unregisterError(std::uintptr_t* user) { return unregisterCallback(errorCb_, errorUser_, 4u, user); }

void EALDevice::callBufDone(EALBufInfo* b)
{
    if (lock(callbackLock_) != 0) return;
    if ((callbackFlags_ & 1u) && bufDoneCb_) bufDoneCb_(handle, b, bufDoneUser_);
    unlock(callbackLock_);
}

void EALDevice::callError(std::uintptr_t code)
{
    if (lock(callbackLock_) != 0) return;
    if ((callbackFlags_ & 4u) && errorCb_) errorCb_(handle, code, errorUser_);
    unlock(callbackLock_);
}

// The worker and the audio message thread both change the state; the callback lock orders their reports,
// and each report names the state of the report before it, so the callbacks form one unbroken sequence.
// The state is read once the lock is held: a value read before it may be older than the one the other
// thread has reported meanwhile, and would be reported last.
void EALDevice::callState(std::uint32_t notify)
{
    if (lock(callbackLock_) != 0) return;
    const std::uint32_t newState = state();
    std::uint32_t previous = reported_;
    if (previous != newState) {
        reported_ = newState;
        if ((callbackFlags_ & 2u) && stateCb_) stateCb_(handle, newState, previous, notify, stateUser_);
    }
    unlock(callbackLock_);
}
