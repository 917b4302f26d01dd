// Fuzz target: Klatt frames text through the frames parser and the constant-block assignments, then the
// first frames (lengths cut to 20 ms) through the synthesiser.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tts/synth/klatt_frames_text.h"
#include "tts/synth/klatt_synth.h"

namespace {

std::int32_t ignore(void*, const char*, const char*) { return 0; }
std::int32_t drop(void*, const KlattSampleBlock*) { return 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 16384) return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    KlattConstParms block = tts::synth::klattToolConstParms(size % 2 ? 8000 : 11025);
    // The first line, word by word, as constant-block assignments.
    std::string_view first = text.substr(0, text.find('\n'));
    std::string error;
    for (std::size_t at = 0; at < first.size();) {
        std::size_t end = first.find(' ', at);
        if (end == std::string_view::npos) end = first.size();
        tts::synth::applyKlattConstAssignment(first.substr(at, end - at), &block, &error);
        at = end + 1;
    }
    std::vector<KlattFrame> frames;
    if (!tts::synth::parseKlattFrames(text, &frames, &error)) return 0;
    block.timeScale = std::clamp(block.timeScale, 1, 400);
    block.errorCallback = ignore;
    block.sampleCallback = drop;
    KlattSynth* synth = KlattCreate(nullptr);
    if (!synth) return 0;
    KlattSetConstParms(synth, block);
    if (KlattOpen(synth)) {
        for (std::size_t k = 0; k < frames.size() && k < 16; ++k) {
            KlattFrame f = frames[k];
            f[KlattParam::ui] = std::clamp(f[KlattParam::ui], 0, 20);
            KlattSynthFrame(synth, &f);
        }
        KlattClose(synth);
    }
    KlattFree(synth);
    return 0;
}
