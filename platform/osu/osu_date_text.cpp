// Current time and the date and time texts of the Osu utilities.
#include <cstring>

#include "osu/osu_codes.h"
#include "osu/osu_date_text.h"

namespace {

// A buffer of `bytes` bytes holds this many UTF-16 characters.
int capacityOf(std::uint32_t bytes)
{
    std::uint32_t chars = bytes / 2;
    return chars > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(chars);
}

// The first steps of both text calls: clears the buffer, reads the date and sizes the buffer. False when
// either is missing, the date does not convert or the buffer holds no character.
bool startText(const DATE* date, char16_t* buffer, std::uint32_t bufferBytes, SYSTEMTIME* t, int* capacity)
{
    if (!date || !buffer) return false;
    std::memset(buffer, 0, bufferBytes);
    if (!VariantTimeToSystemTime(*date, t)) return false;
    *capacity = capacityOf(bufferBytes);
    return *capacity != 0;
}

}  // namespace

std::int32_t OsuGetTime(std::uint32_t flags, DATE* date)
{
    if (!date) return OSU_ERROR_GENERAL;
    SYSTEMTIME now;
    if (flags & 1) {
        GetLocalTime(&now);
    } else {
        GetSystemTime(&now);
    }
    return SystemTimeToVariantTime(&now, date) ? OSU_SUCCESS : OSU_ERROR_GENERAL;
}

std::int32_t OsuGetDateString(std::uint32_t flags, const DATE* date, char16_t* buffer, std::uint32_t bufferBytes)
{
    SYSTEMTIME t;
    int capacity = 0;
    if (!startText(date, buffer, bufferBytes, &t, &capacity)) return OSU_ERROR_GENERAL;
    DWORD form = (flags & 1) ? DATE_LONGDATE : DATE_SHORTDATE;
    return GetDateFormatW(LOCALE_USER_DEFAULT, form, &t, nullptr, buffer, capacity) > 0 ? OSU_SUCCESS
                                                                                        : OSU_ERROR_GENERAL;
}

std::int32_t OsuGetTimeString(std::uint32_t flags, const DATE* date, char16_t* buffer, std::uint32_t bufferBytes)
{
    SYSTEMTIME t;
    int capacity = 0;
    if (!startText(date, buffer, bufferBytes, &t, &capacity)) return OSU_ERROR_GENERAL;
    bool seconds = (flags & 1) != 0;
    int n;
    if (flags & 2) {
        n = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, seconds ? u"HH':'mm':'ss" : u"HH':'mm", buffer, capacity);
    } else {
        n = GetTimeFormatW(LOCALE_USER_DEFAULT, seconds ? 0 : TIME_NOSECONDS, &t, nullptr, buffer, capacity);
    }
    return n > 0 ? OSU_SUCCESS : OSU_ERROR_GENERAL;
}
