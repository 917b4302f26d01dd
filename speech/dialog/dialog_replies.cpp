// Spoken replies: reply strings from the spoken-reply library with numbered inserts, appending, speaking and
// the rotation of reject responses.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ce/codepage.h"
#include "osu/osu_resource.h"
#include "speech/dialog_manager.h"

namespace {

// Reads a character of a reply text of the given kind.
std::uint32_t at(const unsigned char* text, std::size_t index, bool wide)
{
    if (!wide) return text[index];
    std::uint16_t unit;
    std::memcpy(&unit, text + index * 2, 2);
    return unit;
}

bool isSpace(std::uint32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The number behind a "%" mark as the standard unsigned conversion reads it (leading white space, a sign,
// digits); `*next` is the first character not consumed, `start` itself when there is no number.
std::uint64_t readNumber(const unsigned char* text, std::size_t start, std::size_t end, bool wide, std::size_t* next)
{
    std::size_t i = start;
    while (i < end && isSpace(at(text, i, wide))) ++i;
    bool negative = false;
    if (i < end && (at(text, i, wide) == '+' || at(text, i, wide) == '-')) {
        negative = at(text, i, wide) == '-';
        ++i;
    }
    std::size_t digits = i;
    std::uint64_t value = 0;
    while (i < end && at(text, i, wide) >= '0' && at(text, i, wide) <= '9') {
        if (value < (std::uint64_t{1} << 40)) value = value * 10 + (at(text, i, wide) - '0');
        ++i;
    }
    if (i == digits) {
        *next = start;
        return 0;
    }
    *next = i;
    return negative ? ~std::uint64_t{0} : value;
}

struct Insert {
    const void* text = nullptr;  // converted text or null
    bool owned = false;
    std::size_t bytes = 0;  // without terminator
};

// Whether the single-byte copy of `original` reads back as the same text: the standard conversion puts a
// default character in place of what the code page lacks (a Chinese name, a Cyrillic subject).
bool carriedWhole(const char16_t* original, const char* narrow)
{
    const int units = MultiByteToWideChar(CP_ACP, 0, narrow, -1, nullptr, 0);
    if (units <= 0) return false;
    std::vector<char16_t> back(static_cast<std::size_t>(units), u'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow, -1, back.data(), units);
    return std::u16string_view(back.data()) == std::u16string_view(original);
}

// A new UTF-16 copy of a terminated single-byte text of `bytes` bytes (terminator included), widened as the
// speech services widen single-byte text for the synthesis host; `*length` gets its bytes with the
// terminator. Null without memory.
char16_t* widened(const void* text, std::uint32_t bytes, std::uint32_t* length)
{
    const auto* narrow = static_cast<const char*>(text);
    const int given = bytes > 0 ? static_cast<int>(bytes) : 1;
    int units = MultiByteToWideChar(CP_ACP, 0, narrow, given, nullptr, 0);
    if (units <= 0) units = 0;
    auto* wide = static_cast<char16_t*>(std::calloc(static_cast<std::size_t>(units) + 1, 2));
    if (!wide) return nullptr;
    if (units > 0) MultiByteToWideChar(CP_ACP, 0, narrow, given, wide, units);
    std::size_t n = 0;
    while (wide[n]) ++n;
    *length = static_cast<std::uint32_t>((n + 1) * 2);
    return wide;
}

}  // namespace

void CDialogManager::ClearTtsString()
{
    std::free(m_replyText);
    m_replyText = nullptr;
    m_replyLength = 0;
    m_replyKind = 0;
}

std::int32_t CDialogManager::GetTtsString(std::int32_t stringId, void* buffer, std::uint32_t* length, std::int32_t keep)
{
    auto* fetched = static_cast<unsigned char*>(std::malloc(kReplyBufferBytes));
    if (!fetched) return kDlgNoMemory;
    std::uint32_t type = kOsuStringAsStored;
    std::uint64_t r =
        OsuGetTtsString(m_replyLibrary, static_cast<std::uint32_t>(stringId), &type, fetched, kReplyBufferBytes);
    auto bytes = static_cast<std::uint32_t>(r);
    auto kind = static_cast<std::int32_t>(r >> 32);
    if (keep) {
        ClearTtsString();
        if (bytes == 0) {
            std::free(fetched);
            return kDlgNoString;
        }
        void* trimmed = std::realloc(fetched, bytes);
        m_replyText = trimmed ? trimmed : fetched;
        m_replyLength = bytes;
        m_replyKind = kind;
        return 0;
    }
    if (bytes != 0 && buffer && length) {
        std::memcpy(buffer, fetched, bytes);
        *length = bytes;
    }
    std::free(fetched);
    return bytes == 0 ? kDlgNoString : 0;
}

std::int32_t CDialogManager::BuildTtsString(std::int32_t stringId, std::int32_t insertCount,
                                            const char16_t* const* inserts)
{
    std::int32_t rc = GetTtsString(stringId, nullptr, nullptr, 1);
    if (rc != 0) return rc;
    if (!m_replyText || insertCount <= 0 || !inserts) return 0;
    if (!m_services) return kDlgNoServices;
    bool wide = m_replyKind == 1;

    std::vector<Insert> converted(static_cast<std::size_t>(insertCount));
    auto release = [&] {
        for (Insert& insert : converted) {
            if (insert.owned) CAppSpeechServices::FreeMemory(const_cast<void*>(insert.text));
        }
    };
    for (std::int32_t i = 0; i < insertCount; ++i) {
        if (!inserts[i]) continue;
        void* text = nullptr;
        std::int32_t type = 0;
        rc = m_services->GetEString(inserts[i], &text, &type);
        if (rc != 0) {
            release();
            return rc;
        }
        Insert& insert = converted[static_cast<std::size_t>(i)];
        insert.text = text;
        insert.owned = text && text != inserts[i];
        if ((type == 1) != wide) {
            release();
            return kDlgStringType;
        }
        if (type == 1) {
            std::size_t n = 0;
            while (inserts[i][n]) ++n;
            insert.bytes = n * 2;
        } else if (text) {
            insert.bytes = std::strlen(static_cast<const char*>(text));
        }
    }

    // A single-byte reply whose insert the locale's code page cannot carry is built in UTF-16 instead, so that
    // a name or subject in another script reaches the synthesis host whole rather than as question marks.
    bool lossy = false;
    for (std::int32_t i = 0; i < insertCount && !wide && !lossy; ++i) {
        const Insert& insert = converted[static_cast<std::size_t>(i)];
        lossy = inserts[i] && insert.text && !carriedWhole(inserts[i], static_cast<const char*>(insert.text));
    }
    if (lossy) {
        std::uint32_t length = 0;
        char16_t* reply = widened(m_replyText, m_replyLength, &length);
        if (!reply) {
            release();
            return kDlgNoMemory;
        }
        std::free(m_replyText);
        m_replyText = reply;
        m_replyLength = length;
        m_replyKind = 1;
        wide = true;
        release();
        for (std::int32_t i = 0; i < insertCount; ++i) {
            Insert& insert = converted[static_cast<std::size_t>(i)];
            insert = Insert{};
            if (!inserts[i]) continue;
            std::size_t n = 0;
            while (inserts[i][n]) ++n;
            insert.text = inserts[i];
            insert.bytes = n * 2;
        }
    }
    const std::size_t unit = wide ? 2 : 1;

    // The marks are replaced even when every insert is empty, so that no "%n" is ever spoken. Two passes:
    // the first sizes the result, the second writes it.
    const auto* reply = static_cast<const unsigned char*>(m_replyText);
    const std::size_t units = m_replyLength / unit - 1;  // without the terminator
    auto walk = [&](unsigned char* out) {
        std::size_t written = 0;
        auto put = [&](const void* src, std::size_t bytes) {
            if (out) std::memcpy(out + written, src, bytes);
            written += bytes;
        };
        std::size_t i = 0;
        while (i < units) {
            if (at(reply, i, wide) != '%') {
                put(reply + i * unit, unit);
                ++i;
                continue;
            }
            std::size_t next = i + 1;
            std::uint64_t n = readNumber(reply, i + 1, units, wide, &next);
            if (n >= 1 && n <= static_cast<std::uint64_t>(insertCount)) {
                const Insert& insert = converted[static_cast<std::size_t>(n - 1)];
                if (insert.bytes > 0) put(insert.text, insert.bytes);
            }
            i = next;
        }
        const unsigned char terminator[2] = {0, 0};
        put(terminator, unit);
        return written;
    };
    const std::size_t size = walk(nullptr);
    auto* built = static_cast<unsigned char*>(std::malloc(size));
    if (!built) {
        release();
        return kDlgNoMemory;
    }
    walk(built);
    std::free(m_replyText);
    m_replyText = built;
    m_replyLength = static_cast<std::uint32_t>(size);
    release();
    return 0;
}

std::int32_t CDialogManager::AppendTtsString(std::int32_t stringId, const char16_t* insert1, const char16_t* insert2,
                                             const char16_t* insert3, const char16_t* insert4, const char16_t* insert5,
                                             const char16_t* insert6)
{
    const char16_t* inserts[6] = {insert1, insert2, insert3, insert4, insert5, insert6};
    std::int32_t count = 6;
    while (count > 0 && !inserts[count - 1]) --count;

    void* oldText = m_replyText;
    std::uint32_t oldLength = m_replyLength;
    std::int32_t oldKind = m_replyKind;
    m_replyText = nullptr;
    m_replyLength = 0;
    m_replyKind = 0;
    auto restore = [&] {
        ClearTtsString();
        m_replyText = oldText;
        m_replyLength = oldLength;
        m_replyKind = oldKind;
    };
    std::int32_t rc = BuildTtsString(stringId, count, inserts);
    if (rc != 0) {
        restore();
        return rc;
    }
    if (!oldText) return 0;
    // A reply built in UTF-16 after a single-byte one (or the other way round) is joined in UTF-16.
    if ((oldKind == 1) != (m_replyKind == 1)) {
        const bool oldIsNarrow = oldKind != 1;
        std::uint32_t length = 0;
        char16_t* wide =
            oldIsNarrow ? widened(oldText, oldLength, &length) : widened(m_replyText, m_replyLength, &length);
        if (!wide) {
            restore();
            return kDlgNoMemory;
        }
        if (oldIsNarrow) {
            std::free(oldText);
            oldText = wide;
            oldLength = length;
            oldKind = 1;
        } else {
            std::free(m_replyText);
            m_replyText = wide;
            m_replyLength = length;
            m_replyKind = 1;
        }
    }
    const std::uint32_t oldTerminator = oldKind == 1 ? 2 : 1;
    const std::uint32_t keep = oldLength >= oldTerminator ? oldLength - oldTerminator : 0;
    auto* joined = static_cast<unsigned char*>(std::malloc(keep + m_replyLength));
    if (!joined) {
        restore();
        return kDlgNoMemory;
    }
    std::memcpy(joined, oldText, keep);
    std::memcpy(joined + keep, m_replyText, m_replyLength);
    std::free(oldText);
    std::free(m_replyText);
    m_replyText = joined;
    m_replyLength = keep + m_replyLength;
    return 0;
}

std::int32_t CDialogManager::speakReply(std::int32_t stringId, const char16_t* const* inserts, std::int32_t wait)
{
    if (stringId >= 0) {
        std::int32_t count = 6;
        while (count > 0 && !inserts[count - 1]) --count;
        std::int32_t rc = BuildTtsString(stringId, count, inserts);
        if (rc != 0) return rc;
    }
    if (!m_replyText) return 0;
    if (!m_services) return kDlgNoServices;
    // A reply built in UTF-16 in a locale of single-byte engine strings goes to the services as UTF-16.
    std::int32_t rc = m_replyKind == 1 && m_services->GetEStringType() != 1
        ? m_services->StartSpeakingUtf16(static_cast<const char16_t*>(m_replyText), m_replyLength, wait)
        : m_services->StartSpeaking(m_replyText, m_replyLength, wait);
    if (rc == 0) m_replied = 1;
    return rc;
}

std::int32_t CDialogManager::Speak(std::int32_t stringId, const char16_t* insert1, const char16_t* insert2,
                                   const char16_t* insert3, const char16_t* insert4, const char16_t* insert5,
                                   const char16_t* insert6)
{
    const char16_t* inserts[6] = {insert1, insert2, insert3, insert4, insert5, insert6};
    return speakReply(stringId, inserts, 0);
}

std::int32_t CDialogManager::SpeakAndWait(std::int32_t stringId, const char16_t* insert1, const char16_t* insert2,
                                          const char16_t* insert3, const char16_t* insert4, const char16_t* insert5,
                                          const char16_t* insert6)
{
    const char16_t* inserts[6] = {insert1, insert2, insert3, insert4, insert5, insert6};
    return speakReply(stringId, inserts, 1);
}

std::int32_t CDialogManager::ProcessRejectedPhrase(const char16_t*)
{
    if (!m_rejectIds || m_rejectCount <= 0) return 0;
    if (m_rejectPosition < 0 || m_rejectPosition >= m_rejectCount) m_rejectPosition = 0;
    std::vector<unsigned char> text(kReplyBufferBytes);
    std::uint32_t length = 0;
    // Not kept: the pending reply stays, so "repeat that" still repeats the last real reply.
    std::int32_t rc = GetTtsString(m_rejectIds[m_rejectPosition], text.data(), &length, 0);
    if (rc == 0 && m_services) rc = m_services->StartSpeaking(text.data(), length, 0);
    if (++m_rejectRepeat > m_rejectPosition) {
        ++m_rejectPosition;
        m_rejectRepeat = 0;
    }
    if (m_rejectPosition >= m_rejectCount) m_rejectPosition = 0;
    return rc;
}
