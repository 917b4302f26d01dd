// Contacts by name (in the user's name order, with the company as fallback), by spelled letters (scored),
// the list of contact names for recognition, and single contact properties, over the store connection.
#pragma once

#include <cstdint>

#include "poom/poom.h"

class CConItemInfo;

// Capacity in characters (with the terminator) of the texts the property getters write and of the name
// buffer ConGetItem writes back.
inline constexpr std::int32_t kPoomTextCapacity = 1024;
inline constexpr std::int32_t kPoomNameCapacity = 128;

// One entry of the contact-name list. `trained` is written by the name loader, not here.
struct _ContactEntry {
    std::uint16_t trained;
    char16_t text[129];
};

// Fills the record with the contact named (null name: the contact whose id the record holds; an empty name:
// the record's own name, copied back into `name`, which holds kPoomNameCapacity characters). Output bit 0
// also shows the contact. 0, -2 (no name and no id) or -4 (no such contact).
std::int32_t ConGetItem(std::uint32_t output, char16_t* name, CConItemInfo* record, const char16_t* locale,
                        std::int32_t dateFlag, std::int32_t nameOrder);
// The object id of the first contact with the name parts given (null or empty: not given), else of the
// first whose company is the joined name; 0 when none.
std::int32_t FindContactOid(const char16_t* first, const char16_t* middle, const char16_t* last);
// Up to `*count` ids of the contacts best matching the spelled letters, best first; `*count` becomes the
// number found. 0, -1 (store not reachable; ids found so far are kept), -3 (bad arguments, no match), -7.
std::int32_t ConGetAlternativeList(const char16_t* spelled, std::int32_t* ids, std::int32_t* count);
// The score of spelled letters against a lower-cased name (characters compared exactly).
std::int32_t ContactNameScore(const char16_t* spelled, const char16_t* name);
// The list of display names of all contacts (no duplicates), owned by the caller: 0, or 1 when the contacts
// cannot be had (outputs not written).
std::int32_t LoadContactNames(_ContactEntry*** list, std::int32_t* count, std::int32_t nameOrder);
// Frees the first `count` entries and the array; does not clear `*list`. Returns 0.
std::int32_t FreeContactNames(_ContactEntry*** list, std::int32_t count);

// Property getters: fetch the contact, copy one property (cut to kPoomTextCapacity characters) into the
// buffer(s), return 0; a contact that cannot be had leaves the buffers untouched and returns -4.
// Phone kinds: 1 home, 2 second home, 3 business, 4 second business, 5 car, 6 mobile, 7 home fax,
// 8 business fax, 9 radio, 10 pager. Name kinds: 1 spouse, 2 children, 3 assistant. Address kinds: 1 home,
// 2 business, 3 other. E-mail index 1 to 3.
std::int32_t GetContactPhone(std::int32_t id, char16_t* buffer, std::int32_t kind);
std::int32_t GetContactTitle(std::int32_t id, char16_t* buffer);
std::int32_t GetContactName(std::int32_t id, char16_t* buffer, std::int32_t kind);
std::int32_t GetContactAddress(std::int32_t id, char16_t* street, char16_t* city, char16_t* region,
                               char16_t* postalCode, char16_t* country, std::int32_t kind);
// Date texts: long form when the flag is set, else short; a date that is not set leaves the buffer as is.
std::int32_t GetContactBirthday(std::int32_t id, char16_t* buffer, std::int32_t dateFlag);
std::int32_t GetContactAnniversary(std::int32_t id, char16_t* buffer, std::int32_t dateFlag);
std::int32_t GetContactCategories(std::int32_t id, char16_t* buffer);
std::int32_t GetContactCompanyName(std::int32_t id, char16_t* buffer);
std::int32_t GetContactDepartment(std::int32_t id, char16_t* buffer);
std::int32_t GetContactEmailAddress(std::int32_t id, char16_t* buffer, std::int32_t index);
std::int32_t GetContactWebAddress(std::int32_t id, char16_t* buffer);
std::int32_t GetContactJobTitle(std::int32_t id, char16_t* buffer);
std::int32_t GetContactOfficeLocation(std::int32_t id, char16_t* buffer);
// A new copy of the notes (free with delete[]) when they are not empty; `*text` is untouched otherwise.
std::int32_t GetContactNotes(std::int32_t id, char16_t** text);
