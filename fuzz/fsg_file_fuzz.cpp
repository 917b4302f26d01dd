// Fuzz target: compiled grammar files through the loader, then a translation through what loaded.
#include <cstdint>

#include "fuzz_files.h"
#include "grammar/kx.h"

// Writes the input to a scratch file, loads it and, when that succeeds, asks for a translation
// without and with word lists before the unload.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536) return 0;
    const std::string path = qxfuzz::writeScratch("g.fst", data, size);
    void* g = nullptr;
    if (KxLoadFSG(path.c_str(), &g) == 0) {
        const char* words[] = {"a", "b", nullptr};
        const char* lists[] = {"", "names", nullptr};
        char* result = nullptr;
        if (KxGetTranslation(g, words, &result) == 0) KxDelete(result);
        // Cleared so that the second call does not start with the pointer deleted above.
        result = nullptr;
        if (KxGetTranslation2(g, words, lists, &result) == 0) KxDelete(result);
        KxUnloadFSG(g);
    }
    KxCleanStatic();
    return 0;
}
