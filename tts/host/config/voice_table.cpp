// The voice table: eight presets per language and dialect from the configuration text, and unit conversion.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tts/host/config_reader.h"
#include "voice_units.h"

namespace {

// Holds the voice presets of each language and dialect in one process-wide table and converts
// voice values between the engine scale and units. A static object fills the table from the
// built-in configuration at start-up, and readVoiceTable() can refill it from another reader.
// Conversion goes through toUnits(), which fromUnits() inverts by searching, so a change to a unit
// curve needs no second formula but must keep it rising.
VoiceTableRow gVoiceTable[kVoiceTableRows];

// Filled before any instance exists.
struct VoiceTableAtStart {
    VoiceTableAtStart()
    {
        ConfigReader reader;
        readVoiceTable(reader);
    }
} gVoiceTableAtStart;

std::int32_t clampValue(int index, std::int32_t value)
{
    const std::int32_t max = voiceValueMax(index);
    return value < 0 ? 0 : (value > max ? max : value);
}

}  // namespace

// Two rows per language: language 3 dialect 1 is row 5. Languages outside 1..16 and dialects other
// than 0 and 1 give -1.
int voiceTableRow(int language, int dialect)
{
    if (language < 1 || language > 16 || dialect < 0 || dialect > 1) return -1;
    return (language - 1) * 2 + dialect;
}

VoiceTableRow* voiceTable() { return gVoiceTable; }

std::int32_t voiceValueMax(int index)
{
    if (index == kVoiceG) return 1;
    if (index == kVoiceS) return 250;
    return 100;
}

std::int32_t toUnits(int mode, int index, std::int32_t value)
{
    if (mode != 1) return value;
    // Clamping keeps the index inside the 101 entries of the unit tables.
    const std::int32_t v = clampValue(index, value);
    switch (index) {
    case kVoiceB: return kVoiceUnitsB[v];
    // Integer arithmetic that rounds down: 0 gives 70, 100 gives 351 and the maximum 250 gives
    // 1297.
    case kVoiceS: return (14 * v * v + 1406 * v + 70750) / 1000;
    case kVoiceV: return kVoiceUnitsV[v];
    default: return v;
    }
}

// Halves the range low..high until two neighbours are left and takes the nearer one, the lower on
// a tie. For kVoiceS and target 99, the neighbours 17 (98 units) and 18 (100 units) tie, so the
// result is 17. A target beyond the range gives the nearer end.
std::int32_t fromUnits(int mode, int index, std::int32_t target, std::int32_t low, std::int32_t high)
{
    if (mode != 1 || (index != kVoiceB && index != kVoiceS && index != kVoiceV)) return target;
    low = clampValue(index, low);
    high = clampValue(index, high);
    for (;;) {
        if (low >= high) return low;
        if (high - low == 1) {
            return toUnits(mode, index, high) - target < target - toUnits(mode, index, low) ? high : low;
        }
        const std::int32_t mid = (low + high) / 2;
        if (target < toUnits(mode, index, mid))
            high = mid;
        else
            low = mid;
    }
}

void readVoiceTable(ConfigReader& reader)
{
    // Rows without a section must read as undefined, and numbers missing from a preset as 0.
    std::memset(gVoiceTable, 0, sizeof gVoiceTable);
    for (const char* line = reader.firstSection(); line; line = reader.nextSection()) {
        const std::string name = ConfigReader::sectionName(line);
        if (name == "LanguageIndependent") continue;
        int n = 0;
        int m = 0;
        if (std::sscanf(name.c_str(), "%d . %d", &n, &m) != 2) continue;
        const int row = voiceTableRow(n % 256, m % 256);
        if (row < 0) continue;
        VoiceTableRow& r = gVoiceTable[row];
        r.defined = 1;
        // All eight presets are marked defined and named even if their key is missing; their
        // values are then 0, with the units that 0 converts to.
        for (int k = 1; k <= 8; ++k) {
            std::string value;
            const std::string key = "Voice" + std::to_string(k);
            VoiceSettings& voice = r.presets[k - 1];
            if (reader.valueText(name.c_str(), key.c_str(), &value)) {
                if (value.size() > 255) value.resize(255);
                const char* p = value.c_str();
                for (int i = 0; i < kVoiceCount; ++i) {
                    char* end = nullptr;
                    const long v = std::strtol(p, &end, 10);
                    if (end == p) break;  // missing numbers stay 0
                    voice.values[i] = static_cast<std::int32_t>(v);
                    p = end;
                }
            }
            // The units come from clamped values, while values[] keeps the numbers as they were
            // read.
            voice.units[0] = toUnits(1, kVoiceB, voice.values[kVoiceB]);
            voice.units[1] = toUnits(1, kVoiceS, voice.values[kVoiceS]);
            voice.units[2] = toUnits(1, kVoiceV, voice.values[kVoiceV]);
            std::snprintf(voice.name, sizeof voice.name, "%s", kVoicePresetNames[k - 1]);
            voice.defined = 1;
        }
    }
}
