// Fuzz target: texts as the system speaks them: UTF-8 through the romanizer, its output through the rule
// program's utterance procedure up to the pronunciation (the acoustic targets and the synthesiser have their
// own target). Texts are kept short so that each input stays cheap.
#include <cstdint>
#include <string>

#include "ce/utf.h"
#include "tts/program/program_state.h"
#include "tts/program/rule_procedures.h"
#include "tts/romanizer/romanizer_component.h"
#include "tts/runtime/runtime.h"
#include "tts/runtime/synth_output_services.h"

namespace {

// The romanizer's pieces, blank-separated, as the host hands them to the engine; false when none was made.
bool romanize(const std::u16string& text, std::string* out)
{
    RomanizerComponent* raw = new RomanizerComponent("./");
    RomanizerComponent* c = nullptr;
    if (!raw->queryInterface(1, &c)) return false;
    char* mb = nullptr;
    if (c->unicodeToMultibyte(text.c_str(), &mb) != 0 || mb == nullptr) {
        c->release();
        return false;
    }
    const std::string multibyte(mb);
    c->addText(multibyte.c_str(), static_cast<std::int32_t>(multibyte.size()), 0);
    for (int remaining = 0; remaining <= 1; ++remaining) {
        for (int pieces = 0; pieces < 1000; ++pieces) {
            char* piece = nullptr;
            if (c->processSentence(&piece, remaining) != kRomText || piece == nullptr || *piece == 0) break;
            if (!out->empty()) *out += ' ';
            *out += piece;
        }
    }
    c->release();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 512) return 0;
    const std::u16string text = ce::utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
    std::string input;
    if (!romanize(text, &input)) return 0;
    // One engine state for the whole run, started afresh for each text as the engine starts each run.
    static RuleState* state = ruleStateCreate();
    if (!state) return 0;
    if (rtStartRun(state) == 1 && program_init(state) == kRuleSuccess && state->host) {
        // Pronunciation only: mode 0 in the constant the defaults take it from and in the current mode.
        constexpr int kModeConstant = 272;
        tts::program::shortValue(state, kModeConstant) = 0;
        tts::program::shortValue(state, tts::program::sv::synthesis_mode) = 0;
        rtHostSetInput(state->host->textPair, ("`v1 " + input).c_str());
        TypedValue readMode{kTypeShort, 0, {}};
        utterance_main(state, &readMode);
    }
    synthOutputRelease(state);
    return 0;
}
