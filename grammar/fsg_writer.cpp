// Writing compiled grammar files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "code_page.h"
#include "error_trap.h"
#include "fsg_file.h"
#include "ce/byte_order.h"

namespace grammar {
namespace {

// Turns a grammar into the bytes of a compiled file. WriteFsgBody builds everything after the
// header in memory and, from the sizes this yields, fills in the grammar's own header fields, so
// headerBytes must run after it. WriteFsgFile checks the limits, writes the body behind a 64-byte
// gap and fills the gap last. A failure during writing removes the file. Section layout and the
// order of the areas must match what ReadFsgFile expects.
void put32(std::string& out, uint32_t v) { ce::appendLe32(out, v); }
// Keeps the low 16 bits, so a negative log probability such as -1 is stored as 0xFFFF and read
// back through a signed cast.
void put16(std::string& out, uint32_t v) { ce::appendLe16(out, static_cast<uint16_t>(v)); }

// One grammar section; returns its size. L grows by the annotation area entries when withAnnotations.
uint32_t WriteFsgGrammar(Fsg* main, SubFsg* g, std::string& out, bool withAnnotations, uint32_t& areaLength)
{
    // The buffer already holds earlier parts, so the section size is taken as a difference.
    size_t start = out.size();
    uint32_t S = static_cast<uint32_t>(g->stateCount());
    put32(out, S + 1);
    uint32_t first = 0;
    for (int32_t i = 0; i < g->stateCount(); ++i) {
        // Writes the index of each state's first arc. States with 2, 0 and 3 arcs give 4, then 0,
        // 2, 2, then 5 as the closing entry and 5 again as the arc count.
        put32(out, first);
        first += static_cast<uint32_t>(g->states[i]->arcs.count());
    }
    uint32_t A = first;
    put32(out, A);
    put32(out, A);
    for (int32_t i = 0; i < g->stateCount(); ++i) {
        for (const auto& a : g->states[i]->arcs) {
            // An arc without a target is stored as S, one past the last state; the other targets
            // rely on each state's number being its position in the table.
            uint32_t next = a->next ? static_cast<uint32_t>(a->next->number) : S;
            put16(out, static_cast<uint32_t>(a->word->id));
            put16(out, next);
            put16(out, static_cast<uint32_t>(LogProbFromProb(a->probability, main->logScale)));
            // Arcs without an annotation use id 0, whose entry in the annotation area is empty.
            put16(out, static_cast<uint32_t>(a->annotation ? a->annotation->id : 0));
        }
    }
    if (withAnnotations) {
        int32_t N = main->annotations.count();
        put32(out, static_cast<uint32_t>(N));
        uint32_t offset = 0;
        for (int32_t i = 0; i < N; ++i) {
            put32(out, offset);
            const char* text = main->annotations.at(i)->str();
            // Must agree with the bytes WriteFsgBody appends: one zero for entry 0, then text plus
            // '&', '.' and a zero. With "{1}" as annotation 1, it starts at 1, takes 6 bytes, and
            // annotation 2 starts at 7.
            offset += i == 0 ? 1 : static_cast<uint32_t>(std::strlen(text ? text : "")) + 3;
        }
        areaLength = offset;
    } else {
        put32(out, 0);
    }
    return static_cast<uint32_t>(out.size() - start);
}

// Texts written through the 1252-to-850 map when the grammar's code page is 1252.
void putText(std::string& out, const char* text, bool map)
{
    // Works on a copy because the mapping changes bytes in place; a null text is written as an
    // empty one, so the count of texts still holds.
    std::string t = text ? text : "";
    if (map) MapStringBytes(t.data(), kMap1252To850);
    out += t;
    out.push_back(0);
}

// Everything after the header: parameters, sections, externs, words, private header and annotation area.
void WriteFsgBody(Fsg* g, std::string& body)
{
    g->privateHeader = FsgPrivateHeader();
    bool map = g->codePage == 1252;
    put32(body, g->fsgFlags);
    uint32_t L = 1;
    // The main section comes first because the reader needs its annotation count; this call also
    // replaces L with the length of the annotation area.
    uint32_t lInterns = WriteFsgGrammar(g, g, body, true, L);
    for (SubFsg* s : g->subGrammars) {
        uint32_t unused = 0;
        lInterns += WriteFsgGrammar(g, s, body, false, unused);
    }
    size_t externStart = body.size();
    for (int32_t j = 0; j < g->externs.count(); ++j) {
        std::string name = g->externs.at(j)->str() ? g->externs.at(j)->str() : "";
        // "<city>" is stored as "city" and gets its brackets back on reading. The size test keeps
        // a lone "<" unchanged.
        if (name.size() >= 2 && name.front() == '<' && name.back() == '>') name = name.substr(1, name.size() - 2);
        putText(body, name.c_str(), map);
    }
    uint32_t lExterns = static_cast<uint32_t>(body.size() - externStart);
    size_t wordStart = body.size();
    for (int32_t i = 1; i < g->words.count(); ++i) putText(body, g->words.at(i)->str(), map);
    uint32_t lWords = static_cast<uint32_t>(body.size() - wordStart);

    FsgFileHeader& h = g->header;
    // The annotation area plus the 24 bytes of the private header before it.
    h.lPrivateData = L + 24;
    h.lHeader = 64;
    h.nSections = 6;
    h.lParameters = 4;
    h.nParameters = 1;
    h.lInterns = lInterns;
    h.nInterns = static_cast<uint32_t>(g->subGrammars.count()) + 1;
    h.lExterns = lExterns;
    h.nExterns = static_cast<uint32_t>(g->externs.count());
    h.lWords = lWords;
    // Slot 0 is neither written nor counted.
    h.nWords = static_cast<uint32_t>(g->words.count() - 1);
    h.lPools = 0;
    h.nPools = 0;
    // Everything before the private header, so this is also that header's position in the file.
    h.lEngineData = h.lHeader + h.lParameters + h.lInterns + h.lExterns + h.lWords + h.lPools;

    FsgPrivateHeader& p = g->privateHeader;
    std::memcpy(p.tag, kPrivateTag, 8);
    p.headerLength = 24;
    p.annotationLength = L;
    body.append(p.tag, 8);
    put32(body, p.headerLength);
    put32(body, p.annotationLength);
    put32(body, 0);
    put32(body, 0);
    body.push_back(0);
    for (int32_t i = 1; i < g->annotations.count(); ++i) {
        body.push_back('&');
        const char* text = g->annotations.at(i)->str();
        // Annotations go out without the code page mapping that words and externs receive in
        // putText; the reader likewise treats the two differently.
        body += text ? text : "";
        body.push_back('.');
        body.push_back(0);
    }
    std::memcpy(h.version, kFsgVersion, 8);
}

// Two lengths, 8 version bytes and 12 fields make exactly the 64 bytes left free at the start of
// the file.
std::string headerBytes(const FsgFileHeader& h)
{
    std::string out;
    put32(out, h.lEngineData);
    put32(out, h.lPrivateData);
    out.append(h.version, 8);
    for (uint32_t v : {h.lHeader, h.nSections, h.lParameters, h.nParameters, h.lInterns, h.nInterns, h.lExterns,
                       h.nExterns, h.lWords, h.nWords, h.lPools, h.nPools})
        put32(out, v);
    return out;
}

struct FileCloser {
    void operator()(std::FILE* f) const
    {
        if (f) std::fclose(f);
    }
};

}  // namespace

void WriteFsgFile(Fsg* g, const char* path)
{
    GrammarCodePage(g);
    // Comes before the limit checks, so these measure the grammar in the form that is written.
    if (!g->normalized) g->normalize();
    if (g->externs.count() + g->words.count() > kMaxFsgItems) CompilerFatalError("more than 64K words and externs");
    if (g->annotations.count() > kMaxFsgItems) CompilerFatalError("more than 64K annotations");
    if (g->stateCount() > kMaxFsgItems) CompilerFatalError("more than 64K states");

    // Opening empties an existing file, so the limits are checked beforehand and a grammar over
    // them leaves the old file alone.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "wb"));
    if (!file) CompilerFatalError("can't open '%s' (%s)", path, std::strerror(errno));
    try {
        auto failed = [path] { CompilerFatalError("can't write '%s' (%s)", path, std::strerror(errno)); };
        if (std::fseek(file.get(), 64, SEEK_SET) != 0) failed();
        std::string body;
        WriteFsgBody(g, body);
        if (std::fwrite(body.data(), 1, body.size(), file.get()) != body.size()) failed();
        std::string header = headerBytes(g->header);
        if (std::fseek(file.get(), 0, SEEK_SET) != 0) failed();
        if (std::fwrite(header.data(), 1, header.size(), file.get()) != header.size()) failed();
        // The pointer gives up the file first, so it is closed once, and this close can report
        // data that failed to reach the disk.
        std::FILE* f = file.release();
        if (std::fclose(f) != 0) failed();
    } catch (const CompilerAbort&) {
        // Closed before removal, since some systems refuse to delete an open file. After a failed
        // fclose the pointer is already empty and this does nothing.
        file.reset();
        std::remove(path);
        throw;
    }
}

}  // namespace grammar
