// The script driver: the application on a GUI thread, script commands from the calling thread, and the
// observers that print what the application heard, replied and which speech states it passed.
//
// Threads: the GUI thread runs WinMain and a hidden driver window whose procedure runs work handed to it
// (SendMessageW) and acknowledges sync tokens (PostMessageW, so a token is seen only after every message
// posted before it). The dialog's service thread prints "heard:" and "reply:"; the speech states come from
// a dialog listener on the same thread. Everything the threads share is under `g_seen.lock`.
#include "app/script_driver.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "app/script_reader.h"
#include "gui/shell.h"
#include "ce/codepage.h"
#include "ce/gui_test.h"
#include "ce/utf.h"
#include "ce/wav_file.h"
#include "ce/wave_test.h"
#include "osu/osu_gui.h"
#include "recognizer/esr_vmgr.h"
#include "speech/memory_mapped.h"

namespace {

// Selects the first item of the phrase tree with this text (depth first, in the tree's order), as a tap on
// it does; false when there is none.
bool selectTreeItem(const std::u16string& text)
{
    HWND tree = g_shell.tree;
    if (!tree) return false;
    std::vector<HTREEITEM> pending;
    for (HTREEITEM i = TreeView_GetRoot(tree); i; i = TreeView_GetNextSibling(tree, i)) pending.push_back(i);
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        char16_t buffer[260] = {};
        TVITEMW t{};
        t.mask = TVIF_HANDLE | TVIF_TEXT;
        t.hItem = item;
        t.pszText = buffer;
        t.cchTextMax = 260;
        if (TreeView_GetItem(tree, &t) && text == buffer) return TreeView_SelectItem(tree, item) != FALSE;
        std::vector<HTREEITEM> children;
        for (HTREEITEM c = TreeView_GetChild(tree, item); c; c = TreeView_GetNextSibling(tree, c))
            children.push_back(c);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return false;
}

// How long a PCM or WAV file plays (raw PCM is the application's 16-bit mono at 11025 Hz); 0 when it cannot
// be read.
std::chrono::milliseconds playingTime(const std::string& path)
{
    std::vector<std::uint8_t> image;
    if (!ce::wave::readWholeFile(path, image)) return std::chrono::milliseconds(0);
    double bytesPerSecond = 11025.0 * 2;
    std::size_t bytes = image.size();
    if (ce::wave::wavLooksLikeWav(image)) {
        ce::wave::WavData wav;
        std::string error;
        if (!ce::wave::wavParse(image, wav, error) || wav.format.nAvgBytesPerSec == 0) {
            return std::chrono::milliseconds(0);
        }
        bytesPerSecond = wav.format.nAvgBytesPerSec;
        bytes = wav.samples.size();
    }
    return std::chrono::milliseconds(static_cast<long long>(1000.0 * static_cast<double>(bytes) / bytesPerSecond));
}

using Clock = std::chrono::steady_clock;

constexpr UINT kRun = WM_USER + 0x300;
constexpr UINT kSync = WM_USER + 0x301;
constexpr const char16_t* kDriverClass = u"QuintaraScriptDriver";

struct Seen {
    std::mutex lock;
    std::condition_variable changed;
    std::FILE* out = stdout;
    std::uint64_t activity = 0;  // lines printed by any thread
    std::vector<std::string> replies;  // since the previous command
    std::vector<int> states;  // since the previous command
    bool awaitingSpeech = false;  // a text was handed over and its speaking has not been reported yet
    int speakingState = 7;
    std::uint64_t syncSeen = 0;
    bool guiEnded = false;
    int guiExit = 0;
    HWND helper = nullptr;
};

Seen g_seen;

void emit(const std::string& line)
{
    std::lock_guard<std::mutex> lk(g_seen.lock);
    std::fputs(line.c_str(), g_seen.out);
    std::fputc('\n', g_seen.out);
    std::fflush(g_seen.out);
    ++g_seen.activity;
    g_seen.changed.notify_all();
}

std::string engineText(const void* text, std::int32_t stringType)
{
    if (!text) return "";
    if (stringType == kEStringUtf16) return ce::utf16ToUtf8(static_cast<const char16_t*>(text));
    const char* narrow = static_cast<const char*>(text);
    int units = MultiByteToWideChar(CP_ACP, 0, narrow, -1, nullptr, 0);
    if (units <= 0) return narrow;
    std::u16string wide(static_cast<std::size_t>(units), u'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide.data(), units);
    wide.resize(static_cast<std::size_t>(units - 1));
    return ce::utf16ToUtf8(wide);
}

// The memory-mapped speech services, printing each text as it is handed over to be spoken.
class DriverServices : public CMemoryMappedASS {
public:
    std::int32_t StartSpeaking(const void* text, std::uint32_t size, std::int32_t wait) override
    {
        return handOver(text, GetEStringType(), wait,
                        [&] { return CMemoryMappedASS::StartSpeaking(text, size, wait); });
    }
    std::int32_t StartSpeakingUtf16(const char16_t* text, std::uint32_t size, std::int32_t wait) override
    {
        return handOver(text, kEStringUtf16, wait,
                        [&] { return CMemoryMappedASS::StartSpeakingUtf16(text, size, wait); });
    }
    // Nothing handed over waits for the TTS thread and nothing is being spoken.
    bool SpeechIdle() const { return m_ttsPending == 0 && GetSpeakingState() != kSpeechSpeaking; }

private:
    // Prints and records the text of `stringType`, then hands it over with `speak`.
    template<typename Speak>
    std::int32_t handOver(const void* text, std::int32_t stringType, std::int32_t wait, Speak speak)
    {
        std::string shown = engineText(text, stringType);
        {
            std::lock_guard<std::mutex> lk(g_seen.lock);
            g_seen.replies.push_back(shown);
            g_seen.awaitingSpeech = text != nullptr;
        }
        emit("reply: " + shown);
        std::int32_t rc = speak();
        if (rc != 0 || wait) {
            std::lock_guard<std::mutex> lk(g_seen.lock);
            g_seen.awaitingSpeech = false;
            g_seen.changed.notify_all();
        }
        if (rc != 0) emit("speech: not spoken (" + std::to_string(rc) + ")");
        return rc;
    }

protected:
    // The TTS thread reports here each time it gives up its pending claim or changes the speaking state (also
    // to the state it has): the waits for idle speech look again then.
    void SetSpeakingState(std::int32_t state, std::int32_t flag) override
    {
        CMemoryMappedASS::SetSpeakingState(state, flag);
        std::lock_guard<std::mutex> lk(g_seen.lock);
        g_seen.changed.notify_all();
    }
};

DriverServices* g_services = nullptr;  // set on start-up, before the first command

// Speech has ended: no text waits to be spoken and none is being spoken. With the lock held.
bool speechEndedLocked()
{
    if (g_seen.guiEnded) return true;
    if (g_seen.speakingState == kSpeechSpeaking) return false;
    return !g_seen.awaitingSpeech || (g_services && g_services->SpeechIdle());
}

class DriverDialog : public CPIMDialogManager {
public:
    std::int32_t ProcessAcceptedPhrase(_DLGPHRASEACCEPTEDDATA* phrase) override
    {
        if (phrase) emit("heard: " + engineText(phrase->text, phrase->stringType));
        return CPIMDialogManager::ProcessAcceptedPhrase(phrase);
    }

    std::int32_t ProcessCommand(std::uint32_t vocabId, const char16_t* annotation) override
    {
        if (std::getenv("ASSISTANT_TRACE"))
            emit("command: " + std::to_string(vocabId) + " " + ce::utf16ToUtf8(annotation ? annotation : u""));
        return CPIMDialogManager::ProcessCommand(vocabId, annotation);
    }

protected:
    CAppSpeechServices* CreateSpeechServices() override
    {
        auto* services = new (std::nothrow) DriverServices;
        g_services = services;
        return services;
    }
};

class DriverListener : public CDialogEventAdapter {
public:
    void SpeechStateChangeOccurred(CDialogManager*, std::int32_t state, std::int32_t) override
    {
        {
            std::lock_guard<std::mutex> lk(g_seen.lock);
            g_seen.states.push_back(state);
            if (state == 7 || state == 8) {
                g_seen.speakingState = state;
                g_seen.awaitingSpeech = false;
            }
        }
        emit("state: " + std::to_string(state));
    }
};

DriverListener g_listener;

CPIMDialogManager* makeDialog()
{
    auto* dm = new DriverDialog;
    dm->AddEventListener(&g_listener);
    return dm;
}

LRESULT driverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRun) {
        (*reinterpret_cast<std::function<void()>*>(lParam))();
        return 0;
    }
    if (message == kSync) {
        std::lock_guard<std::mutex> lk(g_seen.lock);
        if (wParam > g_seen.syncSeen) g_seen.syncSeen = wParam;
        g_seen.changed.notify_all();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class Driver {
public:
    explicit Driver(const ScriptOptions& options) : options_(options) {}
    ~Driver()
    {
        if (gui_.joinable()) {
            if (HWND main = mainWindow()) PostMessageW(main, WM_COMMAND, 40002, 0);
            gui_.join();
        }
    }

    // A file the script names: a relative name is taken from the script's folder, so that a script and the
    // files beside it run from any current folder.
    std::string scriptPath(const std::string& name) const
    {
        if (options_.folder.empty() || name.empty() || name[0] == '/') return name;
        return options_.folder + "/" + name;
    }

    // 0 ok, 1 failed, 2 out of place (a second start).
    int command(const ScriptCommand& c)
    {
        const std::string& verb = c.verb();
        {
            std::lock_guard<std::mutex> lk(g_seen.lock);
            if (verb != "expect") {
                g_seen.replies.clear();
                g_seen.states.clear();
            }
        }
        if (verb == "start") return start(c.words);
        if (!started_ && verb != "quit" && verb != "answer" && verb != "record") {
            std::fprintf(stderr, "assistant: the application has not been started\n");
            return 1;
        }
        if (verb == "button") {
            if (!ceGuiSetKey(hotKey_, c.down)) {
                emit("button: no hot key is registered");
                return 1;
            }
            return settle();
        }
        if (verb == "pcm") {
            const std::string path = scriptPath(c.text);
            if (!readable("pcm", path)) return 1;
            // The audio is captured at its own pace, as from a microphone: unpaced, the endless silence
            // after the file would outrun the recogniser's ports before the utterance ends. Replies are
            // played at the chosen pace again once listening stops.
            // The file is spoken with a press of the push-to-talk button, its hot key's down and up: in the
            // toggle mode the release starts listening and the recogniser ends the utterance; held (RecoMode
            // 1), the button stays down while the file plays.
            if (int rc = settle(); rc != 0) return rc;
            ceWaveTestSetPacing(CeWavePacing::RealTime);
            ceWaveTestSetInputPath(path);
            const bool held = g_shell.settings.RecoMode == 1;
            if (!ceGuiSetKey(hotKey_, true)) {
                ceWaveTestSetInputPath("");
                emit("pcm: no hot key is registered");
                return 1;
            }
            // The window reads the key's state when it takes the message: the release waits for the press.
            if (int rc = settle(); rc != 0) return rc;
            if (!held) ceGuiSetKey(hotKey_, false);
            waitState(12, 5000);
            if (held) {
                std::this_thread::sleep_for(playingTime(path));
                ceGuiSetKey(hotKey_, false);
            }
            waitState(11, options_.waitMs);
            const char* pace = std::getenv("CE_WAVE_PACE");
            ceWaveTestSetPacing(pace && std::strcmp(pace, "fast") == 0 ? CeWavePacing::Fast : CeWavePacing::RealTime);
            ceWaveTestSetInputPath("");
            return settle();
        }
        if (verb == "say") return say(c);
        if (verb == "select") {
            const std::string& text = c.text;
            bool found = false;
            onGui([&] { found = selectTreeItem(ce::utf8ToUtf16(text)); });
            if (!found) {
                emit("select: no item \"" + text + "\" in the phrase tree");
                return 1;
            }
            return settle();
        }
        if (verb == "train") {
            // The selected name is trained from the file: record (1018), the file heard at its own pace,
            // stop (1022), save (1020), as a user trains it with the training toolbar.
            const std::string path = scriptPath(c.text);
            if (!readable("train", path)) return 1;
            if (int rc = settle(); rc != 0) return rc;
            ceWaveTestSetPacing(CeWavePacing::RealTime);
            ceWaveTestSetInputPath(path);
            PostMessageW(mainWindow(), WM_COMMAND, 1018, 0);
            const bool recording = waitState(6, 5000);
            if (recording) std::this_thread::sleep_for(playingTime(path));
            PostMessageW(mainWindow(), WM_COMMAND, 1022, 0);
            waitState(5, options_.waitMs);
            const char* pace = std::getenv("CE_WAVE_PACE");
            ceWaveTestSetPacing(pace && std::strcmp(pace, "fast") == 0 ? CeWavePacing::Fast : CeWavePacing::RealTime);
            ceWaveTestSetInputPath("");
            if (int rc = settle(); rc != 0) return rc;
            if (!recording) {
                emit("train: the word was not recorded");
                return 1;
            }
            PostMessageW(mainWindow(), WM_COMMAND, 1020, 0);
            return settle();
        }
        if (verb == "record") {
            const std::string path = scriptPath(c.text);
            if (!readable("record", path)) return 1;
            ceGuiSetRecorderAudio(path);
            return 0;
        }
        if (verb == "menu") {
            const UINT id = c.id;
            HWND bar = ceGuiMenuBar(mainWindow());
            const int menuState = bar ? ceGuiMenuItemState(bar, id) : 1;
            if (menuState == 0) {
                emit("menu: " + c.words[1] + " is gray");
                return 0;
            }
            if (menuState < 0) {
                emit("menu: " + c.words[1] + " is no command of the menu bar");
                return 1;
            }
            PostMessageW(mainWindow(), WM_COMMAND, id, 0);
            return settle();
        }
        if (verb == "dialog") {
            const std::string& value = c.text;
            bool done = false;
            onGui([&] {
                HWND dialog = ceGuiFindDialog(c.id);
                HWND control = dialog ? ceGuiControl(dialog, static_cast<int>(c.control)) : nullptr;
                done = control && ceGuiSetControl(control, ce::utf8ToUtf16(value));
            });
            if (!done) {
                emit("dialog: no control " + c.words[2] + " in an open dialog " + c.words[1] + " takes " + value);
                return 1;
            }
            return settle();
        }
        if (verb == "answer") {
            ceGuiQueueAnswer(c.text);
            return started_ ? settle() : 0;
        }
        if (verb == "wait") return wait(c);
        if (verb == "dump") {
            std::string text;
            bool tree = c.text == "tree";
            onGui([&] { text = ceGuiDump(tree ? g_shell.tree : g_shell.mainWindow); });
            std::lock_guard<std::mutex> lk(g_seen.lock);
            std::fputs(text.c_str(), g_seen.out);
            std::fflush(g_seen.out);
            return 0;
        }
        if (verb == "expect") {
            const std::string& wanted = c.text;
            {
                std::lock_guard<std::mutex> lk(g_seen.lock);
                for (const std::string& r : g_seen.replies)
                    if (r.find(wanted) != std::string::npos) return 0;
            }
            std::fprintf(stderr, "assistant: expected a reply containing \"%s\"\n", wanted.c_str());
            return 1;
        }
        if (verb == "quit") return quit();
        return 2;
    }

    int quit()
    {
        if (!gui_.joinable()) return 0;
        if (HWND main = mainWindow()) PostMessageW(main, WM_COMMAND, 40002, 0);
        gui_.join();
        return 0;
    }

private:
    static HWND mainWindow() { return FindWindowW(kOsuMainWindowClass, nullptr); }

    // Runs `work` on the GUI thread and returns when it has run (or the GUI thread has ended).
    void onGui(std::function<void()> work)
    {
        HWND helper;
        {
            std::lock_guard<std::mutex> lk(g_seen.lock);
            helper = g_seen.helper;
        }
        if (helper) SendMessageW(helper, kRun, 0, reinterpret_cast<LPARAM>(&work));
    }

    bool guiEnded()
    {
        std::lock_guard<std::mutex> lk(g_seen.lock);
        return g_seen.guiEnded;
    }

    // Whether the sound file a command names can be read whole (within the size a sound file may have);
    // else the command fails with a message instead of the application waiting for audio that never comes.
    static bool readable(const char* verb, const std::string& path)
    {
        std::error_code ec;
        std::vector<std::uint8_t> image;
        if (std::filesystem::is_directory(path, ec)) {
            emit(std::string(verb) + ": " + path + " is a folder");
            return false;
        }
        if (!ce::wave::readWholeFile(path, image)) {
            emit(std::string(verb) + ": cannot read " + path + ": " +
                 (errno == EFBIG ? "larger than " + std::to_string(ce::wave::kMaxSoundFileBytes >> 20) + " MiB"
                                 : std::string(std::strerror(errno))));
            return false;
        }
        return true;
    }

    int start(const std::vector<std::string>& words)
    {
        if (started_) return 2;
        std::string line;
        bool hasData = false;
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (i > 1) line += " ";
            line += words[i];
            if (words[i].size() >= 2 && words[i][0] == '-' && (words[i][1] == 'D' || words[i][1] == 'd'))
                hasData = true;
        }
        std::u16string commandLine = ce::utf8ToUtf16(line);
        if (!hasData) commandLine += (commandLine.empty() ? u"-D" : u" -D") + options_.dataDevicePath;
        // The device's date and time texts follow the application's language, unless CE_LOCALE says otherwise.
        for (std::size_t i = 1; i < words.size(); ++i)
            if (words[i].size() > 2 && words[i][0] == '-' && (words[i][1] == 'L' || words[i][1] == 'l'))
                setenv("CE_LOCALE", words[i].substr(2).c_str(), 0);
        g_shell.makeDialogManager = makeDialog;
        gui_ = std::thread([commandLine] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = driverProc;
            wc.lpszClassName = kDriverClass;
            RegisterClassW(&wc);
            HWND helper = CreateWindowExW(0, kDriverClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
            {
                std::lock_guard<std::mutex> lk(g_seen.lock);
                g_seen.helper = helper;
                g_seen.changed.notify_all();
            }
            std::u16string copy = commandLine;
            int rc = WinMain(nullptr, nullptr, copy.data(), SW_SHOWNORMAL);
            DestroyWindow(helper);
            std::lock_guard<std::mutex> lk(g_seen.lock);
            g_seen.helper = nullptr;
            g_seen.guiEnded = true;
            g_seen.guiExit = rc;
            g_seen.changed.notify_all();
        });
        started_ = true;
        // Start-up ends when the main window's thread reaches its message loop (or ends): a call handed to its
        // driver window runs only there.
        {
            std::unique_lock<std::mutex> lk(g_seen.lock);
            g_seen.changed.wait(lk, [] { return g_seen.guiEnded || g_seen.helper; });
        }
        onGui([] {});
        if (guiEnded()) {
            emit("start: the application did not start");
            gui_.join();
            started_ = false;
            return 1;
        }
        onGui([&] {
            dialog_ = g_shell.dialog;
            hotKey_ = g_shell.hotKey;
        });
        if (!dialog_) emit("start: running without speech");
        return settle();
    }

    int say(const ScriptCommand& c)
    {
        const UINT vocab = c.id;
        if (!dialog_) {
            emit("say: no speech services");
            return 1;
        }
        const std::int32_t stringType =
            dialog_->GetSpeechServices() ? dialog_->GetSpeechServices()->GetEStringType() : kEStringUtf16;
        const std::vector<ScriptWord>& phrase = c.phrase;
        // One block: the header, the word records, then the texts, as the dialog manager makes it.
        std::vector<std::string> encoded;
        std::size_t textBytes = 0;
        std::string joined;
        for (const ScriptWord& w : phrase) {
            std::string bytes;
            if (stringType == kEStringUtf16) {
                std::u16string wide = ce::utf8ToUtf16(w.text);
                bytes.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
                bytes.append(2, '\0');
            } else {
                std::u16string wide = ce::utf8ToUtf16(w.text);
                int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
                bytes.assign(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
                if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, bytes.data(), n, nullptr, nullptr);
            }
            textBytes += bytes.size();
            encoded.push_back(bytes);
            joined += (joined.empty() ? "" : " ") + w.text;
        }
        std::string phraseText;
        {
            std::u16string wide = ce::utf8ToUtf16(joined);
            if (stringType == kEStringUtf16) {
                phraseText.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
                phraseText.append(2, '\0');
            } else {
                int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
                phraseText.assign(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
                if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, phraseText.data(), n, nullptr, nullptr);
            }
        }
        const std::size_t infoBytes = phrase.size() * sizeof(_ESRWordInfo);
        const std::size_t size = sizeof(_DLGPHRASEACCEPTEDDATA) + infoBytes + phraseText.size() + textBytes;
        auto* block = static_cast<unsigned char*>(std::calloc(1, size));
        if (!block) return 1;
        auto* header = reinterpret_cast<_DLGPHRASEACCEPTEDDATA*>(block);
        auto* infos = reinterpret_cast<_ESRWordInfo*>(block + sizeof(_DLGPHRASEACCEPTEDDATA));
        unsigned char* texts = block + sizeof(_DLGPHRASEACCEPTEDDATA) + infoBytes;
        header->vocabId = vocab;
        header->text = texts;
        header->textSize = static_cast<std::uint32_t>(phraseText.size());
        header->wordInfos = infos;
        header->wordCount = static_cast<std::int32_t>(phrase.size());
        header->wordInfoSize = static_cast<std::uint32_t>(infoBytes);
        header->stringType = stringType;
        std::memcpy(texts, phraseText.data(), phraseText.size());
        unsigned char* at = texts + phraseText.size();
        for (std::size_t i = 0; i < phrase.size(); ++i) {
            std::memcpy(at, encoded[i].data(), encoded[i].size());
            infos[i].pText = at;
            infos[i].lKind = phrase[i].list ? ESR_WORD_LIST : ESR_WORD_PLAIN;
            infos[i].ulValue = phrase[i].list ? phrase[i].list : vocab;
            at += encoded[i].size();
        }
        auto* request =
            new CServiceRequest(kRequestPhraseAccepted, kRequestHandedOver, block, static_cast<std::int32_t>(size));
        if (dialog_->RequestService(request) != 0) {
            std::free(block);
            request->SetData(nullptr);
            delete request;
            emit("say: the dialog refused the phrase");
            return 1;
        }
        return settle();
    }

    bool waitState(int state, unsigned ms)
    {
        std::unique_lock<std::mutex> lk(g_seen.lock);
        return g_seen.changed.wait_for(lk, std::chrono::milliseconds(ms), [&] {
            return g_seen.guiEnded ||
                std::find(g_seen.states.begin(), g_seen.states.end(), state) != g_seen.states.end();
        });
    }

    int wait(const ScriptCommand& c)
    {
        const UINT ms = c.hasMs ? c.ms : options_.waitMs;
        bool ok;
        if (c.text == "speech-end") {
            std::unique_lock<std::mutex> lk(g_seen.lock);
            ok = g_seen.changed.wait_for(lk, std::chrono::milliseconds(ms), speechEndedLocked);
        } else {
            ok = waitState(static_cast<int>(c.state), ms);
        }
        if (!ok) {
            std::fprintf(stderr, "assistant: %s not reached within %u ms\n", c.text.c_str(), ms);
            return 1;
        }
        return settle();
    }

    // Waits until the GUI thread, the dialog's queue and speech are all quiet through one whole round.
    int settle()
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(options_.waitMs);
        std::uint64_t before = ~std::uint64_t{0};
        for (;;) {
            std::uint64_t activity;
            {
                std::lock_guard<std::mutex> lk(g_seen.lock);
                if (g_seen.guiEnded) return 0;
                activity = g_seen.activity;
            }
            const auto recorderBusy = [] { return ceGuiRecorderRecording() || ceGuiRecorderPlaying(); };
            if (activity == before && !recorderBusy()) return 0;
            before = activity;
            // A recording or playback in progress ends by itself (the scripted audio, the file's end) or by
            // the button.
            while (recorderBusy()) {
                if (Clock::now() >= deadline) return timedOut();
                std::unique_lock<std::mutex> lk(g_seen.lock);
                g_seen.changed.wait_for(lk, std::chrono::milliseconds(20));
            }
            HWND helper;
            std::uint64_t token;
            {
                std::lock_guard<std::mutex> lk(g_seen.lock);
                helper = g_seen.helper;
                token = ++syncSent_;
            }
            if (helper) PostMessageW(helper, kSync, static_cast<WPARAM>(token), 0);
            {
                std::unique_lock<std::mutex> lk(g_seen.lock);
                if (!g_seen.changed.wait_until(lk, deadline,
                                               [&] { return g_seen.guiEnded || g_seen.syncSeen >= token; }))
                    return timedOut();
            }
            if (dialog_) {
                std::intptr_t words[2] = {1000, 0};
                CServiceRequest probe(kRequestQueryExternListCount, kRequestWaits, words, sizeof words);
                dialog_->RequestService(&probe);
            }
            std::unique_lock<std::mutex> lk(g_seen.lock);
            if (!g_seen.changed.wait_until(lk, deadline, speechEndedLocked)) return timedOut();
        }
    }

    int timedOut()
    {
        std::fprintf(stderr, "assistant: the application did not become idle within %u ms\n", options_.waitMs);
        return 1;
    }

    ScriptOptions options_;
    std::thread gui_;
    bool started_ = false;
    CPIMDialogManager* dialog_ = nullptr;
    UINT hotKey_ = 0;
    std::uint64_t syncSent_ = 0;
};

}  // namespace

int runScript(std::istream& script, const ScriptOptions& options)
{
    {
        std::lock_guard<std::mutex> lk(g_seen.lock);
        g_seen.out = options.out;
    }
    ceGuiOnMessageBox([](const CeGuiMessageBox& box) {
        emit("message: " + ce::utf16ToUtf8(box.caption) + ": " + ce::utf16ToUtf8(box.text));
    });
    Driver driver(options);
    ScriptReader reader(script);
    for (ScriptCommand command;;) {
        const ScriptRead got = reader.next(command);
        if (got == ScriptRead::end) break;
        if (got == ScriptRead::malformed) {
            std::fprintf(stderr, "assistant: %s\n", reader.error().c_str());
            return 2;
        }
        int rc = driver.command(command);
        if (rc == 2) {
            std::fprintf(stderr, "assistant: line %d: not a command here: %s\n", reader.lineNumber(),
                         command.verb().c_str());
            return 2;
        }
        if (rc != 0) return 1;
        if (command.verb() == "quit") return 0;
    }
    return driver.quit();
}
