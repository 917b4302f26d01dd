// A dialog manager over the recording double of the speech services, with the PIM-like tables of the
// tests and the test reply library.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "speech/dialog_manager.h"
#include "support/recording_services.h"

namespace speech::test {

class TestManager : public CDialogManager {
public:
    TestManager();
    ~TestManager() override;

    // Initialises with the data path "\data" and listening mode 0.
    std::int32_t start(std::int32_t servicesResult = 0);
    RecordingServices* services() const { return static_cast<RecordingServices*>(GetSpeechServices()); }

    using CDialogManager::SetRejectResponses;
    using CDialogManager::SetReplyLibrary;
    using CDialogManager::SetStateTable;
    using CDialogManager::SetVocabTable;

    std::int32_t ProcessCommand(std::uint32_t vocabId, const char16_t* annotation) override;
    // Waits until `n` commands have been processed.
    bool waitCommands(std::size_t n);
    std::vector<std::string> commands();
    std::int32_t nextState = 0;
    int servicesMade = 0;
    std::int32_t servicesResult = 0;
    HMODULE library = nullptr;

protected:
    CAppSpeechServices* CreateSpeechServices() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_commands;
};

// The states and vocabularies of the tests: 100 {1001 5 1}, 200 {1001 5 6}, 300 {1001}; descriptors
// "programs" (1001, external), "global" (5), "calendar" (1), "mail" (6).
void installTables(TestManager& manager);

// A dialog listener that keeps every event it receives as a line and lets a test wait for them.
class EventLog : public CDialogEventAdapter {
public:
    void SpeechStateChangeOccurred(CDialogManager*, std::int32_t state, std::int32_t second) override;
    void VocabChangeOccurred(CDialogManager*, std::int32_t vocabId, std::int32_t enabled) override;
    void TraceMessage(CDialogManager*, std::int32_t level, const char16_t* text) override;
    bool waitFor(std::size_t n);
    std::vector<std::string> lines();

private:
    void add(std::string line);
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

}  // namespace speech::test
