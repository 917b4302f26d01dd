// The record behind a public vsxHandle and the public layer's inner routines: text elements, the sending of
// parameters and voice settings, the audio output switch and the notification dispatcher.
#pragma once

#include <cstdint>

#include "core/host_trace.h"
#include "tts/host/language_manager.h"
#include "public/public_params.h"
#include "tts/host/second_level.h"
#include "second_level/synth_instance.h"
#include "tts/host/voice_table.h"
#include "tts/host/vsx.h"

// One queued piece of text with the settings in force when it was made.
struct TextElement {
    std::int32_t kind = 0;  // 0: text (the only kind made)
    char* text = nullptr;  // owned, NUL-terminated
    std::int32_t parameters[kPublicParams] = {};
    VoiceSettings voice{};
    TextElement* next = nullptr;
};

constexpr std::size_t kDeviceNameSize = 256;

// Invariants: `hVSX` is a live second-level instance from creation to vsxDelete; `sent*` hold what the engine
// was last given (a voice value also after a failed send); `queueHead` is null exactly when `queueTail` is.
struct TtsInstanceData {
    VSXHandle hVSX = nullptr;
    VSXUserCallback callback = nullptr;
    std::uintptr_t userData = 0;
    PublicParams params;
    std::int32_t sentParams[kPublicParams] = {};
    VoiceSettings voice{};
    VoiceSettings sentVoice{};
    VoiceSettings presets[8] = {};
    std::int16_t* sampleBuffer = nullptr;
    std::int16_t* savedSampleBuffer = nullptr;
    std::uint32_t sampleLength = 0;  // 16-bit samples
    std::uint32_t savedSampleLength = 0;
    std::int32_t lastIndex = 0;
    std::int32_t outputMode = 0;  // 0 audio device, 1 client sample buffer, 2 client phoneme buffer
    char deviceName[kDeviceNameSize] = {};
    char savedDeviceName[kDeviceNameSize] = {};
    unsigned char phonemeRecord[vsxPhonemeRecordSize] = {};
    TextElement* queueHead = nullptr;
    TextElement* queueTail = nullptr;
    bool stopped = false;
    bool firstSend = false;
    std::uint32_t status = 0;
    std::uint32_t lastError = 0;
    bool reentered = false;
    LanguageManager* languageManager = nullptr;
    FilterManager* filterManager = nullptr;
};

// Records a status bit in the status word and as the last error.
void recordStatus(TtsInstanceData* instance, std::uint32_t bit);
// Records the status bit of a second-level result (none for 0 and the codes without one); returns the result.
std::int32_t recordSecondLevelResult(TtsInstanceData* instance, std::int32_t result);

// Text elements. createTextElement copies `length` characters of `text` and the current settings; with
// `annotations` 1 it also converts the copy's annotations and applies them to the instance's current settings.
TextElement* createTextElement(TtsInstanceData* instance, const char* text, std::size_t length, int annotations);
void appendTextElement(TtsInstanceData* instance, TextElement* element);
void freeTextElements(TtsInstanceData* instance);
// Hands every queued element on between one block and unblock of the worker; the queue is empty afterwards.
int processManualQueue(TtsInstanceData* instance);

// Sending of the changed (or, when forced, all) values; 1 done, 0 at the first refused send.
int sendParameters(TtsInstanceData* instance);
int sendChangedParameters(TtsInstanceData* instance, const std::int32_t* parameters, bool force);
int activeVoice(TtsInstanceData* instance, const VoiceSettings& voice, bool force);
int sendInitialGlobals(TtsInstanceData* instance);

// The audio output: the device (an audio format of the instance's device name) or the client sample buffer.
int setoutputToDevice(TtsInstanceData* instance, std::int32_t rateSelector, std::int32_t bufferCount,
                      std::int32_t bufferSize, std::int32_t prerollCount, std::int32_t prerollSize);
int setoutputToBuffer(TtsInstanceData* instance, std::int32_t rateSelector);
void saveOutputSettings(TtsInstanceData* instance);
void restoreOutputSettings(TtsInstanceData* instance);

// The second level's notifications of one instance: 0 handled, -1 offer again later, -18 abort.
int dispatchEngineCallback(void* hVSX, std::int32_t type, std::uintptr_t value, std::uintptr_t instance);
