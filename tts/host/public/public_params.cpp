// The public parameters: their table and the get and set rules.
#include "public/public_params.h"

#include <cstring>

namespace {

struct Range {
    std::int32_t low;
    std::int32_t high;
};

const Range kRanges[kPublicParams] = {
    {0, 1},
    {0, 1},
    {0, 3},
    {0, 1},
    {0, 100},
    {0, 1},
    {0, 100},
    {0, 1},
    {0, 1},
    {0, 0x7FFFFFFF},
    {0, 1},
    {0, 1},
    {0, 1},
    {2, 0x7FFFFFFF},
    {220, 0x7FFFFFFF},
    {0, 0x7FFFFFFF},
    {220, 0x7FFFFFFF},
};

}  // namespace

const std::int32_t kPublicParamDefaults[kPublicParams] = {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 10, 2200, 0, 2200};

int isValidLanguageDialect(std::int32_t code)
{
    return code == 0x60001 || code == 0x60101 || code == 0x60201 || code == 0x60801 ? 1 : 0;
}

bool publicParamInRange(int number, std::int32_t value)
{
    if (number < 0 || number >= kPublicParams) return false;
    return value >= kRanges[number].low && value <= kRanges[number].high;
}

std::int32_t publicParamDefault(int number)
{
    if (number < 0 || number >= kPublicParams) return -1;
    if (number == kPublicDecimalAlign) return kPublicParamDefaults[number] == 0 ? 1 : 0;
    if (number == kPublicLanguage && kPublicParamDefaults[number] == 0) return 0x60001;
    return kPublicParamDefaults[number];
}

PublicParams::PublicParams() { std::memcpy(values_, kPublicParamDefaults, sizeof values_); }

std::int32_t PublicParams::get(int number) const
{
    if (number < 0 || number >= kPublicParams || number == kPublicPunctuation) return -1;
    if (number == kPublicDecimalAlign) return values_[number] == 0 ? 1 : 0;
    return values_[number];
}

std::int32_t PublicParams::set(int number, std::int32_t value, const OutputRebuildFn& rebuild)
{
    if (number < 0 || number >= kPublicParams || number == kPublicPunctuation) return -1;
    if (!publicParamInRange(number, value)) return -1;
    switch (number) {
    case kPublicLanguage: {
        if (!isValidLanguageDialect(value)) return -1;
        const std::int32_t previous = values_[number];
        values_[number] = value;
        return previous;
    }
    case kPublicDecimalAlign: {
        const std::int32_t previous = values_[number] == 0 ? 1 : 0;
        values_[number] = 1 - value;
        return previous;
    }
    case kPublicSampleRate: {
        const std::int32_t previous = values_[number];
        values_[number] = value;  // kept whether or not the rebuild succeeds
        const bool ok = !rebuild || rebuild(value, &values_[kPublicBufferCount]);
        return ok ? previous : -1;
    }
    case kPublicBufferCount:
    case kPublicBufferSize:
    case kPublicPrerollCount:
    case kPublicPrerollSize: {
        std::int32_t buffers[4];
        std::memcpy(buffers, &values_[kPublicBufferCount], sizeof buffers);
        buffers[number - kPublicBufferCount] = value;
        if (rebuild && !rebuild(values_[kPublicSampleRate], buffers)) return -1;
        values_[number] = value;
        return 0;
    }
    default: {
        const std::int32_t previous = values_[number];
        values_[number] = value;
        return previous;
    }
    }
}
