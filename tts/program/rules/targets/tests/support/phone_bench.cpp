// Test bench of the timing and target rules.
#include "phone_bench.h"

#include <cstring>
#include <sstream>

#include "../../targets_rules.h"
#include "tts/program/phone_context.h"
#include "tts/program/rule_data.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/track_set.h"
#include "tts/runtime/window_edit.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace tts::runtime;

namespace targetstest {

std::int32_t phoneCode(const char* name)
{
    // The search starts at 1 because 0 is the result for an unknown name; codes without a name are
    // null in the table and are skipped.
    for (int code = 1; code < 256; ++code)
        if (kPhoneValueNames[code] && std::strcmp(kPhoneValueNames[code], name) == 0) return code;
    ADD_FAILURE() << "no phone " << name;
    return 0;
}

void TargetBench::SetUp()
{
    FrameTest::SetUp();
    ASSERT_EQ(program_init(state), kRuleSuccess);
    ASSERT_EQ(trackSetChannelCount(state), 28);
    setVoice(0, 50);
    // The timing prelude's stretch factors of the voice in force (100: unchanged).
    sv(tsv::stretch_factor) = 100;
    sv(tsv::next_stretch_factor) = 100;
}

void TargetBench::layPhonesWithSlots(const std::vector<std::string>& phones, const std::vector<int>& ms)
{
    std::vector<Piece> pieces;
    // Phones {"a", "n"} with ms {100} become the pieces a 100, empty 0, n 60. The slot's 0 is not
    // negative, so lay() still gives it an Ms token.
    for (std::size_t i = 0; i < phones.size(); ++i) {
        if (i) pieces.push_back({"", 0});
        pieces.push_back({phones[i], i < ms.size() ? ms[i] : 60});
    }
    lay(pieces);
}

void TargetBench::makePhoneCurrent(int k)
{
    // Slots take the odd pieces, so phone k is piece 2k: phone 1 lies between marks[2] and
    // marks[3].
    setPointer(tpv::phone_start, marks[2 * k]);
    setPointer(tpv::phone_end, marks[2 * k + 1]);
    SyncMark* origin = backOverMarks(marks[2 * k], kPhone);
    setPointer(tpv::time_origin, origin);
    // The origin is kept both as a mark and in ms from the beginning, and the two must agree. Both
    // are set before the two calls below, which receive nothing but the state.
    lv(tlv::time_origin_ms) = msSum(state, begin(), origin);
    targets_time_window(state);
    targets_reset(state);
}

std::string TargetBench::formants(int upto)
{
    std::string out;
    for (int f = 1; f <= upto; ++f)
        out += (f > 1 ? " " : "") + std::to_string(sv(formantStart(f))) + "/" + std::to_string(sv(formantEnd(f)));
    return out;
}

std::vector<SyncMark*> TargetBench::lay(const std::vector<Piece>& pieces)
{
    rtClearStreams(state, kStreamCount, kLiteralPool[1].data);
    rtDeleteRange(state, kMs, begin(), end());
    // The marks of an earlier layout are dropped here, so pointer variables have to be set again
    // from marks after each lay().
    marks.assign(1, begin());
    SyncMark* cur = begin();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The next mark goes in after last: the piece's own start mark if it has no phone,
        // otherwise the mark reached from there along the phone stream.
        void* last = cur;
        if (!pieces[i].phone.empty()) {
            std::int32_t name = phoneCode(pieces[i].phone.c_str());
            ValueSlot slot{&name, kTypeLong, 0};
            EXPECT_EQ(rtPutToken(state, kPhone, cur, end(), &slot), 1);
            last = markForward(cur, kPhone);
        }
        // The last piece gets no new mark because end() closes it. Three pieces thus give four
        // marks: begin(), two new ones and end().
        if (i + 1 < pieces.size()) {
            cur = rtNewMarkBetween(state, kPhone, last, end());
            EXPECT_NE(cur, nullptr);
            marks.push_back(cur);
        }
    }
    marks.push_back(end());
    // The Ms stream through every mark, one token per piece that has a duration.
    for (std::size_t i = 1; i + 1 < marks.size(); ++i) EXPECT_EQ(rtLinkMarkIntoStream(state, marks[i], kMs), 1);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Only a negative duration leaves the piece without a token; 0 makes a token of zero
        // length.
        if (pieces[i].ms < 0) continue;
        std::int32_t v = pieces[i].ms;
        ValueSlot slot{&v, kTypeLong, 0};
        EXPECT_EQ(rtPutToken(state, kMs, marks[i], marks[i + 1], &slot), 1);
    }
    return marks;
}

void TargetBench::linkStream(std::uint32_t st, const std::vector<int>& indexes)
{
    // The indexes must ascend, as each token spans two consecutive entries of through. With seven
    // pieces, {4} gives token 1 from begin() to marks[4] and token 2 from there to end(). An index
    // of the first or last mark is ignored, since both ends are already in the list.
    std::vector<SyncMark*> through{begin()};
    for (int k : indexes) {
        if (k > 0 && k + 1 < static_cast<int>(marks.size())) {
            EXPECT_EQ(rtLinkMarkIntoStream(state, marks[k], st), 1);
            through.push_back(marks[k]);
        }
    }
    through.push_back(end());
    for (std::size_t i = 0; i + 1 < through.size(); ++i) {
        std::int32_t v = static_cast<std::int32_t>(i + 1);
        ValueSlot slot{&v, kTypeLong, 0};
        EXPECT_EQ(rtPutToken(state, st, through[i], through[i + 1], &slot), 1);
    }
}

void TargetBench::setPhoneField(int piece, std::uint32_t f, std::int32_t value)
{
    TokenNode* t = tokenAfter(marks[piece], kPhone);
    ASSERT_NE(t, nullptr);
    tts::program::timing::setTokenField(kPhone, t, f, value);
}

void TargetBench::setVoice(int vocalTract, int headSize, int gain, int breathi, int rate, int diplo)
{
    // Both variables get the same token, so a rule sees the same voice whichever of them it reads.
    for (int k : {int{ttv::voice_setting}, int{ttv::voice_long_setting}}) {
        TypedValue* v = tvar(state, k);
        v->type = kKlatt;
        v->half = -1;
        // Fields not listed below become 0, and nothing of a previous voice remains.
        std::memset(rtTypedValueData(v), 0, kTokenLength[kKlatt]);
        const std::pair<std::uint32_t, int> fields[] = {
            {field::klatt::gain_fac, gain},     {field::klatt::stretch_fac, 100},
            {field::klatt::sr, rate},           {field::klatt::vocal_tract, vocalTract},
            {field::klatt::hed_size, headSize}, {field::klatt::breathi, breathi},
            {field::klatt::diplo, diplo},       {field::klatt::PSgain, 100},
        };
        for (const auto& [f, value] : fields) {
            // The field copier is handed only an address, so the int is first narrowed to a 16-bit
            // variable for it to read.
            const std::int16_t h = static_cast<std::int16_t>(value);
            ruleStreamTable[kKlatt].fieldCopy[f](rtTypedValueData(v), &h);
        }
    }
}

std::string TargetBench::track(int channel)
{
    // Read without taking: the ring from its read side to its write side (track_set.h's event coding).
    SynthOutputRuntimeFields* f = rtSynthOutputFields(state);
    // This text keeps a missing channel apart from one without events, which gives an empty
    // string.
    if (!f || !f->tracks || channel >= f->tracks->count) return "<no track>";
    const TrackChannel& c = f->tracks->channels[channel];
    std::ostringstream out;
    std::uint32_t time = c.lastRead;
    const char* sep = "";
    // Only the local index moves, so the same events can be dumped again. A ring without a buffer
    // ends the loop before its capacity is used as a divisor.
    for (std::uint16_t i = c.ring.read; c.ring.entries && i != c.ring.write; i = (i + 1) % c.ring.capacity) {
        const std::uint32_t e = c.ring.entries[i];
        // The upper half is the signed value, the lower half the time since the previous event:
        // 0x03840014 after an event at 100 reads as 900@120.
        const auto value = static_cast<std::int16_t>(e >> 16);
        if (static_cast<std::uint16_t>(e) == kTrackEscape) {
            // The escape's value still counts, but its time is absolute and fills the next entry,
            // low half on top: 70000 = 1 * 65536 + 4464 is stored as 4464 << 16 | 1. Stepping i
            // here keeps that entry from being read as an event.
            i = (i + 1) % c.ring.capacity;
            const std::uint32_t full = c.ring.entries[i];
            time = (full & 0xFFFFu) * 65536u + (full >> 16);
        } else {
            time += static_cast<std::uint16_t>(e);
        }
        out << sep << value << "@" << time;
        sep = " ";
    }
    return out.str();
}

void TargetBench::resetTracks() { trackSetReset(state); }

}  // namespace targetstest
