// Voice settings of the acoustic targets: the synthesiser constants handed with every step, the number of
// cascade formants, and the voice-level defaults of bandwidths, F4 and F5, open quotient, aspiration and
// spectral tilt, all from the klatt token in force (voice_setting).
#include "targets_rules.h"

namespace tts::program::timing {

namespace {

using std::int32_t;
namespace kf = field::klatt;

// One row of the synthesiser values: df1, btz, b3f, b4f, b5f (-1 = unchanged) and the base of level_offset_4.
struct SynthRow {
    std::int16_t df1, btz, b3f, b4f, b5f, offsetBase;
};
constexpr SynthRow kHeadSizeRow{0, 90, 1000, 1000, -1, 5};
constexpr SynthRow kThreeFormantRow{100, 15, 1000, 1000, -1, 7};
constexpr SynthRow kTract1Row{0, 90, 350, 500, 500, 3};
constexpr SynthRow kDefaultRow{0, 90, 350, 500, 500, 4};

// One row of the bandwidth and high-formant defaults: B1 .. B5, F4, F5.
struct BandwidthRow {
    std::int16_t b[5];
    std::int16_t f4, f5;
};
constexpr BandwidthRow kHeadSizeBandwidths{{200, 100, 350, 500, 500}, 4200, 4600};
constexpr BandwidthRow kBreathyTract1Bandwidths{{350, 100, 350, 1000, 1000}, 4200, 4600};
constexpr BandwidthRow kTract1Bandwidths{{300, 200, 150, 300, 500}, 4200, 4600};
constexpr BandwidthRow kTract0Bandwidths{{120, 100, 150, 330, 260}, 3600, 3900};

}  // namespace

void acoustic_formant_count(RuleState* s)
{
    const int32_t tract = voice(s, kf::vocal_tract);
    const int32_t head = voice(s, kf::hed_size);
    if (tract == 0) setShortValue(s, tsv::voice_class_base, head <= 30 ? 4 : 5);
    if (tract == 1) setShortValue(s, tsv::voice_class_base, head <= 40 ? 4 : 5);
    // Another vocal tract keeps its count. The 8000 Hz step starts from that count on every call, not
    // from the last result, so the count does not change from word to word.
    const int32_t base = S(s, tsv::voice_class_base);
    if (voice(s, kf::sr) == 8000)
        setShortValue(s, tsv::voice_class, base > 2 ? base - 1 : 3);
    else
        setShortValue(s, tsv::voice_class, base);
}

void acoustic_value_setup(RuleState* s)
{
    const int32_t tract = voice(s, kf::vocal_tract);
    setShortValue(s, tsv::voice_sample_rate, voice(s, kf::sr));
    setShortValue(s, tsv::head_size_flag, 0);
    if (tract == 1) {
        setShortValue(s, tsv::tract_setting, tract_setting_b);
        if (voice(s, kf::hed_size) < 30) setShortValue(s, tsv::head_size_flag, 1);
    } else {
        setShortValue(s, tsv::tract_setting, tract_setting_a);
    }
    acoustic_formant_count(s);
    setShortValue(s, tsv::voice_gain, voice(s, kf::gain_fac));
    const SynthRow& row = S(s, tsv::head_size_flag) == 1 ? kHeadSizeRow
        : S(s, tsv::voice_class) == 3                    ? kThreeFormantRow
        : tract == 1                                     ? kTract1Row
                                                         : kDefaultRow;
    setShortValue(s, tsv::df1_value, row.df1);
    setShortValue(s, tsv::btz_value, row.btz);
    setShortValue(s, tsv::b3f_value, row.b3f);
    setShortValue(s, tsv::b4f_value, row.b4f);
    // "Unchanged" keeps the last value, which is 0 after a reset: the synthesiser's default (500) then stands.
    if (row.b5f >= 0)
        setShortValue(s, tsv::b5f_value, row.b5f);
    else if (S(s, tsv::b5f_value) <= 0)
        setShortValue(s, tsv::b5f_value, kDefaultRow.b5f);
    setShortValue(s, tsv::level_offset_1 + 3, row.offsetBase + (S(s, tsv::voice_gain) - 100) / 4);
    setShortValue(s, tsv::level_offset_1 + 1, 6);
    setShortValue(s, tsv::level_offset_1, tract == 1 ? -3 : -5);
    setShortValue(s, tsv::level_offset_1 + 2, tract == 0 || tract == 2 ? 0 : tract == 1 ? -7 : -10);
    setShortValue(s, tsv::voice_ps_gain, voice(s, kf::PSgain));
}

void voice_source_defaults(RuleState* s)
{
    const int32_t tract = voice(s, kf::vocal_tract);
    const int32_t breathi = voice(s, kf::breathi);
    const int32_t klass = S(s, tsv::voice_class);
    if (tract == 1) {
        setShortValue(s, tsv::oq_base, klass == 3 ? 70 : klass == 4 ? 85 : 100);
        int32_t tl = static_cast<std::int16_t>(breathi * 36 / 100);
        int32_t ah = static_cast<std::int16_t>(breathi * 50 / 100);
        if (voice(s, kf::sr) == 8000) {
            tl = static_cast<std::int16_t>(tl * 8 / 10);
            ah = static_cast<std::int16_t>(ah * 8 / 10);
        }
        if (S(s, tsv::head_size_flag) == 1) tl += 18;
        setShortValue(s, tsv::tl_base, tl);
        setShortValue(s, tsv::ah_base, ah);
    } else if (tract == 0) {
        setShortValue(s, tsv::oq_base, (breathi / 100) * 43 + 56);
        setShortValue(s, tsv::tl_base, breathi * 35 / 100);
        setShortValue(s, tsv::ah_base, breathi * 20 / 100 + 34);
    }
    const int32_t head = voice(s, kf::hed_size);
    if (head > 100) setVoiceField(s, ttv::voice_setting, kf::hed_size, 100);
    if (head < 0) setVoiceField(s, ttv::voice_setting, kf::hed_size, 0);
    const BandwidthRow* row = S(s, tsv::head_size_flag) == 1 ? &kHeadSizeBandwidths
        : tract == 1 && breathi == 100                       ? &kBreathyTract1Bandwidths
        : tract == 1                                         ? &kTract1Bandwidths
        : tract == 0                                         ? &kTract0Bandwidths
                                                             : nullptr;
    if (row) {
        for (int k = 0; k < 5; ++k) setShortValue(s, tsv::b1_default + k, row->b[k]);
        setShortValue(s, tsv::f4_default, row->f4);
        setShortValue(s, tsv::f5_default, row->f5);
    } else if (S(s, tsv::b1_default) <= 0) {
        // "Unchanged" after a reset would leave every bandwidth at 0 (an undamped resonator): the neutral
        // voice's defaults stand in.
        for (int k = 0; k < 5; ++k) setShortValue(s, tsv::b1_default + k, kTract0Bandwidths.b[k]);
        setShortValue(s, tsv::f4_default, kTract0Bandwidths.f4);
        setShortValue(s, tsv::f5_default, kTract0Bandwidths.f5);
    }
    setShortValue(s, tsv::formant_scale, 125 - voice(s, kf::hed_size) / 2);
}

}  // namespace tts::program::timing
