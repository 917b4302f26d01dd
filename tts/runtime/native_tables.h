// Constant tables of the native numeric functions (values and their origin in native_table.cpp).
#pragma once

#include <cstdint>

namespace tts::runtime {

extern const std::int16_t kTable101[101];  // index 0..100
extern const std::int16_t kSlopeTable[265];  // sampled every 16 units from 0
extern const std::int16_t kTable151[151];  // index 0..150
extern const std::int16_t kLevelTable[10];  // Q7 factors, 1..9 used
extern const std::int16_t kTable2400[175];  // sampled every 16 units from 2400
extern const std::int16_t kTable5120[161];  // sampled every 32 units from 0
extern const std::int16_t kExp0[16];  // Q14 factors by the low 4 bits
extern const std::int16_t kExp1[16];  // by the middle 4 bits
extern const std::int16_t kExp2[16];  // by the high bits (0..7 reached)

}  // namespace tts::runtime
