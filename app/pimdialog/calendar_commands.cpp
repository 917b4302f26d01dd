// Calendar and task commands: list a day's appointments or the tasks, read an item by number, the next or
// previous one, or one property of the current item.
#include "pimdialog/calendar_commands.h"

#include <cmath>
#include <string>
#include <string_view>

#include "poom/calendar_query.h"
#include "pimdialog/command_info.h"
#include "items/item_info.h"
#include "readable/readable.h"
#include "osu/osu_date_text.h"
#include "osu/osu_options.h"
#include "speech/dialog_manager.h"

namespace {

struct Template {
    std::int32_t single;
    std::int32_t plural;  // 0: none
};

// Reply templates of appointment properties 1-14 and task properties 1-9 (index 0 unused).
constexpr Template kAppointmentTemplates[15] = {{0, 0},  {31, 0}, {32, 0}, {33, 0},   {34, 0},
                                                {35, 0}, {36, 0}, {42, 0}, {37, 183}, {184, 38},
                                                {41, 0}, {40, 0}, {43, 0}, {39, 0},   {30, 0}};
constexpr Template kTaskTemplates[10] = {{0, 0},  {30, 0},   {0, 0},  {57, 0}, {31, 0},
                                         {56, 0}, {37, 183}, {41, 0}, {43, 0}, {39, 0}};

std::int32_t templateFor(const Template& t, const char16_t* text)
{
    return (t.plural && std::u16string_view(text).find(u',') != std::u16string_view::npos) ? t.plural : t.single;
}

std::u16string decimal(std::int32_t n)
{
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

const char16_t* orEmpty(const char16_t* s) { return s ? s : u""; }

// The date text of the day in the user's date form (512 bytes); false when it cannot be made.
bool dateText(DATE date, char16_t (&buffer)[256])
{
    return OsuGetDateString(static_cast<std::uint32_t>(OsuGetDateSetting()), &date, buffer, sizeof buffer) == 0;
}

// The date text rewritten for speech.
bool readableDate(const PimCommandContext& c, DATE date, char16_t (&out)[256])
{
    char16_t text[256];
    if (!dateText(date, text)) return false;
    const char16_t* inputs[] = {text};
    return MakeReadableEx(c.locale, 1, inputs, out, 256, kReadableDate) == 0;
}

// The inserts that read one appointment: start time, location, subject and attendees, each comma-ended when
// more follows, empty ones left out.
struct AppointmentWords {
    const char16_t* time;
    const char16_t* location;
    const char16_t* subject;
    const char16_t* attendees;
};

AppointmentWords appointmentWords(CCalItemInfo* a, const char16_t* locale)
{
    AppointmentWords w{};
    w.attendees = a->FormatProp(9, false, false, locale);
    bool subject = a->FormatProp(14, false, false, locale) != nullptr;
    w.subject = a->FormatProp(14, false, w.attendees != nullptr, locale);
    w.location = a->FormatProp(6, false, subject || w.attendees, locale);
    // An all-day event has no start time to say: its type word ("all day") stands in for the midnight.
    w.time = a->GetType() == 1 ? a->FormatProp(7, false, false, locale) : a->FormatProp(2, false, false, locale);
    return w;
}

void speakProperty(const PimCommandContext& c, const Template& t, const char16_t* text, const char16_t* none)
{
    if (text) {
        c.dialog->Speak(templateFor(t, text), text);
    } else {
        c.dialog->Speak(188, orEmpty(none));
    }
}

std::int32_t calendarDateList(PimCommandContext& c, CCommandInfo* command)
{
    const DATE day = std::floor(command->m_date);
    c.calendar->date = day;
    char16_t text[256];
    if (!dateText(day, text)) return 0;
    delete *c.appointment;
    *c.appointment = new CCalItemInfo(c.replies);
    char16_t readable[256];
    const char16_t* inputs[] = {text};
    if (MakeReadableEx(c.locale, 1, inputs, readable, 256, kReadableDate) != 0) return 0;
    if (CalGetItem(0, c.calendar, 1, *c.appointment, nullptr) != 0) {
        c.dialog->Speak(11, readable);
        delete *c.appointment;
        *c.appointment = nullptr;
        return 0;
    }
    *c.listReading = 1;
    if (command->m_output & CCommandInfo::kOutputRead) {
        AppointmentWords w = appointmentWords(*c.appointment, c.locale);
        c.dialog->ClearTtsString();
        c.dialog->AppendTtsString(44, readable);
        c.dialog->AppendTtsString(45, u"1", u"", orEmpty(w.time), orEmpty(w.location), orEmpty(w.subject),
                                  orEmpty(w.attendees));
        c.dialog->Speak(-1);
    }
    return 0;
}

std::int32_t calendarGet(PimCommandContext& c, CCommandInfo* command)
{
    char16_t readable[256];
    if (!readableDate(c, c.calendar->date, readable)) return 0;
    const std::int32_t n = command->m_item;
    auto* found = new CCalItemInfo(c.replies);
    if (CalGetItem(static_cast<std::uint32_t>(command->m_output), c.calendar, n, *c.appointment, found) != 0) {
        std::int32_t reply = 48;
        if (n == -3) {
            reply = 46;
        } else if (n == -2 || n == -1) {
            reply = 24;
        } else if (*c.listReading) {
            *c.listReading = 0;  // the list has ended
            reply = 24;
        }
        c.dialog->Speak(reply, decimal(n).c_str(), readable);
        delete found;
        return 0;
    }
    delete *c.appointment;
    *c.appointment = found;
    c.calendar->date = *found->GetStartDateTime();
    if (command->m_output & CCommandInfo::kOutputRead) {
        AppointmentWords w = appointmentWords(found, c.locale);
        if (n == -3) {
            const char16_t* date = found->FormatProp(1, false, true, c.locale);
            c.dialog->Speak(47, orEmpty(date), orEmpty(w.time), orEmpty(w.location), orEmpty(w.subject),
                            orEmpty(w.attendees));
        } else {
            const char16_t* date = found->GetSequence() == 1 ? found->FormatProp(1, false, true, c.locale) : u"";
            const std::u16string sequence = orEmpty(found->FormatSequence());
            c.dialog->Speak(45, sequence.c_str(), orEmpty(date), orEmpty(w.time), orEmpty(w.location),
                            orEmpty(w.subject), orEmpty(w.attendees));
        }
    }
    return 0;
}

std::int32_t calendarGetProp(PimCommandContext& c, CCommandInfo* command)
{
    const std::int32_t p = command->m_item;
    std::int32_t result = 0;
    const auto output = static_cast<std::uint32_t>(command->m_output);
    if (!*c.appointment) {
        *c.appointment = new CCalItemInfo(c.replies);
        result = CalGetItem(output, c.calendar, -3, *c.appointment, nullptr);
    } else if (p == 0) {
        result = CalGetItem(output, c.calendar, 0, *c.appointment, nullptr);
    }
    if (result != 0) {
        delete *c.appointment;
        *c.appointment = nullptr;
        c.dialog->Speak(46);
        return 0;
    }
    CCalItemInfo* a = *c.appointment;
    c.calendar->date = *a->GetStartDateTime();
    if (!(command->m_output & CCommandInfo::kOutputRead)) return 0;
    // An all-day event has no clock times (its start and end are midnights): asked when it starts, its day is
    // said; asked when it ends, that it lasts all day.
    const bool allDay = a->GetType() == 1;
    if (p >= 1 && p <= 14) {
        const std::int32_t asked = allDay && p == 2 ? 1 : allDay && p == 4 ? 7 : p;
        const char16_t* text = a->FormatProp(asked, false, false, c.locale);
        if (text) {
            speakProperty(c, kAppointmentTemplates[asked], text, nullptr);
        } else {
            speakProperty(c, kAppointmentTemplates[asked], nullptr, a->FormatProp(asked, true, false, c.locale));
        }
    } else if (p == 0) {
        c.dialog->ClearTtsString();
        for (std::int32_t k = 1; k <= 14; ++k) {
            if (allDay && (k == 2 || k == 4)) continue;
            if (const char16_t* text = a->FormatProp(k, false, false, c.locale)) {
                c.dialog->AppendTtsString(templateFor(kAppointmentTemplates[k], text), text);
            }
        }
        c.dialog->Speak(-1);
    }
    return 0;
}

// Appends the replies that read one task of the active list (mode 1) or of a day (mode 0). Each reply is a
// sentence of its own that ends with its full stop and a blank, so the subject and dates take no comma.
void appendTask(const PimCommandContext& c, CTaskItemInfo* t, const char16_t* sequence, std::int32_t mode)
{
    const char16_t* subject = orEmpty(t->FormatProp(1, false, false, nullptr));
    if (mode != 0) {
        c.dialog->AppendTtsString(67, sequence, subject);
        if (!t->IsNoStartDate()) c.dialog->AppendTtsString(186, orEmpty(t->FormatProp(4, true, false, nullptr)));
    } else {
        c.dialog->AppendTtsString(62, sequence, subject);
    }
    if (!t->IsNoDueDate()) c.dialog->AppendTtsString(187, orEmpty(t->FormatProp(5, true, false, nullptr)));
}

// Reply 59 with the completion date for a completed task; 58 for an open one, whose completion date is not
// set and is therefore not read.
void appendStatus(const PimCommandContext& c, CTaskItemInfo* t, bool speakNow)
{
    const bool complete = t->GetStatus() == 1;
    const char16_t* date = complete ? orEmpty(t->FormatProp(10, false, false, nullptr)) : u"";
    if (speakNow) {
        c.dialog->Speak(complete ? 59 : 58, date);
    } else {
        c.dialog->AppendTtsString(complete ? 59 : 58, date);
    }
}

std::int32_t taskList(PimCommandContext& c, CCommandInfo* command, std::int32_t mode)
{
    c.tasks->mode = mode;
    char16_t text[256] = {};
    if (mode == 0) {
        c.tasks->date = std::floor(command->m_date);
        if (!dateText(c.tasks->date, text)) return 0;
    }
    delete *c.task;
    *c.task = new CTaskItemInfo(c.replies);
    if (TaskGetItem(0, c.tasks, 1, *c.task, nullptr) != 0) {
        if (mode != 0) {
            c.dialog->Speak(65);
        } else {
            c.dialog->Speak(60, text);
        }
        delete *c.task;
        *c.task = nullptr;
        return 0;
    }
    *c.listReading = 1;
    if (command->m_output & CCommandInfo::kOutputRead) {
        c.dialog->ClearTtsString();
        if (mode != 0) {
            c.dialog->AppendTtsString(66);
        } else {
            c.dialog->AppendTtsString(61, text);
        }
        appendTask(c, *c.task, u"1", mode);
        c.dialog->Speak(-1);
    }
    return 0;
}

std::int32_t taskGet(PimCommandContext& c, CCommandInfo* command)
{
    char16_t readable[256];
    if (!readableDate(c, c.tasks->date, readable)) return 0;
    const std::int32_t n = command->m_item;
    const std::int32_t mode = c.tasks->mode;
    auto* found = new CTaskItemInfo(c.replies);
    if (TaskGetItem(static_cast<std::uint32_t>(command->m_output), c.tasks, n, *c.task, found) != 0) {
        std::int32_t reply = mode != 0 ? 68 : 63;
        if (n == -2 || n == -1) {
            reply = mode != 0 ? 69 : 64;
        } else if (*c.listReading) {
            *c.listReading = 0;
            reply = mode != 0 ? 69 : 64;
        }
        c.dialog->Speak(reply, decimal(n).c_str(), readable);
        delete found;
        return 0;
    }
    delete *c.task;
    *c.task = found;
    if (command->m_output & CCommandInfo::kOutputRead) {
        const std::u16string sequence = orEmpty(found->FormatSequence());
        c.dialog->ClearTtsString();
        appendTask(c, found, sequence.c_str(), mode);
        c.dialog->Speak(-1);
    }
    return 0;
}

std::int32_t taskGetProp(PimCommandContext& c, CCommandInfo* command)
{
    const std::int32_t p = command->m_item;
    const auto output = static_cast<std::uint32_t>(command->m_output);
    std::int32_t result = 0;
    if (!*c.task) {
        *c.task = new CTaskItemInfo(c.replies);
        c.tasks->mode = 1;
        result = TaskGetItem(output, c.tasks, 1, *c.task, nullptr);
    } else if (p == 0) {
        result = TaskGetItem(output, c.tasks, 0, *c.task, nullptr);
    }
    if (result != 0) {
        delete *c.task;
        *c.task = nullptr;
        c.dialog->Speak(65);
        return 0;
    }
    CTaskItemInfo* t = *c.task;
    if (!(command->m_output & CCommandInfo::kOutputRead)) return 0;
    if (p == 2) {
        appendStatus(c, t, true);
    } else if (p == 1 || (p >= 3 && p <= 9)) {
        const char16_t* text = t->FormatProp(p, false, false, nullptr);
        if (text) {
            speakProperty(c, kTaskTemplates[p], text, nullptr);
        } else {
            speakProperty(c, kTaskTemplates[p], nullptr, t->FormatProp(p, true, false, nullptr));
        }
    } else if (p == 0) {
        c.dialog->ClearTtsString();
        for (std::int32_t k = 1; k <= 9; ++k) {
            if (k == 2) {
                appendStatus(c, t, false);
            } else if (const char16_t* text = t->FormatProp(k, false, false, nullptr)) {
                c.dialog->AppendTtsString(templateFor(kTaskTemplates[k], text), text);
            }
        }
        c.dialog->Speak(-1);
    }
    return 0;
}

}  // namespace

std::int32_t PimCalendarCommand(PimCommandContext& c, CCommandInfo* command)
{
    const std::u16string_view verb = command && command->m_command ? command->m_command : u"";
    if (verb == u"getdatelist") {
        calendarDateList(c, command);
    } else if (verb == u"get") {
        calendarGet(c, command);
    } else if (verb == u"getprop") {
        calendarGetProp(c, command);
    } else {
        c.dialog->Speak(6);
    }
    *c.itemLastRead = *c.appointment;
    return 0;
}

std::int32_t PimTaskCommand(PimCommandContext& c, CCommandInfo* command)
{
    const std::u16string_view verb = command && command->m_command ? command->m_command : u"";
    if (verb == u"getactivelist") {
        taskList(c, command, 1);
    } else if (verb == u"getdatelist") {
        taskList(c, command, 0);
    } else if (verb == u"get") {
        taskGet(c, command);
    } else if (verb == u"getprop") {
        taskGetProp(c, command);
    } else {
        c.dialog->Speak(6);
    }
    *c.itemLastRead = *c.task;
    return 0;
}
