// Return codes shared by the Osu utilities. A function returns 0 for success, one of these, or the code of the
// layer or system call it passes on (a RALRC, a system error number, a wait result).
#pragma once

#include <cstdint>

using OSURC = std::int32_t;

inline constexpr OSURC OSU_SUCCESS = 0;
inline constexpr OSURC OSU_ERROR_GENERAL = -1;  // also 4294967295 (all bits set) read as a signed value
inline constexpr OSURC OSU_BAD_ARGUMENT = -3;
inline constexpr OSURC OSU_WINDOW_MISSING = -4;
inline constexpr OSURC OSU_NOT_FOUND = -5;
inline constexpr OSURC OSU_INVALID_DATE = -6;
inline constexpr OSURC OSU_TIMEOUT = -7;
