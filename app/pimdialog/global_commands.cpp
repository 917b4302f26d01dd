// Global, spelling and yes/no commands.
#include <cstdlib>
#include <cstring>
#include <string>

#include "pimdialog/pim_dialog_manager.h"
#include "readable/readable.h"
#include "osu/osu_date_text.h"
#include "osu/osu_gui.h"
#include "osu/osu_options.h"

namespace {

// Carries out the commands that belong to no single program, collects spelled letters and records
// the answer to a yes/no question. ProcessGlobalCommand compares the verb with one name after
// another; the first match acts, speaks its reply if it has one and returns the next dialog state,
// 0 to stay. Spelling and yes/no phrases arrive as text instead of a verb. The letters gather in
// m_spelledName and the answer in m_confirmation, and both outlive the command so that later
// commands of the manager can read them.
bool is(const char16_t* a, const char16_t* b) { return a && std::u16string_view(a) == b; }

// Lower-cases ASCII letters only, by adding 32 ('A' is 65, 'a' is 97); other characters pass
// unchanged. Null gives an empty string.
std::u16string folded(const char16_t* text)
{
    std::u16string out;
    for (; text && *text; ++text) out += (*text >= u'A' && *text <= u'Z') ? static_cast<char16_t>(*text + 32) : *text;
    return out;
}

// Whether a program name names this assistant: it contains "quintara" or is its main window's title.
bool namesAssistant(const char16_t* name)
{
    if (!name || !*name) return false;
    std::u16string n = folded(name);
    if (n.find(u"quintara") != std::u16string::npos) return true;
    // The title has to match as a whole, while the word above may stand anywhere in the name.
    // Without a main window, or with an empty title, only the word counts.
    HWND main = FindWindowW(kOsuMainWindowClass, nullptr);
    char16_t title[128] = {};
    return main && GetWindowTextW(main, title, 128) > 0 && folded(title) == n;
}

// The locale must not be null, because the view measures its length. Letter case is ignored, so
// "ja_JP" matches, but "ja" fails on its length.
bool isJapanese(const char16_t* locale)
{
    std::u16string_view l(locale);
    if (l.size() != 5) return false;
    const char16_t* ja = u"ja_jp";
    for (std::size_t i = 0; i < 5; ++i) {
        char16_t c = l[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (c != ja[i]) return false;
    }
    return true;
}

std::u16string decimal(std::int32_t v)
{
    std::string d = std::to_string(v);
    return std::u16string(d.begin(), d.end());
}

}  // namespace

std::int32_t CPIMDialogManager::ProcessGlobalCommand(CCommandInfo* command)
{
    const char16_t* verb = command->m_command;
    if (is(verb, u"wcis")) {
        // Show and read are separate bits of m_output, so one command can ask for both.
        if (command->m_output & CCommandInfo::kOutputShow) OsuGuiShowWCIS();
        if (command->m_output & CCommandInfo::kOutputRead) {
            // Built on the first reading and kept until DialogStateChanged frees it, since the
            // list depends on the vocabularies of the current state.
            if (!m_activeVocabText) m_activeVocabText = GetActiveVocabList();
            Speak(190, m_activeVocabText);
        }
        return 0;
    }
    if (is(verb, u"enter")) {
        OsuGuiKeystroke(13, 1, nullptr);
        return 0;
    }
    if (is(verb, u"arrow")) {
        static constexpr std::uint32_t kKeys[] = {38, 40, 37, 39};
        // The direction indexes the table above, so a value outside 0 to 3 must be dropped here; 2
        // would send key 37.
        if (command->m_direction >= 0 && command->m_direction <= 3)
            OsuGuiKeystroke(kKeys[command->m_direction], command->m_count, nullptr);
        return 0;
    }
    if (is(verb, u"repeatthat")) {
        Speak(-1);
        return 0;
    }
    if (is(verb, u"goto") || is(verb, u"close")) {
        char16_t buffer[260] = {};
        if (command->m_name) {
            std::u16string_view name(command->m_name);
            // At most 259 characters go into the zeroed buffer of 260, so the text stays
            // terminated however long the spoken name is.
            name.substr(0, 259).copy(buffer, 259);
        }
        CDialogState* state = FindProgramState(buffer);
        if (is(verb, u"close")) {
            // The assistant is not closed by voice: a misheard command would end it with nobody to start
            // it again. A name that is or contains the assistant's own ("Quintara", any case) or its main
            // window's title closes nothing and says how to quit instead.
            if (namesAssistant(command->m_name) || namesAssistant(buffer)) {
                Speak(200);
            } else {
                OsuGuiCloseApplication(buffer);
                Speak(199);
            }
            return 0;
        }
        // A program without a dialog state is still shown, but 0 leaves the dialog where it is.
        std::int32_t next = state ? state->GetID() : 0;
        OsuGuiShowApplication(buffer);
        std::int32_t unread = 0, outbox = 0;
        if (next == kPimStateMail && GetMailCounts(&unread, &outbox) == 0) {
            // Each count picks its own word: 1 unread and 3 in the outbox take the singular word
            // first and the plural word second.
            std::u16string u = decimal(unread), o = decimal(outbox);
            Speak(130, u.c_str(), unread == 1 ? m_singularWord : m_pluralWord, o.c_str(),
                  outbox == 1 ? m_singularWord : m_pluralWord);
        } else {
            Speak(199);
        }
        return next;
    }
    if (is(verb, u"currentdate")) {
        DATE now = 0.0;
        char16_t text[256] = {};
        if (OsuGetTime(1, &now) == 0 &&
            OsuGetDateString(static_cast<std::uint32_t>(OsuGetDateSetting()), &now, text, sizeof text) == 0 &&
            text[0]) {
            char16_t readable[256] = {};
            const char16_t* in[] = {text};
            // If a step fails nothing is spoken and m_pimReplied stays unset, which
            // ProcessAcceptedPhrase notices.
            if (MakeReadableEx(m_locale, 1, in, readable, 256, kReadableDate) == 0) Speak(5, readable);
        }
        return 0;
    }
    if (is(verb, u"currenttime")) {
        DATE now = 0.0;
        char16_t text[256] = {};
        std::uint32_t flags = static_cast<std::uint32_t>(OsuGetTimeSetting()) | (isJapanese(m_locale) ? 2u : 0u);
        if (OsuGetTime(1, &now) == 0 && OsuGetTimeString(flags, &now, text, sizeof text) == 0) {
            char16_t readable[256] = {};
            const char16_t* in[] = {text};
            if (MakeReadableEx(m_locale, 1, in, readable, 256, kReadableTime) == 0 && readable[0]) Speak(4, readable);
        }
        return 0;
    }
    if (is(verb, u"record")) {
        if (OsuGuiStartRecording() != 0) Speak(176);
        return 0;
    }
    if (is(verb, u"micctrl")) {
        if (CAppSpeechServices* services = GetSpeechServices()) {
            if (command->m_value == 0)
                services->StopListening();
            else
                services->StartListening();
        }
        return 0;
    }
    if (is(verb, u"poweroff")) {
        OsuPowerOff();
        return 0;
    }
    if (is(verb, u"options")) {
        OsuGuiShowOptions();
        return 0;
    }
    if (is(verb, u"welcome")) {
        OsuGuiShowWelcome();
        return 0;
    }
    if (is(verb, u"intro")) {
        Speak(49);
        return 0;
    }
    if (is(verb, u"help")) {
        OsuGuiShowHelp(static_cast<std::uint32_t>(command->m_value));
        return 0;
    }
    if (is(verb, u"refreshwcis")) {
        OsuGuiRefreshWCIS();
        return 0;
    }
    Speak(6);
    return 0;
}

// Walks the text from left to right: bracketed tokens edit the spelled name or end the spelling,
// and other characters are appended as they stand. Running out of memory ends the walk but keeps
// the letters collected so far.
std::int32_t CPIMDialogManager::ProcessSpellCommand(CCommandInfo* command)
{
    std::int32_t result = 0;
    auto add = [this](char16_t c) {
        std::int32_t length =
            m_spelledName ? static_cast<std::int32_t>(std::char_traits<char16_t>::length(m_spelledName)) : 0;
        // Keeps room for the new letter and the terminator. The first letter finds capacity 0 and
        // allocates 50; the next growth, to 100, comes at length 48.
        if (length >= m_spelledCapacity - 2) {
            std::int32_t capacity = m_spelledCapacity + 50;
            auto* grown = static_cast<char16_t*>(std::realloc(m_spelledName, capacity * sizeof(char16_t)));
            // A failed realloc leaves the old buffer valid, so the member is changed only after
            // this check.
            if (!grown) return false;
            // Fresh memory from realloc is not cleared, so a new buffer is made an empty string
            // first.
            if (!m_spelledName) grown[0] = 0;
            m_spelledName = grown;
            m_spelledCapacity = capacity;
        }
        m_spelledName[length] = c;
        m_spelledName[length + 1] = 0;
        return true;
    };
    const char16_t* p = command->m_text;
    while (p && *p) {
        std::u16string_view rest(p);
        if (rest.starts_with(u"[stopspell]")) {
            OsuGuiHideSpelling();
            result = -1;
            break;
        }
        if (rest.starts_with(u"[backspace]")) {
            if (m_spelledName && *m_spelledName)
                m_spelledName[std::char_traits<char16_t>::length(m_spelledName) - 1] = 0;
            // Skips the whole token: "[backspace]" has 11 characters, "[space]" further down has
            // 7.
            p += 11;
            continue;
        }
        if (rest.starts_with(u"[space]")) {
            if (!add(u' ')) break;
            p += 7;
            continue;
        }
        if (!add(*p)) break;
        ++p;
    }
    OsuGuiShowSpelling(m_spelledName);
    return result;
}

// Only stores the answer; the command that asked the question is run later, by DialogStateChanged.
// Any other text leaves m_confirmation untouched and gets reply 6.
std::int32_t CPIMDialogManager::ProcessYesNoCommand(CCommandInfo* command)
{
    if (is(command->m_text, u"yes")) {
        m_confirmation = 1;
        return -1;
    }
    if (is(command->m_text, u"no")) {
        m_confirmation = 0;
        return -1;
    }
    Speak(6);
    return 0;
}
