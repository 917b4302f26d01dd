// The second-level interface over the synthesis worker.
#include "tts/host/second_level.h"
#include "second_level/synth_instance.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "core/host_trace.h"
#include "annotations/inline_annotation.h"

namespace {

// None: the host's default engine factory.
std::atomic<ComponentFactory> gFactory{nullptr};

// The splitter context: pieces go to the worker as text, `l and `f annotations as requests.
class Splitter : public AnnotationSplitSink {
public:
    Splitter(SynthThread* worker, std::int32_t codeSet) : worker_(worker), codeSet_(codeSet) {}
    std::int32_t queueText(const char* text, std::size_t length) override
    {
        return worker_->addText(text, static_cast<std::int32_t>(length), codeSet_);
    }
    std::int32_t changeLanguage(std::uint32_t code) override { return worker_->setLanguage(code); }
    std::int32_t changeFilter(std::int32_t number, int on) override { return worker_->setFilter(number, on); }

private:
    // Borrowed from the instance; the splitter is a local of one add-text call and does not delete
    // it.
    SynthThread* worker_;
    std::int32_t codeSet_;
};

// The return text of a traced call: RETURN ERROR for a negative result.
std::int32_t traced(const char* name, std::int32_t result)
{
    // The result passes through unchanged, so an entry point can log and return in one expression.
    vsxTrace(result < 0 ? "RETURN ERROR %s: retval=%d" : "RETURN %s: retval=%d", name, result);
    return result;
}

// The %p conversion expects a void pointer, and a variadic call converts nothing by itself, so
// handles and const text go through here.
void* ptr(const void* p) { return const_cast<void*>(p); }

// Declared ahead because the public functions that call these two helpers stand before or between
// their definitions.
std::int32_t setSecondLevelParam(VSXHandle hVSX, std::int32_t parameterType, std::int32_t parameter,
                                 std::int32_t value);
std::int32_t addTextToWorker(VSXHandle hVSX, const char* strTextPhrase, std::int32_t iTextSize, std::int32_t codeSet,
                             std::int32_t fAnnotationsInText, std::int32_t synthMode);

// Sends a parameter change as command text built from the parameter table: number 7 with value 80
// travels as "`vb80".
std::int32_t sendAnnotation(SynthThread* worker, int number, std::int32_t value)
{
    const std::string text = paramAnnotation(number, value);
    // A parameter without an annotation code also gives empty text and ends here, so
    // setSecondLevelParam handles 2, 4, 14, 15 and the filter in cases of their own.
    if (text.empty()) return kSecondLevelNoMemory;
    return worker->addCommand(text.c_str(), static_cast<std::int32_t>(text.size()));
}

}  // namespace

// Affects only instances created afterwards: vsxNew2 loads the pointer once per instance, and the
// atomic lets that happen on another thread.
void setSecondLevelEngineFactory(ComponentFactory factory) { gFactory.store(factory); }

// Failure is left in status_ rather than thrown, so the creator must check status() before using
// the worker.
SynthInstance::SynthInstance(LanguageDialectCode code, ComponentFactory factory)
{
    // The worker receives the addresses of port_ and params_, so both members have to outlive it.
    worker_.reset(new (std::nothrow) SynthThread(&port_, &params_, code, factory));
    // The null test comes first because constructionResult() needs a worker. Whatever non-zero
    // result it gives is reported as kSecondLevelNoMemory.
    if (!worker_ || worker_->constructionResult() != 0) {
        status_ = kSecondLevelNoMemory;
        return;
    }
    SynthThread* w = worker_.get();
    // The language is chosen only once the worker exists, since its dialect table supplies the
    // sections and its selectLanguage makes the switch. The result becomes the instance's status.
    status_ = chooseInitialLanguage(
        params_, worker_->dialectTable().reader(),
        [w](const LanguageRecord& record) { return w->selectLanguage(record.code); }, code);
}

// Ends the worker explicitly while the port and the parameter block it points to are still alive.
SynthInstance::~SynthInstance() { worker_.reset(); }

// Creates an instance and hands it out only when its status is 0. Otherwise the caller gets the
// error code and a null handle, with nothing to delete.
std::int32_t vsxNew2(VSXHandle* phVSX, LanguageDialectCode code)
{
    vsxTrace("vsxNew2: phVSX=%p, code=0x%x", ptr(phVSX), static_cast<unsigned>(code));
    if (!phVSX) return traced("vsxNew2", kSecondLevelNullArgument);
    *phVSX = nullptr;
    // A failed allocation gives null here instead of an exception, and the next line turns it into
    // a status.
    auto* instance = new (std::nothrow) SynthInstance(code, gFactory.load());
    std::int32_t status = instance ? instance->status() : kSecondLevelNoMemory;
    if (instance && status != 0) {
        delete instance;
    } else if (instance) {
        *phVSX = instance;
    }
    // Written out instead of using traced(), because this return line also shows the new handle.
    vsxTrace(status < 0 ? "RETURN ERROR vsxNew2: retval=%d, *phVSX=%p" : "RETURN vsxNew2: retval=%d, *phVSX=%p", status,
             ptr(*phVSX));
    return status;
}

std::int32_t vsxDelete2(VSXHandle hVSX)
{
    vsxTrace("vsxDelete2: hVSX=%p", ptr(hVSX));
    if (!hVSX) return traced("vsxDelete2", kSecondLevelNullArgument);
    // Destroys the worker along with the instance, so the handle must not be used by any thread
    // after this.
    delete hVSX;
    return traced("vsxDelete2", 0);
}

std::int32_t vsxGetParam2(VSXHandle hVSX, std::int32_t parameterType, std::int32_t parameter,
                          std::int32_t* piParameterValue)
{
    vsxTrace("vsxGetParam2: hVSX=%p, parameterType=%d, parameter=%d, piParameterValue=%p", ptr(hVSX), parameterType,
             parameter, ptr(piParameterValue));
    // The pointers are checked before the parameter, so a null argument wins over a bad number.
    // Global 19 can be set but not read: checkParamRead stops at 18.
    std::int32_t r = !hVSX || !piParameterValue ? kSecondLevelNullArgument : checkParamRead(parameterType, parameter);
    // On an error the caller's variable keeps its old content.
    if (r != 0) return traced("vsxGetParam2", r);
    *piParameterValue = hVSX->params().get(parameter);
    vsxTrace("RETURN vsxGetParam2: retval=%d, *piParameterValue=%d", r, *piParameterValue);
    return r;
}

std::int32_t vsxSetParam2(VSXHandle hVSX, std::int32_t parameterType, std::int32_t parameter, std::int32_t value)
{
    vsxTrace("vsxSetParam2: hVSX=%p, parameterType=%d, parameter=%d, value=%d", ptr(hVSX), parameterType, parameter,
             value);
    return traced("vsxSetParam2", setSecondLevelParam(hVSX, parameterType, parameter, value));
}

namespace {

// Validates first, then picks the route: a direct worker call, command text, or both. A non-zero
// result of the first step of a two-step case skips the second.
std::int32_t setSecondLevelParam(VSXHandle hVSX, std::int32_t parameterType, std::int32_t parameter, std::int32_t value)
{
    if (!hVSX) return kSecondLevelNullArgument;
    const std::int32_t r = checkParamSet(parameterType, parameter, value);
    if (r != 0) return r;
    SynthThread* w = hVSX->worker();
    switch (parameter) {
    // The annotation goes first, and the worker's own value changes only if the command was
    // accepted.
    case 0: {
        const std::int32_t sent = sendAnnotation(w, 0, value);
        return sent != 0 ? sent : w->setParameter(0, value);
    }
    case 2: return w->setLanguage(static_cast<LanguageDialectCode>(value));
    // The reverse order of case 0: the worker's value first, then the annotation.
    case 3: {
        const std::int32_t posted = w->setParameter(3, value);
        return posted != 0 ? posted : sendAnnotation(w, 3, value);
    }
    case 4: return w->setPhonemeMarks(value);
    // These two have no annotation code, so the worker call is their only route.
    case 14:
    case 15: return w->setParameter(parameter, value);
    // The value serves both as the filter number and as the switch: 3 becomes setFilter(3, 1), and
    // 0 becomes setFilter(0, 0).
    case kGlobalFilter: return w->setFilter(value, value != 0 ? 1 : 0);
    // What remains, such as the voice parameters 5 to 12, reaches the engine only as command text
    // in the queue.
    default: return sendAnnotation(w, parameter, value);
    }
}

std::int32_t addTextToWorker(VSXHandle hVSX, const char* strTextPhrase, std::int32_t iTextSize, std::int32_t codeSet,
                             std::int32_t fAnnotationsInText, std::int32_t synthMode)
{
    if (!hVSX || !strTextPhrase) return kSecondLevelNullArgument;
    if (synthMode != 0) return kSecondLevelBadSynthMode;
    // A negative size means that the text is zero-terminated.
    std::size_t size = iTextSize >= 0 ? static_cast<std::size_t>(iTextSize) : std::strlen(strTextPhrase);
    // An explicit size is only an upper limit: "ab", a zero byte and "cd" with size 5 are cut to 2
    // bytes. With a size given, the text needs no terminator.
    size = strnlen(strTextPhrase, size);
    if (fAnnotationsInText) {
        // With annotations one call may become several worker requests, which the splitter issues
        // in turn; without them the text is a single request.
        Splitter splitter(hVSX->worker(), codeSet);
        return splitAnnotatedText(strTextPhrase, size, splitter);
    }
    return hVSX->worker()->addText(strTextPhrase, static_cast<std::int32_t>(size), codeSet);
}

}  // namespace

std::int32_t vsxAddText2(VSXHandle hVSX, const char* strTextPhrase, std::int32_t iTextSize, std::int32_t codeSet,
                         std::int32_t fAnnotationsInText, std::int32_t synthMode)
{
    vsxTrace("vsxAddText2: hVSX=%p, strTextPhrase=%p, iTextSize=%d, codeSet=%d, fAnnotationsInText=%d,  synthMode=%d",
             ptr(hVSX), ptr(strTextPhrase), iTextSize, codeSet, fAnnotationsInText, synthMode);
    return traced("vsxAddText2",
                  addTextToWorker(hVSX, strTextPhrase, iTextSize, codeSet, fAnnotationsInText, synthMode));
}

std::int32_t vsxInsertIndex2(VSXHandle hVSX, std::uint32_t iIndexValue)
{
    vsxTrace("vsxInsertIndex2: hVSX=%p, iIndexValue=%u", ptr(hVSX), iIndexValue);
    // The worker runs before traced() is entered, so the log shows the call line, whatever the
    // worker logs, then the return line. The null test keeps a missing handle away from the
    // worker; the short functions below follow the same pattern.
    return traced("vsxInsertIndex2", hVSX ? hVSX->worker()->queueIndex(iIndexValue) : kSecondLevelNullArgument);
}
std::int32_t vsxSynthesize2(VSXHandle hVSX)
{
    vsxTrace("vsxSynthesize2: hVSX=%p", ptr(hVSX));
    return traced("vsxSynthesize2", hVSX ? hVSX->worker()->synthesize() : kSecondLevelNullArgument);
}
std::int32_t vsxSynchronize2(VSXHandle hVSX)
{
    vsxTrace("vsxSynchronize2: hVSX=%p", ptr(hVSX));
    return traced("vsxSynchronize2", hVSX ? hVSX->worker()->synchronize() : kSecondLevelNullArgument);
}
std::int32_t vsxStop2(VSXHandle hVSX)
{
    vsxTrace("vsxStop2: hVSX=%p", ptr(hVSX));
    return traced("vsxStop2", hVSX ? hVSX->worker()->stop() : kSecondLevelNullArgument);
}
std::int32_t vsxPause2(VSXHandle hVSX, std::int32_t fPausedState)
{
    vsxTrace("vsxPause2: hVSX=%p, fPausedState=%d", ptr(hVSX), fPausedState);
    // Any non-zero state means pause, and 0 means resume.
    return traced("vsxPause2", hVSX ? hVSX->worker()->pause(fPausedState != 0) : kSecondLevelNullArgument);
}
std::int32_t vsxPoll2(VSXHandle hVSX)
{
    vsxTrace("vsxPoll2: hVSX=%p", ptr(hVSX));
    return traced("vsxPoll2", hVSX ? hVSX->worker()->poll() : kSecondLevelNullArgument);
}
std::int32_t vsxAwaitNotification2(VSXHandle hVSX, std::uint32_t iTimeoutMs)
{
    // Neither the call nor its result is traced here, unlike in the neighbouring functions.
    return hVSX ? hVSX->worker()->awaitNotification(iTimeoutMs) : kSecondLevelNullArgument;
}
std::int32_t vsxBlock2(VSXHandle hVSX)
{
    vsxTrace("vsxBlock2: hVSX=%p", ptr(hVSX));
    return traced("vsxBlock2", hVSX ? hVSX->worker()->block() : kSecondLevelNullArgument);
}
std::int32_t vsxUnBlock2(VSXHandle hVSX)
{
    vsxTrace("vsxUnblock2: hVSX=%p", ptr(hVSX));
    return traced("vsxUnblock2", hVSX ? hVSX->worker()->unblock() : kSecondLevelNullArgument);
}

std::int32_t vsxRegisterCallback2(VSXHandle hVSX, NotificationCallback hCallback, std::uintptr_t pInstanceData,
                                  std::uint32_t iMessage, void* hWindow)
{
    // The trace narrows pInstanceData to int to fit %d; the registration below passes it on at
    // full width.
    vsxTrace("vsxRegisterCallback2: hVSX=%p, hCallback=%p, pInstanceData=%d, iMessage=%d, hWindow=%p", ptr(hVSX),
             reinterpret_cast<void*>(hCallback), static_cast<int>(pInstanceData), static_cast<int>(iMessage), hWindow);
    if (!hVSX) return traced("vsxRegisterCallback2", kSecondLevelNullArgument);
    // The handle goes along with the callback, so the worker knows the instance by the value the
    // caller uses.
    return traced("vsxRegisterCallback2",
                  hVSX->worker()->registerCallback(hVSX, hCallback, pInstanceData, iMessage, hWindow));
}

// sampleFormat is both input and output: code, rate and bits, in that order. They travel through
// local copies because the worker takes unsigned rate and bits, and the array may be null.
std::int32_t vsxRegisterSampleBuffer2(VSXHandle hVSX, std::int16_t* pBuffer, std::uint32_t iBufferSize,
                                      std::int32_t sampleFormat[3])
{
    vsxTrace("vsxRegisterSampleBuffer2: hVSX=%p, pBuffer=%p, iBufferSize=%u, sampleFormat=%p", ptr(hVSX), ptr(pBuffer),
             iBufferSize, ptr(sampleFormat));
    if (!hVSX) return traced("vsxRegisterSampleBuffer2", kSecondLevelNullArgument);
    // Without an array the worker is asked with three zeros.
    std::int32_t code = sampleFormat ? sampleFormat[0] : 0;
    std::uint32_t rate = sampleFormat ? static_cast<std::uint32_t>(sampleFormat[1]) : 0;
    std::uint32_t bits = sampleFormat ? static_cast<std::uint32_t>(sampleFormat[2]) : 0;
    const std::int32_t r = hVSX->worker()->registerSampleBuffer(pBuffer, iBufferSize, &code, &rate, &bits);
    // The values are written back only after a successful registration with a real buffer; in the
    // other cases the caller's array stays as it was.
    if (r == 0 && sampleFormat && pBuffer) {
        sampleFormat[0] = code;
        sampleFormat[1] = static_cast<std::int32_t>(rate);
        sampleFormat[2] = static_cast<std::int32_t>(bits);
    }
    return traced("vsxRegisterSampleBuffer2", r);
}

std::int32_t vsxRegisterPhonemeBuffer2(VSXHandle hVSX, void* pBuffer, std::uint32_t iBufferSize, std::int32_t codeSet)
{
    vsxTrace("vsxRegisterPhonemeBuffer2: hVSX=%p, pBuffer=%p, iBufferSize=%u, codeSet=%d", ptr(hVSX), pBuffer,
             iBufferSize, codeSet);
    std::int32_t r = kSecondLevelNullArgument;
    // A null handle is reported ahead of a wrong code set, and only code set 7 gets as far as the
    // worker.
    if (hVSX)
        r = codeSet != 7 ? kSecondLevelBadPhonemeCodeSet : hVSX->worker()->registerPhonemeBuffer(pBuffer, iBufferSize);
    return traced("vsxRegisterPhonemeBuffer2", r);
}

std::int32_t vsxNewAudioFormat2(VSXHandle hVSX, AudioFormat* pAudioFormat)
{
    vsxTrace("vsxNewAudioFormat2: hVSX=%p, pAudioFormat=%p", ptr(hVSX), ptr(pAudioFormat));
    return traced("vsxNewAudioFormat2", hVSX ? hVSX->worker()->newAudioFormat(pAudioFormat) : kSecondLevelNullArgument);
}
std::int32_t vsxDeleteAudioFormat2(VSXHandle hVSX)
{
    vsxTrace("vsxDeleteAudioFormat2: hVSX=%p", ptr(hVSX));
    return traced("vsxDeleteAudioFormat2", hVSX ? hVSX->worker()->deleteAudioFormat() : kSecondLevelNullArgument);
}
// These two have no status to return, so a null handle shows up as a null manager.
LanguageManager* getLanguageManager2(VSXHandle hVSX) { return hVSX ? hVSX->worker()->languageManager() : nullptr; }
FilterManager* getFilterManager2(VSXHandle hVSX) { return hVSX ? hVSX->worker()->filterManager() : nullptr; }
