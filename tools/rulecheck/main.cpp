// rulecheck: runs the rule program on a text, sent through the romanizer as the system sends every text,
// and prints every stream's tokens after a chosen phase, with the host callbacks the rules made.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "ce/text_input.h"
#include "ce/utf.h"
#include "tts/program/program_state.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/text/analysis_steps.h"
#include "tts/program/text/stream_dump.h"
#include "tts/program/utterance_observer.h"
#include "tts/romanizer/romanizer_component.h"
#include "tts/runtime/runtime.h"
#include "tts/runtime/synth_output_services.h"
#include "tool_cli.h"

namespace {

const char kUsage[] =
    "usage: rulecheck [--phase PHASE] TEXT|-\n"
    "Runs the rule program on a UTF-8 text (\"-\" reads standard input), sent through the romanizer as the\n"
    "system sends every text, and prints every stream's tokens after the phase, then the host callbacks.\n"
    "The analysis runs sentence by sentence until the first utterance is complete or the text ends; it also\n"
    "prints each step that set a segment kind or a break code, and the text with its phrase boundaries.\n"
    "Phases, in the order they run: reading, analysis, wordclass, pronunciation, timing, targets.\n"
    "reading and analysis run the first utterance's reading and analysis steps; wordclass (the default),\n"
    "pronunciation, timing and targets run the program's own utterance procedure over the whole text and\n"
    "print the streams of its first utterance: after its analysis (the word loop with the word classes runs\n"
    "inside it), after its word loop of pronunciation only, after pronunciation and timing, and after the\n"
    "acoustic targets, which also prints the samples the synthesiser made for the whole text.\n"
    "Exit status: 0 done, 1 the text or the program failed, 2 bad usage or text that is not UTF-8 (the message\n"
    "gives the offset of the first bad byte; NUL counts as one) or more than 1 MiB of it.\n";

const char* const kPhases[] = {"reading", "analysis", "wordclass", "pronunciation", "timing", "targets"};
constexpr int kWordclassPhase = 2;
constexpr int kPronunciationPhase = 3;
constexpr int kTargetsPhase = 5;

// The romanizer's output for the text: its pieces, blank-separated, as the host hands them to the engine.
bool romanize(const std::string& utf8, std::string* out)
{
    const std::u16string u = ce::utf8ToUtf16(utf8);
    // Malformed bytes come back as the replacement character: the text was not UTF-8.
    if (u.find(u'\uFFFD') != std::u16string::npos && utf8.find("\xEF\xBF\xBD") == std::string::npos) {
        std::fprintf(stderr, "rulecheck: the text is not UTF-8\n");
        return false;
    }
    RomanizerComponent* raw = new RomanizerComponent("./");
    RomanizerComponent* c = nullptr;
    if (!raw->queryInterface(1, &c)) {
        std::fprintf(stderr, "rulecheck: the romanizer could not be made\n");
        return false;
    }
    char* mb = nullptr;
    if (c->unicodeToMultibyte(u.c_str(), &mb) != 0 || mb == nullptr) {
        std::fprintf(stderr, "rulecheck: out of memory\n");
        c->release();
        return false;
    }
    const std::string text(mb);
    c->addText(text.c_str(), static_cast<std::int32_t>(text.size()), 0);
    for (int remaining = 0; remaining <= 1; ++remaining) {
        for (;;) {
            char* piece = nullptr;
            if (c->processSentence(&piece, remaining) != kRomText || piece == nullptr || *piece == 0) break;
            if (!out->empty()) *out += ' ';
            *out += piece;
        }
    }
    c->release();
    return true;
}

// The host callbacks, in the order the rules made them.
int onValue(std::int32_t value, void* log)
{
    *static_cast<std::string*>(log) += "host: characters " + std::to_string(value) + "\n";
    return 0;
}
int onIndex(void* log)
{
    *static_cast<std::string*>(log) += "host: index mark\n";
    return 0;
}
int onParam(std::int32_t a, std::int32_t b, void* log)
{
    *static_cast<std::string*>(log) += "host: parameter " + std::to_string(a) + " = " + std::to_string(b) + "\n";
    return 0;
}

// The steps of the analysis that left a segment kind or a break code.
void onStep(void* log, RuleState* state, SyncMark* x, SyncMark* y)
{
    using namespace tts::program;
    const int kind = shortValue(state, tts::program::text::kSegmentKind);
    const int code = shortValue(state, tts::program::text::kBreakCode);
    if (kind == 0 && code == 0) return;
    *static_cast<std::string*>(log) += "step: \"" + tts::program::text::inpText(state, x, y) + "\" segment " +
        std::to_string(kind) + " break " + std::to_string(code) + "\n";
}

// What the utterance procedure showed at its observation points: the streams of the first utterance.
struct Observation {
    int phase = 0;
    bool wordsSeen = false;
    std::string dump;  // streams and phrases
    std::string steps;
};

void onPoint(void* data, RuleState* state, int point)
{
    auto* o = static_cast<Observation*>(data);
    if (o->wordsSeen) return;
    if (point == tts::program::kAfterAnalysis && o->phase == kWordclassPhase) {
        // The last analysis round before the word loop runs is the utterance's complete analysis.
        o->dump = tts::program::text::dumpStreams(state) + "phrases: " + tts::program::text::dumpPhrases(state) + "\n";
    } else if (point == tts::program::kAfterWords) {
        o->wordsSeen = true;
        if (o->phase != kWordclassPhase) o->dump = tts::program::text::dumpStreams(state);
    }
}

struct SampleCount {
    std::uint64_t total = 0;
    std::uint64_t nonZero = 0;
    int peak = 0;
};

int onSamples(void* data, const std::int16_t* samples, std::uint32_t count)
{
    auto* c = static_cast<SampleCount*>(data);
    c->total += count;
    for (std::uint32_t i = 0; i < count; ++i) {
        const int v = samples[i] < 0 ? -samples[i] : samples[i];
        if (v != 0) ++c->nonZero;
        if (v > c->peak) c->peak = v;
    }
    return 0;
}

// The program's own utterance procedure over the whole text, as the engine runs it for a command text.
int runProgram(RuleState* state, int phase, const std::string& hostLog)
{
    using namespace tts::program;
    // Mode 0 pronounces only, 2 times without acoustic targets, 1 synthesises; the defaults take it from
    // the constant at every utterance reset.
    constexpr int kModeConstant = 272;
    const std::int16_t mode = phase == kPronunciationPhase ? 0 : phase == kTargetsPhase ? 1 : 2;
    shortValue(state, kModeConstant) = mode;
    shortValue(state, sv::synthesis_mode) = mode;
    Observation seen;
    seen.phase = phase;
    SampleCount samples;
    rtSynthOutput()->setSampleCallback(state, onSamples, &samples);
    setUtteranceObserver(onPoint, &seen);
    tts::program::text::setTextStepObserver(onStep, &seen.steps);
    TypedValue readMode{kTypeShort, 0, {}};
    // One call runs the utterances of the whole text: it returns when no input is left.
    const int result = utterance_main(state, &readMode);
    tts::program::text::setTextStepObserver(nullptr, nullptr);
    setUtteranceObserver(nullptr, nullptr);
    std::fputs(seen.steps.c_str(), stdout);
    if (seen.dump.empty()) seen.dump = tts::program::text::dumpStreams(state);
    std::fputs(seen.dump.c_str(), stdout);
    if (phase != kWordclassPhase && !seen.wordsSeen) std::printf("words: none reached the word loop\n");
    if (phase == kTargetsPhase)
        std::printf("samples: %llu, %llu not zero, peak %d\n", static_cast<unsigned long long>(samples.total),
                    static_cast<unsigned long long>(samples.nonZero), samples.peak);
    std::fputs(hostLog.c_str(), stdout);
    if (result != kRuleSuccess) {
        std::fprintf(stderr, "rulecheck: the utterance procedure failed\n");
        return 1;
    }
    return 0;
}

bool analyzedToTheEnd(RuleState* state)
{
    using namespace tts::program;
    SyncMark* a = pointerValue(state, pv::analysis_start);
    SyncMark* e = pointerValue(state, pv::utterance_end);
    return a == e || (a && e && tts::program::text::inpText(state, a, e).empty());
}

}  // namespace

int main(int argc, char** argv)
{
    if (const int status = toolcli::sharedOptions(argc, argv, "rulecheck", kUsage); status >= 0) return status;
    int phase = kWordclassPhase;
    std::string text;
    bool haveText = false;
    toolcli::CommandLine args(argc, argv, "rulecheck", kUsage);
    while (args.next()) {
        const std::string& a = args.current();
        if (a == "--phase") {
            std::string name;
            if (!args.value(&name, "--phase needs a phase name")) return toolcli::kUsageStatus;
            phase = -1;
            for (int k = 0; k < static_cast<int>(std::size(kPhases)); ++k)
                if (name == kPhases[k]) phase = k;
            if (phase < 0) return args.usage("unknown phase " + name);
        } else if (args.isOption()) {
            return args.usage(toolcli::unknownOption(a));
        } else if (haveText) {
            return args.usage("more than one text given");
        } else {
            haveText = true;
            if (a != "-") {
                text = a;
                continue;
            }
            const ce::ReadStatus read = ce::readAtMost(stdin, ce::kMaxToolTextBytes, text);
            if (read == ce::ReadStatus::tooLong) {
                std::fprintf(stderr, "rulecheck: standard input holds more than %zu bytes of text\n",
                             ce::kMaxToolTextBytes);
                return 2;
            }
            if (read == ce::ReadStatus::failed) {
                std::fprintf(stderr, "rulecheck: standard input could not be read\n");
                return 2;
            }
        }
    }
    if (!haveText) return args.usage("no text given");
    if (const std::size_t bad = ce::firstBadTextByte(text); bad != std::string::npos) {
        std::fprintf(stderr, "rulecheck: byte %zu (0x%02X) is not UTF-8 text\n", bad,
                     static_cast<unsigned char>(text[bad]));
        return 2;
    }

    std::string input;
    if (!romanize(text, &input)) return 1;
    RuleState* state = ruleStateCreate();
    if (!state || rtStartRun(state) != 1 || program_init(state) != kRuleSuccess || !state->host) {
        std::fprintf(stderr, "rulecheck: the rule program could not be started\n");
        if (state) ruleStateFree(state);
        return 1;
    }
    std::string hostLog;
    state->host->valueCallback = onValue;
    state->host->valueData = &hostLog;
    state->host->indexCallback = onIndex;
    state->host->indexData = &hostLog;
    state->host->paramCallback = onParam;
    state->host->paramData = &hostLog;
    // The utterance procedure hears the text after the voice, mode and rate settings the host sends when it
    // starts an instance (voice 1, 11025 Hz): without a voice the durations are not stretched to size.
    if (phase >= kWordclassPhase) input = "`v1 `ts0 `da1 `ty1 `pp1 `esr1 " + input;
    std::printf("wordsin: %s\n", input.c_str());
    rtHostSetInput(state->host->textPair, input.c_str());
    if (phase >= kWordclassPhase) {
        const int status = runProgram(state, phase, hostLog);
        synthOutputRelease(state);
        ruleStateFree(state);
        return status;
    }

    // An utterance's first round: the first chunk, the sentence read ahead, then its analysis.
    using namespace tts::program;
    constexpr int kUtteranceReady = 131;
    pointerValue(state, pv::analysis_start) = pointerValue(state, pv::utterance_start);
    pointerValue(state, pv::analysis_end) = pointerValue(state, pv::utterance_start);
    // As the utterance boundary leaves them: the word stretch starts at the utterance, the phrase counter and
    // template start again.
    pointerValue(state, pv::word_range_start) = pointerValue(state, pv::utterance_start);
    phrase_common_step(state);
    std::string steps;
    if (read_input_chunk(state) == kRuleSuccess) {
        read_sentence(state);
        if (phase >= 1) {
            // Sentence by sentence, as the utterance loop runs them, until the utterance is complete.
            tts::program::text::setTextStepObserver(onStep, &steps);
            for (int sentence = 0; sentence < 256; ++sentence) {
                text_analysis(state);
                if (shortValue(state, kUtteranceReady) != 0) break;
                const bool ended = shortValue(state, sv::end_of_input) == 1;
                if (read_sentence(state) != kRuleSuccess || (ended && analyzedToTheEnd(state))) break;
            }
            tts::program::text::setTextStepObserver(nullptr, nullptr);
        }
    }

    std::fputs(steps.c_str(), stdout);
    std::fputs(tts::program::text::dumpStreams(state).c_str(), stdout);
    if (phase >= 1) std::printf("phrases: %s\n", tts::program::text::dumpPhrases(state).c_str());
    std::fputs(hostLog.c_str(), stdout);
    synthOutputRelease(state);
    ruleStateFree(state);
    return 0;
}
