// rulecheck: runs the rule program on a text, sent through the romanizer as the system sends every text,
// and prints every stream's tokens after a chosen phase, with the host callbacks the rules made.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "tts/program/program_state.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/text/stream_dump.h"
#include "tts/romanizer/romanizer_component.h"
#include "tts/runtime/runtime.h"

namespace {

const char kUsage[] =
    "usage: rulecheck [--phase PHASE] TEXT|-\n"
    "Runs the rule program on a UTF-8 text (\"-\" reads standard input), sent through the romanizer as the\n"
    "system sends every text, and prints every stream's tokens after the phase, then the host callbacks.\n"
    "Phases, in the order they run: reading, analysis, wordclass, pronunciation, timing, targets.\n"
    "Built so far: reading and analysis (the default: the last phase that exists).\n";

const char* const kPhases[] = {"reading", "analysis", "wordclass", "pronunciation", "timing", "targets"};
constexpr int kBuiltPhases = 2;

int usageError(const std::string& message)
{
    std::fprintf(stderr, "rulecheck: %s\n%s", message.c_str(), kUsage);
    return 2;
}

std::u16string utf8ToUtf16(const std::string& s, bool* ok)
{
    std::u16string out;
    *ok = true;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::uint32_t v = 0;
        int n = 0;
        if (b < 0x80)
            v = b;
        else if ((b & 0xE0) == 0xC0)
            v = b & 0x1F, n = 1;
        else if ((b & 0xF0) == 0xE0)
            v = b & 0x0F, n = 2;
        else {
            *ok = false;  // not UTF-8, or beyond the basic plane
            return out;
        }
        for (int k = 1; k <= n; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                *ok = false;
                return out;
            }
            v = v << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        out += static_cast<char16_t>(v);
        i += n + 1;
    }
    return out;
}

// The romanizer's output for the text: its pieces, blank-separated, as the host hands them to the engine.
bool romanize(const std::string& utf8, std::string* out)
{
    bool ok = false;
    const std::u16string u = utf8ToUtf16(utf8, &ok);
    if (!ok) {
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

}  // namespace

int main(int argc, char** argv)
{
    int phase = kBuiltPhases - 1;
    std::string text;
    bool haveText = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--phase") {
            if (++i >= argc) return usageError("--phase needs a phase name");
            phase = -1;
            for (int k = 0; k < static_cast<int>(std::size(kPhases)); ++k)
                if (std::strcmp(argv[i], kPhases[k]) == 0) phase = k;
            if (phase < 0) return usageError(std::string("unknown phase ") + argv[i]);
        } else if (a.size() > 1 && a[0] == '-') {
            return usageError("unknown option " + a);
        } else if (haveText) {
            return usageError("more than one text given");
        } else {
            haveText = true;
            if (a == "-")
                text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
            else
                text = a;
        }
    }
    if (!haveText) return usageError("no text given");
    if (phase >= kBuiltPhases) {
        std::fprintf(stderr, "rulecheck: the %s phase is not built yet (built: reading, analysis)\n", kPhases[phase]);
        return 1;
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
    std::printf("wordsin: %s\n", input.c_str());
    rtHostSetInput(state->host->textPair, input.c_str());

    // An utterance's first round: the first chunk, the sentence read ahead, then its analysis.
    using namespace tts::program;
    pointerValue(state, pv::analysis_start) = pointerValue(state, pv::utterance_start);
    pointerValue(state, pv::analysis_end) = pointerValue(state, pv::utterance_start);
    if (read_input_chunk(state) == kRuleSuccess) {
        read_sentence(state);
        // The analysis of the sentence read: analysis_start up to sentence_end.
        if (phase >= 1) text_analysis(state);
    }

    std::fputs(tts::program::text::dumpStreams(state).c_str(), stdout);
    std::fputs(hostLog.c_str(), stdout);
    synthOutputRelease(state);
    ruleStateFree(state);
    return 0;
}
