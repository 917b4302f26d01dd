// Contact lookup by name order with the company fallback, spelled-name scoring, the contact-name list and
// the property getters.
#include "poom/contact_lookup.h"

#include <cwctype>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "items/item_info.h"
#include "ce/clock.h"
#include "osu/osu_gui.h"
#include "poom_util.h"

using poom::Ref;

namespace {

const HCURSOR kWaitCursor = reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(32514));

Ref<IPOutlookItemCollection> contactItems()
{
    IPOutlookApp* app = PoombaApplication();
    if (!app) return {};
    Ref<IFolder> folder;
    if (FAILED(app->GetDefaultFolder(olFolderContacts, folder.out())) || !folder) return {};
    Ref<IPOutlookItemCollection> items;
    if (FAILED(folder->get_Items(items.out()))) return {};
    return items;
}

Ref<IContact> contactById(std::int32_t id)
{
    IPOutlookApp* app = PoombaApplication();
    if (!app || id == 0) return {};
    Ref<IPimItem> item;
    if (FAILED(app->GetItemFromOid(static_cast<CEOID>(id), item.out())) || !item) return {};
    return poom::as<IContact>(item.get(), IID_IContact);
}

std::u16string textOf(IContact* c, ContactText which)
{
    return poom::text([&](BSTR* b) { return c->getText(which, b); });
}

// Copies at most `capacity` - 1 characters and terminates.
void copyBounded(char16_t* buffer, const std::u16string& text, std::int32_t capacity = kPoomTextCapacity)
{
    if (!buffer || capacity <= 0) return;
    size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    text.copy(buffer, n);
    buffer[n] = 0;
}

bool given(const char16_t* s) { return s && *s; }

// A value in a restriction text: quotes doubled so a name cannot end the quoted text early.
std::u16string quoted(const char16_t* s)
{
    std::u16string r = u"\"";
    for (; s && *s; ++s) {
        if (*s == u'"') r += u'"';
        r += *s;
    }
    r += u'"';
    return r;
}

std::int32_t findOid(IPOutlookItemCollection* items, const std::u16string& restriction)
{
    Ref<IPimItem> item;
    if (FAILED(items->Find(restriction.c_str(), item.out())) || !item) return 0;
    LONG oid = 0;
    item->get_Oid(&oid);
    return oid;
}

std::int32_t withContact(std::int32_t id, ContactText which, char16_t* buffer)
{
    Ref<IContact> c = contactById(id);
    if (!c) return -4;
    copyBounded(buffer, textOf(c.get(), which));
    return 0;
}

std::int32_t dateText(std::int32_t id, bool birthday, char16_t* buffer, std::int32_t dateFlag)
{
    Ref<IContact> c = contactById(id);
    if (!c) return -4;
    DATE date = kPimNoDate;
    if (birthday) {
        c->get_Birthday(&date);
    } else {
        c->get_Anniversary(&date);
    }
    if (date == kPimNoDate) return 0;
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(date, &st)) return 0;
    char16_t text[kPoomTextCapacity] = {};
    if (GetDateFormatW(LOCALE_SYSTEM_DEFAULT, dateFlag ? DATE_LONGDATE : DATE_SHORTDATE, &st, nullptr, text,
                       kPoomTextCapacity) > 0) {
        copyBounded(buffer, text);
    }
    return 0;
}

}  // namespace

std::int32_t FindContactOid(const char16_t* first, const char16_t* middle, const char16_t* last)
{
    Ref<IPOutlookItemCollection> items = contactItems();
    if (!items) return 0;
    std::u16string restriction;
    if (given(first) && given(last)) {
        restriction = u"[LastName] = " + quoted(last) + u" AND [FirstName] = " + quoted(first);
        if (given(middle)) restriction += u" AND [MiddleName] = " + quoted(middle);
    } else if (given(first)) {
        restriction = u"[FirstName] = " + quoted(first);
    } else {
        restriction = u"[LastName] = " + quoted(last);
    }
    if (std::int32_t oid = findOid(items.get(), restriction)) return oid;
    std::u16string joined;
    if (given(first)) joined = first;
    if (given(middle)) joined += std::u16string(u" ") + middle;
    if (given(last)) joined += given(first) ? std::u16string(u" ") + last : std::u16string(last);
    return findOid(items.get(), u"[CompanyName] = " + quoted(joined.c_str()));
}

std::int32_t ConGetItem(std::uint32_t output, char16_t* name, CConItemInfo* record, const char16_t* locale,
                        std::int32_t dateFlag, std::int32_t nameOrder)
{
    if (!record) return -2;
    HCURSOR previousCursor = nullptr;
    OsuGuiSetCursor(kWaitCursor, &previousCursor);
    struct RestoreCursor {
        HCURSOR c;
        ~RestoreCursor() { OsuGuiSetCursor(c, nullptr); }
    } restore{previousCursor};

    std::int32_t oid = 0;
    if (!name) {
        oid = record->GetObjectID();
        if (oid == 0) return -2;
    } else {
        std::u16string full = name;
        if (full.empty()) {
            if (!given(record->GetName())) return -4;
            full = record->GetName();
            if (full.size() >= static_cast<size_t>(kPoomNameCapacity)) full.resize(kPoomNameCapacity - 1);
            copyBounded(name, full, kPoomNameCapacity);
        }
        size_t blanks = 0;
        for (char16_t ch : full) blanks += ch == u' ';
        std::u16string w1 = full, w2, w3;
        if (blanks == 1 || blanks == 2) {
            size_t a = full.find(u' ');
            w1 = full.substr(0, a);
            w2 = full.substr(a + 1);
            if (blanks == 2) {
                size_t b = w2.find(u' ');
                w3 = w2.substr(b + 1);
                w2 = w2.substr(0, b);
            }
        }
        std::u16string first, middle, last;
        if (blanks == 0 || blanks >= 3) {
            (nameOrder == 0 ? first : last) = full;
        } else if (blanks == 1) {
            if (nameOrder == 0) {
                first = w1, last = w2;
            } else {
                last = w1, first = w2;
            }
        } else if (nameOrder == 0) {
            first = w1, middle = w2, last = w3;
        } else {
            last = w1, first = w2, middle = w3;
        }
        oid = FindContactOid(first.c_str(), middle.c_str(), last.c_str());
        if (oid == 0) {
            oid = nameOrder == 0 ? FindContactOid(nullptr, nullptr, first.c_str())
                                 : FindContactOid(last.c_str(), nullptr, nullptr);
        }
        if (oid == 0) return -4;
    }

    Ref<IContact> c = contactById(oid);
    if (!c) return -4;
    record->SetObjectID(oid);
    record->SetLocale(locale);
    {
        std::u16string f = textOf(c.get(), ContactText::FirstName);
        std::u16string m = textOf(c.get(), ContactText::MiddleName);
        std::u16string l = textOf(c.get(), ContactText::LastName);
        if (!f.empty() || !l.empty()) {
            std::u16string n;
            if (f.empty()) {
                n = l;
            } else if (l.empty()) {
                n = f;
            } else if (nameOrder == 0) {
                n = m.empty() ? f + u" " + l : f + u" " + m + u" " + l;
            } else {
                n = m.empty() ? l + u" " + f : l + u" " + f + u" " + m;
            }
            record->SetName(n.c_str());
        }
    }
    char16_t buffer[kPoomTextCapacity];
    auto phone = [&](std::int32_t kind, void (CConItemInfo::*set)(const char16_t*)) {
        buffer[0] = 0;
        GetContactPhone(oid, buffer, kind);
        (record->*set)(buffer);
    };
    phone(3, &CConItemInfo::SetBusinessPhone);
    phone(1, &CConItemInfo::SetHomePhone);
    phone(2, &CConItemInfo::SetAltHomePhone);
    phone(4, &CConItemInfo::SetAltBusinessPhone);
    phone(5, &CConItemInfo::SetCarPhone);
    phone(6, &CConItemInfo::SetMobilePhone);
    phone(7, &CConItemInfo::SetHomeFax);
    phone(8, &CConItemInfo::SetBusinessFax);
    phone(9, &CConItemInfo::SetRadioPhone);
    phone(10, &CConItemInfo::SetPager);
    buffer[0] = 0;
    GetContactTitle(oid, buffer);
    record->SetTitle(buffer);
    for (std::int32_t kind = 1; kind <= 3; ++kind) {
        char16_t parts[5][kPoomTextCapacity] = {};
        GetContactAddress(oid, parts[0], parts[1], parts[2], parts[3], parts[4], kind);
        if (kind == 1) record->SetHomeAddress(parts[0], parts[1], parts[2], parts[3], parts[4]);
        if (kind == 2) record->SetBusinessAddress(parts[0], parts[1], parts[2], parts[3], parts[4]);
        if (kind == 3) record->SetOtherAddress(parts[0], parts[1], parts[2], parts[3], parts[4]);
    }
    buffer[0] = 0;
    GetContactBirthday(oid, buffer, dateFlag);
    record->SetBirthday(buffer);
    auto text = [&](auto get, void (CConItemInfo::*set)(const char16_t*)) {
        buffer[0] = 0;
        get();
        (record->*set)(buffer);
    };
    text([&] { GetContactName(oid, buffer, 1); }, &CConItemInfo::SetSpouseName);
    text([&] { GetContactName(oid, buffer, 2); }, &CConItemInfo::SetChildrensName);
    text([&] { GetContactName(oid, buffer, 3); }, &CConItemInfo::SetAsstName);
    text([&] { GetContactAnniversary(oid, buffer, dateFlag); }, &CConItemInfo::SetAnniversary);
    text([&] { GetContactCategories(oid, buffer); }, &CConItemInfo::SetCategories);
    text([&] { GetContactCompanyName(oid, buffer); }, &CConItemInfo::SetCompanyName);
    text([&] { GetContactDepartment(oid, buffer); }, &CConItemInfo::SetDepartment);
    text([&] { GetContactEmailAddress(oid, buffer, 1); }, &CConItemInfo::SetEmailAddress);
    text([&] { GetContactEmailAddress(oid, buffer, 2); }, &CConItemInfo::SetAltEmailAddress1);
    text([&] { GetContactEmailAddress(oid, buffer, 3); }, &CConItemInfo::SetAltEmailAddress2);
    text([&] { GetContactWebAddress(oid, buffer); }, &CConItemInfo::SetWebAddress);
    text([&] { GetContactJobTitle(oid, buffer); }, &CConItemInfo::SetJobTitle);
    text([&] { GetContactOfficeLocation(oid, buffer); }, &CConItemInfo::SetOfficeLocation);
    char16_t* notes = nullptr;
    GetContactNotes(oid, &notes);
    if (notes) {
        record->SetNotes(notes);
        delete[] notes;
    }
    if (output & 1) PoombaRequestDisplay(oid, kPoomContact, record->GetTTSResource(), nullptr);
    return 0;
}

std::int32_t ContactNameScore(const char16_t* spelled, const char16_t* name)
{
    if (!spelled || !name) return 0;
    const std::u16string n = name;
    std::int32_t score = 0;
    size_t match = std::u16string::npos;
    for (; *spelled; ++spelled) {
        // The spell grammar gives capitals and the caller lowers the name: letters compare without case.
        const char16_t letter = static_cast<char16_t>(std::towlower(static_cast<wint_t>(*spelled)));
        size_t after = match == std::u16string::npos ? std::u16string::npos : n.find(letter, match + 1);
        if (after != std::u16string::npos) {
            score += after == match + 1 ? 3 : 2;
            match = after;
        } else if (size_t any = n.find(letter); any != std::u16string::npos) {
            score += 1;
            match = any;
        }
    }
    return score;
}

std::int32_t ConGetAlternativeList(const char16_t* spelled, std::int32_t* ids, std::int32_t* count)
{
    if (!count || *count < 1) return -3;
    const std::int32_t capacity = *count;
    *count = 0;
    if (!given(spelled) || !ids) return -3;
    std::vector<std::int32_t> scores;
    try {
        scores.assign(static_cast<size_t>(capacity), 0);
    } catch (const std::bad_alloc&) {
        return -7;
    }
    for (std::int32_t i = 0; i < capacity; ++i) ids[i] = 0;
    Ref<IPOutlookItemCollection> items = contactItems();
    if (!items) return -1;
    items->Sort(u"FirstName, LastName", VARIANT_FALSE);
    int total = 0;
    items->get_Count(&total);
    HCURSOR previousCursor = nullptr;
    const bool wait = total > 35;
    if (wait) OsuGuiSetCursor(kWaitCursor, &previousCursor);
    std::int32_t result = 0;
    for (int i = 1; i <= total; ++i) {
        Ref<IContact> c = poom::itemAt<IContact>(items.get(), i, IID_IContact);
        if (!c) {
            result = -1;
            break;
        }
        LONG oid = 0;
        c->get_Oid(&oid);
        std::u16string f = textOf(c.get(), ContactText::FirstName);
        std::u16string l = textOf(c.get(), ContactText::LastName);
        std::u16string n = f + (!f.empty() && !l.empty() ? u" " : u"") + l;
        for (char16_t& ch : n) ch = static_cast<char16_t>(std::towlower(static_cast<wint_t>(ch)));
        std::int32_t score = ContactNameScore(spelled, n.c_str());
        if (score <= scores[capacity - 1]) continue;
        std::int32_t at = 0;
        while (score <= scores[at]) ++at;
        for (std::int32_t k = capacity - 1; k > at; --k) {
            scores[k] = scores[k - 1];
            ids[k] = ids[k - 1];
        }
        scores[at] = score;
        ids[at] = oid;
    }
    if (wait) OsuGuiSetCursor(previousCursor, nullptr);
    std::int32_t kept = 0;
    while (kept < capacity && scores[kept] > 0) ++kept;
    *count = kept;
    if (kept == 0) return -3;
    return result;
}

std::int32_t LoadContactNames(_ContactEntry*** list, std::int32_t* count, std::int32_t nameOrder)
{
    Ref<IPOutlookItemCollection> items = contactItems();
    if (!items || !list || !count) return 1;
    items->Sort(u"LastName, FirstName, MiddleName, CompanyName", VARIANT_FALSE);
    int total = 0;
    items->get_Count(&total);
    auto** entries = new (std::nothrow) _ContactEntry*[total > 0 ? total : 1];
    if (!entries) return 1;
    std::int32_t made = 0;
    std::unordered_set<std::u16string> stored;  // the names in entries, for the duplicate check
    for (int i = 1; i <= total; ++i) {
        Ref<IContact> c = poom::itemAt<IContact>(items.get(), i, IID_IContact);
        if (!c) break;
        std::u16string f = textOf(c.get(), ContactText::FirstName);
        std::u16string m = textOf(c.get(), ContactText::MiddleName);
        std::u16string l = textOf(c.get(), ContactText::LastName);
        std::u16string text;
        if (!f.empty() && !l.empty()) {
            if (nameOrder != 0) {
                text = l + u" " + f + (m.empty() ? u"" : u" " + m);
            } else {
                text = f + (m.empty() ? u"" : u" " + m) + u" " + l;
            }
        } else if (!l.empty()) {
            text = u"~" + l;
        } else if (!f.empty()) {
            text = f + u"~";
        } else {
            text = textOf(c.get(), ContactText::CompanyName);
        }
        if (text.empty()) continue;
        // Names longer than an entry holds are cut; duplicates are judged on what is stored.
        if (text.size() > 128) text.resize(128);
        text.resize(std::char_traits<char16_t>::length(text.c_str()));  // as an entry holds it
        if (!stored.insert(text).second) continue;
        auto* e = new (std::nothrow) _ContactEntry{};
        if (!e) break;
        copyBounded(e->text, text, 129);
        entries[made++] = e;
    }
    *list = entries;
    *count = made;
    return 0;
}

std::int32_t FreeContactNames(_ContactEntry*** list, std::int32_t count)
{
    if (!list || !*list) return 0;
    for (std::int32_t i = 0; i < count; ++i) delete (*list)[i];
    delete[] * list;
    return 0;
}

std::int32_t GetContactPhone(std::int32_t id, char16_t* buffer, std::int32_t kind)
{
    static const ContactText kinds[] = {
        ContactText::HomeTelephoneNumber,     ContactText::Home2TelephoneNumber,
        ContactText::BusinessTelephoneNumber, ContactText::Business2TelephoneNumber,
        ContactText::CarTelephoneNumber,      ContactText::MobileTelephoneNumber,
        ContactText::HomeFaxNumber,           ContactText::BusinessFaxNumber,
        ContactText::RadioTelephoneNumber,    ContactText::PagerNumber,
    };
    if (kind < 1 || kind > 10) return -4;
    return withContact(id, kinds[kind - 1], buffer);
}

std::int32_t GetContactTitle(std::int32_t id, char16_t* buffer) { return withContact(id, ContactText::Title, buffer); }

std::int32_t GetContactName(std::int32_t id, char16_t* buffer, std::int32_t kind)
{
    static const ContactText kinds[] = {ContactText::Spouse, ContactText::Children, ContactText::AssistantName};
    if (kind < 1 || kind > 3) return -4;
    return withContact(id, kinds[kind - 1], buffer);
}

std::int32_t GetContactAddress(std::int32_t id, char16_t* street, char16_t* city, char16_t* region,
                               char16_t* postalCode, char16_t* country, std::int32_t kind)
{
    static const ContactText firsts[] = {ContactText::HomeAddressStreet, ContactText::BusinessAddressStreet,
                                         ContactText::OtherAddressStreet};
    if (kind < 1 || kind > 3) return -4;
    Ref<IContact> c = contactById(id);
    if (!c) return -4;
    // Street, city, state, postal code and country follow each other in the property list.
    char16_t* out[] = {street, city, region, postalCode, country};
    for (int i = 0; i < 5; ++i) {
        copyBounded(out[i], textOf(c.get(), static_cast<ContactText>(static_cast<int>(firsts[kind - 1]) + i)));
    }
    return 0;
}

std::int32_t GetContactBirthday(std::int32_t id, char16_t* buffer, std::int32_t dateFlag)
{
    return dateText(id, true, buffer, dateFlag);
}

std::int32_t GetContactAnniversary(std::int32_t id, char16_t* buffer, std::int32_t dateFlag)
{
    return dateText(id, false, buffer, dateFlag);
}

std::int32_t GetContactCategories(std::int32_t id, char16_t* buffer)
{
    return withContact(id, ContactText::Categories, buffer);
}

std::int32_t GetContactCompanyName(std::int32_t id, char16_t* buffer)
{
    return withContact(id, ContactText::CompanyName, buffer);
}

std::int32_t GetContactDepartment(std::int32_t id, char16_t* buffer)
{
    return withContact(id, ContactText::Department, buffer);
}

std::int32_t GetContactEmailAddress(std::int32_t id, char16_t* buffer, std::int32_t index)
{
    static const ContactText kinds[] = {ContactText::Email1Address, ContactText::Email2Address,
                                        ContactText::Email3Address};
    if (index < 1 || index > 3) return -4;
    return withContact(id, kinds[index - 1], buffer);
}

std::int32_t GetContactWebAddress(std::int32_t id, char16_t* buffer)
{
    return withContact(id, ContactText::WebPage, buffer);
}

std::int32_t GetContactJobTitle(std::int32_t id, char16_t* buffer)
{
    return withContact(id, ContactText::JobTitle, buffer);
}

std::int32_t GetContactOfficeLocation(std::int32_t id, char16_t* buffer)
{
    return withContact(id, ContactText::OfficeLocation, buffer);
}

std::int32_t GetContactNotes(std::int32_t id, char16_t** text)
{
    Ref<IContact> c = contactById(id);
    if (!c) return -4;
    std::u16string body = textOf(c.get(), ContactText::Body);
    if (body.empty() || !text) return 0;
    auto* copy = new (std::nothrow) char16_t[body.size() + 1];
    if (!copy) return 0;
    body.copy(copy, body.size());
    copy[body.size()] = 0;
    *text = copy;
    return 0;
}
