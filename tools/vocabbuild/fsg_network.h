// An engine grammar file (".fsg", written by kxcompile with enMode=1) read as a plain network: states
// joined by arcs that carry a word, an extern list or nothing.
//
// File (little-endian; only what the builder reads):
//   OFFSET          SIZE    MEANING
//   0               64      header: 8 "SACQOR01" at 8; u32 lHeader 16, lParameters 24, lInterns 32,
//                           nInterns 36, lExterns 40, nExterns 44, lWords 48, nWords 52
//   lHeader+lParams ...     main grammar section: u32 S + 1, S + 1 first-arc indexes, u32 A, A arcs of 8
//                           bytes {u16 word id, u16 next state (S: the end), i16 log probability, u16
//                           annotation}, u32 N, 4 N annotation offsets
//   +lInterns       lExterns extern names, each NUL-ended (extern j has the word id 65535 - j)
//   +lExterns       lWords  words 1 .. nWords, each NUL-ended
// Example: a grammar "yes | no" is one state with two arcs {1 'no' -> end} and {2 'yes' -> end}.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vocabbuild {

struct FsgArc {
    enum Kind { kNull, kWord, kExtern };
    Kind kind = kNull;
    int32_t symbol = 0;  // kWord: index into words; kExtern: index into externs
    int32_t next = -1;  // the next state, -1 the end of the grammar
    int32_t logProb = 0;  // the arc's probability p as truncate(256 log10 p): 0 for 1, negative below
};

struct FsgNetwork {
    std::vector<std::vector<FsgArc>> states;  // state 0 is the start
    std::vector<std::string> words;  // word id i is words[i - 1]
    std::vector<std::string> externs;  // names without angle brackets
};

// Reads an engine grammar file image. False with a message for a file that is not one (wrong version,
// lengths outside the file, an arc naming an unknown word or state) or that holds sub-grammars (a
// translation grammar: compile with enMode=1).
bool fsgRead(const std::vector<uint8_t>& file, FsgNetwork* out, std::string* error);

}  // namespace vocabbuild
