// Compiled grammar files: the writer and the reader.
//
// Layout (little-endian, no padding):
//   OFFSET  SIZE  MEANING
//   0       64    header: lEngineData, lPrivateData, "SACQOR01", lHeader 64, nSections 6, lParameters 4,
//                 nParameters 1, lInterns, nInterns, lExterns, nExterns, lWords, nWords, lPools 0, nPools 0
//   64      4     fsgFlags
//   68      ...   grammar sections: main grammar, then sub-grammar 0, 1, ...; for S states and A arcs:
//                   S + 1; S + 1 first-arc indices (the last is A); A; A arcs of 8 bytes
//                   {u16 word id, u16 next state (S: end), s16 log probability, u16 annotation id};
//                   N annotations (0 in sub-grammars); N offsets into the annotation area (main only)
//                 extern names (without brackets), words 1 .. nWords, each zero-terminated
//   lEngineData   private header {"02 GB   ", 24, L, 0, 0}, then the annotation area of L bytes:
//                 a zero byte for annotation 0, then "&" text "." and a zero byte for each further one.
//
// Worked example: one state, one arc "a" ending the grammar, no annotations, fsgFlags 0x410:
//   section = 02 00 00 00 | 00 00 00 00 | 01 00 00 00 | 01 00 00 00 | 01 00 01 00 00 00 00 00 | 01 00 00 00
//             | 00 00 00 00   (S + 1 = 2, first arcs 0 and 1, A = 1, arc {word 1, next 1 = end, 0, 0}, N = 1,
//             offset 0); words "a\0"; lPrivateData = 25.
#pragma once

#include "fsg.h"

namespace grammar {

constexpr int32_t kMaxFsgItems = 65530;
// Files are read whole, up to this size: room for a grammar of 64K states and symbols many times over.
constexpr uint64_t kMaxFsgFileBytes = uint64_t(256) << 20;
constexpr char kFsgVersion[9] = "SACQOR01";
constexpr char kPrivateTag[9] = "02 GB   ";

// Writes the grammar (normalising it first when needed). Errors through CompilerFatalError; a failed write
// leaves no file behind.
void WriteFsgFile(Fsg* g, const char* path);

// Fills an empty grammar from a file (at most kMaxFsgFileBytes long). With listing set, the header and flags are printed to the standard
// output. Every length, count and index is checked against the file before use.
void ReadFsgFile(Fsg* g, const char* path, int listing);

}  // namespace grammar
