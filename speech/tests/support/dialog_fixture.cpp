// The dialog manager fixture of the tests.
#include "support/dialog_fixture.h"

#include <chrono>

#include "osu/osu_resource.h"

namespace speech::test {

namespace {
// Puts a dialog manager on top of a recording double of the speech services and gathers what comes
// out of it. The result given to start() is kept until CreateSpeechServices() passes it to the new
// double, so a test can choose how the services' initialisation ends. Commands and listener events
// are stored as text lines under a mutex, and each new line wakes a waiting test, which then takes
// a copy.
constexpr auto kGenerous = std::chrono::seconds(20);

const std::int32_t kPrograms[] = {1001};
const std::int32_t kGlobal[] = {5};
const std::int32_t kCalendar[] = {1};
const std::int32_t kMail[] = {6};

CDialogState gStates[] = {{100, "1001 5 1"}, {200, "1001 5 6"}, {300, "1001"}};
CTranslationInfo gVocabs[] = {
    {u"programs", kPrograms, 1, 1},
    {u"global", kGlobal, 1, 0},
    {u"calendar", kCalendar, 1, 0},
    {u"mail", kMail, 1, 0},
};
}  // namespace

TestManager::TestManager()
{
    library = OsuLoadLibrary(u"speechtestreplies.dll");
    SetReplyLibrary(library);
}

TestManager::~TestManager()
{
    Stop();  // no request may reach this class's overrides once it goes
    // Freed only after Stop(), so the reply library stays loaded until the manager has been
    // stopped.
    if (library) OsuFreeLibrary(library);
}

std::int32_t TestManager::start(std::int32_t result)
{
    // Must be set before Initialize(), because CreateSpeechServices() reads it from the member.
    servicesResult = result;
    return Initialize(u"en_us", nullptr, u"\\data", nullptr, nullptr, nullptr, nullptr, nullptr, 1000, 1000);
}

CAppSpeechServices* TestManager::CreateSpeechServices()
{
    auto* services = new RecordingServices;
    services->initializeResult = servicesResult;
    ++servicesMade;
    return services;
}

// A null annotation is stored as "(none)", so vocabulary 5 without one gives the line "5 (none)".
std::int32_t TestManager::ProcessCommand(std::uint32_t vocabId, const char16_t* annotation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.push_back(std::to_string(vocabId) + " " + (annotation ? narrowText(annotation) : "(none)"));
    m_changed.notify_all();
    return nextState;
}

// Counts from construction, since the list is never cleared; commands already stored count too.
// Returns false after 20 seconds.
bool TestManager::waitCommands(std::size_t n)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, kGenerous, [&] { return m_commands.size() >= n; });
}

std::vector<std::string> TestManager::commands()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

// The counts 3 and 4 are the lengths of gStates and gVocabs and must change with them.
void installTables(TestManager& manager)
{
    manager.SetStateTable(gStates, 3);
    manager.SetVocabTable(gVocabs, 4);
}

void EventLog::SpeechStateChangeOccurred(CDialogManager*, std::int32_t state, std::int32_t second)
{
    add("state " + std::to_string(state) + " " + std::to_string(second));
}

void EventLog::VocabChangeOccurred(CDialogManager*, std::int32_t vocabId, std::int32_t enabled)
{
    add("vocab " + std::to_string(vocabId) + " " + std::to_string(enabled));
}

void EventLog::TraceMessage(CDialogManager*, std::int32_t level, const char16_t* text)
{
    add("trace " + std::to_string(level) + " " + narrowText(text));
}

void EventLog::add(std::string line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(std::move(line));
    m_changed.notify_all();
}

bool EventLog::waitFor(std::size_t n)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, kGenerous, [&] { return m_lines.size() >= n; });
}

std::vector<std::string> EventLog::lines()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

}  // namespace speech::test
