// Fuzz target: assistant scripts through the script reader, every command checked for its form.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/script_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ScriptReader reader(in);
    int lastLine = 0;
    for (ScriptCommand command;;) {
        const ScriptRead got = reader.next(command);
        if (got != ScriptRead::command) {
            if (got == ScriptRead::malformed && reader.error().empty()) std::abort();
            break;
        }
        // A command stands on a line of its own, and a `say` names at least one word.
        if (reader.lineNumber() <= lastLine || command.words.empty()) std::abort();
        if (command.verb() == "say" && command.phrase.empty()) std::abort();
        lastLine = reader.lineNumber();
    }
    return 0;
}
