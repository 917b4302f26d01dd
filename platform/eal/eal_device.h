// The eal device: an EALOutputDevice over wave output or an EALInputDevice over wave input, each with its
// "EalCtrl" command worker, its buffer queue, its state and its three callbacks.
//
// States (EAL_STATE_...):            transition -> where
//   0 closed --open--> 1 open          worker, command 6
//   1 --start--> 2 active / 3 starved  worker, command 3 (queue holds a buffer / is empty)
//   3 --buffer queued--> 2             queueBuffer posts the start command again
//   2 --last buffer back--> 3 (notify 0), or 1 when a stop was requested   completionEntry
//   2, 3 --stop--> 1; 1, 2, 3 --reset--> 1; 1 --close--> 0   worker, commands 4, 5, 7
//   0 --destroy--> 4 (no callback)
// Trust per state: a binding record exists exactly in states 1 to 3; in state 0 the queue may still hold
// buffers queued before the open.
//
// Locks: the operation lock serialises the interface operations (open, close, start, stop, reset); the
// queue lock guards the queue, the current buffer and the buffers' state words and is never held while a
// callback runs; the callback lock is held while a callback is registered, removed or called (it is a
// recursive ral mutex, so a callback may change the callbacks of its own device).
#pragma once

#include <atomic>
#include <cstdint>

#include "eal/eal.h"
#include "eal_wave_binding.h"
#include "ral/ral.h"

using eal::BindingRecord;
using eal::WaveCallbackRecord;

// The worker's argument.
struct EALWorkerBlock {
    EALDevice* device = nullptr;
    RalWord commandSemaphore = 0;
    RalWord exitSemaphore = 0;
    RalWord resetDoneSemaphore = 0;
    RalWord closeDoneSemaphore = 0;
    std::atomic<std::uint32_t> ended{0};
    std::atomic<std::uint32_t> phase{0};  // 1 waiting for a command, 2 executing, 0 ended
    std::atomic<std::uint32_t> command{2};  // 2: no command yet
    EALBufInfo** queueHead = nullptr;
};

// The operation a device is in, under its operation lock.
inline constexpr std::uint32_t kOperationNone = 0;
inline constexpr std::uint32_t kOperationOpen = 1;
inline constexpr std::uint32_t kOperationClose = 2;
inline constexpr std::uint32_t kOperationStop = 3;
inline constexpr std::uint32_t kOperationStart = 4;
inline constexpr std::uint32_t kOperationReset = 5;

// Worker commands.
inline constexpr std::uint32_t kCommandQuit = 0;
inline constexpr std::uint32_t kCommandStart = 3;
inline constexpr std::uint32_t kCommandStop = 4;
inline constexpr std::uint32_t kCommandReset = 5;
inline constexpr std::uint32_t kCommandOpen = 6;
inline constexpr std::uint32_t kCommandClose = 7;

struct EALDevice {
    EALDevice(std::uint32_t index, std::uint32_t type);
    virtual ~EALDevice();
    EALDevice(const EALDevice&) = delete;
    EALDevice& operator=(const EALDevice&) = delete;

    // Slots, in order.
    virtual EALRC handOverToWave(EALBufInfo* buffer) = 0;  // 0
    virtual EALRC requestStop();  // 1
    virtual void beforeHandOver(EALBufInfo*) {}  // 2
    virtual void afterReturn(EALBufInfo*) {}  // 3
    virtual void emptyOperation() {}  // 4
    virtual EALRC queueBuffer(EALBufInfo* buffer);  // 5
    virtual EALRC takeBack(EALBufInfo* buffer);  // 6
    virtual EALRC close();  // 7
    virtual EALRC open(const EALAudioFormat* format);  // 8
    virtual EALRC startWave() = 0;  // 9
    virtual EALRC resetWave() = 0;  // 10
    virtual EALRC stopWave() = 0;  // 11
    virtual void unlink(EALBufInfo* buffer);  // 12 (queue lock held)

    // Construction after the record itself: the callback record, the semaphores, the locks and the worker task.
    // EALRC_SUCCESS, EALRC_NO_MEMORY or EALRC_FAILURE; a failure leaves no object behind.
    EALRC startWorker();
    // 2014 unless closed; otherwise ends the worker and deletes every object (2016 when some failed).
    EALRC destroy();
    EALRC start();
    EALRC reset();

    EALRC registerBufDone(EALBufDoneCB cb, std::uintptr_t user);
    EALRC registerState(EALStateCB cb, std::uintptr_t user);
    EALRC registerError(EALErrorCB cb, std::uintptr_t user);
    EALRC unregisterBufDone(std::uintptr_t* user);
    EALRC unregisterState(std::uintptr_t* user);
    EALRC unregisterError(std::uintptr_t* user);

    // Called by the binding on the audio message thread.
    static void completionEntry(WaveCallbackRecord* record, std::uint32_t kind, EALBufInfo* buffer);

    std::uint32_t state() const { return state_.load(); }
    std::uint32_t taskId() const { return static_cast<std::uint32_t>(workerParms_.p1); }
    std::uint32_t index() const { return index_; }
    std::uint32_t type() const { return type_; }
    BindingRecord* bindingRecord() const { return binding_.load(); }

    EALDevHandle handle = nullptr;  // recorded when the device enters the device table

protected:
    std::atomic<BindingRecord*> binding_{nullptr};

private:
    static void workerMain(void* block);
    void runWorker();
    void executeStart();
    static void signalDone(RalWord id);
    EALRC handOverNext();
    void returnAllQueued();
    EALRC post(std::uint32_t command);
    void setState(std::uint32_t state, std::uint32_t notify)
    {
        notify_ = notify;
        state_ = state;
    }
    // Reports the current state when it differs from the state reported last (callback lock held for both).
    void callState(std::uint32_t notify);
    void callBufDone(EALBufInfo* buffer);
    void callError(std::uintptr_t code);
    EALRC lock(RalWord id);
    void unlock(RalWord id);
    void deleteObjects();
    // One kind of callback (its slot, user word and flag bit) set under the callback lock; refused while
    // that kind is registered.
    template<typename Callback>
    EALRC registerCallback(Callback& slot, std::uintptr_t& slotUser, std::uint32_t bit, Callback cb,
                           std::uintptr_t user);
    // One kind of callback removed under the callback lock; its user word, if asked, is handed back.
    template<typename Callback>
    EALRC unregisterCallback(Callback& slot, std::uintptr_t& slotUser, std::uint32_t bit, std::uintptr_t* user);

    std::atomic<std::uint32_t> callbackFlags_{0};  // bit 0 buffer-done, bit 1 state, bit 2 error
    std::uintptr_t errorUser_ = 0;
    EALErrorCB errorCb_ = nullptr;
    std::uintptr_t stateUser_ = 0;
    EALStateCB stateCb_ = nullptr;
    std::uintptr_t bufDoneUser_ = 0;
    EALBufDoneCB bufDoneCb_ = nullptr;
    RalWord callbackLock_ = 0;
    std::uint32_t reported_ = EAL_STATE_CLOSED;  // the state of the last state callback (callback lock)
    EALBufInfo* queueHead_ = nullptr;
    EALBufInfo* queueTail_ = nullptr;
    EALBufInfo* current_ = nullptr;
    RalWord queueLock_ = 0;
    RalParmBlock workerParms_{};
    EALWorkerBlock worker_;
    std::uint32_t completionMode_ = 0;
    WaveCallbackRecord* callbackRecord_ = nullptr;
    std::uint32_t objectCount_ = 0;
    std::atomic<std::uint32_t> notify_{1};
    const std::uint32_t index_;
    const std::uint32_t type_;
    EALAudioFormat format_{1, 11025, 16, 1};
    std::atomic<std::uint32_t> state_{EAL_STATE_CLOSED};
    std::atomic<std::uint32_t> operation_{kOperationNone};  // the operation in progress
    RalWord operationLock_ = 0;
    std::atomic<std::uint32_t> stopRequested_{0};
};

struct EALOutputDevice : EALDevice {
    explicit EALOutputDevice(std::uint32_t index) : EALDevice(index, EAL_DEVTYPE_OUTPUT) {}
    EALRC handOverToWave(EALBufInfo* buffer) override;
    EALRC startWave() override;
    EALRC resetWave() override;
    EALRC stopWave() override;
};

struct EALInputDevice : EALDevice {
    explicit EALInputDevice(std::uint32_t index) : EALDevice(index, EAL_DEVTYPE_INPUT) {}
    EALRC handOverToWave(EALBufInfo* buffer) override;
    EALRC startWave() override;
    EALRC resetWave() override;
    EALRC stopWave() override;
};
