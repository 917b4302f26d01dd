// The 17 public text-to-speech parameters: ranges, defaults, stored forms and the rules of getting and setting
// them (the rebuild of the audio output that parameters 5 and 13 to 16 need is the caller's).
#pragma once

#include <cstdint>
#include <functional>

constexpr int kPublicParams = 17;

enum : int {
    kPublicQueueMode = 0,
    kPublicAnnotations = 1,
    kPublicSpeedMode = 2,
    kPublicDecimalAlign = 3,  // stored inverted
    kPublicSampleRate = 5,  // 0 = 8000 Hz, 1 = 11025 Hz
    kPublicPhonemeMarks = 7,
    kPublicUnits = 8,
    kPublicLanguage = 9,
    kPublicTextType = 10,
    kPublicPunctuation = 11,  // reached only by its default and inline annotations
    kPublicValueMarks = 12,
    kPublicBufferCount = 13,
    kPublicBufferSize = 14,
    kPublicPrerollCount = 15,
    kPublicPrerollSize = 16,
};

// 1 for the codes 0x60001, 0x60101, 0x60201 and 0x60801, else 0.
int isValidLanguageDialect(std::int32_t code);
// Whether the value lies in the parameter's range (false for numbers outside 0..16).
bool publicParamInRange(int number, std::int32_t value);
// The default as vsxGetDefaultParam reports it (parameter 3 in its outside form, parameter 9 as 0x60001); -1
// outside 0..16.
std::int32_t publicParamDefault(int number);
// The default table as stored (parameter 3 inverted, parameter 9 as 0).
extern const std::int32_t kPublicParamDefaults[kPublicParams];

// Rebuilds the audio output with a rate selector and the four buffer parameters; true when done.
using OutputRebuildFn = std::function<bool(std::int32_t rateSelector, const std::int32_t buffers[4])>;

class PublicParams {
public:
    // The defaults of every parameter except 9 (which the caller sets from the language chosen).
    PublicParams();
    // vsxGetParam: the value (parameter 3 in its outside form); -1 for 11, 17 and numbers outside 0..16.
    std::int32_t get(int number) const;
    // vsxSetParam: the previous value, 0 for 13 to 16, -1 when refused.
    std::int32_t set(int number, std::int32_t value, const OutputRebuildFn& rebuild);
    // The stored word, for annotations and the sending of values (no refusals, no inversion).
    std::int32_t& stored(int number) { return values_[number]; }
    const std::int32_t* words() const { return values_; }
    std::int32_t* words() { return values_; }

private:
    std::int32_t values_[kPublicParams];
};
