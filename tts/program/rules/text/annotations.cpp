// Inline annotation rules: a backquote, a code and a value in the inp stream change the voice and text
// settings, are reported to the host, insert pauses and index marks, or are read as text when no form fits.
#include <algorithm>
#include <cstdint>

#include "tts/program/rule_authoring.h"
#include "analysis_driver.h"
#include "annotations.h"
#include "text_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

constexpr std::int16_t kTextModeDefault = 2;
constexpr std::int32_t kLoudnessCeiling = 270;
constexpr std::int32_t kRateReference = 178;
constexpr std::int32_t kPausePieceMin = 3;
constexpr std::int32_t kPauseCap = 327670;
constexpr std::int32_t kPausePieceMax = 32767;
constexpr std::uint8_t kPausePhone = 96;  // "#"
constexpr std::uint8_t kMannerAP = 9;
constexpr std::uint8_t kMannerVC = 10;
constexpr int kCharTypeAlpha = kCharLetter;
constexpr int kCharTypeDigit = kCharDigit;
constexpr int kCharTypePunct = kCharPunct;
// Codes of the word fields the stress digit sets.
constexpr std::int32_t kDStepDown = 1;
constexpr std::int32_t kAccLhs = 4;
constexpr std::int32_t kAnnotNone = 0, kAnnotStr = 1, kAnnotAcc = 2, kAnnotStrAcc = 3;
constexpr std::int32_t kNegativeStress = -1;
// Codes of acc_valu: "h", "l", "lsh", "lhs", "hsl", "hls".
constexpr std::int32_t kAccH = 1, kAccL = 2, kAccLsh = 3, kAccHls = 6;

// ---- Matching over the inp tokens after a position

// The run of digit tokens after m: its end (m when there is none), its decimal value (saturated at the
// 32-bit maximum) and its length.
SyncMark* digitRun(RuleState* s, SyncMark* m, std::int64_t* value, int* count)
{
    *value = 0;
    *count = 0;
    for (TokenNode* t = inpAfter(s, m); t && charType(t) == kCharTypeDigit; t = inpAfter(s, m)) {
        const char* name = kInpValueNames[tokenField(kInp, t, field::name)];
        *value = std::min<std::int64_t>(*value * 10 + (name ? name[0] - '0' : 0), INT32_MAX);
        ++*count;
        m = tokenNextMark(t);
    }
    return m;
}

// A number from m to exactly e: true with its value.
bool numberTo(RuleState* s, SyncMark* m, SyncMark* e, std::int64_t* value)
{
    int count = 0;
    SyncMark* end = digitRun(s, m, value, &count);
    return count > 0 && coincide(s, end, e, kInp);
}

// One digit from m to exactly e.
bool digitTo(RuleState* s, SyncMark* m, SyncMark* e, int* digit)
{
    std::int64_t v = 0;
    int count = 0;
    SyncMark* end = digitRun(s, m, &v, &count);
    if (count != 1 || !coincide(s, end, e, kInp)) return false;
    *digit = static_cast<int>(v);
    return true;
}

// A 0/1 value (M35 or M31) from m to exactly e.
bool flagTo(RuleState* s, SyncMark* m, SyncMark* e, int* flag)
{
    if (SyncMark* x = matchLit(s, m, lit::M35); x && coincide(s, x, e, kInp)) {
        *flag = 0;
        return true;
    }
    if (SyncMark* x = matchLit(s, m, lit::M31); x && coincide(s, x, e, kInp)) {
        *flag = 1;
        return true;
    }
    return false;
}

// ---- Settings

// The name of the word template: 1 until the utterance's first word is made.
std::int32_t wordTemplateName(RuleState* s) { return varField(s, tv::word_template, kWord, field::name); }
// Fields of the word template.
void setTemplateField(RuleState* s, std::uint32_t f, std::int32_t v) { setVarField(s, tv::word_template, kWord, f, v); }
std::int32_t templateField(RuleState* s, std::uint32_t f) { return varField(s, tv::word_template, kWord, f); }

void reportParam(RuleState* s, std::int16_t number, std::int32_t value)
{
    TypedValue a{kTypeShort, number, {}};
    TypedValue b{kTypeShort, static_cast<std::int16_t>(value), {}};
    rtHostParamCallback(s, &a, &b);
}

void setVoiceField(RuleState* s, std::uint32_t f, std::int32_t v) { setVarField(s, tv::voice_token, kKlatt, f, v); }
std::int32_t voiceField(RuleState* s, std::uint32_t f) { return varField(s, tv::voice_token, kKlatt, f); }

std::int32_t natTable(RuleState* s, int (*table)(RuleState*, TypedValue*, TypedValue*), std::int32_t v)
{
    TypedValue x{kTypeShort, static_cast<std::int16_t>(v), {}};
    TypedValue out{kTypeLong, 0, {}};
    table(s, &x, &out);
    return out.value.longValue;
}

// The parameter rules: report (number, v), then set what the parameter drives.
void setParam(RuleState* s, int number, std::int32_t v)
{
    reportParam(s, static_cast<std::int16_t>(number), v);
    switch (number) {
    case 0: setShort(s, asv::text_mode, static_cast<std::int16_t>(v)); break;
    case 1: setShort(s, asv::ty_flag, static_cast<std::int16_t>(v)); break;
    case 3: setShort(s, asv::da_flag, static_cast<std::int16_t>(v)); break;
    case 5: setVoiceField(s, field::klatt::vocal_tract, v); break;
    case 6: setVoiceField(s, field::klatt::hed_size, v); break;
    case 7: {
        const std::int32_t midline = natTable(s, rtNatTable101, v);
        rtStoreConst(s, lvar(s, alv::midline_value), 0);
        longValue(s, alv::midline_value) = midline;
        setVoiceField(s, field::klatt::Midline, midline);
        break;
    }
    case 8: setVoiceField(s, field::klatt::Rangeval, v); break;
    case 9: setShort(s, asv::voice_vr_value, static_cast<std::int16_t>(v * 4 / 10)); break;
    case 10: setVoiceField(s, field::klatt::breathi, v); break;
    case 11: {
        const std::int32_t w = 50 + (v - 50) / 2;
        const std::int32_t stretch = natTable(s, rtNatTable151, w);
        setShort(s, asv::stretch_value, static_cast<std::int16_t>(stretch));
        setVoiceField(s, field::klatt::stretch_fac, stretch);
        break;
    }
    case 12: {
        std::int32_t gain = 0;
        if (v > 80) {
            setVoiceField(s, field::klatt::PSgain, (kLoudnessCeiling - 100) * (v - 80) / 20 + 100);
            gain = 100;
        } else {
            setVoiceField(s, field::klatt::PSgain, 100);
            gain = v * 10 / 8;
        }
        setShort(s, asv::gain_value, static_cast<std::int16_t>(gain));
        setVoiceField(s, field::klatt::gain_fac, gain);
        break;
    }
    case 13: setShort(s, asv::pp_flag, static_cast<std::int16_t>(v)); break;
    default: break;
    }
}

// ---- The annotation forms. Each returns true when it took the annotation (or read it as text).

// Reads the annotation A..E as text: the table rules see it with text_mode at least its default.
bool sharedStep(RuleState* s, TypedValue* a, TypedValue* e)
{
    annotation_shared_step(s, a, e);
    return true;
}

// A short pause phone where the voice changes, unless the change is at the text's start or end, or a pause
// is already there.
void voice_change_break(RuleState* s, TypedValue* a, TypedValue* e)
{
    SyncMark* am = a->value.pointer;
    SyncMark* word = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, am, kWord));
    if (!word || coincide(s, word, at(s, tpv::phase_start), kWord) || word == at(s, tpv::phase_start)) return;
    SyncMark* after = e->value.pointer;
    if (coincide(s, after, at(s, tpv::input_end), kInp)) return;
    if (TokenNode* t = inpAfter(s, after); t && charType(t) == kCharTypePunct) {
        if (coincide(s, tokenNextMark(t), at(s, tpv::input_end), kInp)) return;
    }
    if (TokenNode* p = tokenBeforeOverMarks(am, kPhone); p && tokenField(kPhone, p, field::name) == kPausePhone) return;
    TokenNode* last = tokenBeforeOverMarks(static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, am, kKlatt)), kKlatt);
    bool differs = false;
    for (std::uint32_t f :
         {field::klatt::hed_size, field::klatt::vocal_tract, field::klatt::Midline, field::klatt::Rangeval})
        differs = differs || (last ? tokenField(kKlatt, last, f) : 0) != voiceField(s, f);
    if (!differs) return;
    TokenVariable<kMaxTokenLength> phone{};
    phone.head.type = kPhone;
    rtMakeToken(s, phone.tv(), kPausePhone);
    ruleStreamTable[kPhone].fieldCopy[field::phone::manner_of_artic](rtTypedValueData(phone.tv()), &kMannerVC);
    rtSetWindow(s, a, e);
    rtPutTokenInWindow(s, kPhone, phone.tv(), 0);
}

bool annotation_params(RuleState* s, TypedValue* a, SyncMark* b, TypedValue* e)
{
    SyncMark* c = matchLit(s, b, lit::ann_family_voice);
    if (!c) return false;
    SyncMark* end = e->value.pointer;
    // annotation_values_a: a voice preset, one digit.
    int digit = 0;
    if (digitTo(s, c, end, &digit)) {
        if (digit < 1 || digit > 9) return sharedStep(s, a, e);
        TypedValue values[8];
        for (auto& v : values) v = TypedValue{kTypeShort, 0, {}};
        TypedValue preset{kTypeShort, static_cast<std::int16_t>(digit), {}};
        annotation_voice_preset(s, &preset, &values[0], &values[1], &values[2], &values[3], &values[4], &values[5],
                                &values[6], &values[7]);
        static constexpr int kOrder[] = {0, 1, 2, 3, 4, 5, 7, 6};  // parameters 5..10, then 12, then 11
        for (int i : kOrder) setParam(s, 5 + i, values[i].half);
        voice_change_break(s, a, e);
        return true;
    }
    // annotation_vg: the gender, one digit, 0 or 1.
    if (SyncMark* x = matchLit(s, c, lit::ann_code_vg)) {
        if (digitTo(s, x, end, &digit) && digit <= 1) {
            setParam(s, 5, digit);
            return true;
        }
        if (digitTo(s, x, end, &digit)) return sharedStep(s, a, e);
    }
    // annotation_values_b: one voice value with its number.
    static constexpr struct {
        int code, param;
    } kValues[] = {{lit::ann_code_vh, 6},  {lit::ann_code_vb, 7},  {lit::ann_code_vf, 8}, {lit::ann_code_vr, 9},
                   {lit::ann_code_vy, 10}, {lit::ann_code_vv, 12}, {lit::ann_code_vs, 11}};
    for (const auto& v : kValues) {
        SyncMark* x = matchLit(s, c, v.code);
        if (!x) continue;
        std::int64_t n = 0;
        if (!numberTo(s, x, end, &n)) return sharedStep(s, a, e);
        n = std::min<std::int64_t>(n, v.param == 11 ? 250 : 100);
        setParam(s, v.param, static_cast<std::int32_t>(n));
        voice_change_break(s, a, e);
        return true;
    }
    // annotation_rate: the speaking rate scales the pauses; a rate of 0 is ignored.
    if (SyncMark* x = matchLit(s, c, lit::ann_code_rate)) {
        std::int64_t n = 0;
        if (numberTo(s, x, end, &n)) {
            if (n > 0) {
                const std::int64_t percent = kRateReference * 100 / n;
                rtStoreConst(s, lvar(s, alv::pause_scale_percent), 0);
                longValue(s, alv::pause_scale_percent) =
                    static_cast<std::int32_t>(std::min<std::int64_t>(percent, INT32_MAX));
                setVoiceField(s, field::klatt::stretch_fac, getShort(s, asv::stretch_value));
            }
            return true;
        }
    }
    return sharedStep(s, a, e);
}

// A pause of N (scaled by the rate) as pause phones of at most 32767 each, with their Ms durations.
bool annotation_pause(RuleState* s, TypedValue* a, SyncMark* b, TypedValue* e)
{
    SyncMark* x = matchLit(s, b, lit::ann_code_pause);
    if (!x) return false;
    std::int64_t n = 0;
    if (!numberTo(s, x, e->value.pointer, &n)) return sharedStep(s, a, e);
    if (n <= 0) return true;
    n = std::min<std::int64_t>(n, kPauseCap);
    const std::int64_t percent = longValue(s, alv::pause_scale_percent);
    if (percent != 100) n = std::min<std::int64_t>(percent * n / 100, INT32_MAX);
    // The places of the pieces first (each new mark directly before E, after the one before it), then one
    // pause phone and its Ms duration in each.
    std::int64_t pieces[kPauseCap / kPausePieceMax + 2];
    int count = 0;
    while (n > 0) {
        const std::int64_t piece = n > kPausePieceMax ? kPausePieceMax : n < kPausePieceMin ? kPausePieceMin : n;
        pieces[count++] = piece;
        n -= piece;
    }
    TypedValue marks[std::size(pieces) + 1];
    for (auto& m : marks) {
        m = TypedValue{kTypePointer, 0, {}};
        rtDeclareLocal(s, &m);
    }
    marks[0].value.pointer = a->value.pointer;
    marks[count] = *e;
    const LiteralEntry& newMark = kLiteralPool[lit::new_mark_list];
    for (int i = 1; i < count; ++i) {
        rtSetRightPointer(s, e);
        if (rtPutListAtRight(s, kPhone, newMark.bytes, newMark.data, 0) != kRuleSuccess) rtAbort(s);
        rtStoreLeftPointer(s, &marks[i]);
        rtAddStreamAtLeft(s, kMs);
    }
    for (int i = 0; i < count; ++i) {
        TokenVariable<kMaxTokenLength> phone{};
        phone.head.type = kPhone;
        rtMakeToken(s, phone.tv(), kPausePhone);
        ruleStreamTable[kPhone].fieldCopy[field::phone::manner_of_artic](rtTypedValueData(phone.tv()), &kMannerAP);
        rtSetWindow(s, &marks[i], &marks[i + 1]);
        rtPutTokenInWindow(s, kPhone, phone.tv(), 0);
        TokenVariable<kMaxTokenLength> ms{};
        ms.head.type = kMs;
        rtMakeToken(s, ms.tv(), static_cast<std::int32_t>(pieces[i]));
        rtSetWindow(s, &marks[i], &marks[i + 1]);
        rtPutTokenInWindow(s, kMs, ms.tv(), 0);
    }
    return true;
}

// An index mark: counted, and the char_count tokens it lies in carry the count for progress_report.
bool annotation_index_mark(RuleState* s, SyncMark* b, TypedValue* e)
{
    SyncMark* x = matchLit(s, b, lit::ann_code_index);
    if (!x || !coincide(s, x, e->value.pointer, kInp)) return false;
    const auto count = static_cast<std::int16_t>(getShort(s, asv::index_mark_count) + 1);
    setShort(s, asv::index_mark_count, count);
    SyncMark* from = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, b, kCharCount));
    SyncMark* to = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, e->value.pointer, kCharCount));
    for (SyncMark* m = from; m && m != to;) {
        TokenNode* t = tokenAfter(overMarks(s, m, kCharCount), kCharCount);
        if (!t) break;
        setTokenField(kCharCount, t, field::char_count::usr_indx, count);
        m = tokenNextMark(t);
    }
    return true;
}

// annotation_param_13 and annotation_param_3: a two-token code with a 0/1 value for parameter `param`.
bool flagParam(RuleState* s, TypedValue* a, SyncMark* b, TypedValue* e, int code, int param)
{
    SyncMark* x = matchLit(s, b, code);
    if (!x) return false;
    int flag = 0;
    if (!flagTo(s, x, e->value.pointer, &flag)) return sharedStep(s, a, e);
    setParam(s, param, flag);
    return true;
}

bool annotation_t_codes(RuleState* s, TypedValue* a, SyncMark* b, TypedValue* e)
{
    SyncMark* c = matchLit(s, b, lit::ann_family_t);
    if (!c) return false;
    if (SyncMark* x = matchLit(s, c, lit::ann_code_ts)) {  // annotation_param_0
        int d = 0;
        if (digitTo(s, x, e->value.pointer, &d)) {
            if (d >= 4) return sharedStep(s, a, e);
            if (!(d == 3 && isMandarin(s))) setParam(s, 0, d);
            return true;
        }
    }
    if (SyncMark* x = matchLit(s, c, lit::ann_code_ty)) {  // annotation_param_1
        int flag = 0;
        if (flagTo(s, x, e->value.pointer, &flag)) {
            setParam(s, 1, flag);
            return true;
        }
    }
    return sharedStep(s, a, e);
}

bool annotation_engine_codes(RuleState* s, TypedValue* a, SyncMark* b, TypedValue* e)
{
    SyncMark* c = matchLit(s, b, lit::ann_family_engine);
    if (!c) return false;
    SyncMark* end = e->value.pointer;
    int flag = 0;
    if (SyncMark* x = matchLit(s, c, lit::ann_code_spr); x && flagTo(s, x, end, &flag)) {
        setShort(s, sv::phoneme_output_on, static_cast<std::int16_t>(flag));
        return true;
    }
    if (SyncMark* x = matchLit(s, c, lit::ann_code_pc)) {
        std::int64_t n = 0;
        if (numberTo(s, x, end, &n)) {
            rtStoreConst(s, lvar(s, alv::engine_percent), 0);
            longValue(s, alv::engine_percent) = n > 99 ? 100 : static_cast<std::int32_t>(n);
            return true;
        }
    }
    if (SyncMark* x = matchLit(s, c, lit::ann_code_sp)) {
        SyncMark* other = matchLit(s, x, lit::ann_value_sp_other);
        if (flagTo(s, x, end, &flag)) {
            if (wordTemplateName(s) == 1) setShort(s, asv::speech_on, static_cast<std::int16_t>(flag));
            return true;
        }
        if (other && coincide(s, other, end, kInp)) return true;
    }
    if (SyncMark* x = matchLit(s, c, lit::ann_code_sr); x && flagTo(s, x, end, &flag)) {
        setVoiceField(s, field::klatt::sr, flag ? 11025 : 8000);
        return true;
    }
    if (SyncMark* x = matchLit(s, c, lit::ann_code_lst); x && flagTo(s, x, end, &flag)) {
        setShort(s, sv::word_list_mode, flag ? 3 : 0);
        setShort(s, asv::speech_on, flag ? 0 : 1);
        return true;
    }
    return sharedStep(s, a, e);
}

// The romanizer's word annotation: code, class letters with the tone-pattern digits, an optional full stop,
// and the word's unit count, which goes into char_count_total and the orig field of its char_count tokens.
bool annotation_char_count(RuleState* s, SyncMark* b, TypedValue* e)
{
    SyncMark* x = matchLit(s, b, lit::ann_code_words);
    if (!x) return false;
    // The class tag and tone pattern go into the word template (the frame's letter-class rule).
    if (isMandarin(s)) {
        Locals<2> l(s);
        l[0]->value.pointer = x;
        if (input_letter_classes(s, l[0], l[1]) == kRuleSuccess && l[1]->value.pointer) x = l[1]->value.pointer;
    } else {
        // English words take their classes from the English rules; the tag is passed over.
        x = skipRun(s, x, [](TokenNode* t) { return isLetter(t); });
    }
    SyncMark* stop = matchLit(s, x, lit::K3);
    if (stop) x = stop;
    std::int64_t n = 0;
    int count = 0;
    SyncMark* digitsStart = x;
    SyncMark* y = digitRun(s, x, &n, &count);
    // The full stop announces the unit count: without digits after it the annotation is malformed.
    if (stop && count == 0) return false;
    if (count > 0) {
        x = y;
        const auto total =
            static_cast<std::int16_t>(std::min<std::int64_t>(getShort(s, asv::char_count_total) + n, INT16_MAX));
        setShort(s, asv::char_count_total, total);
        SyncMark* from = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, digitsStart, kCharCount));
        SyncMark* to = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, x, kCharCount));
        for (SyncMark* m = from; m && m != to;) {
            TokenNode* t = tokenAfter(overMarks(s, m, kCharCount), kCharCount);
            if (!t) break;
            setTokenField(kCharCount, t, field::char_count::orig, total);
            m = tokenNextMark(t);
        }
    }
    if (SyncMark* z = matchLit(s, x, lit::M18)) x = z;
    e->value.pointer = x;
    return true;
}

// A stress digit before a word: "`3" then the separator. Sets the stress of the next word; from 3 it is
// downstepped, and from 4 (outside languages 3 and 7) it also takes the accent "lhs".
bool annotation_stress_digit(RuleState* s, SyncMark* b, TypedValue* e)
{
    // A digit with a further token after it, or the empty pair Z2 ("`00", the negative stress that the
    // phoneme output writes); the separator must follow.
    TokenNode* t = inpAfter(s, b);
    SyncMark* after = nullptr;
    int d = 0;
    if (t && charType(t) == kCharTypeDigit && !coincide(s, tokenNextMark(t), at(s, tpv::input_end), kInp) &&
        matchesLiteral(kInp, inpAfter(s, tokenNextMark(t)), lit::separator_literal)) {
        after = tokenNextMark(t);
        const char* name = kInpValueNames[tokenField(kInp, t, field::name)];
        d = name ? name[0] - '0' : 0;
    } else if (SyncMark* z = matchLit(s, b, lit::Z2); z && litAt(s, z, lit::separator_literal)) {
        after = z;
        d = kNegativeStress;
    } else {
        return false;
    }
    e->value.pointer = after;
    auto set = [s](std::uint32_t f, std::int32_t v) { setTemplateField(s, f, v); };
    auto get = [s](std::uint32_t f) { return templateField(s, f); };
    set(field::word::stress_level, d);
    if (d > 2) {
        set(field::word::d_step, kDStepDown);
        const std::int16_t language = getShort(s, tsv::language);
        if (d > 3 && language != 3 && language != 7) {
            set(field::word::acc_valu, kAccLhs);
            set(field::word::annot, kAnnotStrAcc);
            return true;
        }
    }
    const std::int32_t annot = get(field::word::annot);
    if (annot == kAnnotNone)
        set(field::word::annot, kAnnotStr);
    else if (annot == kAnnotAcc)
        set(field::word::annot, kAnnotStrAcc);
    return true;
}

// The accent of the next word: a code, one letter, then the separator. Each of six letter pairs gives an
// accent value and downstep, the last downstep alone.
bool annotation_accent(RuleState* s, TypedValue* a, SyncMark* b, TypedValue* e)
{
    SyncMark* x = matchLit(s, b, lit::accent_code_1);
    if (!x) x = matchLit(s, b, lit::accent_code_2);
    if (!x) return false;
    TokenNode* letter = inpAfter(s, x);
    SyncMark* end = letter ? tokenNextMark(letter) : nullptr;
    if (!letter || charType(letter) != kCharTypeAlpha || !coincide(s, end, e->value.pointer, kInp) ||
        !litAt(s, end, lit::separator_literal))
        return sharedStep(s, a, e);
    static constexpr struct {
        std::int32_t acc;
        bool down;
    } kAccents[] = {{kAccL, false}, {kAccH, false}, {kAccLsh, true}, {kAccLhs, true}, {kAccHls, true}, {-1, true}};
    int pair = -1;
    for (int k = 0; k < 6 && pair < 0; ++k)
        if (inLitSet(letter, lit::accent_letters_1 + k)) pair = k;
    if (pair < 0) return sharedStep(s, a, e);
    if (kAccents[pair].acc >= 0) setTemplateField(s, field::word::acc_valu, kAccents[pair].acc);
    if (kAccents[pair].down) setTemplateField(s, field::word::d_step, kDStepDown);
    const std::int32_t annot = templateField(s, field::word::annot);
    if (annot == kAnnotNone)
        setTemplateField(s, field::word::annot, kAnnotAcc);
    else if (annot == kAnnotStr)
        setTemplateField(s, field::word::annot, kAnnotStrAcc);
    return true;
}

// Repeated marks after the opener set the break level: K6 (English, before punctuation), K5, and the
// Mandarin break marks "`#" and "`##." that the romanizer writes at a paragraph's end.
bool annotation_repeat_marks(RuleState* s, SyncMark* b, TypedValue* e)
{
    auto punctWithMore = [s](SyncMark* m) {
        TokenNode* t = inpAfter(s, m);
        return t && charType(t) == kCharTypePunct && inpAfter(s, tokenNextMark(t));
    };
    int run = 0;
    SyncMark* x = b;
    while (run < 3) {
        SyncMark* next = matchLit(s, x, lit::K6);
        if (!next) break;
        x = next;
        ++run;
    }
    if (run > 0) {
        e->value.pointer = x;
        if (isEnglish(s) && punctWithMore(x)) setShort(s, asv::break_level, run == 1 ? 1 : run == 2 ? 3 : 2);
        return true;
    }
    if (SyncMark* k5 = matchLit(s, b, lit::K5)) {
        e->value.pointer = k5;
        if (punctWithMore(k5)) setShort(s, asv::break_level, 4);
        return true;
    }
    if (!isMandarin(s)) return false;
    SyncMark* mark = matchLit(s, b, lit::break_mark);
    if (!mark) return false;
    if (SyncMark* end = matchLit(s, mark, lit::break_mark_end)) {
        e->value.pointer = end;
        setShort(s, asv::break_level, 51);
        setShort(s, dsv::word_pass_state, 13);
    } else {
        e->value.pointer = mark;
        setShort(s, asv::break_level, 50);
        setShort(s, dsv::word_pass_state, 1);
    }
    return true;
}

}  // namespace

SyncMark* tts::program::text::takeWordAnnotation(RuleState* s, SyncMark* m)
{
    SyncMark* b = matchLit(s, m, lit::phonetic_opener);
    if (!b || !matchLit(s, b, lit::ann_code_words)) return nullptr;
    TypedValue e{kTypePointer, 0, {}};  // written by annotation_char_count only
    if (!annotation_char_count(s, b, &e) || !e.value.pointer) return nullptr;
    return e.value.pointer;
}

int annotation_shared_step(RuleState* state, RulePtr a, RulePtr e)
{
    return runRule(state, [a, e](RuleState* s) {
        const std::int16_t mode = getShort(s, asv::text_mode);
        if (mode == 0) setShort(s, asv::text_mode, kTextModeDefault);
        text_table_check(s, a, e);
        setShort(s, asv::text_mode, mode);
        return int{kRuleSuccess};
    });
}

int annotation_end_test(RuleState* state, RulePtr e)
{
    return runRule(state, [e](RuleState* s) {
        SyncMark* m = e ? e->value.pointer : nullptr;
        if (coincide(s, m, at(s, tpv::input_end), kInp)) return int{kRuleSuccess};
        TokenNode* t = inpAfter(s, m);
        if (t && (matchesLiteral(kInp, t, lit::separator_literal) || charType(t) == kCharTypePunct))
            return int{kRuleSuccess};
        return int{kRuleFailed};
    });
}

int text_annotations(RuleState* state, RulePtr a, RulePtr e)
{
    return runRule(state, [a, e](RuleState* s) {
        if (!a || !e) return int{kRuleFailed};
        SyncMark* b = matchLit(s, a->value.pointer, lit::phonetic_opener);
        if (!b) return int{kRuleFailed};
        if (TokenNode* t = inpAfter(s, b)) {
            const int name = tokenField(kInp, t, field::name);
            if ((name == 57 || name == 60) && inpAfter(s, tokenNextMark(t))) return int{kRuleFailed};  // "[" or "`"
        }
        if (escaped_opener_rule(s, a, e) == kRuleSuccess) return int{kRuleSuccess};
        // The romanizer's word annotation is taken whole in either language: an English mark before it (a
        // closing quote or bracket) makes English current before the next word's annotation is reached.
        if (annotation_char_count(s, b, e)) return int{kRuleSuccess};
        if (annotation_stress_digit(s, b, e) || annotation_repeat_marks(s, b, e)) return int{kRuleSuccess};
        // E: the end of the run of letters and digits after B.
        SyncMark* end = b;
        for (TokenNode* t = inpAfter(s, end); t && (charType(t) == kCharTypeAlpha || charType(t) == kCharTypeDigit);
             t = inpAfter(s, end))
            end = tokenNextMark(t);
        e->value.pointer = end;
        TypedValue aLocal = *a;
        TypedValue bLocal{kTypePointer, 0, {}};
        bLocal.value.pointer = b;
        if (end == b) {
            text_table_check(s, a, e);
        } else if (!(annotation_index_mark(s, b, e) || flagParam(s, &aLocal, b, e, lit::ann_code_pp, 13) ||
                     annotation_pause(s, &aLocal, b, e) || annotation_params(s, &aLocal, b, e) ||
                     annotation_engine_codes(s, &aLocal, b, e) || annotation_t_codes(s, &aLocal, b, e) ||
                     annotation_accent(s, &aLocal, b, e) || flagParam(s, &aLocal, b, e, lit::ann_code_da, 3) ||
                     input_letter_triple(s, &aLocal, &bLocal, e) == kRuleSuccess)) {
            annotation_shared_step(s, a, e);
        }
        if (annotation_end_test(s, e) != kRuleSuccess) {
            const LiteralEntry& j3 = kLiteralPool[lit::J3];
            rtSetRightPointer(s, e);
            rtPutListAtRight(s, kInp, j3.bytes, j3.data, 0);
        }
        return int{kRuleSuccess};
    });
}

// voice_preset_values: the eight values of parameters 5 to 12 of one voice preset.
int annotation_voice_preset(RuleState* state, RulePtr voice, RulePtr out1, RulePtr out2, RulePtr out3, RulePtr out4,
                            RulePtr out5, RulePtr out6, RulePtr out7, RulePtr out8)
{
    RulePtr outs[8] = {out1, out2, out3, out4, out5, out6, out7, out8};
    return runRule(state, [voice, &outs](RuleState* s) {
        const int preset = voice ? voice->half : 0;
        if (preset < 1 || preset > 9) return int{kRuleFailed};
        // The stored groups: preset 1 (English row, then the row of Mandarin and language 3), 2, 3, 8, 7, 4,
        // 5, 6, each holding parameters 5, 7, 11, 12, 6, 8, 9, 10. Preset 9 is built in.
        static constexpr int kGroupOfPreset[10] = {-1, 0, 2, 3, 6, 7, 8, 5, 4, -1};
        static constexpr int kSlotOfParam[8] = {0, 4, 1, 5, 6, 7, 2, 3};  // parameters 5 .. 12
        static constexpr std::int16_t kPreset9[8] = {0, 50, 69, 34, 0, 0, 50, 92};
        int group = kGroupOfPreset[preset];
        if (preset == 1 && (isMandarin(s) || getShort(s, tsv::language) == 3)) group = 1;
        for (int i = 0; i < 8; ++i) {
            std::int16_t v = preset == 9 ? kPreset9[i] : getShort(s, sv::voice_presets + 8 * group + kSlotOfParam[i]);
            if (preset == 2 && i == 5) v = 0;
            if (outs[i]) rtStoreConst(s, outs[i], v);
        }
        return int{kRuleSuccess};
    });
}
