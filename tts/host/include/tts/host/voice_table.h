// Voices: the VoiceSettings record, the process-wide voice table of eight presets per language and dialect read
// from the configuration text, and the conversion of voice values to units.
#pragma once

#include <cstdint>

class ConfigReader;

// Voice value indexes, in record order.
enum VoiceIndex : int { kVoiceG, kVoiceH, kVoiceB, kVoiceF, kVoiceR, kVoiceY, kVoiceS, kVoiceV, kVoiceCount };

// 80 bytes: a named voice. units[] holds the unit values of b, s and v (toUnits in mode 1).
struct VoiceSettings {
    char name[32];
    std::int32_t values[kVoiceCount];
    std::int32_t defined;
    std::int32_t units[3];
};
static_assert(sizeof(VoiceSettings) == 80);

struct VoiceTableRow {
    std::int32_t defined;
    VoiceSettings presets[8];
};

constexpr int kVoiceTableRows = 32;

// Row of (language 1..16, dialect 0..1): (language - 1) x 2 + dialect; -1 outside.
int voiceTableRow(int language, int dialect);
// The table, filled at program start from the built-in configuration text.
VoiceTableRow* voiceTable();
// Clears the table and fills it from a configuration text.
void readVoiceTable(ConfigReader& reader);

// Names of presets 1..8 (by voice number).
extern const char* const kVoicePresetNames[8];

// Engine value -> unit value: the value itself unless mode is 1; in mode 1 the value is clamped to the index's
// range, b and v go through their tables and s is (14 v^2 + 1406 v + 70750) / 1000.
std::int32_t toUnits(int mode, int index, std::int32_t value);
// The engine value in low..high whose unit value is nearest to target (ties to the lower one).
std::int32_t fromUnits(int mode, int index, std::int32_t target, std::int32_t low, std::int32_t high);
// Range of a voice value: 0..1 (g), 0..250 (s), 0..100 (the others).
std::int32_t voiceValueMax(int index);
