// Item records of the command handlers: owned copies of one appointment, task or contact, each property
// turned on request into the text a spoken reply inserts (dates and times in the user's format, durations,
// enumerated values as reply words, numbers and addresses rewritten for speech, none words for empty ones).
//
// Texts are owned heap copies or null; getters return the stored pointer. A formatted text stays valid until
// the same property is formatted again or the record goes. The records are not copyable.
#pragma once

#include <cstdint>

#include "ce/clock.h"
#include "ce/library.h"

class CItemInfoBase {
public:
    CItemInfoBase(const CItemInfoBase&) = delete;
    CItemInfoBase& operator=(const CItemInfoBase&) = delete;

    std::int32_t GetObjectID() const { return m_objectId; }
    void SetObjectID(std::int32_t id) { m_objectId = id; }
    HMODULE GetTTSResource() const { return m_ttsResource; }
    void SetTTSResource(HMODULE module) { m_ttsResource = module; }
    std::int32_t GetSequence() const { return m_sequence; }
    void SetSequence(std::int32_t sequence) { m_sequence = sequence; }
    // The decimal text of the sequence.
    const char16_t* FormatSequence();

protected:
    CItemInfoBase(HMODULE module, std::int32_t objectId, std::int32_t sequence, std::int32_t slotCount);
    ~CItemInfoBase();

    // Frees the field's text and stores a copy of `text` (null for none).
    static void SetXyz(char16_t** field, const char16_t* text);
    // Trims the text, appends "," when asked and stores it in the property's slot (1-based); null text or no
    // memory leave the slot empty. Returns the slot.
    const char16_t* store(std::int32_t property, const char16_t* text, bool comma);
    // Frees the property's slot.
    void clearSlot(std::int32_t property);
    // The reply string `id` of the spoken-reply library into `buffer` (256 characters); false when missing.
    bool loadReply(std::int32_t id, char16_t* buffer) const;
    // Stores the reply string `id` as the property's text (an empty slot when it is missing).
    const char16_t* storeReply(std::int32_t property, std::int32_t id, bool comma);

    std::int32_t m_objectId;
    HMODULE m_ttsResource;
    std::int32_t m_sequence;
    std::int32_t m_slotCount;
    char16_t** m_slots;  // one per property
    char16_t* m_sequenceText = nullptr;
};

class CCalItemInfo : public CItemInfoBase {
public:
    explicit CCalItemInfo(HMODULE ttsResource = nullptr, const DATE* start = nullptr, const DATE* end = nullptr,
                          const char16_t* subject = nullptr, const char16_t* location = nullptr,
                          const char16_t* categories = nullptr, const char16_t* attendees = nullptr,
                          const char16_t* notes = nullptr, std::int32_t duration = 0, std::int32_t type = 0,
                          std::int32_t sensitivity = 0, std::int32_t frequency = 0, std::int32_t status = 0,
                          std::int32_t objectId = 0);
    ~CCalItemInfo();

    // Property 1-14; null outside the range or when there is no text.
    const char16_t* FormatProp(std::int32_t property, bool sayNone, bool comma, const char16_t* locale);

    const DATE* GetStartDateTime() const { return &m_start; }
    void SetStartDateTime(const DATE* date) { m_start = date ? *date : 0.0; }
    const DATE* GetEndDateTime() const { return &m_end; }
    void SetEndDateTime(const DATE* date) { m_end = date ? *date : 0.0; }
    const char16_t* GetSubject() const { return m_subject; }
    void SetSubject(const char16_t* text) { SetXyz(&m_subject, text); }
    const char16_t* GetLocation() const { return m_location; }
    void SetLocation(const char16_t* text) { SetXyz(&m_location, text); }
    const char16_t* GetCategories() const { return m_categories; }
    void SetCategories(const char16_t* text) { SetXyz(&m_categories, text); }
    const char16_t* GetAttendees() const { return m_attendees; }
    void SetAttendees(const char16_t* text) { SetXyz(&m_attendees, text); }
    const char16_t* GetNotes() const { return m_notes; }
    void SetNotes(const char16_t* text) { SetXyz(&m_notes, text); }
    std::int32_t GetDuration() const { return m_duration; }
    void SetDuration(std::int32_t minutes) { m_duration = minutes; }
    std::int32_t GetType() const { return m_type; }
    void SetType(std::int32_t type) { m_type = type; }
    std::int32_t GetSensitivity() const { return m_sensitivity; }
    void SetSensitivity(std::int32_t value) { m_sensitivity = value; }
    std::int32_t GetFrequency() const { return m_frequency; }
    void SetFrequency(std::int32_t value) { m_frequency = value; }
    std::int32_t GetStatus() const { return m_status; }
    void SetStatus(std::int32_t value) { m_status = value; }

private:
    const char16_t* formatDate(std::int32_t property, const DATE& date, bool comma, const char16_t* locale);
    const char16_t* formatTime(std::int32_t property, const DATE& date, bool comma, const char16_t* locale);
    const char16_t* formatDuration(bool comma);

    DATE m_start = 0.0;
    DATE m_end = 0.0;
    char16_t* m_subject = nullptr;
    char16_t* m_location = nullptr;
    char16_t* m_categories = nullptr;
    char16_t* m_attendees = nullptr;
    char16_t* m_notes = nullptr;
    std::int32_t m_duration;
    std::int32_t m_type;
    std::int32_t m_sensitivity;
    std::int32_t m_frequency;
    std::int32_t m_status;
};

class CTaskItemInfo : public CItemInfoBase {
public:
    explicit CTaskItemInfo(HMODULE ttsResource = nullptr, const DATE* start = nullptr, const DATE* due = nullptr,
                           const DATE* completed = nullptr, const char16_t* subject = nullptr,
                           const char16_t* categories = nullptr, const char16_t* notes = nullptr,
                           std::int32_t priority = 1, std::int32_t sensitivity = 0, std::int32_t frequency = 0,
                           std::int32_t status = 0, std::int32_t objectId = 0);
    ~CTaskItemInfo();

    // Property 1-10; the locale is not used.
    const char16_t* FormatProp(std::int32_t property, bool sayNone, bool comma, const char16_t* locale);

    const DATE* GetStartDate() const { return &m_start; }
    // A date stores it and clears the no-start flag; none sets the flag and keeps the old value.
    void SetStartDate(const DATE* date);
    const DATE* GetDueDate() const { return &m_due; }
    void SetDueDate(const DATE* date);
    const DATE* GetCompletedDate() const { return &m_completed; }
    void SetCompletedDate(const DATE* date)
    {
        if (date) m_completed = *date;
    }
    const char16_t* GetSubject() const { return m_subject; }
    void SetSubject(const char16_t* text) { SetXyz(&m_subject, text); }
    const char16_t* GetCategories() const { return m_categories; }
    void SetCategories(const char16_t* text) { SetXyz(&m_categories, text); }
    const char16_t* GetNotes() const { return m_notes; }
    void SetNotes(const char16_t* text) { SetXyz(&m_notes, text); }
    std::int32_t GetPriority() const { return m_priority; }
    void SetPriority(std::int32_t value) { m_priority = value; }
    std::int32_t GetSensitivity() const { return m_sensitivity; }
    void SetSensitivity(std::int32_t value) { m_sensitivity = value; }
    std::int32_t GetFrequency() const { return m_frequency; }
    void SetFrequency(std::int32_t value) { m_frequency = value; }
    std::int32_t GetStatus() const { return m_status; }
    void SetStatus(std::int32_t value) { m_status = value; }
    std::int32_t IsNoStartDate() const { return m_noStartDate; }
    std::int32_t IsNoDueDate() const { return m_noDueDate; }

private:
    const char16_t* formatDate(std::int32_t property, const DATE& date, bool comma);

    DATE m_start = 0.0;
    DATE m_due = 0.0;
    DATE m_completed = 0.0;
    char16_t* m_subject = nullptr;
    char16_t* m_categories = nullptr;
    char16_t* m_notes = nullptr;
    std::int32_t m_priority;
    std::int32_t m_sensitivity;
    std::int32_t m_frequency;
    std::int32_t m_status;
    std::int32_t m_noStartDate;
    std::int32_t m_noDueDate;
};

class CConItemInfo : public CItemInfoBase {
public:
    // The contact's texts in constructor order.
    enum Field : std::int32_t {
        kLocale,
        kName,
        kTitle,
        kHomeStreet,
        kHomeCity,
        kHomeRegion,
        kHomePostalCode,
        kHomeCountry,
        kBusinessStreet,
        kBusinessCity,
        kBusinessRegion,
        kBusinessPostalCode,
        kBusinessCountry,
        kOtherStreet,
        kOtherCity,
        kOtherRegion,
        kOtherPostalCode,
        kOtherCountry,
        kSpouseName,
        kChildrensName,
        kAsstName,
        kCategories,
        kBirthday,
        kAnniversary,
        kCompanyName,
        kDepartment,
        kEmailAddress,
        kAltEmailAddress1,
        kAltEmailAddress2,
        kWebAddress,
        kJobTitle,
        kOfficeLocation,
        kHomePhone,
        kAltHomePhone,
        kBusinessPhone,
        kAltBusinessPhone,
        kCarPhone,
        kMobilePhone,
        kHomeFax,
        kBusinessFax,
        kRadioPhone,
        kPager,
        kNotes,
        kFieldCount
    };

    // `texts` holds kFieldCount entries (null: all none); a shorter array is not allowed.
    explicit CConItemInfo(HMODULE ttsResource = nullptr, const char16_t* const* texts = nullptr,
                          std::int32_t objectId = 0);
    ~CConItemInfo();

    // Property 1-30; `*valueKind` 0 when the property was empty and its none word was chosen, else 1.
    const char16_t* FormatProp(std::int32_t property, bool sayNone, std::int32_t* valueKind);

    const char16_t* Get(Field field) const { return m_texts[field]; }
    void Set(Field field, const char16_t* text) { SetXyz(&m_texts[field], text); }
    // Sets the five parts of an address at once.
    void SetXyzzy(Field street, const char16_t* streetText, const char16_t* city, const char16_t* region,
                  const char16_t* postalCode, const char16_t* country);

    void SetLocale(const char16_t* text) { Set(kLocale, text); }
    const char16_t* GetName() const { return Get(kName); }
    void SetName(const char16_t* text) { Set(kName, text); }
    const char16_t* GetTitle() const { return Get(kTitle); }
    void SetTitle(const char16_t* text) { Set(kTitle, text); }
    void SetHomeAddress(const char16_t* s, const char16_t* c, const char16_t* r, const char16_t* p, const char16_t* n)
    {
        SetXyzzy(kHomeStreet, s, c, r, p, n);
    }
    void SetBusinessAddress(const char16_t* s, const char16_t* c, const char16_t* r, const char16_t* p,
                            const char16_t* n)
    {
        SetXyzzy(kBusinessStreet, s, c, r, p, n);
    }
    void SetOtherAddress(const char16_t* s, const char16_t* c, const char16_t* r, const char16_t* p, const char16_t* n)
    {
        SetXyzzy(kOtherStreet, s, c, r, p, n);
    }
    const char16_t* GetSpouseName() const { return Get(kSpouseName); }
    void SetSpouseName(const char16_t* t) { Set(kSpouseName, t); }
    const char16_t* GetChildrensName() const { return Get(kChildrensName); }
    void SetChildrensName(const char16_t* t) { Set(kChildrensName, t); }
    const char16_t* GetAsstName() const { return Get(kAsstName); }
    void SetAsstName(const char16_t* t) { Set(kAsstName, t); }
    void SetCategories(const char16_t* t) { Set(kCategories, t); }
    void SetBirthday(const char16_t* t) { Set(kBirthday, t); }
    void SetAnniversary(const char16_t* t) { Set(kAnniversary, t); }
    const char16_t* GetCompanyName() const { return Get(kCompanyName); }
    void SetCompanyName(const char16_t* t) { Set(kCompanyName, t); }
    void SetDepartment(const char16_t* t) { Set(kDepartment, t); }
    void SetEmailAddress(const char16_t* t) { Set(kEmailAddress, t); }
    void SetAltEmailAddress1(const char16_t* t) { Set(kAltEmailAddress1, t); }
    void SetAltEmailAddress2(const char16_t* t) { Set(kAltEmailAddress2, t); }
    void SetWebAddress(const char16_t* t) { Set(kWebAddress, t); }
    void SetJobTitle(const char16_t* t) { Set(kJobTitle, t); }
    void SetOfficeLocation(const char16_t* t) { Set(kOfficeLocation, t); }
    const char16_t* GetHomePhone() const { return Get(kHomePhone); }
    void SetHomePhone(const char16_t* t) { Set(kHomePhone, t); }
    const char16_t* GetAltHomePhone() const { return Get(kAltHomePhone); }
    void SetAltHomePhone(const char16_t* t) { Set(kAltHomePhone, t); }
    const char16_t* GetBusinessPhone() const { return Get(kBusinessPhone); }
    void SetBusinessPhone(const char16_t* t) { Set(kBusinessPhone, t); }
    const char16_t* GetAltBusinessPhone() const { return Get(kAltBusinessPhone); }
    void SetAltBusinessPhone(const char16_t* t) { Set(kAltBusinessPhone, t); }
    const char16_t* GetCarPhone() const { return Get(kCarPhone); }
    void SetCarPhone(const char16_t* t) { Set(kCarPhone, t); }
    const char16_t* GetMobilePhone() const { return Get(kMobilePhone); }
    void SetMobilePhone(const char16_t* t) { Set(kMobilePhone, t); }
    const char16_t* GetHomeFax() const { return Get(kHomeFax); }
    void SetHomeFax(const char16_t* t) { Set(kHomeFax, t); }
    const char16_t* GetBusinessFax() const { return Get(kBusinessFax); }
    void SetBusinessFax(const char16_t* t) { Set(kBusinessFax, t); }
    const char16_t* GetRadioPhone() const { return Get(kRadioPhone); }
    void SetRadioPhone(const char16_t* t) { Set(kRadioPhone, t); }
    const char16_t* GetPager() const { return Get(kPager); }
    void SetPager(const char16_t* t) { Set(kPager, t); }
    const char16_t* GetNotes() const { return Get(kNotes); }
    void SetNotes(const char16_t* t) { Set(kNotes, t); }

private:
    char16_t* m_texts[kFieldCount] = {};
};
