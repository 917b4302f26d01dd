// The lazy sending of public parameters and voice settings to the second level, and the switch of the audio
// output between the device and the client sample buffer.
#include <cstring>

#include "public/tts_instance.h"

namespace {

// Second-level globals of the public parameters that travel to the engine.
enum : int {
    kGlobalSpeed = 0,
    kGlobalTextType = 1,
    kGlobalLanguage = 2,
    kGlobalDecimalAlign = 3,
    kGlobalPhonemeMarks = 4,
    kGlobalPunctuation = 13,
    kGlobalValueMarks = 14,
};
constexpr int kFirstVoiceParam = 5;  // voice values g h b f r y s v are second-level voice parameters 5..12

std::uint32_t rateOf(std::int32_t selector) { return selector == 0 ? 8000u : selector == 1 ? 11025u : 0u; }

bool sendGlobal(TtsInstanceData* d, int global, std::int32_t value)
{
    return recordSecondLevelResult(d, vsxSetParam2(d->hVSX, kParamTypeGlobal, global, value)) == 0;
}

// Sends parameter `number` as `global` when forced or changed, and records it as sent when it went through.
bool sendIfChanged(TtsInstanceData* d, const std::int32_t* p, int number, int global, bool force)
{
    if (!force && p[number] == d->sentParams[number]) return true;
    if (!sendGlobal(d, global, p[number])) return false;
    d->sentParams[number] = p[number];
    return true;
}

}  // namespace

int sendInitialGlobals(TtsInstanceData* d)
{
    const std::int32_t* p = d->params.words();
    return sendGlobal(d, kGlobalSpeed, p[kPublicSpeedMode]) &&
            sendGlobal(d, kGlobalDecimalAlign, p[kPublicDecimalAlign]) &&
            sendGlobal(d, kGlobalPhonemeMarks, p[kPublicPhonemeMarks]) &&
            sendGlobal(d, kGlobalTextType, p[kPublicTextType]) &&
            sendGlobal(d, kGlobalPunctuation, p[kPublicPunctuation]) &&
            sendGlobal(d, kGlobalValueMarks, p[kPublicValueMarks])
        ? 1
        : 0;
}

int sendChangedParameters(TtsInstanceData* d, const std::int32_t* p, bool force)
{
    const std::int32_t* current = d->params.words();
    bool outputChanged = force || p[kPublicSampleRate] != d->sentParams[kPublicSampleRate];
    for (int i = kPublicBufferCount; i <= kPublicPrerollSize; ++i)
        outputChanged = outputChanged || p[i] != d->sentParams[i];
    if (outputChanged) {
        // A failed rebuild keeps the output as it was and does not stop the sending.
        if (d->outputMode == 0) {
            if (setoutputToDevice(d, current[kPublicSampleRate], current[kPublicBufferCount],
                                  current[kPublicBufferSize], current[kPublicPrerollCount],
                                  current[kPublicPrerollSize])) {
                for (int i = kPublicBufferCount; i <= kPublicPrerollSize; ++i) d->sentParams[i] = p[i];
                d->sentParams[kPublicSampleRate] = p[kPublicSampleRate];
            }
        } else if (setoutputToBuffer(d, p[kPublicSampleRate])) {
            d->sentParams[kPublicSampleRate] = p[kPublicSampleRate];
        }
    }
    if (d->firstSend) {
        sendInitialGlobals(d);
        d->firstSend = false;
    }
    const std::uint32_t languageBefore = (static_cast<std::uint32_t>(d->sentParams[kPublicLanguage]) >> 16) & 0xFF;
    if (!sendIfChanged(d, p, kPublicLanguage, kGlobalLanguage, force) ||
        !sendIfChanged(d, p, kPublicSpeedMode, kGlobalSpeed, force) ||
        !sendIfChanged(d, p, kPublicDecimalAlign, kGlobalDecimalAlign, force) ||
        !sendIfChanged(d, p, kPublicPunctuation, kGlobalPunctuation, force) ||
        !sendIfChanged(d, p, kPublicPhonemeMarks, kGlobalPhonemeMarks, force)) {
        return 0;
    }
    // Sent a second time only when forced: the first send has recorded it otherwise.
    if (force && !sendIfChanged(d, p, kPublicLanguage, kGlobalLanguage, force)) return 0;
    if (!sendIfChanged(d, p, kPublicTextType, kGlobalTextType, force)) return 0;
    const std::uint32_t languageNow = (static_cast<std::uint32_t>(p[kPublicLanguage]) >> 16) & 0xFF;
    // A change of language number resets the engine's value-mark switch, so it is sent again.
    if (!sendIfChanged(d, p, kPublicValueMarks, kGlobalValueMarks, force || languageNow != languageBefore)) return 0;
    return 1;
}

int activeVoice(TtsInstanceData* d, const VoiceSettings& v, bool force)
{
    for (int i = 0; i < kVoiceCount; ++i) {
        if (!force && v.values[i] == d->sentVoice.values[i]) continue;
        if (recordSecondLevelResult(d, vsxSetParam2(d->hVSX, kParamTypeVoice, kFirstVoiceParam + i, v.values[i])) !=
            0) {
            return 0;  // left unsent, so the next send tries it again
        }
        d->sentVoice.values[i] = v.values[i];
    }
    return 1;
}

int sendParameters(TtsInstanceData* d)
{
    const bool force = d->stopped;
    if (!sendChangedParameters(d, d->params.words(), force) || !activeVoice(d, d->voice, force)) {
        vsxTrace(force ? "RETURN ERROR sendParameters: sendChangedParameters or activeVoice failed"
                       : "RETURN ERROR sendParameters: SendChangedParameters or activeVoice failed");
        return 0;
    }
    d->stopped = false;
    return 1;
}

int setoutputToDevice(TtsInstanceData* d, std::int32_t rateSelector, std::int32_t bufferCount, std::int32_t bufferSize,
                      std::int32_t prerollCount, std::int32_t prerollSize)
{
    if (d->outputMode == 1) {
        if (recordSecondLevelResult(d, vsxRegisterSampleBuffer2(d->hVSX, nullptr, 0, nullptr)) != 0) return 0;
        d->sampleBuffer = nullptr;
        d->sampleLength = 0;
    } else if (d->outputMode == 2) {
        if (recordSecondLevelResult(d, vsxRegisterPhonemeBuffer2(d->hVSX, nullptr, 0, 7)) != 0) return 0;
    }
    AudioFormat format;
    format.formatCode = 0;
    format.sampleRate = rateOf(rateSelector);
    format.bits = 0;
    format.deviceName = d->deviceName;
    format.bufferCount = bufferCount;
    format.bufferSize = bufferSize;
    format.prerollCount = prerollCount;
    format.prerollSize = prerollSize;
    if (recordSecondLevelResult(d, vsxNewAudioFormat2(d->hVSX, &format)) != 0) return 0;
    d->outputMode = 0;
    return 1;
}

int setoutputToBuffer(TtsInstanceData* d, std::int32_t rateSelector)
{
    if (d->outputMode == 0) {
        recordSecondLevelResult(d, vsxDeleteAudioFormat2(d->hVSX));
    } else if (d->outputMode == 2) {
        if (recordSecondLevelResult(d, vsxRegisterPhonemeBuffer2(d->hVSX, nullptr, 0, 7)) != 0) return 0;
    }
    std::int32_t format[3] = {0, static_cast<std::int32_t>(rateOf(rateSelector)), 0};
    if (recordSecondLevelResult(d, vsxRegisterSampleBuffer2(d->hVSX, d->sampleBuffer, d->sampleLength * 2, format)) !=
        0) {
        return 0;
    }
    d->outputMode = 1;
    return 1;
}

void saveOutputSettings(TtsInstanceData* d)
{
    std::memcpy(d->savedDeviceName, d->deviceName, sizeof d->deviceName);
    d->savedSampleBuffer = d->sampleBuffer;
    d->savedSampleLength = d->sampleLength;
}

void restoreOutputSettings(TtsInstanceData* d)
{
    std::memcpy(d->deviceName, d->savedDeviceName, sizeof d->deviceName);
    d->sampleBuffer = d->savedSampleBuffer;
    d->sampleLength = d->savedSampleLength;
}
