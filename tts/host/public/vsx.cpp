// The public vsx functions: instance creation over the second level, parameters, text, synthesis and control.
#include "tts/host/vsx.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "public/tts_instance.h"
#include "annotations/inline_annotation.h"

namespace {

const char kAdultMale[] = "Adult Male 1";
const char kUserDefined[] = "User-Defined";

void setName(VoiceSettings& v, const char* name)
{
    std::memset(v.name, 0, sizeof v.name);
    std::strncpy(v.name, name, sizeof v.name - 1);
}

// A guarded call fails at once when the instance is inside a holding call (a notification's callback).
bool reentered(TtsInstanceData* d, const char* function)
{
    if (!d || !d->reentered) return false;
    recordStatus(d, kVsxStatusReentered);
    vsxTrace("RETURN ERROR %s: Reentered from the same thread.", function);
    return true;
}

// Holds the re-entry flag for the length of a holding call; a holding call made inside a callback keeps the
// flag of the call around it.
class Holding {
public:
    explicit Holding(TtsInstanceData* d) : d_(d), before_(d && d->reentered)
    {
        if (d_) d_->reentered = true;
    }
    ~Holding() { release(); }
    void release()
    {
        if (d_) d_->reentered = before_;
        d_ = nullptr;
    }

private:
    TtsInstanceData* d_;
    bool before_;
};

bool initGlobalParams(TtsInstanceData* d)
{
    std::int32_t* p = d->params.words();
    for (int i = 0; i < kPublicParams; ++i) {
        if (i != kPublicLanguage && i != 4 && i != 6) p[i] = kPublicParamDefaults[i];
    }
    std::int32_t language = 0;
    if (recordSecondLevelResult(d, vsxGetParam2(d->hVSX, kParamTypeGlobal, 2, &language)) != 0) {
        recordStatus(d, kVsxStatusArgument);
        return false;
    }
    p[kPublicLanguage] = language;
    std::memcpy(d->sentParams, p, sizeof d->sentParams);
    return true;
}

bool initVoice(TtsInstanceData* d)
{
    for (int i = 0; i < kVoiceCount; ++i) {
        std::int32_t value = 0;
        if (recordSecondLevelResult(d, vsxGetParam2(d->hVSX, kParamTypeVoice, 5 + i, &value)) != 0) {
            recordStatus(d, kVsxStatusArgument);
            return false;
        }
        d->voice.values[i] = value;
    }
    d->voice.units[0] = toUnits(1, kVoiceB, d->voice.values[kVoiceB]);
    d->voice.units[1] = toUnits(1, kVoiceS, d->voice.values[kVoiceS]);
    d->voice.units[2] = toUnits(1, kVoiceV, d->voice.values[kVoiceV]);
    setName(d->voice, kAdultMale);
    d->sentVoice = d->voice;
    return true;
}

void copyPresets(TtsInstanceData* d)
{
    const auto code = static_cast<std::uint32_t>(d->params.words()[kPublicLanguage]);
    const int row = voiceTableRow(static_cast<int>(codeLanguage(code)), static_cast<int>(codeDialect(code)));
    if (row < 0) return;
    for (int i = 0; i < 8; ++i) {
        d->presets[i] = voiceTable()[row].presets[i];
        setName(d->presets[i], kUserDefined);
    }
}

vsxHandle createInstance(const char* function, LanguageDialectCode code)
{
    auto* d = new (std::nothrow) TtsInstanceData;
    if (!d) {
        vsxTrace("RETURN ERROR %s: malloc pInstData failed", function);
        return nullptr;
    }
    d->params.words()[kPublicSampleRate] = kPublicParamDefaults[kPublicSampleRate];
    d->params.words()[kPublicLanguage] = static_cast<std::int32_t>(code);
    const std::int32_t created = vsxNew2(&d->hVSX, code);
    if (created != 0 || !d->hVSX) {
        if (d->hVSX) vsxDelete2(d->hVSX);
        delete d;
        vsxTrace("RETURN ERROR %s: failed", function);
        return nullptr;
    }
    bool ok = true;
    if (!initGlobalParams(d) || !initVoice(d)) {
        vsxTrace("RETURN ERROR %s: Initialize environment failed", function);
        ok = false;
    }
    if (ok) {
        d->stopped = false;
        d->firstSend = true;
        copyPresets(d);
        // Without the dispatcher no notification of the instance would be seen.
        ok = recordSecondLevelResult(d,
                                     vsxRegisterCallback2(d->hVSX, &dispatchEngineCallback,
                                                          reinterpret_cast<std::uintptr_t>(d), 0, nullptr)) == 0;
    }
    if (ok && !vsxSetOutputDevice(d, 0)) {
        d->params.words()[kPublicSampleRate] = 1;
        if (!vsxSetOutputDevice(d, 0)) {
            d->params.words()[kPublicSampleRate] = 0;
            if (!vsxSetOutputDevice(d, 0)) {
                vsxTrace("RETURN ERROR %s: vsxSetOutputDevice failed", function);
                ok = false;
            }
        }
    }
    if (!ok) {
        vsxDelete2(d->hVSX);
        delete d;
        vsxTrace("RETURN ERROR %s: failed", function);
        return nullptr;
    }
    d->languageManager = getLanguageManager2(d->hVSX);
    d->filterManager = getFilterManager2(d->hVSX);
    vsxTrace("RETURN %s: retval=%p", function, static_cast<void*>(d));
    return d;
}

bool textFormConverted(std::int32_t code)
{
    const std::uint32_t form = codeTextForm(static_cast<LanguageDialectCode>(code));
    return form == 8 || form == 9 || form == 10;
}

}  // namespace

vsxHandle vsxNewEx(LanguageDialectCode code) { return createInstance("vsxNewEx", code); }

vsxHandle vsxNew()
{
    vsxHandle d = createInstance("vsxNew", 0);
    if (d) vsxSetParam(d, kPublicLanguage, 0x60801);
    return d;
}

vsxHandle vsxDelete(vsxHandle d)
{
    vsxTrace("vsxDelete: hVSX=%p", static_cast<void*>(d));
    if (!d) return nullptr;
    vsxDelete2(d->hVSX);
    freeTextElements(d);
    delete d;
    vsxTrace("RETURN vsxDelete");
    return nullptr;
}

std::int32_t vsxGetDefaultParam(std::int32_t param) { return publicParamDefault(param); }

std::int32_t vsxGetParam(vsxHandle d, std::int32_t param)
{
    vsxTrace("vsxGetParam: hVSX=%p, param=%d", static_cast<void*>(d), param);
    const std::int32_t value = d ? d->params.get(param) : -1;
    vsxTrace("RETURN vsxGetParam: retval=%d", value);
    return value;
}

std::int32_t vsxSetParam(vsxHandle d, std::int32_t param, std::int32_t value)
{
    vsxTrace("vsxSetParam: hVSX=%p, param=%d, value=%d", static_cast<void*>(d), param, value);
    if (reentered(d, "vsxSetParam")) return -1;
    std::int32_t previous = -1;
    if (d) {
        previous = d->params.set(param, value, [d](std::int32_t rate, const std::int32_t b[4]) {
            return setoutputToDevice(d, rate, b[0], b[1], b[2], b[3]) == 1;
        });
    }
    vsxTrace("RETURN vsxSetParam: retval=%d", previous);
    return previous;
}

bool vsxAddText(vsxHandle d, const void* text)
{
    if (reentered(d, "vsxAddText")) return false;
    vsxTrace("vsxAddText: hVSX=%p, text=%p", static_cast<void*>(d), text);
    if (!d) {
        vsxTrace("RETURN ERROR vsxAddText: NULL vsxHandle or NULL text");
        return false;
    }
    if (!text) return true;
    const std::int32_t code = d->params.words()[kPublicLanguage];
    const char* input = static_cast<const char*>(text);
    // An empty text needs no conversion (and no text component).
    const bool wide = codeTextForm(static_cast<LanguageDialectCode>(code)) == 8;
    if (wide ? *static_cast<const char16_t*>(text) == 0 : *input == 0) return true;
    if (textFormConverted(code)) {
        char* converted = nullptr;
        if (!d->languageManager ||
            d->languageManager->romanize(static_cast<LanguageDialectCode>(code), static_cast<const char16_t*>(text),
                                         &converted, 0) != 0) {
            recordStatus(d, kVsxStatusTextComponent);
            vsxTrace("RETURN ERROR vsxAddText: Romanizer Error");
            return false;
        }
        // Forms 9 and 10 are not converted: their text goes on as it was given.
        if (converted) {
            input = converted;
        } else if (wide) {
            return true;
        }
    }
    const std::size_t length = std::strlen(input);
    if (length == 0) return true;
    std::int32_t* p = d->params.words();
    if (p[kPublicQueueMode] == 1) {
        TextElement* e = createTextElement(d, input, length, p[kPublicAnnotations]);
        if (!e) {
            recordStatus(d, kVsxStatusNoMemory);
            vsxTrace("RETURN ERROR vsxAddText: createTextElement failed");
            return false;
        }
        appendTextElement(d, e);
        vsxTrace("RETURN vsxAddText");
        return true;
    }
    if (!processManualQueue(d)) {
        vsxTrace("RETURN ERROR vsxAddText: processManualQueue failed");
        return false;
    }
    if (!sendParameters(d)) {
        vsxTrace("RETURN ERROR vsxAddText: sendParameters");
        return false;
    }
    std::int32_t r = 0;
    if (p[kPublicAnnotations] == 1) {
        std::string copy;
        try {
            copy.assign(input, length);
            parseInlineAnnotation(&d->voice, p, copy, &d->sentVoice, d->sentParams, p[kPublicUnits]);
        } catch (const std::bad_alloc&) {
            recordStatus(d, kVsxStatusNoMemory);
            vsxTrace("RETURN ERROR vsxAddText: calloc failed");
            return false;
        }
        r = recordSecondLevelResult(
            d, vsxAddText2(d->hVSX, copy.c_str(), static_cast<std::int32_t>(copy.size()), 0, 1, 0));
    } else {
        r = recordSecondLevelResult(d, vsxAddText2(d->hVSX, input, static_cast<std::int32_t>(length), 0, 0, 0));
    }
    if (r != 0 && r != kSecondLevelNoEngine) {
        vsxTrace("RETURN ERROR vsxAddText: vsxAddText2 failed");
        return false;
    }
    vsxTrace("RETURN vsxAddText");
    return true;
}

bool vsxSynthesize(vsxHandle d)
{
    if (reentered(d, "vsxSynthesize")) return false;
    vsxTrace("vsxSynthesize: hVSX=%p", static_cast<void*>(d));
    if (!d) {
        vsxTrace("RETURN vsxSynthesize: vsxHandle NULL");
        return false;
    }
    if (!processManualQueue(d)) {
        vsxTrace("RETURN vsxSynthesize: processManualQueue failed");
        return false;
    }
    const bool ok = recordSecondLevelResult(d, vsxSynthesize2(d->hVSX)) == 0;
    vsxTrace("RETURN vsxSynthesize");
    return ok;
}

bool vsxStop(vsxHandle d)
{
    vsxTrace("vsxStop: hVSX=%p", static_cast<void*>(d));
    if (!d) {
        vsxTrace("RETURN ERROR vsxStop: NULL vsxHandle");
        return false;
    }
    Holding hold(d);
    freeTextElements(d);
    if (recordSecondLevelResult(d, vsxStop2(d->hVSX)) != 0) {
        vsxTrace("RETURN ERROR vsxStop: vsxStop2 failed");
        return false;
    }
    d->stopped = true;
    vsxTrace("RETURN vsxStop");
    return true;
}

bool vsxSpeaking(vsxHandle d)
{
    vsxTrace("vsxSpeaking: hVSX=%p", static_cast<void*>(d));
    if (!d) {
        vsxTrace("RETURN ERROR vsxSpeaking: NULL vsxHandle");
        return false;
    }
    Holding hold(d);
    const std::int32_t r = recordSecondLevelResult(d, vsxPoll2(d->hVSX));
    hold.release();
    bool speaking = r == 1 || r == 3;
    if (r == kSecondLevelAborted) {
        vsxStop(d);
        speaking = false;
    }
    vsxTrace("RETURN vsxSpeaking: retval=%d", speaking ? 1 : 0);
    return speaking;
}

bool vsxSynchronize(vsxHandle d)
{
    vsxTrace("vsxSynchronize: hVSX=%p", static_cast<void*>(d));
    if (!d) return false;
    Holding hold(d);
    const std::int32_t r = recordSecondLevelResult(d, vsxSynchronize2(d->hVSX));
    bool done = true;
    if (r == kSecondLevelNoMemory || r == 1) {
        if (r == 1) recordStatus(d, kVsxStatusSynchronize);
        done = false;
    }
    hold.release();
    if (r == kSecondLevelAborted) vsxStop(d);
    vsxTrace("RETURN vsxSynchronize: retval=%d", done ? 1 : 0);
    return done;
}

bool vsxSetOutputDevice(vsxHandle d, std::int32_t deviceNum)
{
    if (reentered(d, "vsxSetOutputDevice")) return false;
    vsxTrace("vsxSetOutputDevice: hVSX=%p, deviceNum=%d", static_cast<void*>(d), deviceNum);
    if (!d) {
        vsxTrace("RETURN ERROR vsxSetOutputDevice: NULL vsxHandle");
        return false;
    }
    if (deviceNum < 1) deviceNum = 0;
    saveOutputSettings(d);
    std::snprintf(d->deviceName, sizeof d->deviceName, "%d", deviceNum);
    const std::int32_t* p = d->params.words();
    if (!setoutputToDevice(d, p[kPublicSampleRate], p[kPublicBufferCount], p[kPublicBufferSize], p[kPublicPrerollCount],
                           p[kPublicPrerollSize])) {
        restoreOutputSettings(d);
        vsxTrace("RETURN ERROR vsxSetOutputDevice: setoutputToDevice failed, hVSX=%p", static_cast<void*>(d));
        return false;
    }
    d->sentParams[kPublicSampleRate] = p[kPublicSampleRate];
    for (int i = kPublicBufferCount; i <= kPublicPrerollSize; ++i) d->sentParams[i] = p[i];
    vsxTrace("RETURN vsxSetOutputDevice");
    return true;
}

bool vsxPause(vsxHandle d, std::int32_t on)
{
    if (reentered(d, "vsxPause")) return false;
    vsxTrace("vsxPause: hVSX=%p, on=%d", static_cast<void*>(d), on);
    if (!d) {
        vsxTrace("RETURN ERROR vsxPause: NULL vsxHandle");
        return false;
    }
    const bool ok = recordSecondLevelResult(d, vsxPause2(d->hVSX, on)) >= 0;
    vsxTrace("RETURN vsxPause: retval=%d", ok ? 1 : 0);
    return ok;
}

bool vsxSetCallback(vsxHandle d, VSXUserCallback callback, std::uintptr_t userData)
{
    if (!d || reentered(d, "vsxSetCallback")) return false;
    d->callback = callback;
    d->userData = userData;
    return true;
}

bool vsxWaitNotification(vsxHandle d, std::uint32_t timeoutMs)
{
    return d && vsxAwaitNotification2(d->hVSX, timeoutMs) == 1;
}

bool vsxGetStatus(vsxHandle d, std::uint32_t* status, std::uint32_t* lastError)
{
    if (!d) return false;
    if (status) *status = d->status;
    if (lastError) *lastError = d->lastError;
    return true;
}
