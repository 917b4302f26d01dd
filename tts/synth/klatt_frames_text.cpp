// Frames text parsing, constant-block fields by name, and rendering of frame lists to 16-bit samples.
#include "tts/synth/klatt_frames_text.h"

#include <cctype>
#include <charconv>
#include <iterator>

#include "tts/synth/wav_file.h"

namespace tts::synth {

namespace {

// The casts are needed because std::tolower is undefined for negative char values other than EOF.
bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// std::from_chars takes a minus but no plus, so the plus is removed by hand. The whole text must
// be used up, and overflow fails: "12x" and "2147483648" are both refused. *value may have been
// written even then, so it counts only when the result is true.
bool parseInt32(std::string_view text, int32_t* value)
{
    // One optional sign, then digits only: "+-5" and "+" are not numbers.
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (text.empty() || text[0] == '-') return false;
    }
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end;
}

// The carriage return counts as blank so that text with CRLF line ends parses, since lines are
// split at the newline alone.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

struct ConstField {
    const char* name;
    int32_t KlattConstParms::*field;
};

// Only 32-bit integer fields are listed, so the callbacks cannot be set by name.
const ConstField kConstFields[] = {
    {"timeScale", &KlattConstParms::timeScale},
    {"sampleRate", &KlattConstParms::sampleRate},
    {"word2", &KlattConstParms::word2},
    {"nfc", &KlattConstParms::nfc},
    {"noiseSeed", &KlattConstParms::noiseSeed},
    {"word5", &KlattConstParms::word5},
    {"reserved6", &KlattConstParms::reserved6},
    {"reserved7", &KlattConstParms::reserved7},
    {"GV", &KlattConstParms::GV},
    {"GH", &KlattConstParms::GH},
    {"GF", &KlattConstParms::GF},
    {"G0", &KlattConstParms::G0},
    {"word12", &KlattConstParms::word12},
    {"word13", &KlattConstParms::word13},
    {"outputMode", &KlattConstParms::outputMode},
};

// Pairs apply from left to right, so a repeated name keeps its last value. Blanks separate pairs
// and may not surround the equals sign: "f0 = 100" fails at "f0". On failure the frame may be
// partly filled, and the caller drops it.
bool parseLine(std::string_view line, KlattFrame* frame, std::string* why)
{
    size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size()) return true;
        size_t j = i;
        while (j < line.size() && !isBlank(line[j])) ++j;
        const std::string_view pair = line.substr(i, j - i);
        i = j;
        const size_t eq = pair.find('=');
        if (eq == std::string_view::npos) {
            *why = "expected name=value, got \"" + std::string(pair) + "\"";
            return false;
        }
        // KlattParamIndex takes a C string, and a view into the line has no terminating zero,
        // hence the copy.
        const std::string name(pair.substr(0, eq));
        const int index = KlattParamIndex(name.c_str());
        if (index < 0) {
            *why = "unknown parameter \"" + name + "\"";
            return false;
        }
        int32_t value;
        if (!parseInt32(pair.substr(eq + 1), &value)) {
            *why = "bad value for " + name + ": \"" + std::string(pair.substr(eq + 1)) + "\"";
            return false;
        }
        (*frame)[index] = value;
    }
}

struct Collector {
    std::vector<int16_t>* samples;
};

// Copies the samples out, since the synthesiser reuses its block buffer. A sample of 40000 is
// stored as 32767.
int32_t collectSamples(void* user, const KlattSampleBlock* block)
{
    auto* c = static_cast<Collector*>(user);
    for (int32_t i = 0; i < block->count; ++i) c->samples->push_back(saturateSample16(block->samples[i]));
    return 1;
}

int32_t ignoreError(void*, const char*, const char*) { return 0; }

}  // namespace

// Appends to `frames`; after an error the frames of earlier lines remain there. Comment lines give
// no frame but do count in the reported line number. A newline at the very end adds no further
// frame.
bool parseKlattFrames(std::string_view text, std::vector<KlattFrame>* frames, std::string* error)
{
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        size_t first = 0;
        while (first < line.size() && isBlank(line[first])) ++first;
        if (first < line.size() && line[first] == '#') continue;
        // Every line starts from the defaults, not from the line before, so a blank line yields a
        // default frame.
        KlattFrame frame = kKlattDefaultFrame;
        std::string why;
        if (!parseLine(line, &frame, &why)) {
            if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
        frames->push_back(frame);
    }
    return true;
}

// A timeScale of 100 makes ui count milliseconds, and outputMode 2 is the mode in which
// KlattDeliverBlock calls the sample callback. The rate is not checked here; the gains stay 0.
KlattConstParms klattToolConstParms(int32_t rate)
{
    KlattConstParms block{};
    block.timeScale = 100;
    block.sampleRate = rate;
    block.word2 = 16;
    block.nfc = 5;
    block.noiseSeed = 8;
    block.word5 = 1;
    block.outputMode = 2;
    return block;
}

bool setKlattConstField(KlattConstParms* block, std::string_view name, int32_t value)
{
    for (const ConstField& f : kConstFields) {
        if (equalNoCase(name, f.name)) {
            block->*(f.field) = value;
            return true;
        }
    }
    return false;
}

// The text is split at the first equals sign, so "GV=1=2" fails on the value "1=2". The block is
// changed only when the name and the value are both accepted.
bool applyKlattConstAssignment(std::string_view assignment, KlattConstParms* block, std::string* error)
{
    const size_t eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        if (error) *error = "expected NAME=VALUE, got \"" + std::string(assignment) + "\"";
        return false;
    }
    int32_t value;
    if (!parseInt32(assignment.substr(eq + 1), &value)) {
        if (error) *error = "bad value in \"" + std::string(assignment) + "\"";
        return false;
    }
    if (!setKlattConstField(block, assignment.substr(0, eq), value)) {
        if (error) *error = "unknown constant \"" + std::string(assignment.substr(0, eq)) + "\"";
        return false;
    }
    return true;
}

// One synthesiser renders the whole list, because filter history and holds carry over from frame
// to frame. Samples are appended to `samples` through the collector, which lives on this stack and
// must outlast the synthesiser that holds its address.
bool renderKlattFrames(const KlattConstParms& constants, const std::vector<KlattFrame>& frames,
                       std::vector<int16_t>* samples, std::string* error)
{
    Collector collector{samples};
    KlattSynth* synth = KlattCreate(&collector);
    if (!synth) {
        if (error) *error = "out of memory";
        return false;
    }
    // A copy is changed, so the caller's constants keep their own callbacks.
    KlattConstParms block = constants;
    block.errorCallback = ignoreError;
    block.sampleCallback = collectSamples;
    KlattSetConstParms(synth, block);
    if (!KlattOpen(synth)) {
        if (error) *error = "the synthesiser cannot be opened (sample rate must be 8000 or 11025 Hz)";
        // The synthesiser is owned here, so the failure path has to free it too.
        KlattFree(synth);
        return false;
    }
    KlattSetGain(synth, 100);
    for (const KlattFrame& frame : frames) KlattSynthFrame(synth, &frame);
    KlattClose(synth);
    KlattFree(synth);
    return true;
}

}  // namespace tts::synth
