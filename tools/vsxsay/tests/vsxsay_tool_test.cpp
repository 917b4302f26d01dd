// The vsxsay tool run as a program: help, the refusals of bad options, and speech to a file through the linked
// rule program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "test_support/bad_text.h"
#include "test_support/tool_run.h"

namespace {

using tooltest::Result;

std::vector<std::int16_t> samplesOf(const std::string& pcm);
std::string fileText(const std::string& path);

Result run(const std::string& args, const std::string& environment = "")
{
    return tooltest::runCommand(environment + std::string(VSXSAY_BIN) + " " + args + " 2>&1");
}

TEST(VsxsayTool, HelpGoesToStandardOutput)
{
    const Result r = run("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: vsxsay"), std::string::npos);
}

TEST(VsxsayTool, BadOptionsExitWithTwoAndAMessage)
{
    struct Case {
        const char* args;
        const char* message;
    };
    for (const Case& c :
         {Case{"--rate 22050 hi", "bad rate"}, Case{"--code 0x70001 hi", "no engine for language"},
          Case{"--voice 9 hi", "bad voice"}, Case{"--out x.mp3 hi", ".wav or .pcm"},
          Case{"--out a.pcm --device 0 hi", "exclude"}, Case{"--bogus hi", "unknown option '--bogus'"},
          Case{"</dev/null", "no text"}, Case{"--lang fr hi", "unknown language 'fr'"},
          Case{"--out x.wav --lang", "--lang needs a value"}, Case{"--rate", "needs a value"},
          Case{"--device 2 hi", "could not be set up"}, Case{"--rate 8000 --device 0 hi", "11025 Hz only"}}) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
}

// Creating the synthesiser runs the linked program's stored command after its first command text; it used to
// fail there (-15, exit 1) because that text had read the engine's input to its end.
TEST(VsxsayTool, SpeaksToAWavFileThroughTheLinkedProgram)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string wav = std::string(dir) + "/hello.wav";
    const Result r = run("--out " + wav + " hello world");
    EXPECT_EQ(r.status, 0) << r.out;
    std::ifstream in(wav, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 46u);  // the header and at least the drain sample
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 4), "WAVE");
    EXPECT_EQ(bytes.size() % 2, 0u);
    std::remove(wav.c_str());
    rmdir(dir);
}

// A failure the synthesiser reports while it speaks is exit status 1, not success: here the output file is
// the full device, so every write of the audio fails.
TEST(VsxsayTool, AReportedFailureExitsWithOne)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string full = std::string(dir) + "/full.pcm";
    ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
    const Result r = run("--out " + full + " hello world");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("vsxsay: audio output failed"), std::string::npos) << r.out;
    std::remove(full.c_str());
    rmdir(dir);
}

// Samples the disk refuses only when the output is closed (a text short enough to stay in the file's buffer
// until then) are a failure too: exit status 1, and the message names the output. A WAV output's samples go
// to a file of their own first, so a link to the full device is written through at the end and fails there.
TEST(VsxsayTool, SamplesRefusedAtTheLastWriteExitWithOne)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    for (const Case& c :
         {Case{"marks.pcm", "'? ?'", "could not be written to "}, Case{"word.pcm", "hi", "could not be written to "},
          Case{"word.wav", "hi", "vsxsay: cannot write "}}) {
        const std::string full = std::string(dir) + "/" + c.name;
        ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
        const Result r = run("--out " + full + " " + c.text);
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out;
        EXPECT_NE(r.out.find(std::string(c.message) + full), std::string::npos) << c.name << "\n" << r.out;
        std::remove(full.c_str());
        EXPECT_NE(access((full + ".pcm").c_str(), F_OK), 0) << "a file was left beside " << c.name;
    }
    rmdir(dir);
}

// A WAV output holds its samples' lengths in its header, is written through a link to its target (the link
// stays), and leaves no other file behind, also after several lines from standard input.
TEST(VsxsayTool, AWavOutputIsWholeAndWrittenThroughALink)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string target = std::string(dir) + "/target.wav", link = std::string(dir) + "/link.wav";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    const Result r =
        tooltest::runCommand("printf 'one\\ntwo three\\n' | " + std::string(VSXSAY_BIN) + " --out " + link + " - 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    char resolved[4096] = {};
    ASSERT_GT(readlink(link.c_str(), resolved, sizeof resolved - 1), 0) << "the link was replaced";
    EXPECT_EQ(std::string(resolved), target);
    // The header's lengths of the file and of its samples, and its rate.
    const auto header = [](const std::string& image) {
        const auto le32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(image[at + i]);
            return v;
        };
        EXPECT_EQ(image.substr(0, 4), "RIFF");
        EXPECT_EQ(image.substr(36, 4), "data");
        EXPECT_EQ(le32(24), 11025u);
        return std::pair<std::uint32_t, std::uint32_t>(le32(4), le32(40));
    };
    const std::string lines = fileText(target);
    ASSERT_GT(lines.size(), 44u + 4000u);
    EXPECT_EQ(header(lines), std::make_pair(std::uint32_t(lines.size() - 8), std::uint32_t(lines.size() - 44)));
    EXPECT_NE(access((link + ".pcm").c_str(), F_OK), 0);
    // A plain file of that name is replaced whole: the second text's speech alone, not the first's with it.
    ASSERT_EQ(run("--out " + target + " one").status, 0);
    const std::string one = fileText(target);
    ASSERT_GT(one.size(), 44u);
    EXPECT_LT(one.size(), lines.size());
    EXPECT_EQ(header(one), std::make_pair(std::uint32_t(one.size() - 8), std::uint32_t(one.size() - 44)));
    std::remove(link.c_str());
    std::remove(target.c_str());
    rmdir(dir);
}

// A text with words that ends up without speech is exit status 1 with a message, however cleanly the
// synthesiser finished; a text of marks alone may be silent. The first text is letters that neither the
// romanizer's code page nor the rules know, skipped as unknown symbols.
TEST(VsxsayTool, ATextWithWordsThatMadeNoSpeechExitsWithOne)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string wav = std::string(dir) + "/lost.wav";
    const Result lost = run("--out " + wav + " 'ƀƃ ƕ'");
    EXPECT_EQ(lost.status, 1) << lost.out;
    EXPECT_NE(lost.out.find("vsxsay: the text made no speech"), std::string::npos) << lost.out;
    const Result marks = run("--out " + wav + " '? ?'");
    EXPECT_EQ(marks.status, 0) << marks.out;
    EXPECT_EQ(marks.out.find("vsxsay:"), std::string::npos) << marks.out;
    std::remove(wav.c_str());
    rmdir(dir);
}

// Two replies of the assistant whose digit word gets no phones used to fail in the timing rules while
// spoken: they are spoken whole, with no failure reported.
TEST(VsxsayTool, RepliesWithAWordWithoutPhonesAreSpoken)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string wav = std::string(dir) + "/reply.wav";
    for (const char* text : {"There is no appointment number 3 on messages.", "Message 3, received messages. 2"}) {
        const Result r = run("--out " + wav + " '" + text + "'");
        EXPECT_EQ(r.status, 0) << text << "\n" << r.out;
        EXPECT_EQ(r.out.find("vsxsay:"), std::string::npos) << text << "\n" << r.out;
    }
    std::remove(wav.c_str());
    rmdir(dir);
}

// Texts once lost whole or left silent through the synthesis worker are spoken: words after wordless
// sentences (the worker gives the text in pieces, all read before the first sentence is analysed, and the
// wordless sentence ended the text), a contraction alone (its accent fell on the ending without a vowel,
// which had no time of its own either) and a word without a vowel.
TEST(VsxsayTool, TextsOnceLostAreSpoken)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string pcm = std::string(dir) + "/text.pcm";
    const struct {
        const char* text;
        std::size_t least;  // samples at 11025 Hz
    } cases[] = {
        {"? ? Party tonight", 4000},
        {"! ! Party tonight", 4000},
        {"? ? 天亮", 2500},
        {"it\\x27s", 1000},
        {"he\\x27d", 1500},
        {"she\\x27s", 1500},
        // Words of consonants alone: their fricatives are quiet, but they are spoken.
        {"hmm", 150},
        {"shh", 30},
        {"zzz", 10},
        // Chinese words after a dotted name (the whole text was lost).
        {"請寄到example.com查詢。", 8000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Result r = run("--out " + pcm + " \"$(printf '" + c.text + "')\"");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("vsxsay:"), std::string::npos) << r.out;
        std::size_t loud = 0;
        for (std::int16_t sample : samplesOf(pcm)) loud += sample > 1000 || sample < -1000;
        EXPECT_GE(loud, c.least);
    }
    std::remove(pcm.c_str());
    rmdir(dir);
}

// Each text of `cases` gives as much speech as the words written out beside it (within 2%).
void expectSpokenAsTheWords(std::initializer_list<std::pair<const char*, const char*>> cases)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string pcm = std::string(dir) + "/text.pcm";
    auto spoken = [&](const std::string& text) {
        const Result r = run("--out " + pcm + " '" + text + "'");
        EXPECT_EQ(r.status, 0) << r.out;
        return samplesOf(pcm).size();
    };
    for (const auto& [text, words] : cases) {
        SCOPED_TRACE(text);
        const std::size_t said = spoken(words);
        EXPECT_NEAR(static_cast<double>(spoken(text)), static_cast<double>(said), said / 50.0);
    }
    std::remove(pcm.c_str());
    rmdir(dir);
}

// Addresses, fractions, area codes and dotted abbreviations are spoken as the words a reader says for them:
// as long as those words written out (the address once ended the utterance after its first word, a URL's
// colon ended its sentence, 1/2 was "one slash two", an area code a number, p.m. "pee dot em", and a letter
// with a diacritic was dropped).
TEST(VsxsayTool, TextsAreSpokenAsTheWordsAReaderSays)
{
    expectSpokenAsTheWords({
        {"Mail john.smith@example.com now.", "Mail john dot smith at example dot com now."},
        {"Go to https://example.org/maps now.", "Go to h t t p s colon slash slash example dot org slash maps now."},
        {"Add 3/4 cup.", "Add three fourths cup."},
        {"Call (425) 555-1234 now.", "Call (four two five) 555-1234 now."},
        {"It is 5 p.m. now.", "It is five pee em now."},
        {"Use e.g. this.", "Use ee jee this."},
        {"José met Renée at the café.", "Jose met Renee at the cafe."},
    });
}

// Signs in English text are spoken as the words of the English sign table, as long as those words written
// out: the fractions, marks and per mille sign were dropped, and the times and Celsius signs read in Mandarin.
TEST(VsxsayTool, SignsOfEnglishTextAreSpokenAsTheirWords)
{
    expectSpokenAsTheWords({
        {"Add \u00bd cup.", "Add a half cup."},
        {"It is 5 \u00d7 4 now.", "It is five times four now."},
        {"It is 20 \u2103 today.", "It is twenty degrees celsius today."},
        {"It is 5 \u2030 now.", "It is five per mille now."},
        {"Acme\u2122 is here.", "Acme trademark is here."},
        {"See \u00a7 5 now.", "See section five now."},
        {"It is 5 \u00b5m wide.", "It is five micrometers wide."},
        {"Take 50 \u00b5g daily.", "Take fifty micrograms daily."},
    });
}

// Mandarin text through the whole rule program: romanizer, text analysis, pronunciation, durations and pitch,
// acoustic targets and the synthesiser give audible samples (before, the start-up voice was reset to all
// zeros and a command's text held back the utterance, so the file held only silence).
TEST(VsxsayTool, MandarinTextIsSpoken)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string pcm = std::string(dir) + "/nihao.pcm";
    const Result r = run("--out " + pcm + " \"\xE4\xBD\xA0\xE5\xA5\xBD\xE3\x80\x82\"");  // 你好。
    EXPECT_EQ(r.status, 0) << r.out;
    std::ifstream in(pcm, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t loud = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (sample > 1000 || sample < -1000) ++loud;
    }
    EXPECT_GT(bytes.size() / 2, 2000u);  // two syllables: well over 0.2 s at 11025 Hz
    EXPECT_GT(loud, 500u);
    std::remove(pcm.c_str());
    rmdir(dir);
}

std::vector<std::int16_t> samplesOf(const std::string& pcm)
{
    std::ifstream in(pcm, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                    (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return samples;
}

// A long word, a rule line of dashes, or long runs of marks and annotations before the words: the reading of
// a word of 47 or more characters overflowed the rule stack and lost the whole text (exit 1), and the order
// repairs over long runs grew with the square of the run. The words around are spoken.
TEST(VsxsayTool, LongWordsAndLongRunsAreSpoken)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string text = std::string(dir) + "/text.txt", pcm = std::string(dir) + "/out.pcm";
    ASSERT_EQ(run("--out " + pcm + " hello world").status, 0);
    const std::size_t plain = samplesOf(pcm).size();
    struct Case {
        const char* name;
        std::string before;
    };
    const Case cases[] = {
        {"47 letters", std::string(47, 'a') + " "},
        {"300 letters", std::string(300, 'a') + " "},
        {"60 dashes", std::string(60, '-') + " "},
        {"40 annotations",
         [] {
             std::string t;
             for (int i = 0; i < 40; ++i) t += "`v1 ";
             return t;
         }()},
        {"300 commas", std::string(300, ',') + " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(text);
            out << c.before << "hello world\n";
        }
        const Result r = run("--out " + pcm + " - < " + text);
        EXPECT_EQ(r.status, 0) << r.out;
        const std::vector<std::int16_t> samples = samplesOf(pcm);
        std::size_t loud = 0;
        for (std::int16_t v : samples) loud += v > 1000 || v < -1000;
        EXPECT_GE(samples.size(), plain);  // the words at least
        EXPECT_GT(loud, 500u);
    }
    // A run of 400 marks or more used to overflow the rule stack too; read whole, its analysis lost its
    // place and the utterance procedure read and analysed nothing new round after round, for ever; then
    // the text ended at the run, cut at the reading's length limit. The words after it are spoken.
    for (const int commas : {400, 1000}) {
        SCOPED_TRACE(commas);
        {
            std::ofstream out(text);
            out << std::string(commas, ',') << " hello world\n";
        }
        const Result marks = run("--out " + pcm + " - < " + text);
        EXPECT_EQ(marks.status, 0) << marks.out;
        EXPECT_GE(samplesOf(pcm).size(), plain);
    }
    for (const std::string& f : {text, pcm}) std::remove(f.c_str());
    rmdir(dir);
}

// A word annotation whose full stop has no unit count after it is refused and read as text: accepted, it
// left a "-" that silenced the whole text, which still exited 0.
TEST(VsxsayTool, AMalformedWordAnnotationLosesNoSpeech)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string pcm = std::string(dir) + "/out.pcm";
    ASSERT_EQ(run("--out " + pcm + " hello").status, 0);
    const std::size_t hello = samplesOf(pcm).size();
    for (const char* text :
         {"'hello `g.-1'", "'hello `gX.-'", "'hello world `g.-1'", "'hello `g.-'", "'`g.-1 hello'", "'`g.- hello'"}) {
        SCOPED_TRACE(text);
        const Result r = run("--out " + pcm + " " + text);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_GE(samplesOf(pcm).size(), hello);
    }
    std::remove(pcm.c_str());
    rmdir(dir);
}

// Texts queued one after the other are each spoken whole and reach their index, in order. A first text long
// enough to be read in two parts used to leave its end unread when the second text arrived; the second text
// then replaced it, or the utterance ended at the end of what was read and the second text was never spoken.
// After English text of some length, Mandarin text given to the same instance came out silent.
TEST(VsxsayTool, EveryQueuedTextIsSpokenAndReachesItsIndex)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string second = "\"\xE4\xBD\xA0\xE5\xA5\xBD\xE3\x80\x82\"";  // 你好。
    const std::string a = std::string(dir) + "/a.pcm", b = std::string(dir) + "/b.pcm",
                      ab = std::string(dir) + "/ab.pcm";
    ASSERT_EQ(run("--out " + b + " " + second).status, 0);
    const std::vector<std::int16_t> two = samplesOf(b);
    ASSERT_GT(two.size(), 1u);
    for (const std::string first : {"'Wednesday, March 13, 2002 you have the following appointments.Number 1.'",
                                    "'Hello there, how are you today? I am fine.'"}) {
        SCOPED_TRACE(first);
        ASSERT_EQ(run("--out " + a + " " + first).status, 0);
        const Result r = run("--out " + ab + " " + first + " " + second);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("index 1\nindex 2\n"), std::string::npos) << r.out;
        const std::vector<std::int16_t> one = samplesOf(a), both = samplesOf(ab);
        ASSERT_GT(one.size(), 1u);
        // Each file ends with the one drain sample; the two texts share it. A change of voice between the
        // languages may add a short pause.
        EXPECT_GE(both.size(), one.size() + two.size() - 1);
        EXPECT_LE(both.size(), one.size() + two.size() - 1 + 11025 / 4);
        std::size_t loud = 0;
        for (std::size_t i = one.size() - 1; i < both.size(); ++i) loud += both[i] > 1000 || both[i] < -1000;
        EXPECT_GT(loud, 500u);  // the second text's part holds its speech
    }
    for (const std::string& f : {a, b, ab}) std::remove(f.c_str());
    rmdir(dir);
}

// Pinyin given as phonetic input speaks the same syllables with blanks between them as without: the romanizer
// used to cut the annotation at its first blank, and the syllables after it were read as English letters and
// numbers (seconds of nonsense).
TEST(VsxsayTool, PinyinWithBlanksSpeaksTheSameSyllables)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string joined = std::string(dir) + "/joined.pcm", spaced = std::string(dir) + "/spaced.pcm";
    for (const auto& [together, apart] : {std::pair{"ma1ma2", "ma1 ma2"}, {"ma1ma2ma3ma4", "ma1 ma2  ma3 ma4"}}) {
        SCOPED_TRACE(apart);
        ASSERT_EQ(run("--out " + joined + " '`[+" + together + "]'").status, 0);
        const Result r = run("--out " + spaced + " '`[+" + apart + "]'");
        ASSERT_EQ(r.status, 0) << r.out;
        const std::vector<std::int16_t> a = samplesOf(joined), b = samplesOf(spaced);
        std::size_t loud = 0;
        for (std::int16_t v : a) loud += v > 1000 || v < -1000;
        EXPECT_GT(loud, 500u);  // the syllables are spoken
        EXPECT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b) << "the samples differ";
    }
    for (const std::string& f : {joined, spaced}) std::remove(f.c_str());
    rmdir(dir);
}

// The device driver plays through the audio layer, which the tool opens (it did not, so no device output could be
// set up); the wave stand-in writes what device 0 plays to CE_WAVE_OUT.
TEST(VsxsayTool, PlaysOnTheAudioDevice)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string played = std::string(dir) + "/played.wav";
    const Result r = run("--device 0 hello", "CE_WAVE_OUT=" + played + " ");
    EXPECT_EQ(r.status, 0) << r.out;
    std::ifstream in(played, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    std::remove(played.c_str());
    rmdir(dir);
}

// A voice preset is set after the audio output (it is a request, and the output cannot be changed while one
// is outstanding): every defined voice speaks, and a voice other than the first sounds different. --voice
// used to fail every time with "could not be set up (-9)".
TEST(VsxsayTool, EveryVoiceSpeaks)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string first = std::string(dir) + "/first.pcm", other = std::string(dir) + "/other.pcm";
    ASSERT_EQ(run("--out " + first + " hello there").status, 0);
    const std::vector<std::int16_t> plain = samplesOf(first);
    for (int voice = 1; voice <= 8; ++voice) {
        SCOPED_TRACE(voice);
        const Result r = run("--voice " + std::to_string(voice) + " --out " + other + " hello there");
        if (r.out.find("is not defined") != std::string::npos) {
            EXPECT_EQ(r.status, 2);
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.out;
        const std::vector<std::int16_t> spoken = samplesOf(other);
        std::size_t loud = 0;
        for (std::int16_t v : spoken) loud += v > 1000 || v < -1000;
        EXPECT_GT(loud, 500u);
        if (voice == 1) {
            EXPECT_TRUE(spoken == plain);  // the start-up voice
        } else {
            EXPECT_FALSE(spoken == plain);
        }
    }
    for (const std::string& f : {first, other}) std::remove(f.c_str());
    rmdir(dir);
}

// Each word's index is printed once, in order, also when the words are sentences of their own; the mark
// count used to be reported again at every sentence ("index 1, 2, 3, 0, 0" for three words).
TEST(VsxsayTool, EachIndexIsPrintedOnce)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string wav = std::string(dir) + "/marks.wav";
    for (const char* words : {"one two three.", "One. Two. Three. Four. Five.", "--code 0x60001 One. Two. Three."}) {
        SCOPED_TRACE(words);
        const Result r = run("--out " + wav + " " + words);
        ASSERT_EQ(r.status, 0) << r.out;
        std::string expected;
        const std::string list = words;
        const std::size_t count =
            std::count(list.begin(), list.end(), ' ') + 1 - (list.rfind("--code", 0) == 0 ? 2 : 0);
        for (std::size_t i = 1; i <= count; ++i) expected += "index " + std::to_string(i) + "\n";
        EXPECT_EQ(r.out, expected);
    }
    std::remove(wav.c_str());
    rmdir(dir);
}

// The text's samples from a WAV image: the data after the 44-byte header.
std::vector<std::int16_t> wavSamples(const std::string& image)
{
    std::vector<std::int16_t> samples;
    for (std::size_t i = 44; i + 1 < image.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(image[i]) |
                                                    (static_cast<unsigned char>(image[i + 1]) << 8)));
    return samples;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The same speech reaches the listener however the text is given: as arguments, after "--", by name of the
// language, or from standard input, and into a file or onto standard output. Standard output then holds the
// WAV file alone, the index lines go to standard error.
TEST(VsxsayTool, TextAndOutputInEveryFormSpeakTheSame)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string wav = std::string(dir) + "/plain.wav", other = std::string(dir) + "/other.wav",
                      errors = std::string(dir) + "/errors.txt";
    ASSERT_EQ(run("--out " + wav + " hello").status, 0);
    const std::string plain = fileText(wav);
    ASSERT_GT(wavSamples(plain).size(), 1000u);
    struct Case {
        const char* name;
        std::string command;  // writes the WAV to `other` or to standard output
        bool toStdout;
    };
    const Case cases[] = {
        {"by language name", "--lang en-us --out " + other + " hello", false},
        {"the other language name", "--lang zh-tw --out " + other + " hello", false},
        {"after --", "--out " + other + " -- hello", false},
        {"standard input", "--out " + other + " <<<hello", false},
        {"standard input as -", "--out " + other + " - <<<hello", false},
        {"standard output", "--out - hello", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(other.c_str());
        const Result r =
            tooltest::runCommand("bash -c '" + std::string(VSXSAY_BIN) + " " + c.command + " 2>" + errors + "'");
        ASSERT_EQ(r.status, 0) << fileText(errors);
        const std::string image = c.toStdout ? r.out : fileText(other);
        EXPECT_EQ(image.substr(0, 4), "RIFF");
        EXPECT_TRUE(wavSamples(image) == wavSamples(plain)) << "the samples differ";
        EXPECT_EQ(c.toStdout ? fileText(errors) : r.out, "index 1\n");
    }
    for (const std::string& f : {wav, other, errors}) std::remove(f.c_str());
    rmdir(dir);
}

// Standard input is spoken line by line, each line reaching its own index (the line's number); a blank line
// says nothing, and "--" makes a text of what looks like an option.
TEST(VsxsayTool, StandardInputIsSpokenLineByLine)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string wav = std::string(dir) + "/lines.wav";
    Result r = tooltest::runCommand("printf 'one\\n\\nthree\\r\\nfour' | " + std::string(VSXSAY_BIN) + " --out " + wav +
                                    " 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "index 1\nindex 3\nindex 4\n");
    EXPECT_GT(wavSamples(fileText(wav)).size(), 5000u);
    r = run("--out " + wav + " -- --help -h");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "index 1\nindex 2\n");
    r = run("--out " + wav + " -5 degrees");  // a text that starts with a minus is no option
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "index 1\nindex 2\n");
    std::remove(wav.c_str());
    rmdir(dir);
}

// --voices lists each language with its code and the numbers of its voices, which --voice takes.
TEST(VsxsayTool, VoicesAreListedWithTheirNumbers)
{
    const Result r = run("--voices");
    ASSERT_EQ(r.status, 0);
    for (const char* line : {"en-us (code 0x60801)\n  1  Adult Male 1\n  2  Adult Female 1\n",
                             "zh-tw (code 0x60801)\n  1  Adult Male 1\n", "  8  Elderly Male 1\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

// Device 0 without a sound device set up plays into a file of the temporary folder, and says so on standard
// error (it used to say nothing, so nothing was heard and nobody knew where the speech went).
TEST(VsxsayTool, DeviceZeroWithoutASoundDeviceSaysWhereTheAudioWent)
{
    char dir[] = "/tmp/vsxsay-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const Result r = run("hello", "env -u CE_WAVE_OUT TMPDIR=" + std::string(dir) + " CE_WAVE_PACE=fast ");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string key = "the audio goes to " + std::string(dir) + "/waveout-";
    const std::size_t at = r.out.find(key);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string file = r.out.substr(at + 18, r.out.find('\n', at) - at - 18);
    EXPECT_EQ(fileText(file).substr(0, 4), "RIFF");
    std::remove(file.c_str());
    rmdir(dir);
}

TEST(VsxsayTool, TextThatIsNotUtf8OrTooLongIsRefused)
{
    tooltest::expectBadTextRefused(std::string(VSXSAY_BIN) + " --out /tmp/vsxsay-refused-text.wav -", "vsxsay");
}

}  // namespace
