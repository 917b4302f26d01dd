// Item records: owned texts and the spoken form of each property.
#include <cstdlib>
#include <cstring>
#include <string>

#include "items/item_info.h"
#include "readable/readable.h"
#include "osu/osu_date_text.h"
#include "osu/osu_options.h"
#include "osu/osu_resource.h"
#include "ral/ral_string.h"

namespace {

constexpr std::uint32_t kReplyBytes = 512;

char16_t* duplicate(const char16_t* text)
{
    if (!text) return nullptr;
    std::size_t n = std::char_traits<char16_t>::length(text);
    auto* copy = static_cast<char16_t*>(std::malloc((n + 1) * sizeof(char16_t)));
    if (copy) std::memcpy(copy, text, (n + 1) * sizeof(char16_t));
    return copy;
}

bool empty(const char16_t* text) { return !text || !*text; }

bool isJapaneseLocale(const char16_t* locale)
{
    if (!locale) return false;
    const char16_t* ja = u"ja_jp";
    std::size_t i = 0;
    for (; ja[i]; ++i) {
        char16_t c = locale[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (c != ja[i]) return false;
    }
    return locale[i] == 0;
}

}  // namespace

// Base

CItemInfoBase::CItemInfoBase(HMODULE module, std::int32_t objectId, std::int32_t sequence, std::int32_t slotCount)
    : m_objectId(objectId), m_ttsResource(module), m_sequence(sequence), m_slotCount(slotCount),
      m_slots(static_cast<char16_t**>(std::calloc(static_cast<std::size_t>(slotCount), sizeof(char16_t*))))
{
    if (!m_slots) m_slotCount = 0;
}

CItemInfoBase::~CItemInfoBase()
{
    for (std::int32_t i = 0; i < m_slotCount; ++i) std::free(m_slots[i]);
    std::free(m_slots);
    std::free(m_sequenceText);
}

void CItemInfoBase::SetXyz(char16_t** field, const char16_t* text)
{
    std::free(*field);
    *field = duplicate(text);
}

void CItemInfoBase::clearSlot(std::int32_t property)
{
    if (property < 1 || property > m_slotCount) return;
    std::free(m_slots[property - 1]);
    m_slots[property - 1] = nullptr;
}

const char16_t* CItemInfoBase::store(std::int32_t property, const char16_t* text, bool comma)
{
    clearSlot(property);
    if (!text || property < 1 || property > m_slotCount) return nullptr;
    std::size_t n = std::char_traits<char16_t>::length(text);
    auto* slot = static_cast<char16_t*>(std::malloc((n + 2) * sizeof(char16_t)));
    if (!slot) return nullptr;
    std::memcpy(slot, text, (n + 1) * sizeof(char16_t));
    ralStrTrim(RAL_STR_UTF16, slot);
    if (comma) {
        std::size_t m = std::char_traits<char16_t>::length(slot);
        slot[m] = u',';
        slot[m + 1] = 0;
    }
    m_slots[property - 1] = slot;
    return slot;
}

bool CItemInfoBase::loadReply(std::int32_t id, char16_t* buffer) const
{
    buffer[0] = 0;
    if (!m_ttsResource || id < 0) return false;
    std::uint32_t type = kOsuStringDefault;
    std::uint64_t rc = OsuLoadString(m_ttsResource, static_cast<std::uint32_t>(id), &type, buffer, kReplyBytes);
    return static_cast<std::uint32_t>(rc) != 0 && type == kOsuStringUtf16 && buffer[0] != 0;
}

const char16_t* CItemInfoBase::storeReply(std::int32_t property, std::int32_t id, bool comma)
{
    char16_t buffer[kReplyBytes / 2];
    if (!loadReply(id, buffer)) {
        clearSlot(property);
        return nullptr;
    }
    return store(property, buffer, comma);
}

const char16_t* CItemInfoBase::FormatSequence()
{
    std::free(m_sequenceText);
    std::string digits = std::to_string(m_sequence);
    m_sequenceText = static_cast<char16_t*>(std::malloc((digits.size() + 1) * sizeof(char16_t)));
    if (!m_sequenceText) return nullptr;
    for (std::size_t i = 0; i <= digits.size(); ++i) m_sequenceText[i] = static_cast<char16_t>(digits.c_str()[i]);
    return m_sequenceText;
}

// Appointments

CCalItemInfo::CCalItemInfo(HMODULE ttsResource, const DATE* start, const DATE* end, const char16_t* subject,
                           const char16_t* location, const char16_t* categories, const char16_t* attendees,
                           const char16_t* notes, std::int32_t duration, std::int32_t type, std::int32_t sensitivity,
                           std::int32_t frequency, std::int32_t status, std::int32_t objectId)
    : CItemInfoBase(ttsResource, objectId, 1, 14), m_start(start ? *start : 0.0), m_end(end ? *end : 0.0),
      m_subject(duplicate(subject)), m_location(duplicate(location)), m_categories(duplicate(categories)),
      m_attendees(duplicate(attendees)), m_notes(duplicate(notes)), m_duration(duration), m_type(type),
      m_sensitivity(sensitivity), m_frequency(frequency), m_status(status)
{}

CCalItemInfo::~CCalItemInfo()
{
    for (char16_t* t : {m_subject, m_location, m_categories, m_attendees, m_notes}) std::free(t);
}

const char16_t* CCalItemInfo::formatDate(std::int32_t property, const DATE& date, bool comma, const char16_t* locale)
{
    char16_t text[kReplyBytes / 2];
    if (OsuGetDateString(static_cast<std::uint32_t>(OsuGetDateSetting()), &date, text, kReplyBytes) != 0) {
        clearSlot(property);
        return nullptr;
    }
    if (!locale) return store(property, text, comma);
    char16_t readable[256] = {};
    const char16_t* in[] = {text};
    if (MakeReadableEx(locale, 1, in, readable, 256, kReadableDate) != 0) {
        clearSlot(property);
        return nullptr;
    }
    return store(property, readable, comma);
}

const char16_t* CCalItemInfo::formatTime(std::int32_t property, const DATE& date, bool comma, const char16_t* locale)
{
    char16_t text[kReplyBytes / 2];
    std::uint32_t flags = isJapaneseLocale(locale) ? 2 : 0;
    if (OsuGetTimeString(flags, &date, text, kReplyBytes) != 0) {
        clearSlot(property);
        return nullptr;
    }
    if (!locale) return store(property, text, comma);
    char16_t readable[256] = {};
    const char16_t* in[] = {text};
    if (MakeReadableEx(locale, 1, in, readable, 256, kReadableTime) != 0) {
        clearSlot(property);
        return nullptr;
    }
    return store(property, readable, comma);
}

const char16_t* CCalItemInfo::formatDuration(bool comma)
{
    const std::int32_t days = m_duration / 1440, hours = (m_duration / 60) % 24, minutes = m_duration % 60;
    std::u16string text;
    auto append = [&text](const std::u16string& part) {
        if (text.size() < 299) text.append(part.substr(0, 299 - text.size()));
    };
    auto number = [](std::int32_t v) {
        std::string d = std::to_string(v);
        return std::u16string(d.begin(), d.end());
    };
    char16_t word[kReplyBytes / 2];
    auto unit = [&](std::int32_t value, std::int32_t singular, std::int32_t plural) {
        append(number(value));
        if (loadReply(value == 1 ? singular : plural, word)) {
            append(u" ");
            append(word);
        }
    };
    if (days != 0) unit(days, 177, 178);
    if (hours != 0) {
        append(u" ");
        unit(hours, 179, 180);
    }
    if (minutes != 0 || (days == 0 && hours == 0)) {
        append(u" ");
        unit(minutes, 181, 182);
    }
    return store(5, text.c_str(), comma);
}

const char16_t* CCalItemInfo::FormatProp(std::int32_t property, bool sayNone, bool comma, const char16_t* locale)
{
    auto textOrNone = [&](const char16_t* text, std::int32_t noneId) -> const char16_t* {
        if (!empty(text)) return store(property, text, comma);
        if (sayNone) return storeReply(property, noneId, comma);
        clearSlot(property);
        return nullptr;
    };
    switch (property) {
    case 1: return formatDate(1, m_start, comma, locale);
    case 2: return formatTime(2, m_start, comma, locale);
    case 3: return formatDate(3, m_end, comma, locale);
    case 4: return formatTime(4, m_end, comma, locale);
    case 5: return formatDuration(comma);
    case 6: return textOrNone(m_location, 25);
    case 7: return storeReply(7, m_type == 1 ? 13 : 12, comma);
    case 8: return textOrNone(m_categories, 28);
    case 9: return textOrNone(m_attendees, 27);
    case 10: return storeReply(10, m_sensitivity == 1 ? 14 : 12, comma);
    case 11:
        if (m_status < 0 || m_status > 3) break;
        return storeReply(11, 15 + m_status, comma);
    case 12:
        if (m_frequency < 0 || m_frequency > 4) break;
        return storeReply(12, 19 + m_frequency, comma);
    case 13: return textOrNone(m_notes, 29);
    case 14: return textOrNone(m_subject, 26);
    default: return nullptr;
    }
    clearSlot(property);
    return nullptr;
}

// Tasks

CTaskItemInfo::CTaskItemInfo(HMODULE ttsResource, const DATE* start, const DATE* due, const DATE* completed,
                             const char16_t* subject, const char16_t* categories, const char16_t* notes,
                             std::int32_t priority, std::int32_t sensitivity, std::int32_t frequency,
                             std::int32_t status, std::int32_t objectId)
    : CItemInfoBase(ttsResource, objectId, 1, 10), m_start(start ? *start : 0.0), m_due(due ? *due : 0.0),
      m_completed(completed ? *completed : 0.0), m_subject(duplicate(subject)), m_categories(duplicate(categories)),
      m_notes(duplicate(notes)), m_priority(priority), m_sensitivity(sensitivity), m_frequency(frequency),
      m_status(status), m_noStartDate(start ? 0 : 1), m_noDueDate(due ? 0 : 1)
{}

CTaskItemInfo::~CTaskItemInfo()
{
    for (char16_t* t : {m_subject, m_categories, m_notes}) std::free(t);
}

void CTaskItemInfo::SetStartDate(const DATE* date)
{
    if (date) m_start = *date;
    m_noStartDate = date ? 0 : 1;
}

void CTaskItemInfo::SetDueDate(const DATE* date)
{
    if (date) m_due = *date;
    m_noDueDate = date ? 0 : 1;
}

const char16_t* CTaskItemInfo::formatDate(std::int32_t property, const DATE& date, bool comma)
{
    char16_t text[kReplyBytes / 2];
    if (OsuGetDateString(static_cast<std::uint32_t>(OsuGetDateSetting()), &date, text, kReplyBytes) != 0) {
        clearSlot(property);
        return nullptr;
    }
    return store(property, text, comma);
}

const char16_t* CTaskItemInfo::FormatProp(std::int32_t property, bool sayNone, bool comma, const char16_t*)
{
    auto textOrNone = [&](const char16_t* text, std::int32_t noneId) -> const char16_t* {
        if (!empty(text)) return store(property, text, comma);
        if (sayNone) return storeReply(property, noneId, comma);
        clearSlot(property);
        return nullptr;
    };
    auto dateOrNone = [&](const DATE& date, std::int32_t missing, std::int32_t noneId) -> const char16_t* {
        if (!missing) return formatDate(property, date, comma);
        if (sayNone) return storeReply(property, noneId, comma);
        clearSlot(property);
        return nullptr;
    };
    switch (property) {
    case 1: return textOrNone(m_subject, 26);
    case 2: return storeReply(2, m_status == 1 ? 50 : 51, comma);
    case 3:
        if (m_priority == 0) return storeReply(3, 52, comma);
        if (m_priority == 1) return storeReply(3, 12, comma);
        if (m_priority == 2) return storeReply(3, 53, comma);
        break;
    case 4: return dateOrNone(m_start, m_noStartDate, 54);
    case 5: return dateOrNone(m_due, m_noDueDate, 55);
    case 6: return textOrNone(m_categories, 28);
    case 7: return storeReply(7, m_sensitivity == 1 ? 14 : 12, comma);
    case 8:
        if (m_frequency < 0 || m_frequency > 4) break;
        return storeReply(8, 19 + m_frequency, comma);
    case 9: return textOrNone(m_notes, 29);
    case 10: return formatDate(10, m_completed, comma);
    default: return nullptr;
    }
    clearSlot(property);
    return nullptr;
}

// Contacts

namespace {

struct ContactProperty {
    CConItemInfo::Field field;
    std::int32_t noneId;
    std::int32_t mode;  // 0: plain text
};

// Indexed by property - 1.
const ContactProperty kContactProperties[30] = {
    {CConItemInfo::kTitle, 99, 0},
    {CConItemInfo::kName, 189, 0},
    {CConItemInfo::kCompanyName, 108, 0},
    {CConItemInfo::kBusinessPhone, 118, kReadablePhone},
    {CConItemInfo::kEmailAddress, 110, kReadableEmail},
    {CConItemInfo::kBusinessStreet, 101, kReadableAddress},
    {CConItemInfo::kMobilePhone, 121, kReadablePhone},
    {CConItemInfo::kBusinessFax, 123, kReadablePhone},
    {CConItemInfo::kCarPhone, 120, kReadablePhone},
    {CConItemInfo::kPager, 125, kReadablePhone},
    {CConItemInfo::kHomePhone, 116, kReadablePhone},
    {CConItemInfo::kHomeStreet, 100, kReadableAddress},
    {CConItemInfo::kHomeFax, 122, kReadablePhone},
    {CConItemInfo::kJobTitle, 114, 0},
    {CConItemInfo::kDepartment, 109, 0},
    {CConItemInfo::kOfficeLocation, 115, 0},
    {CConItemInfo::kAltBusinessPhone, 119, kReadablePhone},
    {CConItemInfo::kAsstName, 105, 0},
    {CConItemInfo::kAltEmailAddress1, 111, kReadableEmail},
    {CConItemInfo::kAltEmailAddress2, 112, kReadableEmail},
    {CConItemInfo::kWebAddress, 113, kReadableWeb},
    {CConItemInfo::kNotes, 29, 0},
    {CConItemInfo::kAltHomePhone, 117, kReadablePhone},
    {CConItemInfo::kSpouseName, 103, 0},
    {CConItemInfo::kChildrensName, 104, 0},
    {CConItemInfo::kBirthday, 106, kReadableDate},
    {CConItemInfo::kAnniversary, 107, kReadableDate},
    {CConItemInfo::kOtherStreet, 102, kReadableAddress},
    {CConItemInfo::kCategories, 126, 0},
    {CConItemInfo::kRadioPhone, 124, kReadablePhone},
};

}  // namespace

CConItemInfo::CConItemInfo(HMODULE ttsResource, const char16_t* const* texts, std::int32_t objectId)
    : CItemInfoBase(ttsResource, objectId, 0, 30)
{
    if (texts)
        for (std::int32_t i = 0; i < kFieldCount; ++i) m_texts[i] = duplicate(texts[i]);
}

CConItemInfo::~CConItemInfo()
{
    for (char16_t* t : m_texts) std::free(t);
}

void CConItemInfo::SetXyzzy(Field street, const char16_t* streetText, const char16_t* city, const char16_t* region,
                            const char16_t* postalCode, const char16_t* country)
{
    const char16_t* parts[] = {streetText, city, region, postalCode, country};
    for (int i = 0; i < 5; ++i) SetXyz(&m_texts[street + i], parts[i]);
}

const char16_t* CConItemInfo::FormatProp(std::int32_t property, bool sayNone, std::int32_t* valueKind)
{
    std::int32_t kind = 1;
    const char16_t* result = nullptr;
    if (property >= 1 && property <= 30) {
        const ContactProperty& p = kContactProperties[property - 1];
        auto none = [&]() -> const char16_t* {
            if (!sayNone) {
                clearSlot(property);
                return nullptr;
            }
            kind = 0;
            return storeReply(property, p.noneId, false);
        };
        const char16_t* locale = m_texts[kLocale];
        if (p.mode == kReadableAddress) {
            const char16_t* parts[5];
            bool any = false;
            for (int i = 0; i < 5; ++i) {
                parts[i] = m_texts[p.field + i] ? m_texts[p.field + i] : u"";
                any = any || *parts[i];
            }
            std::u16string out(5115, u'\0');
            if (any && MakeReadableEx(locale, 5, parts, out.data(), 5115, kReadableAddress) == 0 && out[0] != 0)
                result = store(property, out.c_str(), false);
            else
                result = none();
        } else if (empty(m_texts[p.field])) {
            result = none();
        } else if (p.mode == 0) {
            result = store(property, m_texts[p.field], false);
        } else {
            char16_t out[256] = {};
            const char16_t* in[] = {m_texts[p.field]};
            std::int32_t rc = MakeReadableEx(locale, 1, in, out, 256, p.mode);
            if (rc != 0 || (p.mode == kReadablePhone && out[0] == 0)) {
                clearSlot(property);
            } else {
                result = store(property, out, false);
            }
        }
    }
    if (valueKind) *valueKind = kind;
    return result;
}
