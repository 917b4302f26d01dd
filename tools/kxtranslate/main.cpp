// kxtranslate GRAMMAR WORD[@LIST] ...: prints the translation of the words through a compiled grammar.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "grammar/kx.h"
#include "tool_cli.h"

namespace {

// Splits each WORD@LIST argument into two parallel lists, passes them to the loaded grammar as
// null-terminated pointer arrays and prints the translation. Both failure paths go through fail,
// which prints the library's message and yields exit status 1. The grammar handle is unloaded on
// every path after a successful load.
const char kUsage[] =
    "usage: kxtranslate GRAMMAR WORD[@LIST] ...\n"
    "  Prints the translation of the words through the translation grammar GRAMMAR (compiled with trMode=1),\n"
    "  or (none) when the grammar does not accept them. WORD@LIST names the external list a word came from.\n"
    "exit status: 0 translated, 1 (none), the grammar cannot be loaded or the translation failed, 2 bad usage\n";

int fail(const char* path)
{
    // The 26 below is the length of the compared prefix with its final space, so the two must
    // change together.
    const char* message = nullptr;
    KxGetMessage(&message);
    std::fprintf(stderr, "%s\n", message);
    // An engine grammar's annotations are not a stack program: they leave one value each.
    if (std::strncmp(message, "internal error: stack has ", 26) == 0)
        std::fprintf(stderr, "kxtranslate: %s is not a translation grammar (compile it with trMode=1)\n", path);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const int status = toolcli::sharedOptions(argc, argv, "kxtranslate", kUsage); status >= 0) return status;
    if (argc < 3 || argv[1][0] == '-') {
        const std::string why = argc < 2 ? "no grammar given"
            : argc < 3                   ? "no words given"
                                         : toolcli::unknownOption(argv[1]);
        return toolcli::CommandLine(argc, argv, "kxtranslate",
                                    "usage: kxtranslate GRAMMAR WORD[@LIST] ... (--help for more)\n")
            .usage(why);
    }
    void* grammar = nullptr;
    if (KxLoadFSG(argv[1], &grammar) != 0) return fail(argv[1]);
    std::vector<std::string> words, lists;
    bool anyList = false;
    for (int i = 2; i < argc; ++i) {
        // The last @ splits, so a@b@names is the word a@b from the list names. An argument that
        // starts with its only @ stays a whole word.
        const char* at = std::strrchr(argv[i], '@');
        if (at && at != argv[i]) {
            words.emplace_back(argv[i], static_cast<size_t>(at - argv[i]));
            lists.emplace_back(at + 1);
            anyList = true;
        } else {
            words.emplace_back(argv[i]);
            // The empty name keeps both vectors the same length, so index i means the same word in
            // each.
            lists.emplace_back("");
        }
    }
    // Pointers are taken only once both vectors are complete, since adding a string could move the
    // earlier ones.
    std::vector<const char*> wordPointers, listPointers;
    for (size_t i = 0; i < words.size(); ++i) {
        wordPointers.push_back(words[i].c_str());
        listPointers.push_back(lists[i].c_str());
    }
    wordPointers.push_back(nullptr);
    listPointers.push_back(nullptr);
    char* result = nullptr;
    // A single WORD@LIST sends the whole phrase through the call with lists; its plain words then
    // carry an empty list name.
    int rc = anyList ? KxGetTranslation2(grammar, wordPointers.data(), listPointers.data(), &result)
                     : KxGetTranslation(grammar, wordPointers.data(), &result);
    if (rc != 0) {
        // The message is fetched before the unload, so no other library call comes between the
        // failure and its text.
        int status = fail(argv[1]);
        KxUnloadFSG(grammar);
        return status;
    }
    // No match is a result the caller can test for, as a recogniser run without a result is.
    std::printf("%s\n", result ? result : "(none)");
    const int status = result ? 0 : 1;
    KxDelete(result);
    KxUnloadFSG(grammar);
    return status;
}
