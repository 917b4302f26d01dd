// The synthesiser object: identity, constant block, open/close, gain, and the frame parameter table.
#include <cctype>
#include <cstring>
#include <new>

#include "klatt_fixed.h"
#include "klatt_synth_internal.h"

using namespace tts::synth;

namespace {

// Identity of a live synthesiser object; every operation checks it first.
const char kKlattIdentity[] = "\nKlattID version 4.0: cascade/parallel formant synthesiser, 16-bit fixed point\n";

bool supportedRate(int32_t rate) { return rate == 8000 || rate == 11025; }

void reportError(KlattSynth* synth, const char* title, const char* message)
{
    if (synth->constants.errorCallback) synth->constants.errorCallback(synth->user, title, message);
}

}  // namespace

const char* const kKlattParamNames[KlattParam::count + 1] = {
    "ui",  "f0",  "av",  "oq",  "tl",  "fl",  "di",  "ah",  "af",  "f1",  "b1",  "df1", "db1", "f2",  "b2",  "f3",
    "b3",  "f4",  "b4",  "f5",  "b5",  "f6",  "b6",  "f7",  "b7",  "f8",  "b8",  "fnp", "bnp", "fnz", "bnz", "ftp",
    "btp", "ftz", "btz", "a1f", "a2f", "a3f", "a4f", "a5f", "a6f", "a7f", "a8f", "ab",  "b1f", "b2f", "b3f", "b4f",
    "b5f", "b6f", "b7f", "b8f", "anv", "a1v", "a2v", "a3v", "a4v", "a5v", "a6v", "a7v", "a8v", "atv", "ms",
};

const KlattFrame kKlattDefaultFrame = {{
    5,    1000, 60,   50,   0,    0,    0,    0,    0,  // ui f0 av oq tl fl di ah af
    500,  60,   0,    0,  // f1 b1 df1 db1
    1500, 90,   2500, 150,  3250, 200,  3700, 200,  // f2 b2 .. f5 b5
    5000, 500,  6300, 500,  7500, 600,  // f6 b6 .. f8 b8
    280,  90,   280,  90,   250,  90,   250,  90,  // fnp bnp fnz bnz ftp btp ftz btz
    0,    0,    0,    0,    0,    0,    0,    0,    0,  // a1f .. a8f ab
    80,   200,  350,  1000, 800,  1000, 1500, 1500,  // b1f .. b8f
    0,    0,    0,    0,    0,    0,    0,    0,    0, 0,  // anv a1v .. a8v atv
}};

int KlattParamIndex(const char* name)
{
    if (!name) return -1;
    for (int i = 0; i < KlattParam::count; ++i) {
        const char* a = name;
        const char* b = kKlattParamNames[i];
        while (*a && *b && std::tolower(static_cast<unsigned char>(*a)) == *b) {
            ++a;
            ++b;
        }
        if (*a == 0 && *b == 0) return i;
    }
    return -1;
}

int32_t KlattMaxF0(int32_t rate) { return (rate * 10 - 1) / 3; }

KlattSynth* KlattCreate(void* user)
{
    KlattSynth* synth = new (std::nothrow) KlattSynth{};
    if (!synth) return nullptr;
    synth->identity = kKlattIdentity;
    synth->user = user;
    return synth;
}

bool KlattIsValid(const KlattSynth* synth)
{
    // Checked on every frame: the identity a live synthesiser holds is this very string, so its address
    // settles the common case before the text is compared.
    return synth && synth->identity &&
        (synth->identity == kKlattIdentity || std::strcmp(synth->identity, kKlattIdentity) == 0);
}

void KlattSetConstParms(KlattSynth* synth, KlattConstParms constants)
{
    if (!KlattIsValid(synth)) return;
    if (synth->state == kKlattStateOpen) synth->state = 0;
    synth->constants = constants;
    const uint32_t seed = static_cast<uint32_t>(static_cast<int32_t>(low16(constants.noiseSeed)));
    synth->aspSeed = seed;
    synth->fricSeed = seed;
    if (supportedRate(constants.sampleRate)) {
        const KlattCoefTables tables = KlattCoefTablesFor(constants.sampleRate);
        synth->bwTable = tables.bw;
        synth->freqTable = tables.freq;
        synth->tiltRate = constants.sampleRate == 11025 ? 1 : 0;
    }
    synth->carry = 0;
    // Eight formant sections per bank exist; a count outside 1..8 is held to that range.
    int32_t nfc = constants.nfc;
    if (nfc < 1) nfc = 1;
    if (nfc > 8) nfc = 8;
    synth->nfc = nfc;
    synth->GV = constants.GV;
    synth->G0 = constants.G0;
    synth->GH = constants.GH;
    synth->GF = constants.GF;
    synth->constantsSet = 1;
}

int KlattOpen(KlattSynth* synth)
{
    if (!KlattIsValid(synth)) return 0;
    if (!synth->constantsSet) {
        reportError(synth, " KlattOpen error", "Call KlattSetConstParms at least once before KlattOpen!");
        return 0;
    }
    if (synth->state == kKlattStateOpen) {
        reportError(synth, " KlattOpen error", "Synthesizer is already open!");
        return 0;
    }
    if (!supportedRate(synth->constants.sampleRate) || !synth->bwTable) {
        reportError(synth, " KlattOpen error", "Sample rate must be 8000 or 11025 Hz!");
        return 0;
    }
    synth->state = kKlattStateOpen;
    for (KlattResonator& s : synth->sections) {
        s.y1 = 0;
        s.y2 = 0;
        s.prevFreq = 0;
        s.hold = 0;
        s.steps = 0;
    }
    synth->voiceHold = 0;
    synth->fricHold = 0;
    synth->pendDelay = 0;
    synth->pendOpen = 0;
    synth->pendClosed = 0;
    synth->samplesSinceOpen = 0;
    synth->dipOn = 0;
    synth->dipAlternate = 0;
    return 1;
}

int KlattClose(KlattSynth* synth)
{
    if (!KlattIsValid(synth)) return 0;
    synth->state = 0;
    return 1;
}

int KlattSetGain(KlattSynth* synth, int32_t percent)
{
    if (!KlattIsValid(synth)) return 0;
    synth->gain = percent;
    return 1;
}

void KlattFree(KlattSynth* synth)
{
    if (!KlattIsValid(synth)) return;
    synth->identity = nullptr;  // a stale pointer to this memory no longer passes the check
    delete synth;
}
