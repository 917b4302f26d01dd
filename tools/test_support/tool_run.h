// Helpers of the tests that run a tool as a program: its standard output and exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tooltest {

// What the shell command writes to its standard output.
inline std::string run(const std::string& command)
{
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// A finished command: its exit status (-1 when it did not exit normally or could not start) and its output.
struct Result {
    int status;
    std::string out;
};

// Runs the shell command and keeps everything it writes to standard output, bytes as they are.
inline Result runCommand(const std::string& command)
{
    Result r{-1, ""};
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}

// Speech at 48 kHz with loud white noise above 6.5 kHz, as sox makes it: `source` (sox's input arguments: a
// file, with its format before it when raw) resampled to 48 kHz and mixed with the noise into the WAV file
// `out`; `work` names the intermediate files. A recogniser at 11025 Hz must not hear the noise. True when
// sox made it.
inline bool speechWithNoiseAboveTheBand(const std::string& source, const std::string& work, const std::string& out)
{
    const std::string speech = work + "-48k.wav", hiss = work + "-hiss.wav";
    return runCommand("sox -R -q " + source + " -r 48000 " + speech + " 2>&1").status == 0 &&
        runCommand("sox -R -q -n -r 48000 -b 16 -c 1 " + hiss + " synth \"$(soxi -D " + speech +
                   ")\" whitenoise vol 0.5 sinc 6500 2>&1")
            .status == 0 &&
        runCommand("sox -R -q -m " + speech + " " + hiss + " " + out + " 2>&1").status == 0;
}

}  // namespace tooltest
