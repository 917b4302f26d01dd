// Contact commands: a property or all properties of a contact named by voice, and the resolution of a
// spelled name into a contact with numbered alternatives.
#include "pimdialog/contact_commands.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "pimdialog/command_info.h"
#include "poom/contact_lookup.h"
#include "items/item_info.h"
#include "osu/osu_options.h"
#include "speech/dialog_manager.h"

namespace {

struct Template {
    std::int32_t single;
    std::int32_t plural;  // 0: none
};

// Reply templates of contact properties 1-30 (index 0 unused).
constexpr Template kTemplates[31] = {{0, 0},  {71, 0},   {72, 0}, {81, 0}, {91, 0}, {83, 0},   {74, 0}, {94, 0},
                                     {96, 0}, {93, 0},   {98, 0}, {89, 0}, {73, 0}, {95, 0},   {87, 0}, {82, 0},
                                     {88, 0}, {92, 0},   {78, 0}, {84, 0}, {85, 0}, {86, 0},   {39, 0}, {90, 0},
                                     {76, 0}, {77, 185}, {79, 0}, {80, 0}, {75, 0}, {37, 183}, {97, 0}};

std::int32_t templateFor(std::int32_t property, const char16_t* text)
{
    const Template& t = kTemplates[property];
    return (t.plural && std::u16string_view(text).find(u',') != std::u16string_view::npos) ? t.plural : t.single;
}

std::u16string decimal(std::int32_t n)
{
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

const char16_t* orEmpty(const char16_t* s) { return s ? s : u""; }
bool given(const char16_t* s) { return s && *s; }

// Copies the name into a lookup buffer of kPoomNameCapacity characters.
void copyName(char16_t (&buffer)[kPoomNameCapacity], const char16_t* name)
{
    std::int32_t n = 0;
    for (; name && name[n] && n < kPoomNameCapacity - 1; ++n) buffer[n] = name[n];
    buffer[n] = 0;
}

// A record loaded with the contact of `id`, or null.
CConItemInfo* loadContact(const PimContactContext& c, std::int32_t id)
{
    auto* record = new CConItemInfo(c.replies);
    record->SetObjectID(id);
    if (ConGetItem(0, nullptr, record, c.locale, OsuGetDateSetting(), c.nameOrder) != 0) {
        delete record;
        return nullptr;
    }
    return record;
}

const char16_t* nameOf(CConItemInfo* record)
{
    std::int32_t kind = 0;
    return orEmpty(record->FormatProp(2, true, &kind));
}

void replace(const PimContactContext& c, CConItemInfo* record)
{
    delete *c.contact;
    *c.contact = record;
}

std::int32_t getProp(PimContactContext& c, CCommandInfo* command)
{
    const std::int32_t p = command->m_item;
    const char16_t* spoken = command->m_name;
    const bool named = given(spoken);
    const auto output = static_cast<std::uint32_t>(command->m_output);
    const std::int32_t dateFlag = OsuGetDateSetting();
    char16_t name[kPoomNameCapacity] = {};
    std::int32_t result = 0;
    if (*c.contact && p == 0) {
        CConItemInfo* old = *c.contact;
        copyName(name, named ? spoken : given(old->GetName()) ? old->GetName() : old->GetCompanyName());
        replace(c, new CConItemInfo(c.replies));
        result = ConGetItem(output, name, *c.contact, c.locale, dateFlag, c.nameOrder);
    } else if (*c.contact && named) {
        copyName(name, spoken);
        auto* record = new CConItemInfo(c.replies);
        result = ConGetItem(output, name, record, c.locale, dateFlag, c.nameOrder);
        if (result != 0) {
            delete record;
            record = nullptr;
        }
        replace(c, record);
    } else if (!*c.contact) {
        copyName(name, spoken);
        auto* record = new CConItemInfo(c.replies);
        result = ConGetItem(output, name, record, c.locale, dateFlag, c.nameOrder);
        if (result == 0 || p == 0) {
            *c.contact = record;  // for item 0 the record stays even when the lookup failed
        } else {
            delete record;
        }
    }
    if (result == -4) {
        if (!named) {
            c.dialog->Speak(175);
        } else if (std::u16string_view(spoken) == u"dummy") {
            c.dialog->Speak(2);
        } else {
            c.dialog->Speak(70, spoken);
        }
        return 0;
    }
    if (result != 0 && p != 0) return 0;
    if (!(command->m_output & CCommandInfo::kOutputRead) || !*c.contact) return 0;
    CConItemInfo* contact = *c.contact;
    if (p >= 1 && p <= 30) {
        c.dialog->ClearTtsString();
        std::int32_t kind = 1;
        const char16_t* text = contact->FormatProp(p, true, &kind);
        // The contact's name is said first, as a sentence of its own ("Ann Lee. The mobile number is ..."),
        // with the locale's own mark after it.
        if (named && (!text || std::u16string_view(text) != spoken)) c.dialog->AppendTtsString(202, spoken);
        if (!text) {
            // Nothing to say for this property (a number that could not be rewritten): the none form.
            c.dialog->AppendTtsString(188, u"");
        } else if (kind == 0) {
            c.dialog->AppendTtsString(188, text);
        } else {
            c.dialog->AppendTtsString(templateFor(p, text), text);
        }
        c.dialog->Speak(-1);
    } else if (p == 0) {
        c.dialog->ClearTtsString();
        for (std::int32_t k = 1; k <= 30; ++k) {
            std::int32_t kind = 1;
            if (const char16_t* text = contact->FormatProp(k, false, &kind)) {
                c.dialog->AppendTtsString(templateFor(k, text), text);
            }
        }
        c.dialog->Speak(-1);
    }
    return 0;
}

std::int32_t stopSpell(PimContactContext& c)
{
    if (!*c.choiceList) {
        *c.choiceList = static_cast<std::int32_t*>(std::calloc(kPimChoiceCapacity, sizeof(std::int32_t)));
        if (!*c.choiceList) {
            *c.choiceCapacity = 0;
            *c.choiceCount = 0;
            return 300;
        }
        *c.choiceCapacity = kPimChoiceCapacity;
    }
    for (std::int32_t i = 0; i < *c.choiceCapacity; ++i) (*c.choiceList)[i] = 0;
    *c.choiceCount = *c.choiceCapacity;
    const std::int32_t result = ConGetAlternativeList(c.spelledName, *c.choiceList, c.choiceCount);
    if (result == 0 && *c.choiceCount >= 1) {
        if (CConItemInfo* record = loadContact(c, (*c.choiceList)[0])) {
            replace(c, record);
            c.dialog->Speak(146, nameOf(record));
        } else {
            c.dialog->Speak(145);
        }
        return 300;
    }
    c.dialog->Speak(given(c.spelledName) ? 145 : 144);
    return 300;
}

void choiceList(PimContactContext& c)
{
    if (!given(c.spelledName)) {
        c.dialog->Speak(144);
        return;
    }
    if (!*c.choiceList || *c.choiceCount < 2) {
        c.dialog->Speak(151);
        return;
    }
    c.dialog->ClearTtsString();
    c.dialog->AppendTtsString(147);
    for (std::int32_t i = 1; i < *c.choiceCount; ++i) {
        const std::u16string number = decimal(i);
        if (CConItemInfo* record = loadContact(c, (*c.choiceList)[i])) {
            c.dialog->AppendTtsString(148, number.c_str(), nameOf(record));
            delete record;
        } else {
            c.dialog->AppendTtsString(149, number.c_str());
        }
    }
    c.dialog->AppendTtsString(150);
    c.dialog->Speak(-1);
}

void pick(PimContactContext& c, CCommandInfo* command)
{
    const std::int32_t n = command->m_item;
    const char16_t* spokenNumber = orEmpty(command->m_itemText);
    if (!*c.choiceList || n < 1 || n >= *c.choiceCount) {
        c.dialog->Speak(152, spokenNumber);
        return;
    }
    if (CConItemInfo* record = loadContact(c, (*c.choiceList)[n])) {
        replace(c, record);
        c.dialog->Speak(153, nameOf(record));
    } else {
        c.dialog->Speak(149, spokenNumber);
    }
}

}  // namespace

std::int32_t PimContactCommand(PimContactContext& c, CCommandInfo* command)
{
    const std::u16string_view verb = command && command->m_command ? command->m_command : u"";
    if (verb == u"getprop") return getProp(c, command);
    if (verb == u"startspell") return 600;
    if (verb == u"stopspell") return stopSpell(c);
    if (verb == u"getchoicelist") {
        choiceList(c);
        return 0;
    }
    if (verb == u"pick") {
        pick(c, command);
        return 0;
    }
    c.dialog->Speak(6);
    return 0;
}
