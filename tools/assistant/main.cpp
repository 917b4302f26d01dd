// assistant: runs the voice assistant over a data folder, driven line by line by a script.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/script_driver.h"
#include "ce/text_input.h"
#include "tool_cli.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: assistant [--data DIR] [--audio DIR] [--keep] [--script FILE]\n"
    "  Runs the voice assistant over the data folder DIR (default: a new copy of the build's or the installed\n"
    "  sample data folder), reading script commands from FILE or standard input, one a line (a relative FILE\n"
    "  in a script is taken from the script's folder):\n"
    "    start ARGS...            start the program with this command line (-L locale, -A model id of at most\n"
    "                             11 characters; the data folder is added as -D)\n"
    "    button down|up           press or release the assistant's button\n"
    "    pcm FILE                 listen to a PCM or WAV file through the recogniser\n"
    "    say ID WORD[@LIST]...    a phrase of vocabulary ID as recognised; WORD@LIST is a word of an external\n"
    "                             list (contactname, programname or the list id; '_' stands for a blank)\n"
    "    record FILE              the audio the voice recorder records next\n"
    "    menu ID                  a menu command\n"
    "    dialog ID CONTROL VALUE  set a control of the open dialog ID (0/1, an entry, a tab, click)\n"
    "    answer WORD              the answer to the next message box or the voice recorder: yes, no, ok, cancel\n"
    "                             or play (the recorder plays its recording back, then takes the next answer)\n"
    "    wait speech-end|state N [MS]\n"
    "    dump tree|window         print the phrase tree or the main window\n"
    "    expect TEXT              fail unless a reply since the previous command contains TEXT\n"
    "    quit\n"
    "  Prints \"heard: WORDS\", \"reply: TEXT\", \"state: N\" and \"message: CAPTION: TEXT\" lines; spoken\n"
    "  audio goes to WAV files in the folder DIR of --audio (default a new temporary one).\n"
    "  --keep   keep the copy of the data folder and the audio folder that a run without --data or --audio\n"
    "           makes (they are removed at its end otherwise); the folders that remain are printed first as\n"
    "           \"data: DIR\" and \"audio: DIR\"\n"
    "  CE_CLOCK (for example 2002-03-13T09:00:00) fixes the date and time.\n"
    "Exit status: 0 the script ran to its end, 1 an expect or wait failed or the program did not start,\n"
    "  2 bad usage or a malformed script line.\n";

// The sample data folder beside the program: the build's "assistant" folder, or the installed one.
std::string defaultData(const char* argv0)
{
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0);
    for (const fs::path& candidate : {exe.parent_path().parent_path() / "assistant",
                                      exe.parent_path().parent_path() / "share" / "quintara" / "assistant"})
        if (fs::is_directory(candidate)) return candidate.string();
    return "";
}

void setDefault(const char* name, const std::string& value) { setenv(name, value.c_str(), 0); }

// The folders a run makes for itself; clean() removes them (the data copy and the audio folder only without
// keep) and may be called more than once, from any thread.
struct Made {
    std::string data, audio, root;
    bool keep = false;
    std::mutex lock;
    void clean()
    {
        std::lock_guard<std::mutex> hold(lock);
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
        if (!keep && !data.empty()) fs::remove_all(data, ec);
        if (!keep && !audio.empty()) fs::remove_all(audio, ec);
        root.clear();
        if (!keep) data.clear(), audio.clear();
    }
    ~Made() { clean(); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (const int status = toolcli::sharedOptions(argc, argv, "assistant", kUsage); status >= 0) return status;
    std::string data, audio, scriptFile;
    bool keep = false;
    toolcli::CommandLine args(argc, argv, "assistant", kUsage);
    while (args.next()) {
        const std::string& a = args.current();
        if (a == "--data" || a == "--audio" || a == "--script") {
            if (!args.value(a == "--data" ? &data : a == "--audio" ? &audio : &scriptFile))
                return toolcli::kUsageStatus;
            continue;
        }
        if (a == "--keep") {
            keep = true;
            continue;
        }
        return args.usage(!a.empty() && a[0] == '-' ? toolcli::unknownOption(a) : "unexpected argument " + a);
    }
    // The folders this run makes for itself, removed however it ends (an interrupt included); the data copy and
    // the audio folder stay with --keep. Shared with the thread that waits for an interrupt.
    auto madePointer = std::make_shared<Made>();
    Made& made = *madePointer;
    made.keep = keep;
    std::error_code ec;
    std::string tmp = std::getenv("TMPDIR") && *std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    if (data.empty()) {
        // The sample data folder is not changed: each run works on a copy of its own.
        std::string sample = defaultData(argv[0]);
        if (sample.empty()) return args.usage("no sample data folder beside the program; give --data DIR");
        std::string copyTemplate = tmp + "/assistant-data-XXXXXX";
        if (!mkdtemp(copyTemplate.data())) return args.usage("cannot make a folder in " + tmp);
        fs::copy(sample, copyTemplate, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        made.data = copyTemplate;
        if (ec) return args.usage("cannot copy the sample data folder to " + copyTemplate + ": " + ec.message());
        data = copyTemplate;
    }
    if (!fs::is_directory(data, ec)) return args.usage("no data folder " + data);
    data = fs::canonical(data, ec).string();
    std::ifstream file;
    if (!scriptFile.empty()) {
        if (fs::is_directory(scriptFile, ec)) return args.usage("the script " + scriptFile + " is a folder");
        file.open(scriptFile);
        if (!file) return args.usage("cannot read the script " + scriptFile);
    }
    // The device root: the data folder as "\Data", and the help pages in "\Windows".
    std::string rootTemplate = tmp + "/assistant-root-XXXXXX";
    if (!mkdtemp(rootTemplate.data())) return args.usage("cannot make a folder in " + tmp);
    made.root = rootTemplate;
    fs::path root = rootTemplate;
    fs::create_symlink(data, root / "Data", ec);
    fs::create_directories(root / "Windows", ec);
    for (const auto& entry : fs::directory_iterator(data, ec))
        if (entry.path().extension() == ".htm")
            fs::create_symlink(entry.path(), root / "Windows" / entry.path().filename(), ec);
    if (audio.empty()) {
        std::string audioTemplate = tmp + "/assistant-audio-XXXXXX";
        if (!mkdtemp(audioTemplate.data())) return args.usage("cannot make a folder in " + tmp);
        audio = audioTemplate;
        made.audio = audio;
    }
    fs::create_directories(audio, ec);
    setenv("CE_ROOT", root.c_str(), 1);
    setDefault("CE_DATA", data);
    setDefault("CE_REGISTRY", data + "/registry.txt");
    // The settings file: a folder in its place cannot hold them; bytes that are not text may not read as
    // settings, which the user is told.
    const std::string registry = std::getenv("CE_REGISTRY");
    if (fs::is_directory(registry, ec)) return args.usage("the settings file " + registry + " is a folder");
    std::string settings;
    if (fs::exists(registry, ec) &&
        ce::readFileAtMost(registry, ce::kMaxToolTextBytes, settings) == ce::ReadStatus::ok) {
        // A byte-order mark and line ends are text; NUL and bytes that are not UTF-8 are not.
        if (const std::size_t bad = ce::firstBadTextByte(settings); bad != std::string::npos)
            std::fprintf(
                stderr,
                "assistant: the settings file %s is not UTF-8 text (byte %zu): settings there may not be read\n",
                registry.c_str(), bad);
    }
    setenv("CE_WAVE_OUT", audio.c_str(), 1);
    setDefault("CE_WAVE_PACE", "fast");
    if (keep || made.data.empty()) std::printf("data: %s\n", data.c_str());
    if (keep || made.audio.empty()) std::printf("audio: %s\n", audio.c_str());
    std::fflush(stdout);
    // An interrupt or a hang-up ends the run as its end would, without the folders: the signals wait for one
    // thread of their own (every later thread inherits the mask), which removes them and exits.
    sigset_t ending;
    sigemptyset(&ending);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, sig);
    if (pthread_sigmask(SIG_BLOCK, &ending, nullptr) == 0) {
        std::thread([ending, madePointer] {
            int sig = 0;
            if (sigwait(&ending, &sig) != 0) return;
            madePointer->clean();
            std::fflush(stdout);
            _exit(128 + sig);
        }).detach();
    }
    ScriptOptions options;
    if (!scriptFile.empty()) options.folder = fs::absolute(scriptFile, ec).parent_path().string();
    const int status = runScript(scriptFile.empty() ? std::cin : file, options);
    made.clean();  // the waiting thread holds the record too, so it outlives main
    return status;
}
