// The English duration drivers: the syllable nucleus (its first vowel, widened over a following glide or
// liquid), the onset and coda phones timed by their segment rules, and the nucleus duration from its base
// scaled by the plain or lengthened-word ratios and the final adjustment.
#include "tts/program/rule_authoring.h"
#include "english_duration_context.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::timing::endur {

namespace {

using std::int32_t;

// A position of the syllable stream lies among the positions that follow m in its cluster (m itself not
// counted: the move off the position where the cursor was put is always allowed).
bool syllableMarkAfter(SyncMark* m) { return m && streamInClusterForward(nextMarkInCluster(m, kPhone), kSyllable); }

// The phones of the segment-duration dispatch, in its order, and the rule each runs.
constexpr int kDispatch[23] = {24, 22, 25, 26, 21, 27, 28, 29, 30, 33, 34, 35,
                               36, 31, 32, 19, 20, 37, 38, 16, 15, 17, 18};

}  // namespace

int nucleusPhones(RuleState* s)
{
    SyncMark* ns = at(s, tpv::nucleus_start);
    SyncMark* ne = at(s, tpv::nucleus_end);
    if (!ns || !ne) return 0;
    SyncMark* m = ns;
    for (int n = 0; n < 8; ++n) {
        if (inClusterForward(m, ne)) return n;
        TokenNode* t = phoneAfter(s, m);
        if (!t) return 0;
        m = tokenNextMark(t);
    }
    return 0;
}

void ratio(RuleState* s, int32_t n, int32_t d)
{
    setLongValue(s, tlv::nucleus_duration, L(s, tlv::nucleus_duration) * n / d);
}

Around around(RuleState* s)
{
    Around a{};
    a.start = at(s, tpv::phone_start);
    a.end = at(s, tpv::phone_end);
    a.phone = phoneAfter(s, a.start);
    a.before = phoneBefore(a.start);
    a.before2 = phonePrev(a.before);
    a.after = phoneAfter(s, a.end);
    a.after2 = phoneNext(s, a.after);
    return a;
}

bool phraseInitial(RuleState* s, const Around& a)
{
    SyncMark* lead = at(s, tpv::phrase_lead_mark);
    return lead && a.start && (a.start == lead || inClusterBackward(a.start, lead));
}

int segmentRuleOfEnglish(TokenNode* phone)
{
    for (int k = 0; k < 23; ++k)
        if (isEn(phone, kDispatch[k])) return k + 1;
    return 0;
}

}  // namespace tts::program::timing::endur

using namespace tts::program;
using namespace tts::program::timing;
using namespace tts::program::timing::endur;

int duration_class_english(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        SyncMark* ss = at(s, tpv::syllable_start);
        SyncMark* se = at(s, tpv::syllable_end);
        if (!ss || !markPasses(ss, kPhone)) return int{kRuleSuccess};
        // The first vowel; the search cannot move on from a syllable position other than syllable_start.
        TokenNode* vowel = nullptr;
        SyncMark* arrived = ss;
        for (TokenNode* t = phoneAfter(s, ss); t; t = phoneNext(s, t)) {
            if (isVowel(t)) {
                vowel = t;
                break;
            }
            arrived = tokenNextMark(t);
            if (arrived == se || streamInClusterForward(arrived, kSyllable)) break;
        }
        if (!vowel) return int{kRuleSuccess};
        // The second of the positions coinciding before the vowel (one step from where the search arrived),
        // or the point of arrival itself.
        SyncMark* first = arrived == ss ? ss : backOverMarks(tokenPrevMark(vowel), kPhone);
        SyncMark* second = nextMarkInCluster(first, kPhone);
        place(s, tpv::nucleus_start, second ? second : first);
        TokenNode* last = vowel;
        if (S(s, tsv::dialect) == S(s, tsv::dialect_english)) {
            TokenNode* next = phoneNext(s, last);
            if ((isGlideManner(next) || isLiquid(next)) && !syllableMarkAfter(tokenNextMark(last))) {
                last = next;
                TokenNode* liquid = phoneNext(s, last);
                if (isLiquid(liquid) && !streamInClusterForward(tokenNextMark(last), kSyllable)) last = liquid;
            }
        }
        place(s, tpv::nucleus_end, tokenNextMark(last));
        return int{kRuleSuccess};
    });
}

int segment_durations_english(RuleState* state, RulePtr fromArg, RulePtr toArg)
{
    SyncMark* from = markOf(fromArg);
    SyncMark* to = markOf(toArg);
    return runRule(state, [from, to](RuleState* s) {
        if (!from || !to) return int{kRuleSuccess};
        place(s, tpv::phone_start, overMarks(s, from, kPhone));
        SyncMark* limit = overMarks(s, to, kPhone);
        for (int guard = 0; guard < 256; ++guard) {
            SyncMark* ps = at(s, tpv::phone_start);
            if (!ps || ps == limit || inClusterForward(ps, limit)) break;
            TokenNode* phone = tokenAfter(ps, kPhone);
            if (!phone) break;
            place(s, tpv::phone_end, tokenNextMark(phone));
            setShortValue(s, tsv::phone_duration, 0);
            if (const int k = segmentRuleOfEnglish(phone)) segmentRuleEnglish(s, k);
            duration_ms_insert(s, S(s, tsv::segment_duration), ps, at(s, tpv::phone_end), ms_kind_segment);
            if (S(s, tsv::phone_duration) != 0) duration_set_phone(s);
            place(s, tpv::phone_start, overMarks(s, at(s, tpv::phone_end), kPhone));
        }
        return int{kRuleSuccess};
    });
}

int duration_scaling_english(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        nucleus_base_english(s);
        if (!nucleus_scaling_plain_english(s)) nucleus_scaling_lengthened_english(s);
        nucleus_adjust_english(s);
        duration_scale_finish(s);
        return int{kRuleSuccess};
    });
}
