// Helpers shared by the speech services' sources.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace speech {

constexpr char16_t kDataLockName[] = u"1111 QZAssDataSem";
constexpr std::uint32_t kDataLockWaitMs = 10000;
constexpr std::uint32_t kReplyWaitMs = 5000;

std::size_t length16(const char16_t* text);
// Copies `text` into `buffer` of `capacity` characters, cut to fit, always terminated.
void copyCut(char16_t* buffer, std::size_t capacity, const char16_t* text);
// Appends to a terminated `buffer` of `capacity` characters, cut to fit.
void appendCut(char16_t* buffer, std::size_t capacity, const char16_t* text);
// A new malloc'd copy of a UTF-16 text (null for null or no memory).
char16_t* duplicate16(const char16_t* text);
// The text in the system's 8-bit code page, at most `maxBytes` - 1 bytes.
std::string narrow(const char16_t* text, std::size_t maxBytes);
// The path in the form the host's file functions take (device path under the stand-in's root).
std::string hostPath(const char16_t* path);
// "%i" in the pattern replaced by the number.
std::u16string formatNumbered(const char16_t* pattern, std::int32_t number);
// Hands samples to the recogniser. While its queue is full (ESR_RC_PCM_NOT_TAKEN) the rest is offered again,
// pausing 10 ms whenever nothing was taken; it is dropped after 200 such pauses in a row, on any other
// answer, or once `stop` is set. Returns the bytes taken.
std::uint32_t enqueueAll(std::uint32_t engine, const void* data, std::uint32_t bytes,
                         const std::atomic<std::int32_t>& stop);

}  // namespace speech
