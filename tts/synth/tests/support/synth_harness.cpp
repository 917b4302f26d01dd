// Test harness for the synthesiser: callbacks that record blocks and errors.
#include "support/synth_harness.h"

namespace tts::synth::test {

namespace {

int32_t onSamples(void* user, const KlattSampleBlock* block)
{
    // The user pointer is the harness itself, handed to KlattCreate in the constructor.
    auto* h = static_cast<SynthHarness*>(user);
    h->blockSizes.push_back(block->count);
    // Values are copied out in arrival order, so samples is one continuous signal and blockSizes
    // tells where each block ended.
    h->samples.insert(h->samples.end(), block->samples, block->samples + block->count);
    return 1;
}

int32_t onError(void* user, const char* title, const char* message)
{
    static_cast<SynthHarness*>(user)->errors.emplace_back(title, message);
    return 0;
}

}  // namespace

SynthHarness::SynthHarness(int32_t rate, int32_t nfc) : rate_(rate), nfc_(nfc)
{
    synth = KlattCreate(this);
    // The constants carry both callbacks, so they are set before the synthesiser is opened and can
    // deliver or report anything.
    KlattSetConstParms(synth, constants());
    KlattOpen(synth);
    KlattSetGain(synth, 100);
}

SynthHarness::~SynthHarness() { KlattFree(synth); }

KlattConstParms SynthHarness::constants() const
{
    KlattConstParms c{};
    c.timeScale = 100;
    c.sampleRate = rate_;
    c.word2 = 16;
    c.nfc = nfc_;
    c.noiseSeed = 8;
    c.word5 = 1;
    c.errorCallback = onError;
    c.outputMode = 2;
    c.sampleCallback = onSamples;
    return c;
}

void SynthHarness::run(const KlattFrame& frame, int count)
{
    // A count of zero or less synthesises nothing.
    for (int i = 0; i < count; ++i) KlattSynthFrame(synth, &frame);
}

KlattFrame frameWith(std::initializer_list<std::pair<int, int32_t>> overrides)
{
    KlattFrame f = kKlattDefaultFrame;
    // Parameters are indexes into the frame and are not range-checked here; if one is listed
    // twice, the later value wins.
    for (const auto& [param, value] : overrides) f[param] = value;
    return f;
}

}  // namespace tts::synth::test
