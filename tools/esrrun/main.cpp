// esrrun: runs the recogniser on a PCM or WAV file over a data folder, as the application drives it, and
// prints its state changes and result; with --train it prints the baseform the baseform service finds.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ce/byte_order.h"
#include "ce/utf.h"
#include "ce/wav_file.h"
#include "grammar/kx.h"
#include "app_data.h"
#include "grammar_compile.h"
#include "recognizer/edu.h"
#include "recognizer/esr.h"
#include "recognizer/esr_acbf.h"
#include "recognizer/esr_reco.h"
#include "recognizer/esr_vmgr.h"
#include "tool_cli.h"
#include "vocab_builder.h"

namespace {

// Block ids are looked up within one collection: engdata.bin supplies 1000 to 1010, and the
// vocabulary set is block 1000 of vocabs.bin. The equal numbers do not clash.
constexpr uint32_t kEngineBaseId = 1000;  // the eleven init-data blocks
constexpr uint32_t kVocabSetId = 1000;
constexpr uint32_t kRate = 11025;
// 1100 samples, just under 100 ms at 11025 Hz. The size is even, so a full block holds whole
// 16-bit samples.
constexpr size_t kBlockBytes = 2200;
// This limits each single wait, not a whole utterance: recognize() may spend it once on the result
// and again on the return to idle.
constexpr auto kResultWait = std::chrono::seconds(5);

const char* const kUsage =
    "usage: esrrun --data DIR [--vocab ID]... [--mode 0|1|2] [--threshold R] [--train] PCMFILE\n"
    "       esrrun --grammar FILE.bnf [--model DIR] [--dict FILE] [--word LIST=TEXT]... [--mode 0|1|2]\n"
    "              [--threshold R] AUDIOFILE...\n"
    "\n"
    "Loads engdata.bin, vocabs.bin (set block 1000) and audprmts.bin from DIR, registers and enables the\n"
    "vocabularies named (all of the set when none is), feeds PCMFILE (16-bit little-endian mono PCM at\n"
    "11025 Hz, or a WAV file at 8000 to 192000 Hz, converted as it is fed; up to 128 MiB) in 2200-byte\n"
    "blocks from a second thread, then one second of silence, waits up to five seconds for a result and\n"
    "stops listening. One line per event:\n"
    "  state N                  a state change of the service\n"
    "  accepted WORD...         the result, or: rejected WORD...\n"
    "  annotation N             per word with an integer annotation (list words: the value given)\n"
    "  text TEXT                the result text\n"
    "  error N                  an error the service reported\n"
    "Options:\n"
    "  --mode M        listening mode 0, 1 or 2 (default: the engine's, 0)\n"
    "  --threshold R   rejection threshold 0 to 10 (0: no rejection)\n"
    "  --train         run the baseform service instead and print \"baseform N PHONE...\": the number of\n"
    "                  pronunciations, then each one's phone indexes (pronunciations separated by \"|\")\n"
    "With --grammar the grammar source is compiled (one vocabulary per root rule, ids from 1 in the order\n"
    "of the root names), its vocabulary built with the model of DIR (its engdata.bin; default the source\n"
    "tree's models/en_us, or the installed share/quintara/models/en_us) and each audio file recognised in\n"
    "turn (a line \"file PATH\" before each when there are several). After the result lines comes\n"
    "\"translation TEXT\": the grammar's translation of the words (nothing when the grammar gives none).\n"
    "Pronunciations come from the dictionary (default the Debian pocketsphinx-en-us one) and the English\n"
    "letter-to-sound rules. With a Mandarin model (initials and tonal finals, as models/zh_tw) the grammar's\n"
    "folder is read as UTF-8 and compiled in Big5, as the application's zh_tw grammars are; Chinese words are\n"
    "pronounced from the romanizer's pinyin and Latin ones from their English phones said with Mandarin\n"
    "phones, and the result and translation lines are UTF-8.\n"
    "  --word LIST=TEXT  adds TEXT (a name of one or more words) to the external list <LIST> before\n"
    "                  recognition; a grammar that uses a list needs at least one word in it\n"
    "Exit status: 0 a result (accepted or rejected, or a baseform) was delivered (for every audio file),\n"
    "1 none (for some file), 2 bad usage or bad input (the message gives the esr or edu code).\n";

// Lines come from the main thread, the feeding thread and the engine's callbacks. Each is written
// whole under this lock, and flushed so that a reader on a pipe sees events as they happen.
std::mutex g_out;
void say(const std::string& line)
{
    std::lock_guard<std::mutex> hold(g_out);
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Ends the process from any depth, so the code after a failed test can rely on the condition
// tested. The default status 2 stands for bad usage or input; a run that merely gave no result
// returns 1 from main.
[[noreturn]] void fail(const std::string& message, int status = 2)
{
    std::fprintf(stderr, "esrrun: %s\n", message.c_str());
    std::exit(status);
}

// What the callbacks report to the main thread.
struct Session {
    // Guards delivered and state, which the predicates given to waitFor() read while it is held.
    // The audio flags are atomic instead, because onAudio() and feed() use them without the lock.
    std::mutex mutex;
    std::condition_variable changed;
    bool delivered = false;
    int32_t state = 0;
    std::atomic<bool> audioWanted{false};
    // Tells feed() to stop early. recognize() clears it before each utterance, since the stop of
    // one file would otherwise end the feeding of the next at once.
    std::atomic<bool> audioStopped{false};
    int32_t stringType = 0;
};
Session g_session;

// Grammar mode: the translation grammar and name of each vocabulary, and the name of each external list.
struct Translations {
    // Keyed by vocabulary id. The pointers are the same ones GrammarSet::translations holds, and
    // main unloads them through that vector, so this map must not release them.
    std::map<uint32_t, std::pair<void*, std::string>> vocabularies;
    std::map<uint32_t, std::string> lists;
};
Translations g_translations;
// Grammar mode with a Mandarin model: the grammar compiled in Big5, the set's texts UTF-16.
bool g_mandarin = false;
// Runs parallel to GrammarSet::words: record i of a list is the pronunciation of text i of that
// list. main pairs them by index, so both must keep the same order.
std::map<uint32_t, std::vector<std::vector<uint8_t>>> g_records;  // grammar mode: list id -> baseform records

// Changes the session under its mutex and then wakes the waiters, so a change cannot slip in
// between a waiter's test and its sleep. The mutex is not recursive: f must not call note() or
// waitFor() itself.
void note(const std::function<void()>& f)
{
    std::lock_guard<std::mutex> hold(g_session.mutex);
    f();
    g_session.changed.notify_all();
}

// A null text becomes an empty string. UTF-16 text is converted to UTF-8; text of another type is
// taken as zero-terminated bytes and passed on unchanged.
std::string textOf(const void* text, int32_t stringType)
{
    if (text == nullptr) return "";
    if (stringType == ESR_STRING_UTF16) return ce::utf16ToUtf8(static_cast<const char16_t*>(text));
    return static_cast<const char*>(text);
}

// Every event other than the start counts as a stop. No waiter is notified, because feed() looks
// at the flag on each pass of its loop.
void onAudio(uint32_t, uint32_t event, void*)
{
    if (event == ESR_AUDIO_START) {
        g_session.audioWanted = true;
    } else {
        g_session.audioStopped = true;
    }
}
// The line is printed before the state is stored, so a thread waiting for this state goes on only
// after its line is out.
void onState(uint32_t, int32_t, int32_t newState, void*)
{
    say("state " + std::to_string(newState));
    note([&] { g_session.state = newState; });
}
// Serves the engine and both services. An error is printed but does not count as a delivered
// result, so the waits for a result still run to their limit if none follows.
uint32_t onError(uint32_t, uint32_t code, void*)
{
    say("error " + std::to_string(code));
    return 0;
}

// Prints one result in the order the usage text gives: words, annotations, text, translation. Each
// query runs twice, first without a buffer to learn the size and then to fill one. A failed query
// prints an error line in place of its output, and the result still counts as delivered.
void onResult(uint32_t, int32_t flag, uint32_t hSet, uint32_t vocabId, _ESRRecoResult* result, void*)
{
    uint32_t elements = 0, bytes = 0;
    int32_t type = 0;
    std::string words = flag == ESR_RECO_ACCEPTED ? "accepted" : "rejected";
    std::vector<std::string> annotations;
    std::vector<std::string> texts, lists;  // for the translation: each word and the list it came from
    uint32_t rc = esrVmgrQueryPhraseInfo(hSet, vocabId, result, nullptr, &elements, &bytes, &type);
    // 64-bit elements give the word structures 8-byte alignment, which a byte vector does not
    // promise. The extra element covers the remainder of the division: 20 bytes give 3 elements,
    // or 24 bytes, and 0 bytes still give one.
    std::vector<uint64_t> storage(bytes / 8 + 1);
    auto* info = reinterpret_cast<_ESRWordInfo*>(storage.data());
    if (rc == ESR_RC_OK) rc = esrVmgrQueryPhraseInfo(hSet, vocabId, result, info, &elements, &bytes, &type);
    if (rc != ESR_RC_OK) {
        say("error " + std::to_string(rc));
    } else {
        for (uint32_t i = 0; i < elements; ++i) {
            words += " " + textOf(info[i].pText, type);
            // Words of other kinds add nothing here, so there can be fewer annotation lines than
            // words and their positions do not match.
            if (info[i].lKind == ESR_WORD_ANNOTATED) annotations.push_back(std::to_string(info[i].lAnnotation));
            if (info[i].lKind == ESR_WORD_LIST) annotations.push_back(std::to_string(info[i].ulValue));
            texts.push_back(textOf(info[i].pText, type));
            // main adds each list word with its list's id as the value, so in grammar mode the
            // value leads back to the list name. With --data the map is empty and the name stays
            // blank.
            const auto list = g_translations.lists.find(info[i].ulValue);
            lists.push_back(info[i].lKind == ESR_WORD_LIST && list != g_translations.lists.end() ? list->second : "");
        }
    }
    say(words);
    for (const std::string& a : annotations) say("annotation " + a);
    uint32_t length = 0;
    rc = esrVmgrQueryPhraseText(hSet, vocabId, result, nullptr, &length, &type);
    // The two spare zero bytes end the text in either form, since textOf() reads up to a zero byte
    // or a zero 16-bit unit.
    std::vector<uint8_t> text(length + 2, 0);
    if (rc == ESR_RC_OK) rc = esrVmgrQueryPhraseText(hSet, vocabId, result, text.data(), &length, &type);
    say(rc == ESR_RC_OK ? "text " + textOf(text.data(), type) : "error " + std::to_string(rc));
    const auto grammar = g_translations.vocabularies.find(vocabId);
    // With --data no vocabulary is in the map, so no translation is tried. A rejected result or
    // one without words gets none either.
    if (flag == ESR_RECO_ACCEPTED && grammar != g_translations.vocabularies.end() && !texts.empty()) {
        // Words of the vocabulary are named by its own name, list words by their list's.
        std::vector<const char*> w, l;
        // w and l hold pointers into the strings of texts and lists. Each string therefore gets
        // its final value before c_str() is taken, and neither vector may grow until the
        // translation call is done. A word that has no Big5 form is emptied, not skipped, so words
        // and list names stay paired.
        for (size_t i = 0; i < texts.size(); ++i) {
            // A Mandarin grammar's translation reads its words in Big5, as it was compiled.
            if (g_mandarin && !vocabbuild::toBig5(texts[i], &texts[i])) texts[i].clear();
            w.push_back(texts[i].c_str());
            if (lists[i].empty()) lists[i] = grammar->second.second;
            l.push_back(lists[i].c_str());
        }
        // The call takes no count: a null pointer marks the end of each array.
        w.push_back(nullptr);
        l.push_back(nullptr);
        char* translation = nullptr;
        if (KxGetTranslation2(grammar->second.first, w.data(), l.data(), &translation) == 0 && translation != nullptr) {
            std::string text = translation;
            // A translation that cannot be converted from Big5 is printed with its bytes as they
            // are.
            if (g_mandarin && !vocabbuild::fromBig5(translation, &text)) text = translation;
            say("translation " + text);
        }
        KxDelete(translation);
    }
    // Set last, after all lines of the result are printed, because the main thread may go on to
    // the next file or to shutdown once it sees the flag.
    note([] { g_session.delivered = true; });
}

// Prints the phone indexes of a baseform record. The count n stands at byte 4 and n offsets start
// at byte 12; they are relative to the end of that table. With n = 2 the table ends at byte 20, so
// an offset of 6 puts the second pronunciation at byte 26. A record under 12 bytes gives an empty
// line and still counts as delivered.
void onBaseform(uint32_t, const void* record, uint32_t size, void*)
{
    const auto* bytes = static_cast<const uint8_t*>(record);
    std::string line;
    if (size >= 12) {
        const uint32_t n = ce::readLe32(bytes + 4);
        line = "baseform " + std::to_string(n);
        const uint32_t table = 12 + 4 * n;
        for (uint32_t i = 0; i < n && table <= size; ++i) {
            if (i > 0) line += " |";
            // A pronunciation ends at the mark 0xFFFF or where fewer than two bytes of the record
            // are left.
            for (uint32_t at = table + ce::readLe32(bytes + 12 + 4 * i); at + 2 <= size; at += 2) {
                const uint16_t phone = ce::readLe16(bytes + at);
                if (phone == 0xFFFF) break;
                line += " " + std::to_string(phone);
            }
        }
    }
    say(line);
    note([] { g_session.delivered = true; });
}

// The predicate runs with the session mutex held, so it may read delivered and state directly but
// must not lock again. It is tested before any sleeping, and its last value is returned; a limit
// of zero makes this a plain locked read.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> hold(g_session.mutex);
    return g_session.changed.wait_for(hold, limit, done);
}

// WAV files are taken at these rates: below, the recogniser's band is not in the file (and a rate of a few
// Hz would be stretched into hours of audio); above, no recording is made.
constexpr uint32_t kMinWavRate = 8000;
constexpr uint32_t kMaxWavRate = 192000;

// The file's samples as 16-bit mono at 11025 Hz, converted as they are fed. Exits with 2 on a file that is
// not such PCM, a WAV file cut short or at a rate outside kMinWavRate..kMaxWavRate, or one beyond the size a
// sound file may have.
ce::wave::PcmConverter readSamples(const std::string& path)
{
    const WAVEFORMATEX want = ce::wave::pcmFormat(1, kRate, 16);
    std::vector<uint8_t> image;
    if (!ce::wave::readWholeFile(path, image)) {
        // readWholeFile() reports a file over its size limit through errno, so errno is read
        // before any other call can change it. The shift by 20 turns bytes into MiB.
        if (errno == EFBIG) fail(path + ": larger than " + std::to_string(ce::wave::kMaxSoundFileBytes >> 20) + " MiB");
        fail("cannot read " + path + ": " + std::strerror(errno));
    }
    if (!ce::wave::wavLooksLikeWav(image)) {
        // A file that opens as a RIFF file is no raw PCM: its header is cut short.
        if (image.size() >= 4 && std::memcmp(image.data(), "RIFF", 4) == 0)
            fail(path + ": truncated WAV file (" + std::to_string(image.size()) + " bytes, no whole header)");
        if (image.size() % 2 != 0) fail(path + ": an odd number of bytes is no 16-bit PCM");
        // Raw PCM carries no format of its own and is taken to be in the wanted one, so source and
        // target format are equal.
        return ce::wave::PcmConverter(std::move(image), want, want);
    }
    // The RIFF length counts the whole file: fewer bytes mean the file was cut short.
    const uint64_t riff = image.size() >= 8 ? uint64_t{ce::readLe32(image.data() + 4)} + 8 : 0;
    // The length field leaves out the 8 bytes of the tag and the field itself: a value of 22086
    // calls for a file of 22094 bytes. The sum is 64-bit, so a field near its maximum cannot wrap
    // to a small number. Extra bytes at the end are accepted.
    if (riff > image.size()) {
        fail(path + ": truncated WAV file (" + std::to_string(image.size()) + " of " + std::to_string(riff) +
             " bytes)");
    }
    ce::wave::WavData wav;
    std::string error;
    if (!ce::wave::wavParse(image, wav, error)) fail(path + ": " + error);
    // The data chunk has a length of its own, which can be too large even when the RIFF length
    // fits the file, so the check above does not cover it.
    if (wav.dataCut)
        fail(path + ": truncated WAV file (its data chunk runs past the end of the file's " +
             std::to_string(image.size()) + " bytes)");
    if (wav.format.nSamplesPerSec < kMinWavRate || wav.format.nSamplesPerSec > kMaxWavRate)
        fail(path + ": a sample rate of " + std::to_string(wav.format.nSamplesPerSec) + " Hz is not " +
             std::to_string(kMinWavRate) + " to " + std::to_string(kMaxWavRate) + " Hz");
    return ce::wave::PcmConverter(std::move(wav.samples), wav.format, want);
}

// Asks for the size first, then loads into a buffer of that size and trims it to what the second
// call reports. Blocks found later with eduGetBlockByID are addressed inside the returned vector,
// so the caller must keep it alive and unchanged while they are in use.
std::vector<uint8_t> loadCollection(const std::string& dir, const char* name)
{
    const std::string path = dir + "/" + name;
    uint32_t size = 0;
    uint32_t rc = eduLoadCollection(path.c_str(), nullptr, &size);
    std::vector<uint8_t> data(size);
    if (rc == EDU_RC_OK) rc = eduLoadCollection(path.c_str(), data.data(), &size);
    if (rc != EDU_RC_OK) fail("cannot load " + path + " (edu " + std::to_string(rc) + ")");
    data.resize(size);
    // A file cut short (or empty) is no collection: its header, tables and blocks must lie in the data.
    rc = edu::checkCollection(data.data(), static_cast<uint32_t>(data.size()));
    if (rc != EDU_RC_OK) fail(path + " is not a whole data collection (edu " + std::to_string(rc) + ")");
    return data;
}

void check(uint32_t rc, const char* call)
{
    if (rc != ESR_RC_OK) fail(std::string(call) + " failed (esr " + std::to_string(rc) + ")");
}

// Feeds the samples, converted a block at a time, then a second of silence, while the recogniser wants audio.
void feed(uint32_t engine, const ce::wave::PcmConverter* samples)
{
    // Counted in bytes: the silence is 2 * 11025 = 22050. A file of one second gives 44100 in all,
    // which is 20 full blocks and one of 100 bytes when the engine takes each block whole.
    const uint64_t total = samples->size() + 2 * kRate;
    // Ends the loop if the engine goes on taking nothing without asking for a stop. The steady
    // clock is unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    uint64_t at = 0;
    uint8_t block[kBlockBytes];
    while (at < total && !g_session.audioStopped && std::chrono::steady_clock::now() < deadline) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlockBytes, total - at));
        // Across the end of the file got is less than n, and the rest of the block is zeroed, the
        // value of silence in signed 16-bit PCM.
        const size_t got = samples->read(at, block, n);
        std::fill(block + got, block + n, 0);  // the silence after the file
        uint32_t used = 0;
        const uint32_t rc = esrEnqueuePCM(engine, block, static_cast<uint32_t>(n), &used);
        // PCM that was not taken is no failure. The position advances by the bytes used, and the
        // next pass reads the rest again: after 1000 of 2200 bytes the next block starts 1000
        // bytes further on.
        if (rc != ESR_RC_OK && rc != ESR_RC_PCM_NOT_TAKEN) {
            say("error " + std::to_string(rc));
            break;
        }
        at += used;
        // Pauses when the engine took less than offered, which gives it time to catch up.
        // Otherwise blocks follow without delay, faster than real time if the engine allows.
        if (used < n) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The engine's init data from the eleven blocks of engdata.bin; only the last (pitch) may be missing.
_ESRInitializationData initData(const std::vector<uint8_t>& engineData)
{
    _ESRInitializationData init{};
    // Eleven set bits, one for each entry of pResource. Bit i says that entry i is filled, so a
    // missing last block clears bit 10 and leaves 0x3FF.
    init.ulMask = 0x7FF;
    for (uint32_t i = 0; i < 11; ++i) {
        uint32_t size = 0;
        const void* block = nullptr;
        const uint32_t rc = eduGetBlockByID(engineData.data(), static_cast<uint32_t>(engineData.size()),
                                            kEngineBaseId + i, &size, &block);
        if (rc == EDU_RC_OK) {
            // Points into engineData and copies nothing, so that vector has to outlive the use of
            // the init data. main keeps it until after esrDestroy.
            init.pResource[i] = block;
        } else if (i == 10) {
            init.ulMask &= ~(1u << 10);
        } else {
            fail("engdata.bin has no block " + std::to_string(kEngineBaseId + i) + " (edu " + std::to_string(rc) + ")");
        }
    }
    return init;
}

// One utterance through the recognition service: listening, the samples, the result, idle again. True
// when a result was delivered.
bool recognize(uint32_t engine, const ce::wave::PcmConverter& samples)
{
    // Must come before listening starts: a flag left from the previous file would pass for this
    // file's result, and a reset after the start could wipe out a new one.
    note([] {
        g_session.delivered = false;
        g_session.audioStopped = false;
    });
    check(esrRecoStartListening(engine, 0), "esrRecoStartListening");
    std::thread feeder(feed, engine, &samples);
    // The thread works on the caller's samples through a pointer, so it is joined before this
    // function can return. The wait for the result starts when all audio is fed or feeding has
    // stopped.
    feeder.join();
    waitFor([] { return g_session.delivered; }, kResultWait);
    // In mode 0 the utterance ends with the audio: its result comes after the stop.
    const uint32_t stop = esrRecoStopListening(engine);
    // This code means the service had already left the listening state by itself, which is a
    // normal end of an utterance. Other failures end the run.
    if (stop != ESR_RC_SERVICE_STATE) check(stop, "esrRecoStopListening");
    waitFor([] { return g_session.state == ESR_RECO_IDLE; }, kResultWait);
    // Reads the flag afresh under the lock, so a result that arrived only after the stop counts
    // too.
    return waitFor([] { return g_session.delivered; }, std::chrono::milliseconds(0));
}

// Grammar mode: the compiled roots, their built set image and their translation grammars.
struct GrammarSet {
    // main registers the set from a pointer into this vector, so it must not change or go away
    // while the set is registered.
    std::vector<uint8_t> image;
    std::vector<uint32_t> vocabularies;
    // Texts as given on the command line. They stay UTF-8 with a Mandarin model too, because main
    // makes the UTF-16 form from them.
    std::map<uint32_t, std::vector<std::string>> words;  // list id -> texts to add
    std::vector<void*> translations;
    vocabbuild::Model model;
};

// Loads model and dictionary, compiles the grammar in a temporary folder, reads each root's
// network and translation, and builds the set image from them. Besides the returned set it fills
// g_mandarin, g_translations and g_records, which onResult() and main use later, so it has to run
// before the engine delivers results.
GrammarSet buildGrammar(const std::string& source, const std::string& modelDir, const std::string& dict,
                        const std::vector<std::pair<std::string, std::string>>& listWords)
{
    GrammarSet g;
    std::string error;
    if (!vocabbuild::modelLoad(modelDir, &g.model, &error)) fail(error);
    vocabbuild::Lexicon lexicon;
    if (!lexicon.loadDictionary(dict, &error)) fail(error);
    g_mandarin = vocabbuild::isMandarinModel(g.model);
    lexicon.setMandarin(g_mandarin);
    // A writable array and not a string literal, because mkdtemp replaces the six X characters in
    // place.
    char folder[] = "/tmp/esrrun-XXXXXX";
    if (mkdtemp(folder) == nullptr) fail("cannot make a folder for the compiled grammar");
    std::vector<vocabbuild::CompiledRoot> roots;
    // Carries a failed conversion or compilation past the steps that follow, so that the folder is
    // removed before the error ends the run.
    bool compiled = true;
    std::string compiledSource = source;
    if (g_mandarin) {
        // The sources of the grammar's folder (its includes with it) in Big5, compiled in code page 950.
        const std::filesystem::path path(source);
        const std::string big5 = std::string(folder) + "/big5";
        // A source named without a folder has an empty parent path, so the current folder is used.
        compiled = vocabbuild::big5Sources(path.has_parent_path() ? path.parent_path().string() : ".", big5, &error);
        compiledSource = big5 + "/" + path.filename().string();
    }
    const std::string out = std::string(folder) + "/compiled";
    std::filesystem::create_directories(out);
    compiled = compiled && vocabbuild::compileGrammar(compiledSource, out, &roots, &error, g_mandarin ? 950 : 0);
    std::vector<vocabbuild::VocabularySource> sources;
    for (size_t i = 0; compiled && i < roots.size(); ++i) {
        vocabbuild::VocabularySource v;
        // Ids follow the order of the roots and start at 1. The same id keys the translation map,
        // through which onResult() finds the grammar for a result.
        v.id = static_cast<int32_t>(i + 1);
        v.name = roots[i].name;
        std::ifstream in(roots[i].engine, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!vocabbuild::fsgRead(file, &v.network, &error)) fail(roots[i].engine + ": " + error);
        void* translation = nullptr;
        if (KxLoadFSG(roots[i].translation.c_str(), &translation) != 0) fail("cannot load " + roots[i].translation);
        g.translations.push_back(translation);
        g_translations.vocabularies[static_cast<uint32_t>(v.id)] = {translation, v.name};
        g.vocabularies.push_back(static_cast<uint32_t>(v.id));
        sources.push_back(std::move(v));
    }
    // Runs after the loop, which opens both files of each root from this folder. A folder that
    // cannot be removed is reported but does not stop the recognition.
    if (std::system(("rm -rf '" + std::string(folder) + "'").c_str()) != 0) {
        std::fprintf(stderr, "esrrun: cannot remove %s\n", folder);
    }
    if (!compiled) fail(error);
    const std::map<std::string, int32_t>& lists = vocabbuild::defaultLists();
    std::vector<vocabbuild::VocabularyReport> reports;
    const vocabbuild::SetTexts form =
        g_mandarin ? vocabbuild::SetTexts::Utf16FromBig5 : vocabbuild::SetTexts::SingleByte;
    if (!vocabbuild::buildSetImage(g.model, lexicon, sources, lists, &g.image, &reports, &error, form)) fail(error);
    // Turns name-to-id into id-to-name: results and reports carry the list id, while messages and
    // translations need the name.
    for (const auto& [name, id] : lists) g_translations.lists[static_cast<uint32_t>(id)] = name;
    for (const auto& [list, text] : listWords) {
        const auto id = lists.find(list);
        if (id == lists.end()) fail("no external list <" + list + ">");
        g.words[static_cast<uint32_t>(id->second)].push_back(text);
    }
    for (const vocabbuild::VocabularyReport& r : reports) {
        // A list number of 0 or more marks a report about an external list. Such a list without
        // words is refused here, before the engine is created.
        if (r.list >= 0 && g.words[static_cast<uint32_t>(r.list)].empty()) {
            fail("the grammar runs through the list <" + g_translations.lists[static_cast<uint32_t>(r.list)] +
                 ">: give it words with --word");
        }
    }
    // The words' baseforms: the pronunciation of their text, in the model's phones.
    std::map<uint32_t, std::vector<std::vector<uint8_t>>> records;
    for (const auto& [list, texts] : g.words) {
        for (const std::string& text : texts) {
            std::string missing, spoken = text;
            // The lexicon was switched to Mandarin above and takes Big5, so the text is converted
            // for the lookup alone. The entry in g.words stays as it was given.
            if (g_mandarin && !vocabbuild::toBig5(text, &spoken)) fail("\"" + text + "\" is not Big5 text");
            const vocabbuild::Phones phones = lexicon.pronouncePhrase(spoken, &missing);
            std::vector<uint16_t> indexes;
            // No phones means some word has no pronunciation, and the lexicon names it in missing.
            // The same variable then receives the name of a phone the model lacks.
            if (phones.empty()) fail("no pronunciation for \"" + missing + "\"");
            if (!vocabbuild::modelPhoneIndexes(g.model, phones, &indexes, &missing)) {
                fail("the model has no phone " + missing + " (in \"" + text + "\")");
            }
            records[list].push_back(vocabbuild::baseformRecord(g.model, indexes));
        }
    }
    g_records = std::move(records);
    return g;
}

}  // namespace

// Works in a fixed order: options, input files, grammar or data folder, then the engine, its task,
// the vocabulary set and one of the two services. Shutdown goes the other way. A failed check on
// the way ends the process through fail(), so the normal shutdown is reached only when all checked
// steps succeeded.
int main(int argc, char** argv)
{
    if (const int status = toolcli::sharedOptions(argc, argv, "esrrun", kUsage); status >= 0) return status;
    std::string dir, grammar, modelDir = vocabbuild::defaultModelFolder(ESRRUN_MODEL_DIR),
                              dict = vocabbuild::Lexicon::defaultDictionary();
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> listWords;
    std::vector<uint32_t> vocabs;
    // -1 means not given, as 0 is a valid value for both options. An option left out sets no bit
    // in attrs.ulValid, so the engine keeps its own setting.
    int32_t mode = -1;
    int32_t threshold = -1;
    bool train = false;
    // Usage errors end the run at once, as every later error does.
    toolcli::CommandLine args(argc, argv, "esrrun", "");
    while (args.next()) {
        const std::string& arg = args.current();
        const auto value = [&args]() -> std::string {
            std::string v;
            if (!args.value(&v)) std::exit(toolcli::kUsageStatus);
            return v;
        };
        // A whole number from lo to hi.
        const auto number = [&args, &arg](long lo, long hi) -> long {
            long n = 0;
            if (!args.number(lo, hi, &n,
                             "bad value for " + arg + ": {} (" + std::to_string(lo) + " to " + std::to_string(hi) +
                                 ")"))
                std::exit(toolcli::kUsageStatus);
            return n;
        };
        if (arg == "--data") {
            dir = value();
        } else if (arg == "--grammar") {
            grammar = value();
        } else if (arg == "--model") {
            modelDir = value();
        } else if (arg == "--dict") {
            dict = value();
        } else if (arg == "--word") {
            const std::string v = value();
            const size_t eq = v.find('=');
            // Splits at the first equals sign, so the text may contain more of them: names=Anna
            // Lee gives list "names" and text "Anna Lee". An empty list name or text is refused.
            if (eq == std::string::npos || eq == 0 || eq + 1 == v.size()) fail("--word needs LIST=TEXT, not " + v);
            listWords.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (arg == "--vocab") {
            vocabs.push_back(static_cast<uint32_t>(number(0, 0x7FFFFFFF)));
        } else if (arg == "--mode") {
            mode = static_cast<int32_t>(number(0, 2));
        } else if (arg == "--threshold") {
            threshold = static_cast<int32_t>(number(0, 10));
        } else if (arg == "--train") {
            train = true;
        } else if (args.isOption()) {
            fail(toolcli::unknownOption(arg) + "\n" + kUsage);
        } else {
            files.push_back(arg);
        }
    }
    const bool grammarMode = !grammar.empty();
    if (grammarMode && !dir.empty()) fail("give either --data or --grammar");
    if (!grammarMode && dir.empty()) fail("no data folder (--data DIR) and no grammar (--grammar FILE.bnf)");
    // In grammar mode the vocabularies come from the grammar's roots, which leaves no room for ids
    // chosen by hand.
    if (grammarMode && (train || !vocabs.empty())) fail("--train and --vocab go with --data");
    if (files.empty()) fail("no PCM file");
    if (!grammarMode && files.size() > 1) fail("more than one PCM file");

    std::vector<ce::wave::PcmConverter> samples;
    // All files are read before the engine exists, so an unusable last file ends the run before
    // the first one is recognised.
    for (const std::string& f : files) samples.push_back(readSamples(f));
    GrammarSet g;
    std::vector<uint8_t> engineData, vocabData;
    uint32_t setSize = 0;
    const void* setImage = nullptr;
    if (grammarMode) {
        g = buildGrammar(grammar, modelDir, dict, listWords);
        engineData = loadCollection(modelDir, "engdata.bin");
        setImage = g.image.data();
        setSize = static_cast<uint32_t>(g.image.size());
        // From here on both modes look alike: ids in vocabs and a set image with its size.
        vocabs = g.vocabularies;
    } else {
        engineData = loadCollection(dir, "engdata.bin");
        vocabData = loadCollection(dir, "vocabs.bin");
        // The returned data is dropped; the call matters because it ends the run when the file is
        // missing or incomplete.
        loadCollection(dir, "audprmts.bin");  // the prompts: checked as the application loads them
        const uint32_t edu = eduGetBlockByID(vocabData.data(), static_cast<uint32_t>(vocabData.size()), kVocabSetId,
                                             &setSize, &setImage);
        if (edu != EDU_RC_OK) fail("vocabs.bin has no block 1000 (edu " + std::to_string(edu) + ")");
    }
    _ESRInitializationData init = initData(engineData);

    const _ESRPCMAttrs pcm{kRate, 16, 1};
    uint32_t engine = 0;
    check(esrCreate(&engine, &init, &pcm, nullptr), "esrCreate");
    check(esrRegisterErrorCB(engine, onError, nullptr), "esrRegisterErrorCB");
    check(esrRegisterAudioCB(engine, onAudio, nullptr), "esrRegisterAudioCB");
    _ESRAttrs attrs{};
    if (mode >= 0) {
        attrs.ulValid |= ESR_ATTR_LISTENING_MODE;
        attrs.ListeningMode = static_cast<uint32_t>(mode);
    }
    if (threshold >= 0) {
        attrs.ulValid |= ESR_ATTR_REJECTION;
        attrs.RejThreshold = static_cast<uint32_t>(threshold);
    }
    // Skipped when neither option was given. Otherwise the settings are in place before the engine
    // task starts.
    if (attrs.ulValid != 0) check(esrSetAttrs(engine, &attrs), "esrSetAttrs");
    OSTaskInfo task{};
    check(esrStartEngineTask(engine, &task, 1024), "esrStartEngineTask");
    uint32_t set = 0;
    check(esrVmgrRegisterVocabSetOfSize(setImage, setSize, &set), "esrVmgrRegisterVocabSet");
    // The words go in after the set is registered, which yields the handle they are added to, and
    // before any vocabulary is enabled for listening.
    if (grammarMode && !g_records.empty()) {
        // The list words, each with its text and its list id as the value, then one commit.
        for (const auto& [list, recs] : g_records) {
            const std::vector<std::string>& texts = g.words[list];
            for (size_t i = 0; i < recs.size(); ++i) {
                // A Mandarin set's texts are UTF-16.
                const std::u16string wide = ce::utf8ToUtf16(texts[i]);
                // The list id serves as the word's value, and onResult() finds the list name by
                // it. The description points into wide or texts[i], both of which live through the
                // call below.
                const _ESRWordDesc word = g_mandarin ? _ESRWordDesc{wide.c_str(), ESR_STRING_UTF16, list}
                                                     : _ESRWordDesc{texts[i].c_str(), ESR_STRING_SINGLE_BYTE, list};
                check(esrVmgrAddBaseformToList(set, list, &word, recs[i].data(), static_cast<uint32_t>(recs[i].size())),
                      "esrVmgrAddBaseformToList");
            }
        }
        check(esrVmgrCommitBaseformChanges(), "esrVmgrCommitBaseformChanges");
    }

    bool delivered = false;
    if (train) {
        check(esrAcbfInitialize(engine), "esrAcbfInitialize");
        check(esrAcbfRegisterErrorCB(engine, onError, nullptr), "esrAcbfRegisterErrorCB");
        check(esrAcbfRegisterStateChangeCB(engine, onState, nullptr), "esrAcbfRegisterStateChangeCB");
        check(esrAcbfRegisterResultCB(engine, onBaseform, nullptr), "esrAcbfRegisterResultCB");
        check(esrAcbfStartListening(engine, 0), "esrAcbfStartListening");
        // One file is certain here: an empty file list and more than one file without a grammar
        // were both refused above. With a single attempt per run the session needs no reset as in
        // recognize().
        std::thread feeder(feed, engine, &samples[0]);
        feeder.join();
        // An attempt the service ended itself (a word too long for it) is idle already: 48.
        const uint32_t stop = esrAcbfStopListening(engine);
        if (stop != ESR_RC_SERVICE_STATE) check(stop, "esrAcbfStopListening");
        // The result is awaited after the stop, then the idle state, and only then are the
        // callbacks taken away, so their last lines can still be printed.
        delivered = waitFor([] { return g_session.delivered; }, kResultWait);
        waitFor([] { return g_session.state == ESR_ACBF_IDLE; }, kResultWait);
        esrAcbfUnregisterResultCB(engine, onBaseform, nullptr);
        esrAcbfUnregisterStateChangeCB(engine, onState, nullptr);
        esrAcbfUnregisterErrorCB(engine, onError, nullptr);
        check(esrAcbfUninitialize(engine), "esrAcbfUninitialize");
    } else {
        check(esrRecoInitialize(engine), "esrRecoInitialize");
        check(esrRecoRegisterErrorCB(engine, onError, nullptr), "esrRecoRegisterErrorCB");
        check(esrRecoRegisterStateChangeCB(engine, onState, nullptr), "esrRecoRegisterStateChangeCB");
        // Without --vocab the set is asked twice, first for the number of its vocabularies and
        // then for their ids, and all of them are enabled.
        if (vocabs.empty()) {
            uint32_t count = 0;
            check(esrVmgrQueryVocabIds(set, nullptr, &count), "esrVmgrQueryVocabIds");
            vocabs.resize(count);
            check(esrVmgrQueryVocabIds(set, vocabs.data(), &count), "esrVmgrQueryVocabIds");
        }
        for (uint32_t id : vocabs) {
            const uint32_t rc = esrRecoRegisterVocab(engine, set, id, onResult, nullptr);
            if (rc != ESR_RC_OK)
                fail("vocabulary " + std::to_string(id) + ": esrRecoRegisterVocab failed (esr " + std::to_string(rc) +
                     ")");
            check(esrRecoEnableVocab(engine, set, id), "esrRecoEnableVocab");
        }
        // Starts true and is cleared by any file without a result. The remaining files are still
        // recognised, and the exit status is then 1.
        delivered = true;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (files.size() > 1) say("file " + files[i]);
            if (!recognize(engine, samples[i])) delivered = false;
        }
        // Callbacks are removed before the service is shut down, and the vocabularies before the
        // set they belong to is unregistered below.
        for (uint32_t id : vocabs) esrRecoUnregisterVocab(engine, set, id, nullptr);
        esrRecoUnregisterStateChangeCB(engine, onState, nullptr);
        esrRecoUnregisterErrorCB(engine, onError, nullptr);
        check(esrRecoUninitialize(engine), "esrRecoUninitialize");
    }
    check(esrVmgrUnregisterVocabSet(set, nullptr), "esrVmgrUnregisterVocabSet");
    check(esrStopEngineTask(engine), "esrStopEngineTask");
    esrUnregisterAudioCB(engine, onAudio, nullptr);
    esrUnregisterErrorCB(engine, onError, nullptr);
    check(esrDestroy(engine, nullptr), "esrDestroy");
    // Unloaded last: onResult() uses these grammars, and with the engine destroyed no further
    // result should need them.
    for (void* t : g.translations) KxUnloadFSG(t);
    return delivered ? 0 : 1;
}
