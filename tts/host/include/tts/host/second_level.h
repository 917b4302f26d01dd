// The second-level synthesis interface: one SynthInstance per handle (its worker, notification port, parameter
// block and text splitter; second_level/synth_instance.h), and the vsx...2 functions over it. Results are the
// codes of second_level_codes.h; every function returns -3 for a null handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tts/host/audio_format.h"
#include "tts/host/language_manager.h"
#include "tts/host/second_level_codes.h"

class SynthInstance;

using VSXHandle = SynthInstance*;

// The engine factory new instances use (none: the host's default engine factory; tests install a recording one).
void setSecondLevelEngineFactory(ComponentFactory factory);

std::int32_t vsxNew2(VSXHandle* phVSX, LanguageDialectCode code);
std::int32_t vsxDelete2(VSXHandle hVSX);
std::int32_t vsxGetParam2(VSXHandle hVSX, std::int32_t parameterType, std::int32_t parameter,
                          std::int32_t* piParameterValue);
std::int32_t vsxSetParam2(VSXHandle hVSX, std::int32_t parameterType, std::int32_t parameter, std::int32_t value);
std::int32_t vsxAddText2(VSXHandle hVSX, const char* strTextPhrase, std::int32_t iTextSize, std::int32_t codeSet,
                         std::int32_t fAnnotationsInText, std::int32_t synthMode);
std::int32_t vsxInsertIndex2(VSXHandle hVSX, std::uint32_t iIndexValue);
std::int32_t vsxSynthesize2(VSXHandle hVSX);
std::int32_t vsxSynchronize2(VSXHandle hVSX);
std::int32_t vsxStop2(VSXHandle hVSX);
std::int32_t vsxPause2(VSXHandle hVSX, std::int32_t fPausedState);
std::int32_t vsxPoll2(VSXHandle hVSX);
// Waits at most iTimeoutMs for a notification that vsxPoll2 would run, or for nothing to be outstanding:
// 1 then, 0 on time-out. Runs nothing.
std::int32_t vsxAwaitNotification2(VSXHandle hVSX, std::uint32_t iTimeoutMs);
std::int32_t vsxBlock2(VSXHandle hVSX);
std::int32_t vsxUnBlock2(VSXHandle hVSX);
std::int32_t vsxRegisterCallback2(VSXHandle hVSX, NotificationCallback hCallback, std::uintptr_t pInstanceData,
                                  std::uint32_t iMessage, void* hWindow);
// sampleFormat: {format code, sample rate, bits}; zero fields take the defaults and receive them.
std::int32_t vsxRegisterSampleBuffer2(VSXHandle hVSX, std::int16_t* pBuffer, std::uint32_t iBufferSize,
                                      std::int32_t sampleFormat[3]);
std::int32_t vsxRegisterPhonemeBuffer2(VSXHandle hVSX, void* pBuffer, std::uint32_t iBufferSize, std::int32_t codeSet);
std::int32_t vsxNewAudioFormat2(VSXHandle hVSX, AudioFormat* pAudioFormat);
std::int32_t vsxDeleteAudioFormat2(VSXHandle hVSX);
LanguageManager* getLanguageManager2(VSXHandle hVSX);
FilterManager* getFilterManager2(VSXHandle hVSX);
