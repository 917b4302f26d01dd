// The second level's parameter block, its parameter table and the sending of all values to an engine.
#include "second_level/synth_params.h"

#include <cstdio>
#include <iterator>

#include "tts/runtime/rule_engine.h"

namespace {

// Checks parameter numbers and values against one table, builds annotation text from it, and keeps
// the current values under a lock. Checking is separate from storing: set() ignores an unknown
// number but does not test the range, so callers run checkParamSet first. sendAll() replays the
// stored values to an engine through the same annotation text that a single change uses.
struct ParamRow {
    std::int8_t type;  // -1: not a parameter
    std::int32_t max;  // accepted 0..max on set; -1: any value
    const char* code;  // annotation code, or none
};

// Indexed by parameter number 0..19.
const ParamRow kParams[] = {
    {0, 3, "ts"},     {0, 1, "ty"},     {0, -1, nullptr}, {0, 1, "da"},  {0, 1, nullptr},  // 0..4
    {1, 1, "vg"},     {1, -1, "vh"},    {1, -1, "vb"},    {1, -1, "vf"}, {1, -1, "vr"},  // 5..9
    {1, -1, "vy"},    {1, -1, "vs"},    {1, -1, "vv"},  // 10..12
    {0, 1, "pp"},     {0, -1, nullptr}, {0, -1, nullptr},  // 13..15
    {-1, 0, nullptr}, {-1, 0, nullptr}, {-1, 0, nullptr},  // 16..18
    {0, -1, nullptr},  // 19: the filter
};
// Rows are found by position, so a row added or lost must stop the build: 19 values plus the
// filter make 20.
static_assert(std::size(kParams) == kSecondLevelParams + 1);

}  // namespace

std::int32_t checkParamRead(int type, int number)
{
    if (number < 0 || number >= kSecondLevelParams || kParams[number].type != type) return kSecondLevelBadParameter;
    return kSecondLevelOk;
}

std::int32_t checkParamSet(int type, int number, std::int32_t value)
{
    if (number < 0 || number > kGlobalFilter || kParams[number].type != type) return kSecondLevelBadParameter;
    const std::int32_t max = kParams[number].max;
    // Number 0 has max 3 and so accepts 0 to 3; a max of -1 skips the test, and negative values
    // pass.
    if (max >= 0 && (value < 0 || value > max)) return kSecondLevelBadParameter;
    return kSecondLevelOk;
}

const char* paramAnnotationCode(int number)
{
    return number >= 0 && number <= kGlobalFilter ? kParams[number].code : nullptr;
}

std::string paramAnnotation(int number, std::int32_t value)
{
    const char* code = paramAnnotationCode(number);
    if (!code) return {};
    char text[48];
    // The longest text is a backtick, two letters, ten digits and the terminator, 14 bytes in all.
    std::snprintf(text, sizeof text, "`%s%u", code, static_cast<unsigned>(value));
    return text;
}

SynthParams::SynthParams() = default;

std::int32_t SynthParams::get(int number)
{
    tts::host::MutexGuard g(lock_);
    return number >= 0 && number < kSecondLevelParams ? values_[number] : 0;
}

void SynthParams::set(int number, std::int32_t value)
{
    tts::host::MutexGuard g(lock_);
    if (number >= 0 && number < kSecondLevelParams)
        values_[number] = value;
    else if (number == kGlobalFilter)
        filter_ = value;
}

std::int32_t SynthParams::filter()
{
    tts::host::MutexGuard g(lock_);
    return filter_;
}

// Takes no lock of its own, since set() locks.
void SynthParams::setFilter(std::int32_t value) { set(kGlobalFilter, value); }

LanguageRecord SynthParams::language()
{
    tts::host::MutexGuard g(lock_);
    return language_;
}

void SynthParams::setLanguage(const LanguageRecord& record)
{
    tts::host::MutexGuard g(lock_);
    language_ = record;
}

int SynthParams::sendAll(RuleEngine* engine)
{
    if (!engine) return -1;
    for (int i = 0; i < kSecondLevelParams; ++i) {
        // get() locks for one value at a time, so lock_ is not held during engine calls, and a
        // change made meanwhile may or may not be included.
        const std::int32_t value = get(i);
        // Must come before the text test: number 4 has no annotation code and would be skipped
        // there.
        if (i == 4) {
            engine->setFlags(static_cast<std::uint32_t>(value));
            continue;
        }
        const std::string text = paramAnnotation(i, value);
        if (text.empty()) continue;
        if (engine->addCommand(text.c_str()) != 0) return -1;
    }
    // The filter lies outside the loop's range and has no code, so it goes last as a fixed pair of
    // commands.
    return engine->addCommand(filter() != 0 ? "`espr1 `esp0" : "`espr0 `esp1") != 0 ? -1 : 0;
}
