// Driver of the fuzz targets where libFuzzer is not linked: runs every input file given (folders: every file
// in them), then a bounded loop of mutated inputs made from them. The flags follow libFuzzer's:
//   TARGET [-runs=N] [-seed=S] [-max_len=L] PATH...
// A failure shows as a sanitizer report or a crash; the input that caused it is written to
// "crash-input" in the current folder before each run of a mutated input.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

void collect(const std::string& path, std::vector<Input>& corpus)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "fuzz: %s: cannot be read\n", path.c_str());
        std::exit(2);
    }
    if (S_ISDIR(st.st_mode)) {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(path.c_str())) {
            while (dirent* e = ::readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) collect(path + "/" + n, corpus);
        return;
    }
    Input in;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) in.insert(in.end(), buf, buf + n);
        std::fclose(f);
    }
    corpus.push_back(std::move(in));
}

// One to four edits: flip a bit, set a byte to an edge value, insert or delete a run, copy a run from
// another input (splice), repeat a run, cut the tail.
Input mutate(const std::vector<Input>& corpus, std::mt19937_64& rng, std::size_t maxLen)
{
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    Input in = corpus[pick(corpus.size())];
    const int edits = 1 + static_cast<int>(pick(4));
    static const std::uint8_t kEdges[] = {0,   1,   0x7F, 0x80, 0xFF, '\n', '"', '{',
                                          '}', '(', ')',  '<',  '>',  '=',  '.', '\\'};
    for (int e = 0; e < edits; ++e) {
        switch (pick(7)) {
        case 0:
            if (!in.empty()) in[pick(in.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
            break;
        case 1:
            if (!in.empty()) in[pick(in.size())] = kEdges[pick(sizeof kEdges)];
            break;
        case 2: {
            std::size_t at = pick(in.size() + 1), n = 1 + pick(8);
            Input run(n);
            for (auto& b : run) b = static_cast<std::uint8_t>(rng());
            in.insert(in.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
            break;
        }
        case 3:
            if (!in.empty()) {
                std::size_t at = pick(in.size()), n = 1 + pick(std::min<std::size_t>(16, in.size() - at));
                in.erase(in.begin() + static_cast<std::ptrdiff_t>(at),
                         in.begin() + static_cast<std::ptrdiff_t>(at + n));
            }
            break;
        case 4: {
            const Input& other = corpus[pick(corpus.size())];
            if (other.empty()) break;
            std::size_t from = pick(other.size()), n = 1 + pick(std::min<std::size_t>(64, other.size() - from));
            std::size_t at = pick(in.size() + 1);
            in.insert(in.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + static_cast<std::ptrdiff_t>(from),
                      other.begin() + static_cast<std::ptrdiff_t>(from + n));
            break;
        }
        case 5:
            if (!in.empty()) {
                std::size_t at = pick(in.size()), n = 1 + pick(std::min<std::size_t>(32, in.size() - at));
                Input run(in.begin() + static_cast<std::ptrdiff_t>(at),
                          in.begin() + static_cast<std::ptrdiff_t>(at + n));
                for (std::size_t k = 1 + pick(4); k > 0; --k)
                    in.insert(in.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
            }
            break;
        default: in.resize(pick(in.size() + 1)); break;
        }
    }
    if (in.size() > maxLen) in.resize(maxLen);
    return in;
}

void run(const Input& in) { LLVMFuzzerTestOneInput(in.empty() ? nullptr : in.data(), in.size()); }

}  // namespace

int main(int argc, char** argv)
{
    unsigned long long runs = 0, seed = 1;
    std::size_t maxLen = 4096;
    std::vector<Input> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("-runs=", 0) == 0) {
            runs = std::strtoull(a.c_str() + 6, nullptr, 10);
        } else if (a.rfind("-seed=", 0) == 0) {
            seed = std::strtoull(a.c_str() + 6, nullptr, 10);
        } else if (a.rfind("-max_len=", 0) == 0) {
            maxLen = std::strtoull(a.c_str() + 9, nullptr, 10);
        } else if (a.rfind("-", 0) == 0) {
            // Other libFuzzer flags mean nothing here.
        } else {
            collect(a, corpus);
        }
    }
    for (const Input& in : corpus) run(in);
    if (corpus.empty()) corpus.push_back({});
    std::mt19937_64 rng(seed);
    for (unsigned long long r = 0; r < runs; ++r) {
        Input in = mutate(corpus, rng, maxLen);
        if (std::FILE* f = std::fopen("crash-input", "wb")) {
            if (!in.empty()) std::fwrite(in.data(), 1, in.size(), f);
            std::fclose(f);
        }
        run(in);
    }
    std::remove("crash-input");
    std::printf("fuzz: %zu inputs and %llu mutations (seed %llu) ran\n", corpus.size(), runs, seed);
    return 0;
}
