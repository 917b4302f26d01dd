// The synthesis worker: posting of requests, registrations, control and stop, and the execution of each
// request on the worker thread with the engine's callbacks.
#include "worker/synth_thread.h"

#include <cstring>
#include <new>
#include <vector>

#include "tts/host/audio_format_registry.h"
#include "tts/host/audio_stream_thread.h"
#include "worker/host_registries.h"
#include "worker/index_counting.h"

using tts::host::MutexGuard;

namespace {

// The voice and modes an engine is given when it starts for an instance, and again after a stop restarted it.
constexpr const char* kStartupCommand = "`v1 `ts0 `da1 `ty1 `pp1";

// Holds a reference while the worker runs it; the queue holds another.
class WorkerMessage : public SynthMessage {
public:
    WorkerMessage(std::uint32_t id, SynthThread* worker) : SynthMessage(id), worker_(worker) {}

protected:
    // Not owned. The message calls back into the worker on whose queue it was posted.
    SynthThread* worker_;
};

// Text or command with its own copy of the characters, so the client's buffer is not needed once
// the post has returned. The message id alone decides which of the two it is.
class TextMessage : public WorkerMessage {
public:
    TextMessage(std::uint32_t id, SynthThread* worker, std::int32_t codeSet)
        : WorkerMessage(id, worker), codeSet_(codeSet)
    {}
    bool copy(const char* text, std::int32_t length)
    {
        // A negative length is treated as 0, and for 0 the text pointer is not read at all. The
        // extra byte allocated below keeps even an empty text terminated.
        length_ = length > 0 ? length : 0;
        text_.reset(new (std::nothrow) char[static_cast<std::size_t>(length_) + 1]);
        if (!text_) return false;
        if (length_ > 0) std::memcpy(text_.get(), text, static_cast<std::size_t>(length_));
        text_[length_] = '\0';
        return true;
    }
    void execute() override
    {
        if (id() == kMsgAddText) {
            worker_->processText(text_.get(), length_, codeSet_);
        } else {
            worker_->processCommand(text_.get(), length_);
        }
        // Samples that the engine's callbacks gathered during this request are handed to the
        // stream now, rather than waiting for a later request.
        worker_->passSamples();
    }

private:
    std::unique_ptr<char[]> text_;
    std::int32_t length_ = 0;
    std::int32_t codeSet_;
};

// One class for the requests that carry at most two numbers; the id gives them their meaning.
// Signed values travel through a_ as their bit pattern: -1 is stored as 0xFFFFFFFF and cast back
// to -1 on execution.
class ValueMessage : public WorkerMessage {
public:
    ValueMessage(std::uint32_t id, SynthThread* worker, std::uint32_t a, std::int32_t b = 0)
        : WorkerMessage(id, worker), a_(a), b_(b)
    {}
    // Set by post(), because the number is known only under its lock, after the message has been
    // built.
    void setSequence(std::uint32_t s) { sequence_ = s; }
    void execute() override
    {
        switch (id()) {
        case kMsgLanguage: worker_->switchLanguage(a_); break;
        case kMsgIndex: worker_->insertIndex(a_); break;
        case kMsgPhonemeMarks: worker_->applyPhonemeMarks(static_cast<std::int32_t>(a_)); break;
        case kMsgBlock: worker_->passBlock(); break;
        case kMsgSynthesize: worker_->finishUtterance(sequence_); break;
        case kMsgParameter: worker_->applyParameter(static_cast<std::int32_t>(a_), b_); break;
        case kMsgFilter: worker_->applyFilter(static_cast<std::int32_t>(a_), b_); break;
        default: break;
        }
        worker_->passSamples();
    }

private:
    std::uint32_t a_;
    std::int32_t b_;
    std::uint32_t sequence_ = 0;
};

}  // namespace

// Adapter that lets dispatchMark reach the worker's port and drain event without knowing the
// worker. markReached makes one on the stack for each mark.
class SynthThread::Sink : public MarkSink {
public:
    explicit Sink(SynthThread* w) : w_(w) {}
    void notify(std::int32_t type, std::uintptr_t value) override { w_->notify(type, value); }
    void drained() override { w_->drained_.signal(); }

private:
    SynthThread* w_;
};

SynthThread::SynthThread(NotificationPort* port, SynthParams* params, LanguageDialectCode code,
                         ComponentFactory factory)
    : factory_(factory ? factory : defaultEngineFactory()), port_(port), params_(params)
{
    language_ = makeLanguageRecord(code);
    // Failures are kept in constructionResult_ instead of being thrown; selectLanguage looks at it
    // first and refuses to go on.
    if (!start(3)) constructionResult_ = -2;
    languageManager_.reset(new (std::nothrow) LanguageManager(this));
    filterManager_.reset(new (std::nothrow) FilterManager);
    registriesHeld_ = hostRegistriesAcquire();
    if (!languageManager_ || !filterManager_ || !registriesHeld_ || !drained_.valid() || !port_ || !params_) {
        constructionResult_ = -2;
    }
}

// The order matters. stop() ends a wait at a drain or a gate, so that stopAndWait can finish;
// after that no request uses the members deleted below. The format entry goes back before the
// registries reference does, because the registry that takes it may be deleted with the last
// reference.
SynthThread::~SynthThread()
{
    stop();
    stopAndWait();
    releaseFormatEntry();
    marks_.releaseAll();
    block_.reset();
    languageManager_.reset();
    filterManager_.reset();
    if (registriesHeld_) hostRegistriesRelease();
}

LanguageRecord SynthThread::language()
{
    MutexGuard g(lock_);
    return language_;
}

bool SynthThread::busy()
{
    MutexGuard g(lock_);
    return busy_;
}

std::int32_t SynthThread::pendingUnits()
{
    MutexGuard g(lock_);
    return pending_;
}

AudioStreamThread* SynthThread::streamThread()
{
    MutexGuard g(lock_);
    return stream_;
}

// ---- language selection ------------------------------------------------------------------------------------

void SynthThread::unregisterCountCallback(RuleEngine* engine)
{
    // The worker's own settings commands are put between this call and registerCountCallback. A
    // word callback raised by such a command would report all text given so far as consumed and
    // make client marks fall due early.
    if (callbackFlag_ & 0x200) {
        engine->setIndexCallback(nullptr, nullptr);
    } else if (callbackFlag_ & 0x1) {
        engine->setWordCallback(nullptr, nullptr);
    }
}

void SynthThread::registerCountCallback(RuleEngine* engine)
{
    // The two ways of counting exclude each other: with both bits set only the index callback is
    // used, with neither bit no count callback is registered.
    if (callbackFlag_ & 0x200) {
        engine->setIndexCallback(&SynthThread::onIndexPoint, this);
    } else if (callbackFlag_ & 0x1) {
        engine->setWordCallback(&SynthThread::onWords, this);
    }
}

bool SynthThread::registerEngineCallbacks(RuleEngine* engine)
{
    registerCountCallback(engine);
    // Registered empty at first; applyParameter puts onValue in when parameter 14 is set to 1.
    if (callbackFlag_ & 0x100) engine->setValueCallback(nullptr, this);
    engine->setMarkCallback(&SynthThread::onMark, this);
    engine->setPhonemeCallback(&SynthThread::onPhoneme, this);
    engine->setParamCallback(&SynthThread::onParam, this);
    // From here on a refusal fails the registration: without samples, the stored command or a
    // running engine nothing can be synthesised. The results of the earlier registrations are not
    // looked at.
    if (engine->setSampleCallback(&SynthThread::onSamples, this) != 0) return false;
    if (engine->runStoredCommand() != 0) return false;
    return engine->pause(0) == 0;
}

bool SynthThread::restoreEngineSettings(RuleEngine* engine)
{
    unregisterCountCallback(engine);
    bool ok = engine->addCommand(kStartupCommand) == 0;
    // Each call stands before "&& ok", so a failed step does not skip the ones after it; only the
    // final result remembers the failure.
    ok = params_->sendAll(engine) == 0 && ok;
    // The audio format and the sample buffer refuse each other at registration, so at most one of
    // these two rates is sent.
    if (formatEntry_) ok = setEngineRate(format_.sampleRate) == 0 && ok;
    if (sampleBuffer_) ok = setEngineRate(sampleRate_) == 0 && ok;
    registerCountCallback(engine);
    return ok;
}

// Works directly on the calling thread, not through the queue. engine_ and language_ are set only
// once the callbacks and the start-up command have been accepted; after an earlier return engine_
// is null, and the steps that need an engine skip their work.
std::int32_t SynthThread::selectLanguage(LanguageDialectCode code)
{
    if (constructionResult_ != 0) return kSecondLevelNoMemory;
    const LanguageRecord record = makeLanguageRecord(code);
    dialects_.remove(language_);
    engine_ = nullptr;
    languageManager_->selectLanguage(static_cast<int>(codeLanguage(code)), static_cast<int>(codeDialect(code)),
                                     nullptr);
    StaticEngine* entry = getStaticEngine(dialects_, code, factory_);
    RuleEngine* engine = entry ? entry->engine : nullptr;
    if (!engine) return kSecondLevelNoEngine;
    callbackFlag_ = callbackFlagOf(dialects_, code);
    engine->setFlags(0);
    // Parameter 4 mirrors the engine's flags. applyPhonemeMarks changes the same pair together.
    params_->set(4, 0);
    engine->setParamCallback(&SynthThread::onParam, this);
    unregisterCountCallback(engine);
    if (!registerEngineCallbacks(engine)) {
        // Without its callbacks the engine cannot synthesise for this instance: creation must fail.
        dialects_.remove(record);
        return kWorkerEngineRefused;
    }
    // The start-up voice and modes go after the registration, whose stored command resets the voice.
    if (engine->addCommand(kStartupCommand) != 0) {
        dialects_.remove(record);
        return kWorkerEngineRefused;
    }
    {
        MutexGuard g(lock_);
        engine_ = engine;
        language_ = record;
    }
    params_->set(2, static_cast<std::int32_t>(code));
    params_->setLanguage(record);
    const std::int32_t r = languageManager_->setParam(2, static_cast<std::int32_t>(code));
    filterManager_->autoLoadFilter(record);
    // A refusal by the language manager is returned, but the engine and language chosen above stay
    // in force.
    return r == -1 ? kWorkerLanguageRefused : 0;
}

// ---- posting -----------------------------------------------------------------------------------------------

std::int32_t SynthThread::ensureStreamOpen(bool* openedHere)
{
    *openedHere = false;
    // A failed output stays failed, and stream requests are refused, until releaseFormatEntry
    // clears the flag.
    if (audioFailed_.load()) return kWorkerAudioFailed;
    const int state = stream_->state();
    if (state == AudioStreamThread::kNoMessage) return kSecondLevelNoMemory;
    // Already open from an earlier request. openedHere stays false, so a post that fails later
    // does not close a stream it did not open.
    if (state != 0) return 0;
    const int opened = stream_->open();
    if (opened == 1) {
        if (stream_->setIndexCallback(&SynthThread::onStreamMark, this) != 0) {
            *openedHere = true;
            return 0;
        }
        stream_->close();
        return kSecondLevelNoMemory;
    }
    if (opened == 3) return kWorkerStreamBusy;
    if (opened == 0) return kSecondLevelNoMemory;
    return 0;
}

// Takes over the message in every case; callers pass the result of a nothrow new unchecked, and
// null is handled here. lock_ is held throughout, so sequence numbers rise in the same order as
// the messages enter the queue.
std::int32_t SynthThread::post(SynthMessage* message, std::int32_t units, bool streamRequest, bool synthesizeRequest)
{
    MutexGuard g(lock_);
    bool opened = false;
    if (stream_ && streamRequest) {
        const std::int32_t r = ensureStreamOpen(&opened);
        if (r != 0) {
            delete message;
            return r;
        }
    }
    if (!message) {
        if (opened) stream_->close();
        return kSecondLevelNoMemory;
    }
    const std::uint32_t sequence = sequence_ + 1;
    // Stamped before posting, as the worker may run the message at once. The cast relies on
    // synthesize() being the caller that sets synthesizeRequest, and it passes a ValueMessage.
    if (synthesizeRequest) static_cast<ValueMessage*>(message)->setSequence(sequence);
    // This thread's hold on the message during the post: the worker may be done with it before
    // post returns.
    message->addRef();
    const int r = MessageThread::post(message);
    if (r == 1) {
        message->release();
        sequence_ = sequence;
        if (synthesizeRequest) {
            port_->setLastPosted(sequence);
            ++pendingSynthesize_;
        }
        // Raised after the message is already in the queue, yet the worker cannot lower it first:
        // it lowers pending_ only under lock_, which is still held here.
        pending_ += units;
        busy_ = true;
        return 0;
    }
    delete message;
    // Result 2 counts as success for the caller although the message was not queued; pending_,
    // busy_ and sequence_ stay as they were.
    if (r == 2) return 0;
    if (opened) stream_->close();
    return kSecondLevelNoMemory;
}

std::int32_t SynthThread::addText(const char* text, std::int32_t length, std::int32_t codeSet)
{
    auto* m = new (std::nothrow) TextMessage(kMsgAddText, this, codeSet);
    if (m && !m->copy(text, length)) {
        delete m;
        m = nullptr;
    }
    // Text weighs its length in pending units, other posted requests weigh 1. The same clamped
    // length is stored in the message, so processText gives back what is added here.
    return post(m, length > 0 ? length : 0, true, false);
}

std::int32_t SynthThread::addCommand(const char* text, std::int32_t length)
{
    auto* m = new (std::nothrow) TextMessage(kMsgCommand, this, 0);
    if (m && !m->copy(text, length)) {
        delete m;
        m = nullptr;
    }
    return post(m, length > 0 ? length : 0, true, false);
}

std::int32_t SynthThread::queueIndex(std::uint32_t value)
{
    // A mark counts as a stream request: it may have to travel through the audio stream, which
    // must then be open.
    return post(new (std::nothrow) ValueMessage(kMsgIndex, this, value), 1, true, false);
}

std::int32_t SynthThread::synthesize()
{
    // Opens no stream, since it only finishes what earlier requests queued. The last argument
    // makes post() number the request and count it in pendingSynthesize_.
    return post(new (std::nothrow) ValueMessage(kMsgSynthesize, this, 0), 1, false, true);
}

std::int32_t SynthThread::setLanguage(LanguageDialectCode code)
{
    return post(new (std::nothrow) ValueMessage(kMsgLanguage, this, code), 1, false, false);
}

std::int32_t SynthThread::setPhonemeMarks(std::int32_t value)
{
    return post(new (std::nothrow) ValueMessage(kMsgPhonemeMarks, this, static_cast<std::uint32_t>(value)), 1, false,
                false);
}

std::int32_t SynthThread::setParameter(std::int32_t number, std::int32_t value)
{
    return post(new (std::nothrow) ValueMessage(kMsgParameter, this, static_cast<std::uint32_t>(number), value), 1,
                false, false);
}

std::int32_t SynthThread::setFilter(std::int32_t number, std::int32_t onOff)
{
    return post(new (std::nothrow) ValueMessage(kMsgFilter, this, static_cast<std::uint32_t>(number), onOff), 1, false,
                false);
}

std::int32_t SynthThread::block()
{
    // Posted directly and not through post(): a gate adds no pending units, takes no sequence
    // number and does not make the instance busy. passBlock accordingly lowers nothing.
    MutexGuard g(lock_);
    if (!block_) block_.reset(new (std::nothrow) BlockGate(0));
    if (!block_) return kSecondLevelNoMemory;
    auto* m = new (std::nothrow) ValueMessage(kMsgBlock, this, 0);
    if (!m) return kSecondLevelNoMemory;
    m->addRef();
    const int r = MessageThread::post(m);
    if (r == 1) {
        m->release();
        return 0;
    }
    delete m;
    return r == 2 ? 0 : kSecondLevelNoMemory;
}

std::int32_t SynthThread::unblock()
{
    MutexGuard g(lock_);
    // The gate is made by the first block(), so before that there is nothing to release and the
    // call is refused.
    if (!block_) return kSecondLevelNoMemory;
    block_->release(1);
    return 0;
}

// ---- registrations -----------------------------------------------------------------------------------------

std::int32_t SynthThread::registerCallback(void* handle, NotificationCallback callback, std::uintptr_t cookie,
                                           std::uint32_t windowMessage, void* window)
{
    MutexGuard g(lock_);
    // Refused while requests may still notify, so the callback does not change in the middle of an
    // utterance.
    if (busy_) return kWorkerBusy;
    port_->setCallback(handle, callback, cookie, windowMessage, window);
    // An atomic copy of whether a callback exists, for the worker to test without taking lock_.
    hasCallback_.store(callback != nullptr);
    return 0;
}

int SynthThread::setEngineRate(std::uint32_t rate)
{
    if (!engine_) return -1;
    // The engine is told one of two rates: 8000 gives the first command, any other number the
    // second. Limiting the rate to what the output supports is left to the callers.
    return engine_->addCommand(rate == 8000 ? "`esr0" : "`esr1");
}

// Sample buffer, phoneme buffer and audio format exclude one another, and each registration
// refuses while another is set. A null buffer ends the registration. Null or zero format arguments
// stand for 2, 11025 and 16, and the values used are written back on success only.
std::int32_t SynthThread::registerSampleBuffer(std::int16_t* buffer, std::uint32_t sizeBytes, std::int32_t* formatCode,
                                               std::uint32_t* rate, std::uint32_t* bits)
{
    MutexGuard g(lock_);
    if (busy_) return kWorkerBusy;
    if (formatEntry_) return kWorkerAudioFormatSet;
    if (phonemeBuffer_) return kWorkerPhonemeBufferSet;
    if (!buffer) {
        sampleBuffer_ = nullptr;
        sampleSize_ = 0;
        sampleFill_ = 0;
        return 0;
    }
    // Samples are two bytes each, so an odd size would leave half a sample at the end.
    if (sizeBytes == 0 || (sizeBytes & 1) != 0) return kWorkerBadSize;
    std::int32_t code = formatCode && *formatCode ? *formatCode : 2;
    std::uint32_t r = rate && *rate ? *rate : 11025;
    std::uint32_t b = bits && *bits ? *bits : 16;
    if (code != 2 || b != 16 || (r != 8000 && r != 11025)) return kWorkerBadFormat;
    // The engine is asked before any field changes, so its refusal leaves the previous
    // registration as it was. Without an engine the rate is only stored.
    if (engine_) {
        unregisterCountCallback(engine_);
        const int refused = setEngineRate(r);
        registerCountCallback(engine_);
        if (refused != 0) return kWorkerEngineRefused;
    }
    if (formatCode) *formatCode = code;
    if (rate) *rate = r;
    if (bits) *bits = b;
    sampleBuffer_ = buffer;
    sampleSize_ = sizeBytes;
    sampleFill_ = 0;
    sampleCode_ = code;
    sampleRate_ = r;
    sampleBits_ = b;
    return 0;
}

std::int32_t SynthThread::registerPhonemeBuffer(void* buffer, std::uint32_t sizeBytes)
{
    MutexGuard g(lock_);
    if (busy_) return kWorkerBusy;
    if (formatEntry_) return kWorkerAudioFormatSet;
    if (sampleBuffer_) return kWorkerSampleBufferSet;
    if (buffer && sizeBytes < 2) return kWorkerBadSize;
    if (engine_) {
        unregisterCountCallback(engine_);
        const int refused = engine_->addCommand(buffer ? "`espr1 `esp0" : "`espr0 `esp1");
        registerCountCallback(engine_);
        if (refused != 0) return kWorkerEngineRefused;
    }
    params_->setFilter(buffer ? 1 : 0);
    if (!buffer) {
        phonemeBuffer_ = nullptr;
        phonemeSize_ = 0;
        phonemeStaging_.reset();
        phonemeCapacity_ = 0;
        phonemeFill_ = 0;
        return 0;
    }
    std::unique_ptr<char[]> staging(new (std::nothrow) char[(static_cast<std::size_t>(sizeBytes) + 1) * 4]);
    if (!staging) return kSecondLevelNoMemory;
    phonemeStaging_ = std::move(staging);
    phonemeBuffer_ = static_cast<unsigned char*>(buffer);
    phonemeSize_ = sizeBytes;
    // One byte is kept for the terminator, which is why sizes below 2 are refused: 100 bytes hold
    // 99 characters. For a wide language readPhonemeText narrows this further.
    phonemeCapacity_ = sizeBytes - 1;
    phonemeFill_ = 0;
    return 0;
}

// Must be called without lock_: it waits for the request in execution, and that request may itself
// need the lock. The stream pointers are cleared under the lock first, so the entry is released
// only when this instance no longer refers to it.
void SynthThread::releaseFormatEntry()
{
    // The worker may still be finishing the request that made the instance idle, and that hands its last
    // samples to the stream: the stream goes only once the worker has nothing in execution.
    const bool held = MessageThread::pause() == 1;
    AudioFormatEntry* entry = nullptr;
    {
        MutexGuard g(lock_);
        entry = formatEntry_;
        formatEntry_ = nullptr;
        stream_ = nullptr;
        controlStream_.store(nullptr);
        // The failure belonged to the old output; the next format starts without it.
        audioFailed_.store(false);
    }
    if (entry && hostAudioFormats()) hostAudioFormats()->release(entry);
    if (held) MessageThread::resume();
}

std::int32_t SynthThread::newAudioFormat(AudioFormat* format)
{
    {
        MutexGuard g(lock_);
        if (busy_) return kWorkerBusy;
        if (sampleBuffer_) return kWorkerSampleBufferSet;
        if (phonemeBuffer_) return kWorkerPhonemeBufferSet;
    }
    AudioFormatRegistry* registry = hostAudioFormats();
    if (!registry) return kSecondLevelNoMemory;
    // Normalised in a copy, so the client's structure is untouched unless the call succeeds.
    AudioFormat wanted = format ? *format : kDefaultAudioFormat;
    AudioFormatRegistry::normalize(&wanted);
    {
        MutexGuard g(lock_);
        // Compared after normalising, so a request that comes to the same format in all eight
        // fields keeps the running stream.
        if (formatEntry_) {
            const AudioFormat& f = formatEntry_->format;
            if (std::strcmp(f.deviceName, wanted.deviceName) == 0 && f.formatCode == wanted.formatCode &&
                f.sampleRate == wanted.sampleRate && f.bits == wanted.bits && f.bufferCount == wanted.bufferCount &&
                f.bufferSize == wanted.bufferSize && f.prerollCount == wanted.prerollCount &&
                f.prerollSize == wanted.prerollSize) {
                return 0;
            }
        }
    }
    // The new entry is made before the current one is released, so that a refused format (a device or rate the
    // driver does not offer) leaves the instance with the output it had.
    AudioFormatEntry* entry = nullptr;
    const int r = registry->create(&wanted, &entry);
    if (r != 0) return r;
    releaseFormatEntry();
    MutexGuard g(lock_);
    if (engine_) {
        unregisterCountCallback(engine_);
        const int refused = setEngineRate(entry->format.sampleRate);
        registerCountCallback(engine_);
        if (refused != 0) {
            // The old entry is already gone here. A refusal by the engine gives the new one back
            // and leaves the instance without an audio format.
            registry->release(entry);
            return kWorkerEngineRefused;
        }
    }
    formatEntry_ = entry;
    format_ = entry->format;
    stream_ = entry->thread;
    // Same pointer as stream_, but atomic: stop() and a resume read it without lock_, which a
    // drain may be holding.
    controlStream_.store(stream_);
    if (format) {
        format->formatCode = entry->format.formatCode;
        format->sampleRate = entry->format.sampleRate;
        format->bits = entry->format.bits;
    }
    return 0;
}

std::int32_t SynthThread::deleteAudioFormat()
{
    {
        MutexGuard g(lock_);
        if (busy_) return kWorkerBusy;
    }
    releaseFormatEntry();
    return 0;
}

// ---- control -----------------------------------------------------------------------------------------------

std::int32_t SynthThread::pause(bool on)
{
    port_->setPaused(on);
    // A pause waits for an utterance's drain; a resume must not, as a drain may be writing to the paused
    // device and wait for the resume itself.
    AudioStreamThread* s = on ? streamThread() : controlStream_.load();
    // Without an audio format only the port is paused, and that counts as success.
    if (s && s->pause(on ? 1 : 0) == 0) return kWorkerAudioFailed;
    return 0;
}

// The worker does not clear busy_ itself. Only this call, poll() and stop() do, so registrations
// stay refused after the last request has run until the client has collected the completion.
std::int32_t SynthThread::synchronize()
{
    const int r = port_->synchronize();
    if (r == 4) {
        // Requests queued after the last synthesize keep the instance busy.
        MutexGuard g(lock_);
        if (pending_ == 0) busy_ = false;
    }
    return r;
}

std::int32_t SynthThread::poll()
{
    const int r = port_->poll();
    if (r == 4) {
        // Requests queued after the last synthesize keep the instance busy.
        MutexGuard g(lock_);
        if (pending_ == 0) busy_ = false;
    }
    return r;
}

std::int32_t SynthThread::awaitNotification(std::uint32_t timeoutMs) { return port_->awaitDelivery(timeoutMs); }

std::int32_t SynthThread::stop()
{
    std::int32_t result = 0;
    // The flag first: the worker starts no drain and passes no block gate from here on. Then release a
    // drain in progress (the worker holds the lock while it waits) before taking the lock.
    cancel_.store(true);
    drained_.signal();
    if (atBlock_.load()) unblock();
    // Not through the lock: the drain may hold it while it writes to a paused device, which only a pause of
    // the stream thread ends.
    AudioStreamThread* s = controlStream_.load();
    if (s) {
        // The qualified name picks the message thread's pause, which holds the stream's queue, and
        // not the pause(int) used for the client's pause.
        s->MessageThread::pause();
        const int state = s->streamState();
        // The same two states in which drainAudio has something to wait for; in the others there
        // is nothing to reset.
        if (state == 1 || state == 3) {
            if (s->resetStream() == 0 || s->closeStream() == 0) result = kWorkerAudioFailed;
        }
    }
    // Repeated for a worker that reached its drain wait during the steps above; the pause below
    // would otherwise wait for a request that cannot end.
    drained_.signal();
    port_->pause();
    // Waits for the request in execution; from here on the worker runs nothing until resumed.
    MessageThread::pause();
    {
        MutexGuard g(lock_);
        RuleEngine* engine = engine_;
        if (engine && engine->pause(1) != 0) result = kWorkerEngineRefused;
        if (languageManager_) languageManager_->stop();
        if (engine && engine->pause(0) != 0) result = kWorkerEngineRefused;
        // Resuming restarts the engine's program from its defaults (a silent voice): give it the start-up
        // settings, the instance's parameters and its output rate again, as a language switch does.
        if (engine && result != kWorkerEngineRefused && !restoreEngineSettings(engine)) result = kWorkerEngineRefused;
        // Marks of the stopped text are forgotten together with their records. One that still
        // arrives finds no record in use, and markReached drops it.
        counter_.clear();
        indexValues_.clear();
        marks_.releaseAll();
        // The samples gathered for the stream, and those its pause dropped or left stalled, are not played.
        if (s) s->dropSamples();
        sampleFill_ = 0;
        phonemeFill_ = 0;
        pending_ = 0;
        pendingSynthesize_ = 0;
        busy_ = false;
        sequence_ = 0;
        // A release that met no waiting worker must not let a later block request through.
        if (block_) block_.reset(new (std::nothrow) BlockGate(0));
        // Takes back the signals given above; left set, they would let the next drain return
        // before its audio has played. The worker is still paused, so no drain can miss one.
        drained_.unsignal();
        cancel_.store(false);
    }
    // The stream resumes before the worker. cancel_ is already false, so a worker that met a
    // stream thread still paused would take its refusal for an audio failure.
    if (s) s->resume();
    resume();
    if (languageManager_) languageManager_->resume();
    // The port's numbers start again from 0 along with sequence_.
    port_->setLastPosted(0);
    port_->setLastCompleted(0);
    port_->setPaused(false);
    port_->resume();
    return result;
}

// ---- notifications -----------------------------------------------------------------------------------------

void SynthThread::notify(std::int32_t type, std::uintptr_t payload) { port_->notify(type, payload); }

void SynthThread::reportEngineError()
{
    // Tested before the flag is set, so an error met while there is no callback does not use up
    // the single report.
    if (!hasCallback_.load()) return;
    // exchange returns the old value, so of several threads arriving together only one notifies.
    if (engineErrorReported_.exchange(true)) return;
    notify(kNotifyEngineError, 0);
}

void SynthThread::reportTextError(bool languageRefused)
{
    if (!hasCallback_.load()) return;
    // Both kinds of text error share this flag: once a component failure was reported, a refused
    // language is not, and the reverse.
    if (textErrorReported_.exchange(true)) return;
    notify(languageRefused ? kNotifyLanguageRefused : kNotifyTextComponentFailed, 0);
}

// Each request that post() counted gives back its units exactly once, also when it was cancelled
// or failed. finishUtterance depends on it, as it takes pending_ reaching 0 as the end of the
// work.
void SynthThread::lowerPending(std::int32_t units)
{
    MutexGuard g(lock_);
    pending_ -= units;
}

// ---- execution ---------------------------------------------------------------------------------------------

void SynthThread::processText(const char* text, std::int32_t length, std::int32_t codeSet)
{
    std::int32_t units = length;
    std::string filtered;
    if (filterManager_ && !cancel_.load()) {
        const char* out = filterManager_->apply(text);
        if (out && out != text) {
            filtered.assign(out);
            const auto n = static_cast<std::int32_t>(filtered.size());
            {
                MutexGuard g(lock_);
                // The filter changed the length, so the count follows: 10 characters filtered to
                // 14 raise pending_ by 4, and the 14 lowered at the end make a net 10, which is
                // what the post added.
                pending_ += n - length;
            }
            units = n;
            text = filtered.c_str();
            length = n;
        }
    }
    bool failed = false;
    if (!cancel_.load()) {
        std::vector<char> copy(text, text + length);
        copy.push_back('\0');
        if (languageManager_->addText(copy.data(), length, codeSet) == -1) failed = true;
        // The language manager hands its result out in pieces, and an empty piece ends the text.
        // The flag is tested between pieces so that a stop need not wait for a long text to
        // finish.
        while (!failed && !cancel_.load()) {
            const char* piece = nullptr;
            const std::size_t n = languageManager_->getOutput(&piece);
            if (n == 0) break;
            addTextToEngine(piece, n);
        }
    }
    if (failed) reportTextError(false);
    lowerPending(units);
}

void SynthThread::processCommand(const char* text, std::int32_t length)
{
    if (!cancel_.load() && languageManager_->passThrough(text, length) == -1) reportTextError(false);
    lowerPending(length);
}

void SynthThread::addTextToEngine(const char* piece, std::size_t length)
{
    if (cancel_.load() || !engine_) return;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
    if (!copy) {
        notify(kNotifyOutOfMemory, 0);
        return;
    }
    std::memcpy(copy.get(), piece, length);
    copy[length] = '\0';
    // Counted before the engine gets the text: a word callback raised inside addText consumes what
    // counter_ holds, and must find these characters there.
    counter_.textGiven(copy.get(), length);
    if (engine_->addText(copy.get()) != 0) reportEngineError();
    if (phonemeBuffer_) readPhonemeText();
}

// Gives the engine what the language manager still holds back. It is called before a change of
// language, flags or filter, so that earlier text keeps the old settings, and at the end of the
// work. It goes in as a command, so counter_ does not count it.
void SynthThread::flushTextComponent()
{
    if (cancel_.load() || !engine_) return;
    const char* rest = nullptr;
    const std::size_t n = languageManager_->getOutput(&rest, 1);
    std::string text = n > 0 && rest ? std::string(rest, n) : std::string();
    if (engine_->addCommand(text.c_str()) != 0) reportEngineError();
}

void SynthThread::switchLanguage(LanguageDialectCode code)
{
    // What is still held belongs to the old language and must reach the old engine before that is
    // replaced.
    flushTextComponent();
    if (phonemeBuffer_) flushPhonemeText();
    MutexGuard g(lock_);
    // Codes that differ only in bits 8 to 15 share an engine: 0x0102 and 0x0302 both reduce to
    // 0x0002. Then the engine and its callbacks stay, and only the language record, the parameters
    // and the language manager change.
    if ((code & ~0xFF00u) == (language_.code & ~0xFF00u)) {
        if (code != language_.code) {
            language_ = makeLanguageRecord(code);
            params_->setLanguage(language_);
            if (languageManager_->setParam(2, static_cast<std::int32_t>(code)) == -1) reportTextError(true);
        }
        pending_ -= 1;
        return;
    }
    dialects_.remove(language_);
    engine_ = nullptr;
    languageManager_->selectLanguage(static_cast<int>(codeLanguage(code)), static_cast<int>(codeDialect(code)),
                                     nullptr);
    LanguageDialectCode chosen = code;
    StaticEngine* entry = getStaticEngine(dialects_, code, factory_);
    if (!entry || !entry->engine) {
        // language_ still holds the old code here, so a language without an engine falls back to
        // the previous one. If that fails too, engine_ stays null and the error is reported.
        chosen = language_.code;
        entry = getStaticEngine(dialects_, chosen, factory_);
    }
    filterManager_->disableAll();
    filter_ = nullptr;
    engine_ = entry ? entry->engine : nullptr;
    callbackFlag_ = callbackFlagOf(dialects_, chosen);
    language_ = makeLanguageRecord(chosen);
    params_->setLanguage(language_);
    if (engine_) {
        // Unlike in selectLanguage, a refusal is only reported: the instance already exists and
        // the switch carries on.
        if (!registerEngineCallbacks(engine_)) reportEngineError();
        filterManager_->autoLoadFilter(language_);
        params_->set(2, static_cast<std::int32_t>(chosen));
        unregisterCountCallback(engine_);
        // Sent after the registration, whose stored command would otherwise undo the voice
        // settings.
        if (params_->sendAll(engine_) != 0) reportEngineError();
        if (formatEntry_ && setEngineRate(format_.sampleRate) != 0) reportEngineError();
        if (sampleBuffer_ && setEngineRate(sampleRate_) != 0) reportEngineError();
        registerCountCallback(engine_);
    } else {
        reportEngineError();
    }
    if (languageManager_->setParam(2, static_cast<std::int32_t>(chosen)) == -1) reportTextError(true);
    pending_ -= 1;
}

int SynthThread::giveMark(std::uint32_t handle)
{
    // The result goes back to the counter as well, which takes anything but 0 for a refusal.
    // Without an engine that is -1.
    const int r = engine_ ? engine_->insertIndex(handle) : -1;
    if (r != 0) reportEngineError();
    return r;
}

void SynthThread::insertIndex(std::uint32_t value)
{
    if (!cancel_.load() && engine_) {
        if (callbackFlag_ & 0x200) {
            // Pushed before the flush, since the index callback that the flush may bring about
            // takes its value from this queue.
            indexValues_.push(value);
            if (languageManager_->flush() == 0) reportTextError(false);
        } else {
            const RecordPool::Handle h = marks_.take(kMarkIndex, value);
            if (h == 0) {
                notify(kNotifyOutOfMemory, 0);
            } else {
                // Only the full queue is reported here; an engine refusal was already reported by
                // giveMark.
                const int r = counter_.queueIndex(h, [this](std::uint32_t handle) { return giveMark(handle); });
                if (r == kSecondLevelNoMemory) notify(kNotifyOutOfMemory, 0);
            }
        }
    }
    lowerPending(1);
}

void SynthThread::applyPhonemeMarks(std::int32_t value)
{
    // The new flags must not touch text given before this request.
    flushTextComponent();
    if (engine_) engine_->setFlags(static_cast<std::uint32_t>(value));
    params_->set(4, value);
    lowerPending(1);
}

void SynthThread::applyParameter(std::int32_t number, std::int32_t value)
{
    // Only engines whose flag has bit 0x100 offer the value callback. Value 1 turns it on and any
    // other value off; the language manager gets the parameter in either case.
    if (number == 14 && (callbackFlag_ & 0x100) && engine_) {
        engine_->setValueCallback(value == 1 ? &SynthThread::onValue : nullptr, this);
    }
    if (languageManager_->setParam(number, value) == -1) reportTextError(false);
    lowerPending(1);
}

void SynthThread::applyFilter(std::int32_t number, std::int32_t onOff)
{
    flushTextComponent();
    if (onOff == 1) {
        TextFilter* f = nullptr;
        filterManager_->loadFilter(language_.code, number, &f);
        filter_ = f;
        // Enabled only when the load produced a filter; otherwise filter_ is null and nothing is
        // switched on.
        if (f) filterManager_->enable(number);
    } else {
        filterManager_->disable(number);
    }
    lowerPending(1);
}

void SynthThread::passBlock()
{
    BlockGate* gate = nullptr;
    {
        MutexGuard g(lock_);
        // Only the pointer is fetched under the lock. Waiting with lock_ held would shut out
        // unblock(), which needs it to open the gate.
        gate = block_.get();
    }
    // What was synthesised before the gate plays while the worker waits at it.
    passSamples();
    // Set before cancel_ is tested, while stop() sets cancel_ before it reads atBlock_. Whichever
    // comes first, either the worker sees the cancel or the stop sees the worker and opens the
    // gate.
    atBlock_.store(true);
    if (gate && !cancel_.load()) gate->pass();
    atBlock_.store(false);
}

void SynthThread::finishUtterance(std::uint32_t sequence)
{
    bool last = false;
    {
        MutexGuard g(lock_);
        pending_ -= 1;
        // Text of 5, synthesize, text of 3, synthesize make 10 units. The first synthesize leaves
        // 4, so there is no flush or drain, and no completion as another synthesize is queued. The
        // second reaches 0, drains and reports.
        last = pending_ == 0;
    }
    if (last) {
        flushTextComponent();
        // Written before the lock is taken: a client that pauses the output meanwhile can still resume it.
        if (!audioFailed_.load() && stream_ && !cancel_.load() && stream_->flushSamples() == 0) audioFailure();
    }
    {
        MutexGuard g(lock_);
        // Asked again, because a request may have been posted during the flush; the stream then
        // stays open for it. While the lock is held for the drain no further request can come in.
        last = pending_ == 0;
        if (last) {
            counter_.clear();
            if (!audioFailed_.load() && stream_ && !cancel_.load()) drainAudio();
        }
    }
    if (last) {
        // Without an audio stream the end of the utterance usually leaves a buffer partly filled,
        // and no full buffer would announce it.
        flushSampleBuffer();
        flushPhonemeText();
    }
    // Done when no later synthesize request is queued, even when other requests follow it: only a
    // synthesize request can complete a synchronisation.
    MutexGuard g(lock_);
    --pendingSynthesize_;
    if (pendingSynthesize_ == 0 && !cancel_.load()) notify(kNotifyRequestDone, sequence);
}

void SynthThread::drainAudio()
{
    if (stream_->flushSamples() == 0) {
        audioFailure();
        return;
    }
    const int state = stream_->state();
    if (state == AudioStreamThread::kNoMessage) {
        audioFailure();
        return;
    }
    if (state != 1 && state != 3) return;
    // The mark travels behind the last samples and returns through onStreamMark, markReached and
    // Sink::drained, which signals the event waited for below. If no record can be had, the wait
    // is skipped and the stream closed directly.
    const RecordPool::Handle h = marks_.take(kMarkDrain, 0);
    if (h == 0) {
        notify(kNotifyOutOfMemory, 0);
    } else {
        const std::int32_t zero = 0;
        if (!stream_->insertIndex(h) || stream_->write(&zero, 1) == 0 || stream_->flush() == 0) {
            // Refused because a stop paused the stream thread: the stop resets and closes the stream.
            if (!cancel_.load()) audioFailure();
            return;
        }
        drained_.wait(-1);
        // Reset by hand so that the next drain waits for its own mark.
        drained_.unsignal();
        // Released by a stop: the stop resets the stream and closes it. Closing it here would first play
        // every buffer the device holds, and the stop would wait for all of it.
        if (cancel_.load()) return;
    }
    if (pending_ == 0 && !audioFailed_.load() && stream_->close() == 0) audioFailure();
}

void SynthThread::audioFailure()
{
    // drainAudio comes here with lock_ already held by finishUtterance, so the lock must allow the
    // same thread to take it again.
    MutexGuard g(lock_);
    if (hasCallback_.load()) notify(kNotifyAudioFailed, 0);
    if (stream_) {
        stream_->dropSamples();
        stream_->close();
    }
    // Callers test this flag before they use the stream, so one broken output is reported once and
    // the remaining requests run without sound.
    audioFailed_.store(true);
}

void SynthThread::passSamples()
{
    if (!audioFailed_.load() && stream_ && !cancel_.load() && stream_->postSamples() == 0) audioFailure();
}

// ---- engine callbacks --------------------------------------------------------------------------------------

int SynthThread::onSamples(void* data, const std::int16_t* samples, std::uint32_t count)
{
    auto* self = static_cast<SynthThread*>(data);
    // After a stop the engine may still deliver samples; they are dropped. The callback returns 0
    // in any case, as output failures reach the client by notification and not through the engine.
    if (self->cancel_.load() || !samples || count == 0) return 0;
    if (!self->audioFailed_.load() && self->stream_ && self->stream_->queueSamples(samples, count) == 0) {
        self->audioFailure();
    }
    if (self->sampleBuffer_) self->storeSamples(samples, count);
    return 0;
}

void SynthThread::storeSamples(const std::int16_t* samples, std::uint32_t count)
{
    // The size is in bytes, the fill in samples: 4096 bytes take 2048 samples.
    const std::uint32_t capacity = sampleSize_ / 2;
    for (std::uint32_t i = 0; i < count; ++i) {
        sampleBuffer_[sampleFill_++] = samples[i];
        if (sampleFill_ == capacity) {
            // The next sample overwrites the start of the buffer as soon as this returns, so the
            // client must have taken the contents by then.
            port_->notifySync(kNotifySamplesReady, sampleSize_);
            sampleFill_ = 0;
        }
    }
}

void SynthThread::flushSampleBuffer()
{
    if (!sampleBuffer_ || sampleFill_ == 0) return;
    port_->notifySync(kNotifySamplesReady, sampleFill_ * 2);
    sampleFill_ = 0;
}

void SynthThread::readPhonemeText()
{
    if (!phonemeBuffer_ || !engine_) return;
    std::uint32_t limit = phonemeCapacity_;
    const bool wide = (language_.code & 0x800) != 0;
    if (wide) {
        // Two bytes per character: a buffer of 100 bytes has capacity 99, rounded to 98, which
        // gives 49 characters and leaves two bytes for the terminator.
        phonemeCapacity_ &= ~1u;
        limit = phonemeCapacity_ / 2;
    }
    for (;;) {
        std::uint32_t got = 0;
        if (engine_->readOutputText(phonemeStaging_.get() + phonemeFill_, limit - phonemeFill_, &got) != 0) {
            reportEngineError();
            return;
        }
        phonemeFill_ += got;
        // A full staging buffer is announced and reading goes on; less than full means the engine
        // has no more for now, and the rest waits for the next read or a flush. A wide language
        // with a 2-byte buffer gives limit 0, which would otherwise loop for ever.
        if (phonemeFill_ < limit || limit == 0) return;
        announcePhonemeText();
    }
}

void SynthThread::announcePhonemeText()
{
    // Without a callback the text is discarded, as the fill is reset either way.
    if (hasCallback_.load()) {
        const bool wide = (language_.code & 0x800) != 0;
        if (wide) {
            std::memset(phonemeBuffer_, 0, std::min(phonemeCapacity_ + 2, phonemeSize_));
            for (std::uint32_t i = 0; i < phonemeFill_; ++i) {
                // Widened through unsigned char, so that bytes above 127 do not turn into
                // sign-extended values.
                const char16_t c = static_cast<unsigned char>(phonemeStaging_[i]);
                std::memcpy(phonemeBuffer_ + 2 * i, &c, 2);
            }
        } else {
            // Clears one byte more than can be copied, so the text is terminated even when it
            // fills the capacity.
            std::memset(phonemeBuffer_, 0, std::min(phonemeCapacity_ + 1, phonemeSize_));
            std::memcpy(phonemeBuffer_, phonemeStaging_.get(), std::min(phonemeFill_, phonemeCapacity_));
        }
        port_->notifySync(kNotifyPhonemeText, phonemeFill_);
    }
    phonemeFill_ = 0;
}

void SynthThread::flushPhonemeText()
{
    if (!phonemeBuffer_) return;
    readPhonemeText();
    if (phonemeFill_ > 0) announcePhonemeText();
}

int SynthThread::onWords(void* data)
{
    // The engine's word callback carries no count: each call reports everything handed to it so far as
    // consumed, so the queued index marks fall due in order.
    auto* self = static_cast<SynthThread*>(data);
    self->wordCallback(self->counter_.charsInEngine());
    return 0;
}

void SynthThread::wordCallback(std::uint32_t n)
{
    // The number of refusals is not needed, since giveMark has reported them.
    counter_.consumed(n, [this](std::uint32_t handle) { return giveMark(handle); });
}

int SynthThread::onIndexPoint(void* data)
{
    auto* self = static_cast<SynthThread*>(data);
    ORVQueue::Entry value = 0;
    self->indexValues_.pop(&value);
    const RecordPool::Handle h = self->marks_.take(kMarkIndex, value);
    if (h != 0) self->giveMark(h);
    return 0;
}

int SynthThread::onValue(std::int32_t value, void* data)
{
    auto* self = static_cast<SynthThread*>(data);
    // Cast to unsigned first, so a negative value keeps 32 bits in the wider payload: -1 arrives
    // as 0xFFFFFFFF.
    const RecordPool::Handle h = self->marks_.take(kMarkValue, static_cast<std::uint32_t>(value));
    if (h != 0) self->giveMark(h);
    return 0;
}

int SynthThread::onParam(std::int32_t number, std::int32_t value, void* data)
{
    auto* self = static_cast<SynthThread*>(data);
    // Numbers outside the table are ignored. Storing what the engine reports keeps params_
    // current, so a later sendAll gives the engine its latest values again.
    if (number >= 0 && number < kSecondLevelParams) self->params_->set(number, value);
    return 0;
}

int SynthThread::onPhoneme(void* data, std::uint32_t name, std::uint32_t time)
{
    auto* self = static_cast<SynthThread*>(data);
    // Only the packed name is stored; the phoneme record is looked up when the mark arrives.
    const RecordPool::Handle h = self->marks_.take(kMarkPhoneme, name);
    if (h == 0) {
        self->notify(kNotifyOutOfMemory, 0);
        return 0;
    }
    if (self->engine_ && self->engine_->insertIndexAt(h, time) != 0) self->reportEngineError();
    return 0;
}

int SynthThread::onMark(void* data, std::uint32_t handle, std::uint32_t)
{
    auto* self = static_cast<SynthThread*>(data);
    if (!self->audioFailed_.load() && self->stream_) {
        // The mark goes behind every sample before it: those gathered are written first. A stop pauses the
        // stream thread, which then refuses the mark: that is no failure of the audio.
        if ((self->stream_->flushSamples() == 0 || !self->stream_->insertIndex(handle)) && !self->cancel_.load())
            self->audioFailure();
        // Not reached yet: the stream reports the mark through onStreamMark when it gets there.
        return 0;
    }
    // Without a stream the mark counts as reached now. Samples and phoneme text gathered before it
    // go out first, so the client sees them in the order of the text.
    self->flushSampleBuffer();
    self->flushPhonemeText();
    self->markReached(handle);
    return 0;
}

void SynthThread::onStreamMark(std::uint32_t handle, void* data)
{
    static_cast<SynthThread*>(data)->markReached(handle);
}

// Must not take lock_: during a drain the worker holds it while waiting for this very call. That
// is why the language comes from params_ and not from language().
void SynthThread::markReached(std::uint32_t handle)
{
    MarkPayload mark{};
    if (!marks_.reached(handle, &mark)) return;
    Sink sink(this);
    LanguageRecord record = params_->language();
    dispatchMark(mark, hostPhonemes(), record, sink);
}
