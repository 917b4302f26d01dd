// The one rule of the text tools for bad input, checked the same way for each: text that is not UTF-8 (a
// stray byte, a cut or overlong sequence, an encoded surrogate, NUL) is refused with exit status 2 and the
// offset of the first bad byte, and standard input past 1 MiB (here an endless /dev/zero) with exit 2 too.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "test_support/tool_run.h"

namespace tooltest {

// `command` reads the text from its standard input (the shell command without the redirection); `tool` is
// the name its messages start with.
inline void expectBadTextRefused(const std::string& command, const std::string& tool)
{
    struct Case {
        const char* name;
        const char* printf;  // the input, as printf(1) writes it (octal escapes: the shell's printf has no \x)
        const char* message;
    };
    const Case cases[] = {
        {"NUL", "ab\\0cd", "byte 2 (0x00) is not UTF-8 text"},
        {"stray continuation byte", "abc\\200", "byte 3 (0x80) is not UTF-8 text"},
        {"Latin-1 letter", "caf\\351 noir", "byte 3 (0xE9) is not UTF-8 text"},
        {"overlong slash", "a\\300\\257", "byte 1 (0xC0) is not UTF-8 text"},
        {"lone surrogate", "hi \\355\\240\\200", "byte 3 (0xED) is not UTF-8 text"},
        {"cut sequence", "\\344\\275", "byte 0 (0xE4) is not UTF-8 text"},
        {"past U+10FFFF", "\\364\\220\\200\\200", "byte 0 (0xF4) is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = runCommand("printf '" + std::string(c.printf) + "' | " + command + " 2>&1 >/dev/null");
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(tool + ": " + c.message), std::string::npos) << r.out;
    }
    const Result r = runCommand(command + " < /dev/zero 2>&1 >/dev/null");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(tool + ": standard input holds more than 1048576 bytes of text"), std::string::npos) << r.out;
}

}  // namespace tooltest
