// Unit tables of the voice values b and v (engine values 0..100).
#pragma once

#include <cstdint>

#include "tts/host/voice_table.h"

extern const std::int32_t kVoiceUnitsB[101];
extern const std::int32_t kVoiceUnitsV[101];
