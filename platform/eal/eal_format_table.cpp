// Translation of the platform's standard wave format flags (WAVE_FORMAT_1M08 ... WAVE_FORMAT_4S16: 11025,
// 22050 and 44100 Hz; mono and stereo; 8 and 16 bits) into the layer's format bits.
#include <iterator>

#include "eal_wave_binding.h"

namespace eal {
namespace {

struct FormatPair {
    DWORD wave;
    std::uint32_t eal;
};

constexpr FormatPair kFormats[] = {
    {WAVE_FORMAT_1M16, EAL_FORMAT_11K_MONO_16}, {WAVE_FORMAT_1S16, EAL_FORMAT_11K_STEREO_16},
    {WAVE_FORMAT_1M08, EAL_FORMAT_11K_MONO_8},  {WAVE_FORMAT_1S08, EAL_FORMAT_11K_STEREO_8},
    {WAVE_FORMAT_2M16, EAL_FORMAT_22K_MONO_16}, {WAVE_FORMAT_2S16, EAL_FORMAT_22K_STEREO_16},
    {WAVE_FORMAT_2M08, EAL_FORMAT_22K_MONO_8},  {WAVE_FORMAT_2S08, EAL_FORMAT_22K_STEREO_8},
    {WAVE_FORMAT_4M16, EAL_FORMAT_44K_MONO_16}, {WAVE_FORMAT_4S16, EAL_FORMAT_44K_STEREO_16},
    {WAVE_FORMAT_4M08, EAL_FORMAT_44K_MONO_8},  {WAVE_FORMAT_4S08, EAL_FORMAT_44K_STEREO_8},
};
static_assert(std::size(kFormats) == 12, "one row per standard format flag");

}  // namespace

std::uint32_t translateFormats(DWORD waveFormats)
{
    std::uint32_t out = 0;
    for (const FormatPair& f : kFormats) {
        if (waveFormats & f.wave) out |= f.eal;
    }
    return out;
}

}  // namespace eal
