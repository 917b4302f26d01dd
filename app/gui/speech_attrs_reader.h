// Readers that fill the speech attribute records from the option store at start-up.
#pragma once

#include <cstdint>

#include "speech/speech_attrs.h"

// Fills words 1, 2, 3, 6, 9, 10 and 11 of the recogniser attributes and their bits from the option store;
// neither clears the record nor touches words 4, 5, 7 and 8.
void ReadESRAttrs(_ESRAttrs* attrs);
// Clears the mask, then fills the buffer words, the volume map (a new text in word 6, freed by the caller
// with std::free) and the capture volume for the speaking environment.
void ReadAudioAttrs(_AudioAttrs* attrs, std::int32_t speakingEnv);
// Clears the flags, then fills the preroll and output buffer words.
void ReadTTSAttrs(_TTSAttrs* attrs);
// When "InitData" names a file that opens, reads its first 48 bytes and sets `*present`; otherwise clears
// it. The record's pointers cannot come from a file: they stay null and the mask 0, so the record only says
// that init data was configured (the speech services fill their own from the engine data).
void ReadInitData(_ESRInitializationData* data, std::int32_t* present);
