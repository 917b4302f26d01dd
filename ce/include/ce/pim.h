// Personal-information store of the platform stand-in: contacts, appointments and tasks read from vdir
// folders in the data folder, offered through an application object, folders, item collections and items
// with named properties.
//
// The data folder (CE_DATA, default "$HOME/.quintara/data") holds one folder per kind, one item per file:
//   Contacts/*.vcf   vCard 3.0 or 4.0
//   Calendar/*.ics   iCalendar VEVENT (recurrence rules, exceptions and time zones)
//   Tasks/*.ics      iCalendar VTODO
// Files are read when a folder's items are asked for and when an item is looked up by id, so changes made by
// a sync tool are seen. A file that cannot be read is skipped with its reason logged (standard error and the
// test log of pim_test.h); the store never writes to the data folder.
//
// Behaviour callers rely on:
// - An item's object id comes from its UID (the file name when there is none) and stays the same across
//   reads; it is never 0. Occurrences of a recurring appointment carry the id of their series.
// - Texts are handed out as BSTRs the caller frees; an unset text is an empty text. A date that is not set
//   is kPimNoDate. Dates are OLE dates in local time (with CE_CLOCK set, local time is universal time).
// - Restrictions: terms "[Property] op value" joined by AND and OR, grouped with parentheses, NOT before a
//   term; op is one of = <> < > <= >=. Values: a text in double quotes (a doubled quote "" stands for one
//   quote), TRUE, FALSE, None (a date that is not set, or an empty text), a number, or a date written as the
//   clock's short date (GetDateFormatW with DATE_SHORTDATE, quoted or not). A date value compares with a
//   date property by whole days. Texts compare without regard to case. A restriction that cannot be parsed,
//   or names a property the kind does not have, fails with E_INVALIDARG.
// - Sort takes one or more property names separated by commas, each bare or in brackets; it is stable.
// - With IncludeRecurrences set, an appointment collection lists the occurrences of recurring appointments
//   in place of their series: at most kPimMaxOccurrences per series, none after the year 4500, and, when
//   the restriction sets no last day for "Start", none later than kPimHorizonDays after the later of its
//   first day and today.
// - Display shows the item in a top-level window of class "Dialog" titled "Calendar", "Tasks" or
//   "Contacts", logs it, and returns when that window is closed (by the Enter key or WM_CLOSE); it runs the
//   calling thread's messages meanwhile.
#pragma once

#include <cstdint>

#include "ce/com.h"
#include "ce/window.h"

using DATE = double;
using CEOID = DWORD;

inline constexpr DATE kPimNoDate = 949998.0;
inline constexpr int kPimMaxOccurrences = 20000;
inline constexpr int kPimHorizonDays = 3660;

// Folder numbers of GetDefaultFolder.
inline constexpr int olFolderCalendar = 9;
inline constexpr int olFolderContacts = 10;
inline constexpr int olFolderTasks = 13;

// Recurrence types of a recurrence pattern.
inline constexpr LONG olRecursDaily = 0;
inline constexpr LONG olRecursWeekly = 1;
inline constexpr LONG olRecursMonthly = 2;
inline constexpr LONG olRecursMonthNth = 3;
inline constexpr LONG olRecursYearly = 5;
inline constexpr LONG olRecursYearNth = 6;
inline constexpr LONG olRecursOther = -1;  // a rule this model has no type for (hourly and finer)

// Busy status, sensitivity and importance codes.
inline constexpr LONG olFree = 0;
inline constexpr LONG olTentative = 1;
inline constexpr LONG olBusy = 2;
inline constexpr LONG olOutOfOffice = 3;
inline constexpr LONG olNormal = 0;
inline constexpr LONG olPersonal = 1;
inline constexpr LONG olPrivate = 2;
inline constexpr LONG olConfidential = 3;
inline constexpr LONG olImportanceLow = 0;
inline constexpr LONG olImportanceNormal = 1;
inline constexpr LONG olImportanceHigh = 2;

// The store's application class and its application interface.
inline constexpr CLSID CLSID_Application = {
    0x05058f23, 0x20be, 0x11d2, {0x8f, 0x18, 0x00, 0x00, 0xf8, 0x7a, 0x43, 0x35}};
inline constexpr IID IID_IPOutlookApp = {0x05058f22, 0x20be, 0x11d2, {0x8f, 0x18, 0x00, 0x00, 0xf8, 0x7a, 0x43, 0x35}};
inline constexpr IID IID_IPOutlookItemCollection = {
    0x6e3dbe90, 0x5411, 0x11d3, {0x8f, 0x39, 0x00, 0x00, 0xf8, 0x7a, 0x43, 0x35}};
// Interfaces of this stand-in's own items.
inline constexpr IID IID_IPimItem = {0x7b1c2f40, 0x9d3e, 0x4c61, {0xa2, 0x5e, 0x11, 0x3d, 0x6a, 0x90, 0x01, 0x01}};
inline constexpr IID IID_IContact = {0x7b1c2f40, 0x9d3e, 0x4c61, {0xa2, 0x5e, 0x11, 0x3d, 0x6a, 0x90, 0x01, 0x02}};
inline constexpr IID IID_IAppointment = {0x7b1c2f40, 0x9d3e, 0x4c61, {0xa2, 0x5e, 0x11, 0x3d, 0x6a, 0x90, 0x01, 0x03}};
inline constexpr IID IID_ITask = {0x7b1c2f40, 0x9d3e, 0x4c61, {0xa2, 0x5e, 0x11, 0x3d, 0x6a, 0x90, 0x01, 0x04}};
inline constexpr IID IID_IFolder = {0x7b1c2f40, 0x9d3e, 0x4c61, {0xa2, 0x5e, 0x11, 0x3d, 0x6a, 0x90, 0x01, 0x05}};

enum class PimKind { Appointment = 1, Task = 2, Contact = 3 };

// Text properties of a contact, each also a restriction and sort name (the enumerator's name).
enum class ContactText {
    FirstName,
    MiddleName,
    LastName,
    Suffix,
    Title,
    FileAs,
    CompanyName,
    Department,
    JobTitle,
    OfficeLocation,
    HomeTelephoneNumber,
    Home2TelephoneNumber,
    BusinessTelephoneNumber,
    Business2TelephoneNumber,
    CarTelephoneNumber,
    MobileTelephoneNumber,
    HomeFaxNumber,
    BusinessFaxNumber,
    RadioTelephoneNumber,
    PagerNumber,
    Email1Address,
    Email2Address,
    Email3Address,
    WebPage,
    Spouse,
    Children,
    AssistantName,
    HomeAddressStreet,
    HomeAddressCity,
    HomeAddressState,
    HomeAddressPostalCode,
    HomeAddressCountry,
    BusinessAddressStreet,
    BusinessAddressCity,
    BusinessAddressState,
    BusinessAddressPostalCode,
    BusinessAddressCountry,
    OtherAddressStreet,
    OtherAddressCity,
    OtherAddressState,
    OtherAddressPostalCode,
    OtherAddressCountry,
    Categories,
    Body,
    Count
};

class IPimItem : public IUnknown {
public:
    virtual HRESULT get_Oid(LONG* oid) = 0;
    virtual PimKind kind() const = 0;
    // Shows the item (see above); S_OK once its window is closed.
    virtual HRESULT Display() = 0;
};

class IRecurrencePattern : public IUnknown {
public:
    virtual HRESULT get_RecurrenceType(LONG* type) = 0;
};

class IRecipient : public IUnknown {
public:
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT get_Address(BSTR* address) = 0;
};

class IRecipients : public IUnknown {
public:
    virtual HRESULT get_Count(int* count) = 0;
    // 1-based; E_INVALIDARG outside 1..count.
    virtual HRESULT Item(int index, IRecipient** recipient) = 0;
};

class IContact : public IPimItem {
public:
    virtual HRESULT getText(ContactText which, BSTR* text) = 0;
    virtual HRESULT get_Birthday(DATE* date) = 0;
    virtual HRESULT get_Anniversary(DATE* date) = 0;

#define QX_CONTACT_TEXT(name)                                                                                          \
    HRESULT get_##name(BSTR* text) { return getText(ContactText::name, text); }
    QX_CONTACT_TEXT(FirstName)
    QX_CONTACT_TEXT(MiddleName)
    QX_CONTACT_TEXT(LastName)
    QX_CONTACT_TEXT(Suffix)
    QX_CONTACT_TEXT(Title)
    QX_CONTACT_TEXT(FileAs)
    QX_CONTACT_TEXT(CompanyName)
    QX_CONTACT_TEXT(Department)
    QX_CONTACT_TEXT(JobTitle)
    QX_CONTACT_TEXT(OfficeLocation)
    QX_CONTACT_TEXT(HomeTelephoneNumber)
    QX_CONTACT_TEXT(Home2TelephoneNumber)
    QX_CONTACT_TEXT(BusinessTelephoneNumber)
    QX_CONTACT_TEXT(Business2TelephoneNumber)
    QX_CONTACT_TEXT(CarTelephoneNumber)
    QX_CONTACT_TEXT(MobileTelephoneNumber)
    QX_CONTACT_TEXT(HomeFaxNumber)
    QX_CONTACT_TEXT(BusinessFaxNumber)
    QX_CONTACT_TEXT(RadioTelephoneNumber)
    QX_CONTACT_TEXT(PagerNumber)
    QX_CONTACT_TEXT(Email1Address)
    QX_CONTACT_TEXT(Email2Address)
    QX_CONTACT_TEXT(Email3Address)
    QX_CONTACT_TEXT(WebPage)
    QX_CONTACT_TEXT(Spouse)
    QX_CONTACT_TEXT(Children)
    QX_CONTACT_TEXT(AssistantName)
    QX_CONTACT_TEXT(HomeAddressStreet)
    QX_CONTACT_TEXT(HomeAddressCity)
    QX_CONTACT_TEXT(HomeAddressState)
    QX_CONTACT_TEXT(HomeAddressPostalCode)
    QX_CONTACT_TEXT(HomeAddressCountry)
    QX_CONTACT_TEXT(BusinessAddressStreet)
    QX_CONTACT_TEXT(BusinessAddressCity)
    QX_CONTACT_TEXT(BusinessAddressState)
    QX_CONTACT_TEXT(BusinessAddressPostalCode)
    QX_CONTACT_TEXT(BusinessAddressCountry)
    QX_CONTACT_TEXT(OtherAddressStreet)
    QX_CONTACT_TEXT(OtherAddressCity)
    QX_CONTACT_TEXT(OtherAddressState)
    QX_CONTACT_TEXT(OtherAddressPostalCode)
    QX_CONTACT_TEXT(OtherAddressCountry)
    QX_CONTACT_TEXT(Categories)
    QX_CONTACT_TEXT(Body)
#undef QX_CONTACT_TEXT
};

class IAppointment : public IPimItem {
public:
    virtual HRESULT get_Subject(BSTR* text) = 0;
    virtual HRESULT get_Location(BSTR* text) = 0;
    virtual HRESULT get_Categories(BSTR* text) = 0;
    virtual HRESULT get_Body(BSTR* text) = 0;
    virtual HRESULT get_Start(DATE* date) = 0;
    virtual HRESULT get_End(DATE* date) = 0;
    // Minutes from start to end.
    virtual HRESULT get_Duration(LONG* minutes) = 0;
    virtual HRESULT get_AllDayEvent(VARIANT_BOOL* allDay) = 0;
    virtual HRESULT get_BusyStatus(LONG* status) = 0;
    virtual HRESULT get_Sensitivity(LONG* sensitivity) = 0;
    virtual HRESULT get_IsRecurring(VARIANT_BOOL* recurring) = 0;
    // E_FAIL when the appointment does not recur.
    virtual HRESULT GetRecurrencePattern(IRecurrencePattern** pattern) = 0;
    virtual HRESULT get_Recipients(IRecipients** recipients) = 0;
};

class ITask : public IPimItem {
public:
    virtual HRESULT get_Subject(BSTR* text) = 0;
    virtual HRESULT get_Categories(BSTR* text) = 0;
    virtual HRESULT get_Body(BSTR* text) = 0;
    virtual HRESULT get_StartDate(DATE* date) = 0;
    virtual HRESULT get_DueDate(DATE* date) = 0;
    virtual HRESULT get_DateCompleted(DATE* date) = 0;
    virtual HRESULT get_Complete(VARIANT_BOOL* complete) = 0;
    virtual HRESULT get_Importance(LONG* importance) = 0;
    virtual HRESULT get_Sensitivity(LONG* sensitivity) = 0;
    virtual HRESULT get_IsRecurring(VARIANT_BOOL* recurring) = 0;
    virtual HRESULT GetRecurrencePattern(IRecurrencePattern** pattern) = 0;
};

class IPOutlookItemCollection : public IUnknown {
public:
    // Sorts by the comma-separated properties; `descending` non-zero reverses the order.
    virtual HRESULT Sort(const char16_t* properties, VARIANT_BOOL descending) = 0;
    virtual HRESULT put_IncludeRecurrences(VARIANT_BOOL include) = 0;
    virtual HRESULT get_IncludeRecurrences(VARIANT_BOOL* include) = 0;
    virtual HRESULT get_Count(int* count) = 0;
    // 1-based; E_INVALIDARG outside 1..count.
    virtual HRESULT Item(int index, IPimItem** item) = 0;
    // The first item (in sort order) that matches, or S_OK with a null item when none does.
    virtual HRESULT Find(const char16_t* restriction, IPimItem** item) = 0;
    // The next match of the last Find; null at the end (or without a Find).
    virtual HRESULT FindNext(IPimItem** item) = 0;
    // A new collection of the matching items, with this one's sort and recurrence setting.
    virtual HRESULT Restrict(const char16_t* restriction, IPOutlookItemCollection** items) = 0;
};

class IFolder : public IUnknown {
public:
    virtual HRESULT get_Items(IPOutlookItemCollection** items) = 0;
    virtual HRESULT get_DefaultItemType(int* kind) = 0;
};

class IPOutlookApp : public IUnknown {
public:
    // Fails when the data folder does not exist.
    virtual HRESULT Logon(std::intptr_t window) = 0;
    virtual HRESULT Logoff() = 0;
    // olFolderCalendar, olFolderContacts or olFolderTasks; E_INVALIDARG for any other.
    virtual HRESULT GetDefaultFolder(int folder, IFolder** result) = 0;
    // The item with the id, or a failure (E_FAIL) when no item has it any more.
    virtual HRESULT GetItemFromOid(CEOID oid, IPimItem** item) = 0;
};
