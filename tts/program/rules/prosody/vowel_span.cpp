// The vowel span of a syllable (the nucleus widened over the voiced transition slots beside it, a slot
// between two vowels split in the middle) and the pause durations after a word.
#include "prosody_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/window_edit.h"
#include "tts/runtime/window_pointer.h"

using namespace tts::runtime;

namespace tts::program::timing {

namespace {

using std::int32_t;
namespace pf = field::phone;

// The first phone position at or after m (m itself when the phone stream passes it).
SyncMark* phonePositionAt(RuleState* s, SyncMark* m)
{
    if (!m) return nullptr;
    if (markPasses(m, kPhone)) return m;
    return static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, m, kPhone));
}

// An Ms token follows m directly (no empty Ms position first).
bool msTokenFollows(SyncMark* m)
{
    if (!m || !markPasses(m, kMs)) return false;
    void* node = markForward(m, kMs);
    return node && !nodeIsMark(node);
}

}  // namespace

void pause_phone_delete(RuleState* s, SyncMark* from, SyncMark* to)
{
    place(s, tpv::pause_from, from);
    place(s, tpv::pause_to, to);
    delete_phone_span(s, pvar(s, tpv::pause_from), pvar(s, tpv::pause_to));
    SyncMark* m = at(s, tpv::pause_to);
    if (!m || !markPasses(m, kPhone)) return;
    void* node = markForward(m, kPhone);
    if (node && !nodeIsMark(node)) return;
    TypedValue left{kTypePointer, 0, {}};
    left.value.pointer = m;
    rtSetLeftPointer(s, &left);
    rtRemoveStreamAtLeft(s, kPhone);
}

bool duration_phone_adjust(RuleState* s)
{
    if (S(s, tsv::pause_follows_word) == 0) return false;
    SyncMark* wse = at(s, tpv::word_syllables_end);
    SyncMark* p = overMarks(s, wse, kPhone);
    // The pauses end at the phone position of the next word with phones. A word left without phones (its
    // start and end at one phone position) is passed over; its start may not be on the phone stream at all,
    // and the loop then ran on to the utterance's end and deleted its final pause.
    SyncMark* w = overMarks(s, wse, kWord);
    for (int guard = 0; w && guard < 4096; ++guard) {
        TokenNode* word = tokenAfter(w, kWord);
        if (!word || !coincide(s, phonePositionAt(s, w), phonePositionAt(s, tokenNextMark(word)), kPhone)) break;
        w = overMarks(s, tokenNextMark(word), kWord);
    }
    SyncMark* q = overMarks(s, phonePositionAt(s, w), kPhone);
    int32_t previous = 0;  // E: the last pause time written
    // Every pass either moves past a phone or deletes one, so the phones between the words bound the loop.
    for (int guard = 0; p && p != q && guard < 4096; ++guard) {
        TokenNode* t = tokenAfter(p, kPhone);
        if (!t) break;
        SyncMark* r = tokenNextMark(t);
        if (!isPause(t) || msTokenFollows(p)) {
            if (inClusterForward(r, q) || r == q) {
                p = q;
                break;
            }
            p = overMarks(s, r, kPhone);
            continue;
        }
        int32_t d = 0;
        if (phoneField(t, pf::manner_of_artic) != pc::VC) {
            d = phoneField(t, pf::duration);
        } else {
            TokenNode* second = tokenAfter(overMarks(s, r, kPhone), kPhone);
            if (isPause(second)) {
                // A doubled pause: the first goes, the second lasts at least the minimum.
                if (phoneField(second, pf::manner_of_artic) != pc::AP &&
                    phoneField(second, pf::duration) < pause_minimum)
                    setTokenField(kPhone, second, pf::duration, pause_minimum);
                pause_phone_delete(s, p, r);
                p = overMarks(s, phonePositionAt(s, at(s, tpv::pause_to)), kPhone);
                continue;
            }
            if (previous == 0) {
                d = pause_default;
            } else if (previous < pause_minimum) {
                d = pause_minimum - previous;
            } else {
                pause_phone_delete(s, p, r);
                p = overMarks(s, phonePositionAt(s, at(s, tpv::pause_to)), kPhone);
                continue;
            }
        }
        if (S(s, tsv::input_ended) == 1 && phoneField(t, pf::manner_of_artic) != pc::AP)
            d = L(s, tlv::pause_scale) * d / 10;
        duration_ms_insert(s, d, p, r, ms_kind_segment);
        previous = d;
        if (inClusterForward(r, q)) break;
        p = overMarks(s, r, kPhone);
    }
    return true;
}

void duration_stress_rules(RuleState* s)
{
    if (S(s, tsv::hiatus_split) != 0) {
        place(s, tpv::vowel_span_start, at(s, tpv::prev_vowel_span_end));
        setShortValue(s, tsv::hiatus_split, 0);
    } else {
        place(s, tpv::vowel_span_start, at(s, tpv::nucleus_start));
        // The span takes in the voiced transition slot of the consonant before the nucleus.
        for (SyncMark* p = prevMarkInCluster(at(s, tpv::nucleus_start), kPhone); p; p = prevMarkInCluster(p, kPhone)) {
            if (fieldIs(phoneBefore(p), pf::transition, pc::tvoic)) {
                place(s, tpv::vowel_span_start, p);
                break;
            }
        }
    }
    SyncMark* ne = at(s, tpv::nucleus_end);
    place(s, tpv::vowel_span_end, ne);
    SyncMark* slotEnd = nullptr;
    for (SyncMark* w = ne; w && !slotEnd; w = prevMarkInCluster(w, kPhone)) {
        if (fieldIs(phoneBefore(w), pf::transition, pc::tvoic)) {
            slotEnd = nextMarkInCluster(w, kPhone);
            if (!slotEnd) break;
        }
    }
    if (slotEnd) {
        place(s, tpv::transition_end, slotEnd);
        TokenNode* next = phoneAfter(s, ne);
        if (!fieldIs(next, pf::class_, pc::vow)) {
            place(s, tpv::vowel_span_end, slotEnd);
        } else {
            // Hiatus: with the same stress status the slot is split in the middle, with different ones it all
            // goes to the next syllable, whose span starts at this one's end.
            setShortValue(s, tsv::hiatus_split, 1);
            TokenNode* first = phoneAfter(s, at(s, tpv::nucleus_start));
            const bool stressedHere = phoneField(first, pf::stress) != 0;
            const bool stressedNext = phoneField(next, pf::stress) != 0;
            if (stressedHere == stressedNext) {
                const std::int16_t d = msSum16(s, ne, slotEnd);
                if (d > 1) {
                    if (SyncMark* middle = msMarkAfter(s, ne, d * 5 / 10)) place(s, tpv::vowel_span_end, middle);
                }
            }
        }
    }
    if (S(s, tsv::deferred_stretch) == 1) deferred_stretch_apply(s);
}

void deferred_stretch_apply(RuleState* s)
{
    SyncMark* we = at(s, tpv::word_end);
    SyncMark* w = nextMarkInCluster(we, kPhone);
    SyncMark* ne = at(s, tpv::nucleus_end);
    SyncMark* vse = at(s, tpv::vowel_span_end);
    const auto stretchBy = [s](SyncMark* a, SyncMark* b, int factor) {
        const std::int16_t d = msSum16(s, a, b);
        stretchMs(s, a, b, static_cast<std::int16_t>(S(s, factor) * d / 100));
    };
    if (w) {
        if (we == ne) {
            if (ne != vse) stretchBy(ne, vse, tsv::stretch_factor);
            if (vse != at(s, tpv::transition_end)) stretchBy(vse, w, tsv::next_stretch_factor);
        } else {
            stretchBy(we, w, tsv::next_stretch_factor);
        }
    }
    setShortValue(s, tsv::deferred_stretch, 0);
}

}  // namespace tts::program::timing
