// Klatt frames as text (one frame per line of name=value pairs over the default frame) and constant-block
// fields by name, with rendering of a frame list to 16-bit samples: the ground of the klattframes tool.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tts/synth/klatt_synth.h"

namespace tts::synth {

// Parses frames text. Every line is one frame: whitespace-separated `name=value` pairs (parameter names of
// kKlattParamNames, any case; values signed 32-bit decimal) applied to kKlattDefaultFrame; an empty line is
// a frame of defaults; a line whose first non-blank character is '#' is a comment and no frame.
// On failure returns false and sets `error` to "line N: ...".
bool parseKlattFrames(std::string_view text, std::vector<KlattFrame>* frames, std::string* error);

// The constant block used for klattframes: time scale 100, the given rate, 5 formants, noise seed 8,
// output mode 2, gains 0, no callbacks.
KlattConstParms klattToolConstParms(int32_t rate);

// Sets the integer field `name` of the constant block (names as the fields of KlattConstParms, any case:
// timeScale, sampleRate, word2, nfc, noiseSeed, word5, reserved6, reserved7, GV, GH, GF, G0, word12,
// word13, outputMode). False for an unknown name.
bool setKlattConstField(KlattConstParms* block, std::string_view name, int32_t value);

// Applies one "NAME=VALUE" argument to the block; false with `error` set when it is malformed.
bool applyKlattConstAssignment(std::string_view assignment, KlattConstParms* block, std::string* error);

// Synthesises `frames` with a fresh synthesiser set up from `constants` (its callbacks are replaced) at
// output gain 100, appending the samples, saturated to 16 bits, to `samples`. False with `error` set when
// the synthesiser cannot be created or opened.
bool renderKlattFrames(const KlattConstParms& constants, const std::vector<KlattFrame>& frames,
                       std::vector<int16_t>* samples, std::string* error);

}  // namespace tts::synth
