// The second level's parameter block: 19 parameter values, global 19 (the filter switch), the current language
// record, under one Mutex; the table of parameters with their ranges and annotation codes, and the sending of
// every value to a newly selected engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tts/host/dialect_table.h"
#include "tts/host/mutex.h"
#include "tts/host/second_level_codes.h"

class RuleEngine;

enum : int { kParamTypeGlobal = 0, kParamTypeVoice = 1, kSecondLevelParams = 19, kGlobalFilter = 19 };

// 0 when (type, number) may be read.
std::int32_t checkParamRead(int type, int number);
// 0 when (type, number, value) may be set: the number belongs to the type and the value is in its range.
std::int32_t checkParamSet(int type, int number, std::int32_t value);
// The annotation code a change of the parameter produces ("ts", "vb" ...), none for the others.
const char* paramAnnotationCode(int number);
// "`%s%u" of the parameter's code and value; empty for a parameter without a code.
std::string paramAnnotation(int number, std::int32_t value);

class SynthParams {
public:
    SynthParams();
    std::int32_t get(int number);
    void set(int number, std::int32_t value);
    std::int32_t filter();
    void setFilter(std::int32_t value);
    LanguageRecord language();
    void setLanguage(const LanguageRecord& record);

    // Sends every value to the engine as command text (index 4 sets its phoneme-mark switch), then the
    // pronunciation switch of global 19; 0, or -1 at the first refused command.
    int sendAll(RuleEngine* engine);

private:
    Mutex lock_;
    std::int32_t values_[kSecondLevelParams] = {};
    std::int32_t filter_ = 0;
    LanguageRecord language_{};
};

// Makes the block's language current at instance creation. A non-zero code is taken as it is: the result of
// `select` (the worker's language switch: 0, -14, -15 or -21) is final. Code 0 takes the configuration
// section whose name sorts first as text (language N, dialect M, text form 0), and when that switch fails tries
// the sections in ascending numeric order of their names (above 0.0, below 10.0) until one succeeds. -2 without
// a worker (`select` empty), -14 when the text has no section.
std::int32_t chooseInitialLanguage(SynthParams& block, const ConfigReader& config,
                                   const std::function<std::int32_t(const LanguageRecord&)>& select,
                                   LanguageDialectCode code);
