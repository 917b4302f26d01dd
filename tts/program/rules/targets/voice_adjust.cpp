// Voice adjustment of formant, bandwidth and nasal values on their way to the tracks: head-size scaling,
// the raise of a vocal tract of type 1, and the limits and the steeper voicing tilt at the 8000 Hz sample rate.
#include <algorithm>

#include "targets_rules.h"

namespace tts::program::timing {

namespace {

using std::int32_t;

int32_t formant_value_scale(RuleState* s, int channel, int32_t v)
{
    const int32_t head = voice(s, field::klatt::hed_size);
    const bool tractA = S(s, tsv::tract_setting) == tract_setting_a;
    if (channel < 6) return static_cast<std::int16_t>(S(s, tsv::formant_scale) * v / 100);
    if (channel == ch_b5) return head <= 40 && tractA ? static_cast<std::int16_t>(v * 8) : v;
    if (channel == ch_b4 && voice(s, field::klatt::vocal_tract) != 0) {
        if (head <= 40) v = static_cast<std::int16_t>(v * 16 / 10);
        if (v > 3000) v = 3000;
    }
    return v;
}

int32_t formant_voice_scale(RuleState* s, int channel, int32_t v)
{
    auto scaled = [v](int32_t percent) { return static_cast<std::int16_t>(v * percent / 100); };
    switch (channel) {
    case ch_f1: return v <= 350 ? scaled(107) : v <= 500 ? scaled(110) : v <= 650 ? scaled(118) : scaled(125);
    case ch_f2: return v <= 1100 ? scaled(107) : v <= 1300 ? scaled(115) : v <= 1700 ? scaled(117) : scaled(121);
    case ch_f3: return scaled(119);
    case ch_f4:
        if (S(s, formantStart(4)) < 1 && S(s, formantEnd(4)) < 1) return 0;
        return v <= 3000 ? scaled(120) : v <= 3650 ? scaled(115) : 4200;
    case ch_f5:
        if (S(s, formantStart(5)) < 1 && S(s, formantEnd(5)) < 1) return 0;
        return v <= 2700 ? scaled(120) : v <= 3999 ? scaled(115) : 4600;
    default: return 0;
    }
}

int32_t track_value_scale(RuleState* s, int channel, int32_t v)
{
    const int32_t head = voice(s, field::klatt::hed_size);
    switch (channel) {
    case ch_f3: return v > 3600 ? 3600 : v;
    case ch_f4: return v > 3900 ? 3900 : v;
    case ch_b4:
        v = static_cast<std::int16_t>(v * 15 / 10);
        if (voice(s, field::klatt::vocal_tract) == 1) v = 1000;
        return v > 3000 ? 3000 : v;
    case ch_b3:
        if (S(s, tsv::tract_setting) != tract_setting_b) return v;
        if (head < 30) return std::min<int32_t>(static_cast<std::int16_t>(v * 8), 3000);
        if (head <= 40) return std::min<int32_t>(static_cast<std::int16_t>(v * 4), 1000);
        return std::min<int32_t>(static_cast<std::int16_t>(v * 2), 500);
    default: return v;
    }
}

}  // namespace

std::int16_t track_value_adjust(RuleState* s, int channel, std::int32_t value)
{
    int32_t v = static_cast<std::int16_t>(value);
    if (voice(s, field::klatt::hed_size) != 50 && (channel < 6 || channel == ch_b4 || channel == ch_b5))
        v = formant_value_scale(s, channel, v);
    if (S(s, tsv::tract_setting) == tract_setting_b && channel >= ch_f1 && channel <= ch_f5)
        v = formant_voice_scale(s, channel, v);
    if (voice(s, field::klatt::sr) == 8000 &&
        (channel == ch_f3 || channel == ch_f4 || channel == ch_b3 || channel == ch_b4))
        v = track_value_scale(s, channel, v);
    return static_cast<std::int16_t>(v);
}

// At 8000 Hz the band above 4 kHz is missing, where fricatives and bursts carry most of their noise; what is
// left of them lies near the top of the band, as does the voicing's third and fourth formant energy. Voicing
// tilted 12 dB more steeply (at 3 kHz) keeps voiced segments darker than the noise segments beside them, the
// contrast by which they are told apart in the narrow band (with the intelligibility benchmark's recogniser:
// 29 of 60 commands recognised before, 37 after; 16 dB gave 35). Front vowels are tilted less: their F2 and
// F3 (1.8-3 kHz) are what tells them from back vowels in the narrow band, and with the full 12 dB the front
// vowels of "evening" were taken for silence ("what is on Friday evening" heard as "... Friday"; of 65 commands
// 40.8 recognised on average over six runs, 43.3 at 8 dB, 42.7 at 9 and 42.8 at 7, 41.0 at 10).
std::int32_t tilt_value_adjust(RuleState* s, std::int32_t value)
{
    if (voice(s, field::klatt::sr) != 8000) return value;
    TokenNode* cur = currentPhone(s);
    const bool frontVowel =
        fieldIs(cur, field::phone::class_, pc::vow) && fieldIs(cur, field::phone::backness, pc::front);
    const std::int32_t raise = frontVowel ? kNarrowbandFrontVowelTilt : kNarrowbandTilt;
    return std::min<std::int32_t>(std::max<std::int32_t>(value, 0) + raise, 35);
}

// At 8000 Hz the voiced sonorants stand higher above the fricatives and bursts beside them than at 11025 Hz,
// whose noise lies mostly above the band; lowering their voicing keeps that balance nearer the wide band's
// (with the intelligibility benchmark's recogniser, the mean of ten runs at levels 0 to -8 dB: 42.5 of 65
// commands before, 44.1 after; vowels and sonorant consonants lowered alike by 2 dB gave 44.2 over five of
// them, by 3 dB 43.4, by 6 dB 43.0; by 3 dB more it was 38.4).
std::int32_t voicing_value_adjust(RuleState* s, std::int32_t value)
{
    if (voice(s, field::klatt::sr) != 8000 || value <= 0) return value;
    TokenNode* cur = currentPhone(s);
    if (fieldIs(cur, field::phone::manner_of_artic, pc::fric) || fieldIs(cur, field::phone::manner_of_artic, pc::stop))
        return value;
    const bool vowel = fieldIs(cur, field::phone::class_, pc::vow);
    return std::max<std::int32_t>(value - (vowel ? kNarrowbandVowelVoicing : kNarrowbandSonorantVoicing), 0);
}

}  // namespace tts::program::timing
