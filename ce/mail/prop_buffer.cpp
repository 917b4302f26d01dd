// Property arrays in one allocation, file times, and the buffers MAPIFreeBuffer and FreeProws free.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "mail_internal.h"

namespace ce::mail {

// Collects property values in a list and packs them into one heap block, then converts the 64-bit
// file times such properties carry. The add methods only append, so build() keeps the order of the
// calls and can run more than once. MAPIFreeBuffer releases a built block, and FreeProws releases
// a whole row set. The time functions share ticks of 100 ns counted from January 1, 1601.
void PropBuilder::addLong(ULONG tag, LONG value)
{
    Item i;
    i.tag = tag;
    i.l = value;
    items_.push_back(i);
}
void PropBuilder::addText(ULONG tag, const std::u16string& value)
{
    Item i;
    i.tag = tag;
    i.text = value;
    items_.push_back(i);
}
void PropBuilder::addBinary(ULONG tag, const std::string& bytes)
{
    Item i;
    i.tag = tag;
    i.bytes = bytes;
    items_.push_back(i);
}
void PropBuilder::addTime(ULONG tag, FILETIME value)
{
    Item i;
    i.tag = tag;
    i.ft = value;
    items_.push_back(i);
}
void PropBuilder::addMissing(ULONG tag)
{
    Item i;
    i.tag = PROP_TAG(PT_ERROR, PROP_ID(tag));
    items_.push_back(i);
}

// True if an item was added by addMissing, or under a tag that already had the type PT_ERROR.
bool PropBuilder::anyMissing() const
{
    for (const auto& i : items_) {
        if (PROP_TYPE(i.tag) == PT_ERROR) return true;
    }
    return false;
}

// The value array comes first and the text and bytes it points to follow in the same block, so one
// free releases everything and no pointer may outlive it. Returns null when the allocation fails.
SPropValue* PropBuilder::build() const
{
    std::size_t size = sizeof(SPropValue) * (items_.empty() ? 1 : items_.size());
    // The 8 spare bytes per item cover the padding before a text. "Lunch" takes 6 * 2 + 8 = 20
    // bytes here.
    for (const auto& i : items_) size += (i.text.size() + 1) * sizeof(char16_t) + i.bytes.size() + 8;
    auto* block = static_cast<unsigned char*>(std::calloc(1, size));
    if (!block) return nullptr;
    auto* values = reinterpret_cast<SPropValue*>(block);
    unsigned char* data = block + sizeof(SPropValue) * (items_.empty() ? 1 : items_.size());
    for (std::size_t k = 0; k < items_.size(); ++k) {
        const Item& i = items_[k];
        SPropValue& v = values[k];
        v.ulPropTag = i.tag;
        // The tag's type picks the member, whichever add method stored the item.
        switch (PROP_TYPE(i.tag)) {
        case PT_LONG: v.Value.l = i.l; break;
        case PT_UNICODE:
            // A binary of odd length leaves data at an odd address; the remainder 1 is then also
            // the padding needed.
            data += reinterpret_cast<std::uintptr_t>(data) % alignof(char16_t);
            v.Value.lpszW = reinterpret_cast<char16_t*>(data);
            std::memcpy(data, i.text.c_str(), (i.text.size() + 1) * sizeof(char16_t));
            data += (i.text.size() + 1) * sizeof(char16_t);
            break;
        case PT_BINARY:
            v.Value.bin.cb = static_cast<ULONG>(i.bytes.size());
            v.Value.bin.lpb = data;
            std::memcpy(data, i.bytes.data(), i.bytes.size());
            data += i.bytes.size();
            break;
        case PT_SYSTIME: v.Value.ft = i.ft; break;
        default: v.Value.err = MAPI_E_NOT_FOUND; break;
        }
    }
    return values;
}

FILETIME fileTimeFromUnix(long long seconds)
{
    // Unix second 0 becomes 116444736000000000 ticks, and -11644473600 becomes 0.
    unsigned long long t = static_cast<unsigned long long>(seconds + 11644473600LL) * 10000000ULL;
    return FILETIME{static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(t >> 32)};
}

}  // namespace ce::mail

ULONG MAPIFreeBuffer(void* buffer)
{
    std::free(buffer);
    return 0;
}

void FreeProws(SRowSet* rows)
{
    if (!rows) return;
    // Each row's properties are a block of their own, so a caller must not free them separately as
    // well.
    for (ULONG i = 0; i < rows->cRows; ++i) MAPIFreeBuffer(rows->aRow[i].lpProps);
    std::free(rows);
}

namespace {

long long ticksOf(const FILETIME* t)
{
    return static_cast<long long>((static_cast<unsigned long long>(t->dwHighDateTime) << 32) | t->dwLowDateTime);
}

void setTicks(FILETIME* t, long long ticks)
{
    t->dwLowDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) & 0xFFFFFFFFu);
    t->dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32);
}

}  // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* universal, FILETIME* local)
{
    if (!universal || !local) return FALSE;
    long long ticks = ticksOf(universal);
    long long offset = 0;
    const char* fixed = std::getenv("CE_CLOCK");
    // With CE_CLOCK set the offset stays 0 and local time equals UTC. Otherwise the offset is the
    // one in force at that instant, daylight saving included.
    if (!(fixed && *fixed)) {
        std::time_t t = static_cast<std::time_t>(ticks / 10000000LL - 11644473600LL);
        std::tm tm{};
        localtime_r(&t, &tm);
        offset = static_cast<long long>(tm.tm_gmtoff);
    }
    setTicks(local, ticks + offset * 10000000LL);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* fields)
{
    if (!time || !fields) return FALSE;
    long long ticks = ticksOf(time);
    if (ticks < 0) return FALSE;
    long long seconds = ticks / 10000000LL;
    long long days = seconds / 86400, rest = seconds % 86400;
    // Days since January 1, 1601 to a civil date (the proleptic Gregorian calendar).
    long long z = days + 584694;  // days from March 1, 0000
    long long era = z / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    long long d = doy - (153 * mp + 2) / 5 + 1;
    long long m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
    // Checked before the first field is written, so a refused time leaves the caller's structure
    // as it was.
    if (y > 30827) return FALSE;
    fields->wYear = static_cast<WORD>(y);
    fields->wMonth = static_cast<WORD>(m);
    fields->wDay = static_cast<WORD>(d);
    fields->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // January 1, 1601 was a Monday
    fields->wHour = static_cast<WORD>(rest / 3600);
    fields->wMinute = static_cast<WORD>(rest / 60 % 60);
    fields->wSecond = static_cast<WORD>(rest % 60);
    fields->wMilliseconds = static_cast<WORD>(ticks / 10000 % 1000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* f, FILETIME* time)
{
    if (!f || !time || f->wMonth < 1 || f->wMonth > 12 || f->wDay < 1 || f->wDay > 31 || f->wHour > 23 ||
        f->wMinute > 59 || f->wSecond > 59 || f->wMilliseconds > 999 || f->wYear < 1601)
        return FALSE;
    long long y = f->wYear, m = f->wMonth;
    // January and February belong to the year before, as in FileTimeToSystemTime. March 13, 2002
    // gives era 5, yoe 2, doy 12 and doe 742, so days = 146533.
    y -= m <= 2;
    long long era = y / 400;
    long long yoe = y - era * 400;
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + f->wDay - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long long days = era * 146097 + doe - 584694;
    long long ticks =
        ((days * 86400 + f->wHour * 3600 + f->wMinute * 60 + f->wSecond) * 1000 + f->wMilliseconds) * 10000;
    setTicks(time, ticks);
    return TRUE;
}
