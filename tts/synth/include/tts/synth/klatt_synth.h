// Klatt cascade/parallel formant synthesiser: frame record, constant block and the flat object interface.
#pragma once

#include <cstdint>

// Parameter numbers of a KlattFrame, in frame order. `KlattParam::f0` is 1, `KlattParam::atv` is 61.
struct KlattParam {
    enum : int {
        ui,
        f0,
        av,
        oq,
        tl,
        fl,
        di,
        ah,
        af,
        f1,
        b1,
        df1,
        db1,
        f2,
        b2,
        f3,
        b3,
        f4,
        b4,
        f5,
        b5,
        f6,
        b6,
        f7,
        b7,
        f8,
        b8,
        fnp,
        bnp,
        fnz,
        bnz,
        ftp,
        btp,
        ftz,
        btz,
        a1f,
        a2f,
        a3f,
        a4f,
        a5f,
        a6f,
        a7f,
        a8f,
        ab,
        b1f,
        b2f,
        b3f,
        b4f,
        b5f,
        b6f,
        b7f,
        b8f,
        anv,
        a1v,
        a2v,
        a3v,
        a4v,
        a5v,
        a6v,
        a7v,
        a8v,
        atv,
        count
    };
};

// One frame of 62 synthesiser parameters (units: ms, 0.1 Hz, dB, %, Hz; see KlattParam for the order).
struct KlattFrame {
    int32_t value[KlattParam::count];

    int32_t& operator[](int param) { return value[param]; }
    int32_t operator[](int param) const { return value[param]; }
};
static_assert(KlattParam::count == 62);

// The lower-case parameter names in frame order, followed by "ms" (the time base): 63 entries.
extern const char* const kKlattParamNames[KlattParam::count + 1];

// The frame every frame starts from: ui 5, f0 1000, av 60, oq 50, formants 500/1500/2500/3250/3700 ...
extern const KlattFrame kKlattDefaultFrame;

// Parameter number of a name of kKlattParamNames (case-insensitive, "ms" excluded), or -1.
int KlattParamIndex(const char* name);

// Error callback: (user word, title, message); its result is ignored.
typedef int32_t (*KlattErrorCallback)(void* user, const char* title, const char* message);

// A block of output samples, valid only during the sample callback.
struct KlattSampleBlock {
    int32_t count;
    const int32_t* samples;
};

// Sample callback: (user word, block); its result is ignored. Samples are unclipped 32-bit values.
typedef int32_t (*KlattSampleCallback)(void* user, const KlattSampleBlock* block);

// The constant block: 17 words, copied by KlattSetConstParms. Words 14 and 16 carry functions.
struct KlattConstParms {
    int32_t timeScale;  // 0: percent; samples per frame = ui * timeScale * rate / 100000
    int32_t sampleRate;  // 1: 8000 or 11025
    int32_t word2;  // 2: not read by the synthesiser
    int32_t nfc;  // 3: formants in the cascade and parallel banks, 1 to 8
    int32_t noiseSeed;  // 4: low 16 bits, sign-extended, seed both noise generators
    int32_t word5;  // 5: not read by the synthesiser
    int32_t reserved6;  // 6
    int32_t reserved7;  // 7
    int32_t GV;  // 8: voicing gain (dB), added to AV
    int32_t GH;  // 9: aspiration gain (dB), added to AH
    int32_t GF;  // 10: frication gain (dB), added to AF
    int32_t G0;  // 11: overall gain (dB), added to every level
    int32_t word12;  // 12: not read by the synthesiser
    int32_t word13;  // 13: not read by the synthesiser
    KlattErrorCallback errorCallback;  // 14
    int32_t outputMode;  // 15: 2 delivers every block through sampleCallback, else dropped
    KlattSampleCallback sampleCallback;  // 16
};

struct KlattSynth;

// A closed synthesiser whose constants are not set; nullptr when memory is short.
KlattSynth* KlattCreate(void* user);

// True when `synth` carries the synthesiser's identity.
bool KlattIsValid(const KlattSynth* synth);

// Closes an open synthesiser, copies the block, seeds the noise, selects the tables of the sample rate.
void KlattSetConstParms(KlattSynth* synth, KlattConstParms constants);

// 1 when opened; 0 on a foreign object or a misuse (reported through the error callback).
int KlattOpen(KlattSynth* synth);

// Synthesises one frame and delivers its samples in blocks of at most 200; 1, or 0 on a foreign object
// or when no supported sample rate has been set.
int KlattSynthFrame(KlattSynth* synth, const KlattFrame* frame);

// Closes the synthesiser; the result of the identity check.
int KlattClose(KlattSynth* synth);

// Output gain in percent (100 leaves samples unchanged); the result of the identity check.
int KlattSetGain(KlattSynth* synth, int32_t percent);

// Releases the synthesiser; a foreign object is left alone.
void KlattFree(KlattSynth* synth);
