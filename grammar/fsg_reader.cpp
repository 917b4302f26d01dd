// Reading compiled grammar files, with every length, count and index checked against the file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ce/byte_order.h"
#include "code_page.h"
#include "error_trap.h"
#include "fsg_file.h"

namespace grammar {
namespace {

// Loads a compiled grammar into memory and rebuilds its states, arcs and symbol tables.
// ReadFsgFile reads the file whole, checks the 64-byte header, then walks the areas in file order,
// each starting where the header lengths end the one before. ReadFsgGrammar decodes one grammar
// section and must run for the main grammar first, since that section supplies the annotation
// count used to check the others. Arcs precede the texts they refer to, so they get symbols
// without text, and the texts are set by slot afterwards. A failed check ends the load through
// CompilerFatalError.
struct FileCloser {
    void operator()(std::FILE* f) const
    {
        if (f) std::fclose(f);
    }
};

// Bounds-checked little-endian access to the file's bytes.
class FileBytes {
public:
    // Keeps the path pointer as given, for messages, so the path must outlive this object.
    FileBytes(std::vector<unsigned char> bytes, const char* path) : bytes_(std::move(bytes)), path_(path) {}

    [[noreturn]] void damaged(const char* what) const { CompilerFatalError("'%s' is damaged (%s)", path_, what); }
    uint64_t size() const { return bytes_.size(); }
    void need(uint64_t offset, uint64_t length, const char* what) const
    {
        // Comparing with the remainder avoids computing offset + length, which could wrap. In a
        // 100-byte file, offset 96 with length 8 fails because 8 > 4.
        if (offset > bytes_.size() || length > bytes_.size() - offset) damaged(what);
    }
    uint32_t u32(uint64_t offset, const char* what) const
    {
        need(offset, 4, what);
        return ce::readLe32(&bytes_[offset]);
    }
    uint32_t u16(uint64_t offset, const char* what) const
    {
        need(offset, 2, what);
        return ce::readLe16(&bytes_[offset]);
    }
    // Does no check of its own; callers first establish the range with need() or a size test.
    const unsigned char* at(uint64_t offset) const { return bytes_.data() + offset; }

private:
    std::vector<unsigned char> bytes_;
    const char* path_;
};

struct Counts {
    uint32_t nWords, nExterns, nSubs;
    // Zero until the main section has been read; the sub-grammar sections are checked against that
    // same value.
    uint32_t nAnnotations;  // of the main section
};

// Returns the symbol in the slot, or puts one without text there, so that several arcs with the
// same id share one symbol.
GrammarSymbol* placeholder(GrammarSymbolTable& table, int32_t slot, int32_t id)
{
    GrammarSymbol* s = table.at(slot);
    return s ? s : table.set(slot, nullptr, id);
}

// Reads one grammar section at offset (inside [offset, limit)); returns the offset after it.
uint64_t ReadFsgGrammar(Fsg* main, SubFsg* g, const FileBytes& f, uint64_t offset, uint64_t limit, bool withAnnotations,
                        Counts& counts)
{
    auto inSection = [&](uint64_t at, uint64_t length) {
        // Same remainder test as need(), but against the end of the area holding the sections, so
        // a section cannot reach into the extern names.
        if (at > limit || length > limit - at) f.damaged("grammar section runs past its area");
    };
    inSection(offset, 4);
    uint64_t sPlus1 = f.u32(offset, "state count");
    // The file stores the number of states plus one; refusing 0 and 1 also keeps the subtraction
    // below from wrapping.
    if (sPlus1 < 2) f.damaged("grammar section without states");
    uint64_t S = sPlus1 - 1;
    // Arcs store S itself in a 16-bit field to mean "no next state", so S must not exceed 65535.
    if (S > 65535) f.damaged("too many states");
    // Covers the index table and the arc count behind it, before the vector is sized from a number
    // taken from the file.
    inSection(offset + 4, 4 * sPlus1 + 4);
    std::vector<uint32_t> first(sPlus1);
    for (uint64_t i = 0; i < sPlus1; ++i) first[i] = f.u32(offset + 4 + 4 * i, "first-arc index");
    uint64_t A = f.u32(offset + 4 + 4 * sPlus1, "arc count");
    // Skips the state count, the table and the arc count: with two states, sPlus1 is 3 and the
    // arcs start at offset + 20.
    uint64_t arcsAt = offset + 8 + 4 * sPlus1;
    inSection(arcsAt, 8 * A + 4);
    for (uint64_t i = 0; i < sPlus1; ++i) {
        // Indices that never fall and stay within A keep every arc read below inside the range
        // already checked.
        if (first[i] > A || (i > 0 && first[i] < first[i - 1])) f.damaged("first-arc index out of order");
    }
    // The extra last entry ends the arc range of the last state, so it has to equal the total.
    if (first[S] != A) f.damaged("arc count disagrees with the first-arc indices");
    uint64_t nAt = arcsAt + 8 * A;
    uint64_t N = f.u32(nAt, "annotation count");
    uint64_t after = nAt + 4;
    if (withAnnotations) {
        // The table of annotation offsets is measured and stepped over, not read; the texts are
        // later found by their terminators.
        inSection(after, 4 * N);
        after += 4 * N;
        if (N < 1 || N > 65536) f.damaged("annotation count");
        counts.nAnnotations = static_cast<uint32_t>(N);
    }

    while (static_cast<uint64_t>(g->stateCount()) < S) g->newState();
    const uint32_t nI = counts.nSubs, nE = counts.nExterns, nW = counts.nWords;
    // All states exist by now, so an arc can point to a state with a higher number than its own.
    for (uint64_t s = 0; s < S; ++s) {
        FsgState* from = g->states[static_cast<int32_t>(s)].get();
        for (uint64_t k = first[s]; k < first[s + 1]; ++k) {
            uint64_t at = arcsAt + 8 * k;
            uint32_t wordId = f.u16(at, "arc");
            uint32_t next = f.u16(at + 2, "arc");
            // The field is read unsigned; the cast restores the sign, so 0xFFFF becomes -1.
            int32_t logProb = static_cast<int16_t>(f.u16(at + 4, "arc"));
            uint32_t annotationId = f.u16(at + 6, "arc");
            float p = static_cast<float>(ProbFromLogProb(logProb, main->logScale));
            if (p == 0.0f) CompilerFatalError("arc %d has zero probability", static_cast<int>(k));
            GrammarSymbol* word;
            // Words count up from 0, while sub-grammars and then externs count down from 65535.
            // With 100 words, 2 sub-grammars and 3 externs, ids 0 to 100 are words, 65535 and
            // 65534 are sub-grammar slots 0 and 1, and 65533 to 65531 are extern slots 0 to 2.
            // ReadFsgFile's limit on the sum of the three counts keeps these ranges apart.
            if (wordId <= nW) {
                word = placeholder(main->words, static_cast<int32_t>(wordId), static_cast<int32_t>(wordId));
            } else if (wordId >= 65536 - nI) {
                int32_t slot = static_cast<int32_t>(65535 - wordId);
                word = placeholder(main->loadedSubGrammars, slot, slot);
            } else if (wordId >= 65536 - nI - nE) {
                word =
                    placeholder(main->externs, static_cast<int32_t>(65535 - nI - wordId), static_cast<int32_t>(wordId));
            } else {
                CompilerFatalError("bad WordId %d", static_cast<int>(wordId));
            }
            if (annotationId >= counts.nAnnotations) f.damaged("annotation id out of range");
            GrammarSymbol* annotation =
                placeholder(main->annotations, static_cast<int32_t>(annotationId), static_cast<int32_t>(annotationId));
            if (next > S) f.damaged("next state out of range");
            // A next state equal to S becomes a null target, the form in which the writer received
            // it.
            FsgState* to = next < S ? g->states[static_cast<int32_t>(next)].get() : nullptr;
            g->addArc(from, to, word, annotation, p, 0);
        }
    }
    return after;
}

// The zero-terminated texts of an area; exactly `count` of them must fill it.
std::vector<std::string> splitTexts(const FileBytes& f, uint64_t offset, uint64_t length, uint64_t count,
                                    const char* what)
{
    // Needed before at(), which hands out an unchecked pointer.
    f.need(offset, length, what);
    std::vector<std::string> texts;
    const unsigned char* p = f.at(offset);
    uint64_t start = 0;
    for (uint64_t i = 0; i < length; ++i) {
        if (p[i] == 0) {
            texts.emplace_back(reinterpret_cast<const char*>(p + start), i - start);
            start = i + 1;
        }
    }
    // start equals length only if the last text was terminated. Four bytes "ab", 0, 0 give "ab"
    // and an empty text, so count must be 2; an empty area fits a count of 0.
    if (start != length || texts.size() != count) f.damaged(what);
    return texts;
}

// Bits without a name show up in the hexadecimal value alone; 0x110 prints that value followed by
// the names for 0x10 and 0x100.
void printFlags(uint32_t flags)
{
    static const struct {
        uint32_t bit;
        const char* name;
    } kNames[] = {{0x10, "SM_PHRASE_ALLOW_SILENCES"},   {0x20, "SM_PHRASE_SHOW_SILENCES"},
                  {0x40, "SM_PHRASE_NO_SILENCES"},      {0x100, "SM_PHRASE_ALLOW_INSERTIONS"},
                  {0x200, "SM_PHRASE_SHOW_INSERTIONS"}, {0x400, "SM_PHRASE_NO_INSERTIONS"}};
    std::printf("fsgFlags      0x%x", flags);
    for (const auto& n : kNames)
        if (flags & n.bit) std::printf(" %s", n.name);
    std::printf("\n");
}

}  // namespace

void ReadFsgFile(Fsg* g, const char* path, int listing)
{
    // Decides the conversions below: 1252 converts the words, 850 the annotations, and any other
    // value leaves both as stored.
    int cp = GrammarCodePage(g);
    std::vector<unsigned char> bytes;
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
        if (!file) CompilerFatalError("can't open '%s' (%s)", path, std::strerror(errno));
        unsigned char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
            bytes.insert(bytes.end(), buffer, buffer + n);
            // Tested after each block, so an oversized file is given up at most one buffer past
            // the limit.
            if (bytes.size() > kMaxFsgFileBytes)
                CompilerFatalError("can't read '%s' (longer than %d MiB)", path,
                                   static_cast<int>(kMaxFsgFileBytes >> 20));
        }
        // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
        if (std::ferror(file.get())) CompilerFatalError("can't read '%s' (%s)", path, std::strerror(errno));
    }
    FileBytes f(std::move(bytes), path);
    // The size test comes first, so the version bytes at 8 to 15 exist when they are compared.
    if (f.size() < 64 || std::memcmp(f.at(8), kFsgVersion, 8) != 0)
        CompilerFatalError("%s does not appear to be a valid .fsg file", path);

    FsgFileHeader& h = g->header;
    h.lEngineData = f.u32(0, "header");
    h.lPrivateData = f.u32(4, "header");
    std::memcpy(h.version, f.at(8), 8);
    // These pointers follow the order of the fields in the file, from byte 16 to 63, and the names
    // in the listing must keep the same order.
    uint32_t* fields[] = {&h.lHeader,  &h.nSections, &h.lParameters, &h.nParameters, &h.lInterns, &h.nInterns,
                          &h.lExterns, &h.nExterns,  &h.lWords,      &h.nWords,      &h.lPools,   &h.nPools};
    for (int i = 0; i < 12; ++i) *fields[i] = f.u32(16 + 4 * i, "header");
    // Printed before the fields are checked, so the listing shows the header even when the file is
    // then refused.
    if (listing) {
        std::printf("lEngineData   %ld\nlPrivateData  %ld\nversion       %.8s\n", static_cast<long>(h.lEngineData),
                    static_cast<long>(h.lPrivateData), h.version);
        const char* names[] = {"lHeader",  "nSections", "lParameters", "nParameters", "lInterns", "nInterns",
                               "lExterns", "nExterns",  "lWords",      "nWords",      "lPools",   "nPools"};
        for (int i = 0; i < 12; ++i) std::printf("%-14s%ld\n", names[i], static_cast<long>(*fields[i]));
    }

    // A longer header is accepted; the parameters start at lHeader, not at 64.
    if (h.lHeader < 64) f.damaged("header length");
    // The main grammar counts as one section, so nInterns - 1 is the number of sub-grammars and
    // cannot wrap after this test.
    if (h.nInterns < 1) f.damaged("no grammar sections");
    if (static_cast<uint64_t>(h.nWords) + h.nExterns + (h.nInterns - 1) > 65535) f.damaged("too many symbols");
    uint64_t paramsAt = h.lHeader;
    f.need(paramsAt, h.lParameters, "parameters");
    if (static_cast<uint64_t>(h.nParameters) * 4 > h.lParameters) f.damaged("parameters");
    // Each parameter overwrites the flags, so the last one stands; with none, the flags keep their
    // earlier value.
    for (uint32_t i = 0; i < h.nParameters; ++i) g->fsgFlags = f.u32(paramsAt + 4 * i, "parameters");
    if (listing) printFlags(g->fsgFlags);

    uint64_t internsAt = paramsAt + h.lParameters;
    f.need(internsAt, h.lInterns, "grammar sections");
    uint64_t internsEnd = internsAt + h.lInterns;
    Counts counts{h.nWords, h.nExterns, h.nInterns - 1, 0};
    uint64_t at = ReadFsgGrammar(g, g, f, internsAt, internsEnd, true, counts);
    for (uint32_t k = 0; k + 1 < h.nInterns; ++k) {
        char name[32];
        // Sections carry no name, so one is made up from the position, starting with "intern #0".
        std::snprintf(name, sizeof name, "intern #%u", k);
        SubFsg* sub = new SubFsg(name, g);
        g->subGrammars.append(sub);
        at = ReadFsgGrammar(g, sub, f, at, internsEnd, false, counts);
    }

    // Taken from the header length rather than from where the last section stopped.
    uint64_t externsAt = internsEnd;
    std::vector<std::string> externs = splitTexts(f, externsAt, h.lExterns, h.nExterns, "extern names");
    for (uint32_t j = 0; j < externs.size(); ++j) {
        std::string text = "<" + externs[j] + ">";
        // The id is the inverse of the slot computation for arcs: with 2 sub-grammars, extern 0
        // gets 65533. The brackets that the writer strips are put back first.
        g->externs.set(static_cast<int32_t>(j), text.c_str(), static_cast<int32_t>(65535 - (h.nInterns - 1) - j));
    }
    uint64_t wordsAt = externsAt + h.lExterns;
    std::vector<std::string> words = splitTexts(f, wordsAt, h.lWords, h.nWords, "words");
    for (uint32_t i = 0; i < words.size(); ++i) {
        std::string text = words[i];
        if (cp == 1252) MapStringBytes(text.data(), kMap850To1252);
        // Slot 0 has no text in the file, so the first stored word belongs to slot 1.
        g->words.set(static_cast<int32_t>(i + 1), text.c_str(), static_cast<int32_t>(i + 1));
    }
    uint64_t privateAt = wordsAt + h.lWords;
    f.need(privateAt, h.lPools, "pools");
    // The pools must lie within the file, but their content is skipped.
    privateAt += h.lPools;
    // Without private data, the annotation symbols created for the arcs stay without text.
    if (h.lPrivateData >= 1) {
        f.need(privateAt, 24, "private header");
        FsgPrivateHeader& p = g->privateHeader;
        std::memcpy(p.tag, f.at(privateAt), 8);
        p.headerLength = f.u32(privateAt + 8, "private header");
        p.annotationLength = f.u32(privateAt + 12, "private header");
        p.reserved1 = f.u32(privateAt + 16, "private header");
        p.reserved2 = f.u32(privateAt + 20, "private header");
        if (p.headerLength < 24) f.damaged("private header");
        // The area starts after the stored header length, so a private header longer than 24 bytes
        // is stepped over.
        uint64_t areaAt = privateAt + p.headerLength;
        f.need(areaAt, p.annotationLength, "annotation area");
        std::vector<std::string> entries =
            splitTexts(f, areaAt, p.annotationLength, counts.nAnnotations, "annotation area");
        // Entry 0 counts towards the total but is skipped, as id 0 stands for no annotation.
        for (uint32_t i = 1; i < entries.size(); ++i) {
            std::string text = entries[i];
            // Removes one mark at each end: "&{1}." becomes "{1}", and a full stop belonging to
            // the text itself survives.
            if (!text.empty() && text.back() == '.') text.pop_back();
            if (!text.empty() && text.front() == '&') text.erase(0, 1);
            if (cp == 850) MapStringBytes(text.data(), kMap1252To850);
            g->annotations.set(static_cast<int32_t>(i), text.c_str(), static_cast<int32_t>(i));
        }
    }
    // Makes WriteFsgFile write a loaded grammar as it stands, without normalizing it again.
    g->normalized = 1;
}

}  // namespace grammar
