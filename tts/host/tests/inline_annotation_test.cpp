// Inline annotations: stored parameters and voice values with their ranges, the rewriting of `vb, `vs and `vv
// in both unit modes, language codes against the voice table, presets, mirrors, and the second level's
// language and filter parsers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "annotations/inline_annotation.h"

namespace {

struct Targets {
    VoiceSettings voice{};
    std::int32_t parameters[kAnnotationParameterSlots] = {};
    Targets() { parameters[kParamLanguageCode] = 0x60801; }
};

std::string parse(Targets& t, std::string text, int mode)
{
    parseInlineAnnotation(&t.voice, t.parameters, text, nullptr, nullptr, mode);
    return text;
}

TEST(InlineAnnotation, VoiceScaleRewriting)
{
    struct Case {
        const char* text;
        int mode;
        const char* rewritten;
        int index;
        std::int32_t stored;
    } cases[] = {
        {"a `vs300 b", 0, "a `vs250 b", kVoiceS, 250},
        {"`vs2000x", 1, "`vs250x", kVoiceS, 250},
        {"`vv65535", 1, "`vv100", kVoiceV, 100},
        {"`vv1", 1, "`vv6", kVoiceV, 6},
        {"`vv255", 1, "`vv50", kVoiceV, 50},
        {"`vv9 x", 1, "`vv20 x", kVoiceV, 20},  // more digits than the text had: the text grows
        {"`vb134", 1, "`vb69", kVoiceB, 69},
        {"`vb150", 0, "`vb100", kVoiceB, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Targets t;
        EXPECT_EQ(parse(t, c.text, c.mode), c.rewritten);
        EXPECT_EQ(t.voice.values[c.index], c.stored);
    }
    // A negative number stays as it is and is stored nowhere.
    Targets t;
    t.voice.values[kVoiceS] = 7;
    EXPECT_EQ(parse(t, "`vs-5", 1), "`vs-5");
    EXPECT_EQ(t.voice.values[kVoiceS], 7);
}

TEST(InlineAnnotation, ParametersAndRanges)
{
    Targets t;
    std::int32_t mirror[kAnnotationParameterSlots] = {};
    std::string text = "`ts2 `da1 `pp1 `ty1 `ts4 `vg1 `vh250 `vr-3 `vf40";
    VoiceSettings voiceMirror{};
    parseInlineAnnotation(&t.voice, t.parameters, text, &voiceMirror, mirror, 0);
    EXPECT_EQ(text, "`ts2 `da1 `pp1 `ty1 `ts4 `vg1 `vh250 `vr-3 `vf40");  // only vb, vs and vv are rewritten
    EXPECT_EQ(t.parameters[kParamTextSpeed], 2);  // ts4 is out of range: unchanged
    EXPECT_EQ(t.parameters[kParamDecimalAlign], 1);
    EXPECT_EQ(t.parameters[kParamPunctuation], 1);
    EXPECT_EQ(t.parameters[kParamTextType], 1);
    EXPECT_EQ(mirror[kParamTextSpeed], 2);
    EXPECT_EQ(t.voice.values[kVoiceG], 1);
    EXPECT_EQ(t.voice.values[kVoiceH], 100);  // capped
    EXPECT_EQ(t.voice.values[kVoiceR], 0);  // below the minimum: not stored
    EXPECT_EQ(t.voice.values[kVoiceF], 40);
    EXPECT_EQ(voiceMirror.values[kVoiceF], 40);
    // Codes without a number, and unknown codes, are ordinary text.
    Targets u;
    EXPECT_EQ(parse(u, "`ts `xx1 `v `", 0), "`ts `xx1 `v `");
    EXPECT_EQ(u.parameters[kParamTextSpeed], 0);
}

TEST(InlineAnnotation, LanguageCodesAndPresets)
{
    Targets t;
    t.parameters[kParamLanguageCode] = 0;
    parse(t, "`l6.1.8", 0);
    EXPECT_EQ(t.parameters[kParamLanguageCode], 0x60801);
    parse(t, "`l6.2", 0);  // dialect above 1
    EXPECT_EQ(t.parameters[kParamLanguageCode], 0x60801);
    parse(t, "`l7.1", 0);  // no row 7.1 in the configuration
    EXPECT_EQ(t.parameters[kParamLanguageCode], 0x60801);
    // Presets of the row of parameter 9.
    Targets p;
    parse(p, "`v3", 0);
    EXPECT_STREQ(p.voice.name, "Child 1");
    EXPECT_EQ(p.voice.values[kVoiceB], 93);
    Targets none;
    parse(none, "`v9 `v0", 0);
    EXPECT_EQ(none.voice.name[0], 0);
    none.parameters[kParamLanguageCode] = 0x20001;  // a row without presets
    parse(none, "`v3", 0);
    EXPECT_EQ(none.voice.name[0], 0);
}

TEST(SecondLevelAnnotations, LanguageAndFilterParsers)
{
    std::uint32_t code = 0;
    EXPECT_EQ(parseLanguageAnnotation("6.1.8 text", &code), 5u);
    EXPECT_EQ(code, 0x60801u);
    EXPECT_EQ(parseLanguageAnnotation("6", &code), 1u);
    EXPECT_EQ(code, 0x60000u);
    EXPECT_EQ(parseLanguageAnnotation("0.1", &code), 1u);  // M needs a non-zero N
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(parseLanguageAnnotation("262.1", &code), 5u);  // parts cut to 8 bits
    EXPECT_EQ(code, 0x60001u);
    EXPECT_EQ(parseLanguageAnnotation("x", &code), 0u);
    std::int32_t number = -1;
    int on = -1;
    EXPECT_EQ(parseFilterAnnotation("a3 rest", &number, &on), 3u);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(parseFilterAnnotation("d ", &number, &on), 2u);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(parseFilterAnnotation("a3x", &number, &on), 0u);
    EXPECT_EQ(parseFilterAnnotation("x3 ", &number, &on), 0u);
}

}  // namespace

namespace {

struct SplitRecorder final : AnnotationSplitSink {
    std::vector<std::string> events;
    std::int32_t languageResult = 0;
    std::int32_t queueResult = 0;
    std::int32_t queueText(const char* text, std::size_t length) override
    {
        events.push_back("text[" + std::string(text, length) + "]");
        return queueResult;
    }
    std::int32_t changeLanguage(std::uint32_t code) override
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", code);
        events.push_back(std::string("language ") + hex);
        return languageResult;
    }
    std::int32_t changeFilter(std::int32_t number, int on) override
    {
        events.push_back("filter " + std::to_string(number) + (on ? " on" : " off"));
        return 0;
    }
};

TEST(SplitAnnotatedText, PiecesAndChangesInOrder)
{
    SplitRecorder r;
    const char text[] = "ab`l6.1.8cd`fa3 ef\\`l7 gh`vs50";
    EXPECT_EQ(splitAnnotatedText(text, sizeof text, r), 0);
    EXPECT_EQ(r.events,
              (std::vector<std::string>{"text[ab]", "language 60801", "text[       cd]", "filter 3 on",
                                        "text[     ef\\`l7 gh`vs50]"}));
    EXPECT_STREQ(text, "ab`l6.1.8cd`fa3 ef\\`l7 gh`vs50");  // the caller's text is left alone
}

TEST(SplitAnnotatedText, RefusedChangesStayAndFailedQueuingEndsTheScan)
{
    SplitRecorder r;
    r.languageResult = -14;
    EXPECT_EQ(splitAnnotatedText("x`l9.0y", 100, r), -14);
    EXPECT_EQ(r.events, (std::vector<std::string>{"text[x]", "language 90000", "text[`l9.0y]"}));
    SplitRecorder q;
    q.queueResult = -2;
    EXPECT_EQ(splitAnnotatedText("x`fd1 y`fa2 z", 100, q), -2);
    EXPECT_EQ(q.events, (std::vector<std::string>{"text[x]"}));
    SplitRecorder sized;
    EXPECT_EQ(splitAnnotatedText("abc`l6.1", 3, sized), 0);  // the size cuts before the annotation
    EXPECT_EQ(sized.events, (std::vector<std::string>{"text[abc]"}));
}

}  // namespace
