// Operations of the "pcm" file driver (the driver record is pcmAudioDriver()).
#pragma once

#include <cstdint>
#include <cstdio>

#include "tts/host/audio_driver.h"

// Declares the steps an audio stream kept in a file goes through: format check, open, adding
// samples, positioning and close. Only pcmOpen also takes the driver; the last two helpers work on
// a plain C file.
int pcmCheckFormat(AudioStream* stream);
int pcmOpen(AudioDriver* driver, AudioStream* stream);
int pcmClose(AudioStream* stream, int flag);
void pcmSampleRange(AudioStream* stream, AudioSampleRange* out);
int pcmAddSamples(AudioStream* stream, const AudioSampleRange* range, const std::int32_t* samples, std::uint32_t count);
int pcmRewind(AudioStream* stream);
std::int32_t pcmSeek(AudioStream* stream, std::int32_t position);
std::int32_t pcmLength(AudioStream* stream);
int writeSamples16(const std::int32_t* samples, std::uint32_t count, std::FILE* file);
long fileLength(std::FILE* file);
