// Rewriting of personal-information texts (addresses, telephone numbers, e-mail and web addresses, dates,
// clock times) into texts that the speech output reads well in the locale of the spoken replies.
#pragma once

#include <cstdint>

// Result codes.
inline constexpr std::int32_t kReadableEmpty = -1;  // empty text, no output, or mode 1 without five inputs
inline constexpr std::int32_t kReadableBadMode = -2;
inline constexpr std::int32_t kReadableTooLong = -4;
inline constexpr std::int32_t kReadableNoMemory = -6;

// Modes.
inline constexpr std::int32_t kReadableAddress = 1;  // five inputs: street, city, region, postal code, country
inline constexpr std::int32_t kReadableEmail = 2;
inline constexpr std::int32_t kReadablePhone = 3;
inline constexpr std::int32_t kReadableDate = 4;
inline constexpr std::int32_t kReadableTime = 5;
inline constexpr std::int32_t kReadableWeb = 6;

// Converts the inputs (joined, except in mode 1) for `locale` into `output` of `capacity` characters,
// always terminated: 0 or an error. With no output or no capacity: the bytes the result needs, terminator
// included, or an error. The inputs are never changed.
std::int32_t MakeReadableEx(const char16_t* locale, std::int32_t inputCount, const char16_t* const* inputs,
                            char16_t* output, std::int32_t capacity, std::int32_t mode);
