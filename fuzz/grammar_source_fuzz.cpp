// Fuzz target: grammar sources through the compiler in translation and engine mode, then each translation
// grammar written loaded again and asked for a translation.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "grammar/kx.h"

namespace {

// The files in the folder (made if missing), emptied afterwards by clear().
std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> out;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') out.push_back(dir + "/" + e->d_name);
        ::closedir(d);
    }
    return out;
}

void compileAndTranslate(const std::string& source, const std::string& out, const char* mode)
{
    CompileParameter p[] = {{"bnfFile", reinterpret_cast<uintptr_t>(source.c_str())},
                            {"fsgDirectory", reinterpret_cast<uintptr_t>(out.c_str())},
                            {mode, 1}};
    KxCompileGrammar(3, p);
    for (const std::string& f : filesIn(out)) {
        void* g = nullptr;
        if (KxLoadFSG(f.c_str(), &g) == 0) {
            const char* words[] = {"a", "b", "x", nullptr};
            char* result = nullptr;
            if (KxGetTranslation(g, words, &result) == 0) KxDelete(result);
            KxUnloadFSG(g);
        }
        ::unlink(f.c_str());
    }
    KxCleanStatic();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 32768) return 0;
    const std::string source = qxfuzz::writeScratch("g.bnf", data, size);
    const std::string out = qxfuzz::scratchDir() + "/out";
    ::mkdir(out.c_str(), 0700);
    compileAndTranslate(source, out, "trMode");
    compileAndTranslate(source, out, "enMode");
    return 0;
}
