// romanize [--codeset C] [--big5] [--plain] [TEXT]: prints the romanizer's output for the text (or standard
// input), one line per sentence.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "ce/codepage.h"
#include "ce/text_input.h"
#include "ce/utf.h"
#include "tts/romanizer/romanizer_component.h"
#include "tool_cli.h"

namespace {

// Reads one text from the argument or standard input, checks it in its declared encoding, and
// passes it to the romanizer component as multibyte text. The component then hands back one
// sentence at a time, which is decoded to UTF-8, stripped of annotations if asked, and printed.
// The component is made before the text is checked, because the check of code page 950 bytes uses
// its converter. From then on each way out of main releases it.
const char kUsage[] =
    "usage: romanize [--codeset 0x60801|0x60001|0x60101|0x60201] [--big5] [--plain] [TEXT | < file]\n"
    "Romanizes Chinese text (UTF-8, or code page 950 bytes with --big5) and prints the output of each\n"
    "sentence on its own line. --plain prints only the pinyin and the words, without annotations.\n"
    "Exit status: 0 romanized, 1 the component cannot be made, 2 bad usage or bytes that are not text in the\n"
    "chosen code set.\n";

// Offset of the first byte that is not code page 950 text, or npos.
std::size_t firstBadBig5(RomanizerComponent* c, const std::string& text)
{
    // Walks character by character, not byte by byte: a second byte may lie in the ASCII range and
    // must not be judged alone. For 'a', 'b', 0xA4 the walk stops at 2, because the lead byte has
    // no partner. A returned offset is below the text size, so the caller can index the text with
    // it.
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        // A NUL would end the text early wherever it is handled as a C string.
        if (b == 0) return i;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b == 0x80 || b == 0xFF || i + 1 >= text.size()) return i;
        char pair[3] = {text[i], text[i + 1], 0};
        char16_t* u = nullptr;
        // A good pair decodes to exactly one character; "?" is taken as the mark of a pair without
        // a mapping.
        if (c->multibyteToUnicode(pair, &u) != 0 || u == nullptr || u[0] == u'?' || u[1] != 0) return i;
        i += 2;
    }
    return std::string::npos;
}

// Drops the annotations: backquote tokens, and a word annotation up to its "_".
std::string plain(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '`') {
            // A word annotation hides text that must stay: from "`gFu.5_Hello" the part up to the
            // "_" goes and "Hello" is kept. If a blank comes before any "_", the token ends there
            // and the blank is left for the next round; with neither, the rest of the string is
            // dropped.
            if (i + 1 < s.size() && s[i + 1] == 'g') {
                std::size_t u = s.find_first_of("_ ", i);
                i = (u == std::string::npos) ? s.size() : (s[u] == '_' ? u + 1 : u);
            } else {
                while (i < s.size() && s[i] != ' ') ++i;
            }
            continue;
        }
        // Removing tokens leaves blanks on both sides, so leading blanks are skipped and runs
        // shrink to one: " `gFu.5_Hello   `gFu.8_world." becomes "Hello world.".
        if (s[i] == ' ' && (out.empty() || out.back() == ' ')) {
            ++i;
            continue;
        }
        out += s[i++];
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A sentence's output as UTF-8. The romanizing code sets write only romanized words and the signs of English
// text, each a code page 1252 character as the rule engine reads it ("\xBD" a half, "\xB5" micro); the other
// two keep the text's code page 950 characters.
std::string displayed(RomanizerComponent* c, long codeSet, const std::string& line)
{
    if (codeSet == 0x60801 || codeSet == 0x60001) {
        // The first call just counts the characters. The length is passed explicitly, so no
        // terminator is counted, and an empty line gives 0 and is returned as it is.
        const int n = MultiByteToWideChar(1252, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
        std::u16string u(static_cast<std::size_t>(n), u'\0');
        if (n > 0 && MultiByteToWideChar(1252, 0, line.data(), static_cast<int>(line.size()), u.data(), n) == n)
            return ce::utf16ToUtf8(u);
        // If the conversion fails, the undecoded bytes are shown rather than losing the sentence.
        return line;
    }
    char16_t* u = nullptr;
    if (c->multibyteToUnicode(line.c_str(), &u) == 0 && u != nullptr) return ce::utf16ToUtf8(u);
    return line;
}

}  // namespace

int main(int argc, char** argv)
{
    // A status of 0 or more means the shared options have settled the run; a negative one lets it
    // go on.
    if (const int status = toolcli::sharedOptions(argc, argv, "romanize", kUsage); status >= 0) return status;
    long codeSet = kRomCodeSetUnicode;
    bool big5 = false, plainOut = false, haveText = false;
    std::string text;
    toolcli::CommandLine args(argc, argv, "romanize", kUsage);
    while (args.next()) {
        const std::string& a = args.current();
        if (a == "--codeset") {
            if (!args.oneOf({0x60801, 0x60001, 0x60101, 0x60201}, &codeSet, "unknown code set {}", 0))
                return toolcli::kUsageStatus;
        } else if (a == "--big5") {
            big5 = true;
        } else if (a == "--plain") {
            plainOut = true;
        } else if (args.isOption()) {
            return args.usage(toolcli::unknownOption(a));
        } else if (haveText) {
            return args.usage("more than one text given");
        } else {
            text = a;
            haveText = true;
        }
    }
    // The flag is tested, not the text, so an empty argument counts as text and does not make the
    // tool wait for standard input.
    if (!haveText) {
        const ce::ReadStatus read = ce::readAtMost(stdin, ce::kMaxToolTextBytes, text);
        if (read == ce::ReadStatus::tooLong) {
            std::fprintf(stderr, "romanize: standard input holds more than %zu bytes of text\n", ce::kMaxToolTextBytes);
            return 2;
        }
        if (read == ce::ReadStatus::failed) {
            std::fprintf(stderr, "romanize: standard input could not be read\n");
            return 2;
        }
    }

    RomanizerComponent* raw = new RomanizerComponent("./");
    RomanizerComponent* c = nullptr;
    if (!raw->queryInterface(1, &c)) {
        std::fprintf(stderr, "romanize: the romanizer could not be made\n");
        return 1;
    }
    // The code set is chosen before any text is added; displayed() gets the same value, as it must
    // decode what this setting produces.
    c->setOption(2, static_cast<std::int32_t>(codeSet));
    std::string mb;
    if (big5) {
        std::size_t bad = firstBadBig5(c, text);
        if (bad != std::string::npos) {
            std::fprintf(stderr, "romanize: byte %zu (0x%02X) is not code page 950 text\n", bad,
                         static_cast<unsigned char>(text[bad]));
            c->release();
            return 2;
        }
        mb = text;
    } else {
        // The check comes before the conversion, so that the message can give an offset in the
        // user's own bytes.
        const std::size_t bad = ce::firstBadTextByte(text);
        if (bad != std::string::npos) {
            std::fprintf(stderr, "romanize: byte %zu (0x%02X) is not UTF-8 text\n", bad,
                         static_cast<unsigned char>(text[bad]));
            c->release();
            return 2;
        }
        const std::u16string u = ce::utf8ToUtf16(text);
        char* converted = nullptr;
        if (c->unicodeToMultibyte(u.c_str(), &converted) != 0 || converted == nullptr) {
            std::fprintf(stderr, "romanize: out of memory\n");
            c->release();
            return 1;
        }
        mb = converted;
    }
    c->addText(mb.c_str(), static_cast<std::int32_t>(mb.size()), 0);
    // Sentences are first taken with the flag 0 until none comes, then with 1 until none comes
    // again. Both passes work on the text added above.
    for (int remaining = 0; remaining <= 1; ++remaining) {
        for (;;) {
            char* out = nullptr;
            int rc = c->processSentence(&out, remaining);
            // Any other result code, a null pointer or an empty string ends the pass, so the inner
            // loop needs no sentence count.
            if (rc != kRomText || out == nullptr || *out == 0) break;
            // Decoding comes before stripping: in code page 950 the second byte of a character can
            // equal "_" or "`", and plain() would cut there. In UTF-8 those byte values stand just
            // for themselves.
            std::string line = displayed(c, codeSet, out);
            if (plainOut) line = plain(line);
            std::printf("%s\n", line.c_str());
        }
    }
    c->release();
    return 0;
}
