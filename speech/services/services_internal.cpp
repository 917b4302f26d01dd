// String helpers of the speech services, and the hand-over of samples to the recogniser.
#include "services/services_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ce/codepage.h"
#include "ce/files.h"
#include "osu/osu_thread.h"
#include "services/engine_calls.h"

namespace speech {

// Gives the speech services their text helpers and feeds audio samples to the recogniser. The
// UTF-16 helpers work on zero-terminated text and cut it to the buffer's capacity; narrow and
// formatNumbered return strings of their own. enqueueAll keeps offering samples until they are
// taken, refused or stopped. None of them keeps state between calls.
std::size_t length16(const char16_t* text)
{
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}

void copyCut(char16_t* buffer, std::size_t capacity, const char16_t* text)
{
    if (capacity == 0) return;
    std::size_t n = 0;
    // Stops one short of the capacity to leave room for the terminator: "hello" into 4 characters
    // gives "hel". Null text gives an empty string.
    for (; text && text[n] && n + 1 < capacity; ++n) buffer[n] = text[n];
    buffer[n] = 0;
}

void appendCut(char16_t* buffer, std::size_t capacity, const char16_t* text)
{
    std::size_t used = length16(buffer);
    for (; text && *text && used + 1 < capacity; ++text) buffer[used++] = *text;
    if (used < capacity) buffer[used] = 0;
}

char16_t* duplicate16(const char16_t* text)
{
    if (!text) return nullptr;
    std::size_t bytes = (length16(text) + 1) * sizeof(char16_t);
    auto* copy = static_cast<char16_t*>(std::malloc(bytes));
    if (copy) std::memcpy(copy, text, bytes);
    return copy;
}

std::string narrow(const char16_t* text, std::size_t maxBytes)
{
    if (!text || maxBytes == 0) return {};
    int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string out(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), needed, nullptr, nullptr);
    // The length of -1 made the conversion count its terminator, which is removed here. The cut
    // below counts bytes, not characters.
    out.resize(std::strlen(out.c_str()));
    if (out.size() > maxBytes - 1) out.resize(maxBytes - 1);
    return out;
}

std::string hostPath(const char16_t* path)
{
    return ce::hostPath(path ? std::u16string_view(path) : std::u16string_view());
}

std::u16string formatNumbered(const char16_t* pattern, std::int32_t number)
{
    std::u16string out;
    if (!pattern) return out;
    const std::string digits = std::to_string(number);
    for (std::size_t i = 0; pattern[i]; ++i) {
        // Every "%i" is replaced, so "rec%i.txt" with 7 gives "rec7.txt". There is no escape:
        // "%%i" gives "%7".
        if (pattern[i] == u'%' && pattern[i + 1] == u'i') {
            for (char d : digits) out += static_cast<char16_t>(d);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::uint32_t enqueueAll(std::uint32_t engine, const void* data, std::uint32_t bytes,
                         const std::atomic<std::int32_t>& stop)
{
    constexpr int kIdlePauses = 200;
    const auto* samples = static_cast<const unsigned char*>(data);
    std::uint32_t taken = 0;
    for (int idle = 0; taken < bytes && idle < kIdlePauses && !stop;) {
        std::uint32_t used = 0;
        const std::uint32_t rc = SPEECH_ESR(enqueuePCM, engine, samples + taken, bytes - taken, &used);
        // The cap keeps `taken` within `bytes`, so the remainder in the next offer cannot wrap
        // around.
        taken += std::min(used, bytes - taken);
        if (rc != ESR_RC_PCM_NOT_TAKEN) break;
        if (used == 0) {
            ++idle;
            OsuSleep(10);
        } else {
            idle = 0;
        }
    }
    return taken;
}

}  // namespace speech
