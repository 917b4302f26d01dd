// A sweep of the whole reading path over the texts the system speaks: every reply of both locales, with
// sample inserts, and a few hundred sentences of ordinary prose (tests/data). Each text goes through the
// romanizer and the whole rule program. No text may fail, no annotation of the romanizer may be read as
// words, and every text with letters, digits or Chinese characters must make speech.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ce/utf.h"
#include "rulecheck_run.h"

namespace rulecheck_test {
namespace {

struct Locale {
    const char* replies;  // the reply file of the application
    const char* prose;  // the sentences of tests/data
    const char* inserts[6];  // what the application puts for %1 .. %6
};

const Locale kEnglish{REPLIES_DIR "/pimtts_en_us.txt",
                      PROSE_DIR "/prose_en_us.txt",
                      {"John Smith", "3", "Monday, May 21st", "10:30 a.m.", "the office", "2"}};
const Locale kMandarin{REPLIES_DIR "/pimtts_zh_tw.txt",
                       PROSE_DIR "/prose_zh_tw.txt",
                       {"王小明", "3", "5月21日", "上午10點30分", "辦公室", "2"}};

std::vector<std::string> lines(const char* path)
{
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') out.push_back(l);
    return out;
}

// The reply texts: the text after each id, inserts filled; a list of program names ("Inbox%Mail%") is one
// text per name.
std::vector<std::string> replies(const Locale& locale)
{
    std::vector<std::string> out;
    for (const std::string& l : lines(locale.replies)) {
        const std::size_t tab = l.find('\t');
        if (tab == std::string::npos) continue;
        std::string text = l.substr(tab + 1);
        for (int i = 0; i < 6; ++i)
            text = std::regex_replace(text, std::regex("%" + std::to_string(i + 1)), locale.inserts[i]);
        std::size_t from = 0;
        for (std::size_t at; (at = text.find('%', from)) != std::string::npos; from = at + 1)
            if (at > from) out.push_back(text.substr(from, at - from));
        if (from < text.size()) out.push_back(text.substr(from));
    }
    return out;
}

bool hasWords(const std::string& text)
{
    for (const char16_t c : ce::utf8ToUtf16(text))
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
            (c >= 0x4E00 && c <= 0x9FFF))
            return true;
    return false;
}

// rulecheck on the text, given on standard input.
tooltest::Result runOn(const std::string& phase, const std::string& text)
{
    char path[] = "/tmp/rulecheck-sweep-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    if (fd >= 0) {
        EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
    }
    const tooltest::Result r = run("--phase " + phase + " - < " + path);
    std::remove(path);
    return r;
}

void sweep(const std::vector<std::string>& texts)
{
    const std::regex annotation("`g[a-z0-9]+\\.[0-9]+_");
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const tooltest::Result analysis = runOn("analysis", text);
        ASSERT_EQ(analysis.status, 0) << analysis.out;
        EXPECT_EQ(analysis.out.find("failed"), std::string::npos) << analysis.out;
        // The first utterance's words: nothing of an annotation is left once the whole ones are taken out.
        const std::string phrases = line(analysis.out, "phrases:");
        EXPECT_FALSE(phrases.empty()) << analysis.out;
        const std::string words = std::regex_replace(phrases, annotation, " ");
        EXPECT_EQ(words.find_first_of("`_"), std::string::npos) << words;
        const tooltest::Result speech = runOn("targets", text);
        ASSERT_EQ(speech.status, 0) << speech.out;
        const std::string samples = line(speech.out, "samples: ");
        const std::size_t comma = samples.find(", ");
        const unsigned long sounding = comma == std::string::npos ? 0 : std::stoul(samples.substr(comma + 2));
        if (hasWords(text)) {
            EXPECT_GT(sounding, 0u) << samples;
        }
    }
}

TEST(ReadingSweep, EnglishReplies) { sweep(replies(kEnglish)); }
TEST(ReadingSweep, MandarinReplies) { sweep(replies(kMandarin)); }
TEST(ReadingSweep, EnglishProse) { sweep(lines(kEnglish.prose)); }
TEST(ReadingSweep, MandarinProse) { sweep(lines(kMandarin.prose)); }

}  // namespace
}  // namespace rulecheck_test
