// The Mandarin target rules' view of the current phone: neighbours, boundaries, the voice and the setters.
#include "mandarin_rules.h"

namespace tts::program::timing {

// Each outer phone is read from the nearer one, so the class must declare p1 before p2 and p2
// before p3, and n1 to n3 likewise.
ZhPhones::ZhPhones(RuleState* state)
    : s(state), cur(currentPhone(state)), p1(previousPhone(state)), p2(phonePrev(p1)), p3(phonePrev(p2)),
      n1(nextPhone(state)), n2(phoneNext(state, n1)), n3(phoneNext(state, n2))
{}

bool ZhPhones::before3(int n) const { return isZhTriple(p1, p2, p3, n); }
bool ZhPhones::after3(int n) const { return isZhTriple(n1, n2, n3, n); }

bool ZhPhones::syllableInitial() const { return streamInClusterBackward(at(s, tpv::phone_start), kSyllable); }
bool ZhPhones::syllableFinal() const { return streamInClusterForward(at(s, tpv::phone_end), kSyllable); }
bool ZhPhones::phraseFinal() const { return streamInClusterForward(at(s, tpv::phone_end), kIntonPhr); }
bool ZhPhones::wordFinal() const { return streamInClusterForward(at(s, tpv::phone_end), kWord); }

bool ZhPhones::beginsSyllable(TokenNode* t) const
{
    // The boundary may sit on an earlier mark when no phone lies between.
    return t && streamInClusterBackward(tts::runtime::tokenPrevMark(t), kSyllable);
}

bool ZhPhones::endsSyllable(TokenNode* t) const { return t && streamInClusterForward(tokenNextMark(t), kSyllable); }

void fStarts(RuleState* s, std::int32_t f1, std::int32_t f2, std::int32_t f3, std::int32_t f4, std::int32_t f5)
{
    const std::int32_t v[5] = {f1, f2, f3, f4, f5};
    // A 0 keeps the formant's present start: 0, 1900, 2700 changes F2 and F3 and leaves F1.
    for (int k = 0; k < 5; ++k)
        if (v[k] != 0) fStart(s, k + 1, v[k]);
}

// Works from the voice's base, so a second call replaces the first: base 12 gives 20 for +8, then
// 15 for +3.
void setTilt(RuleState* s, std::int32_t d)
{
    setShortValue(s, tsv::tl_target, S(s, tsv::tl_base) + d);
    setShortValue(s, tsv::tl_target_set, 1);
}

void setAspiration(RuleState* s, std::int32_t d)
{
    setShortValue(s, tsv::ah_target, S(s, tsv::ah_base) + d);
    setShortValue(s, tsv::ah_target_set, 1);
}

bool highVoice(RuleState* s)
{
    // Both limits are exclusive. Without a klatt token the Midline reads 0, so the phrase base
    // alone decides.
    if (S(s, zsv::phrase_base) > 3000) return true;
    return voiceField(s, ttv::voice_long_setting, field::klatt::Midline) > 4000;
}

std::int32_t syllableCellField(RuleState* s, std::uint32_t f) { return cellField(s, kSyllableCell, kSyllable, f); }

void targetTimeMiddle(RuleState* s)
{
    // Half the duration, rounded down: a start of 300 and a duration of 125 give 362.
    setLongValue(s, tlv::target_time, L(s, tlv::phone_start_ms) + S(s, tsv::segment_duration) * 10 / 20);
}

}  // namespace tts::program::timing
