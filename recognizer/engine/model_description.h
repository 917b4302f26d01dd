// The model description that turns phones into acoustic models: read from configuration item 11, with
// the context builder that converts a word's phones, in their context, into model indexes by walking the
// phones' state trees.
//
// Model item (offsets from the item's data start; 32-bit little-endian words unless marked u16; an offset of
// 0 means the table is absent):
//   OFFSET SIZE MEANING
//   4      4    P, the number of phones (phone indexes are below P; at most 256)
//   8, 12  4    two further counts (8: acoustic units, P times the states per phone)
//   28     2    boundary phone: the outer context of a word and every empty context position
//   30     2    replacement phone for an item that names the boundary twice
//   32     2    word-boundary phone placed left of every converted word
//   36     4    two-byte flag: when not 0 every phone takes two positions (the phone, then 0)
//   40     4    context flag: when not 0 a word's left context is left empty
//   64     4    offset of the phone-name text block (NUL-ended names)
//   68     4    offset of the state-tree index table: u16 K per phone
//   72     4    offset of the phone-to-model table: u16 model per phone-entry value
//   76     4    offset of a further table (kept)
//   80     4    offset of the phone-name offset table: u16 per phone into the text block
//   88     4    offset of the question table: bytes; byte (question + phone) != 0 answers yes
//   92     4    offset of the tree table: i32 -L, i32 R (the context sizes), then 16-byte nodes
//               {i32 question (-1: a leaf), i32 context position relative to the phone, i32 first child
//               (answer no), i32 second child (answer yes) or, for a leaf, the model index}
//   96     4    offset of the tree-root table: i32 root node per tree
//   100    4    offset of the state-list start table: u16 per K, the byte offset of that K's list of u16 tree
//               numbers ended by 0xFFFF (one tree per state of the phone)
//   104    4    offset of the first per-model table (i32 per model)
//   108    4    offset of the second per-model table (i32 per model)
// Example: a phone p with K = 2 whose list at start[2] reads 05 00 05 00 FF FF has two states that both
// take the leaf of tree 5 (the second reuses the first's leaf).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EseModelDescription {
    const uint8_t* item = nullptr;  // the item the tables live in (owned by the configuration record)
    uint32_t size = 0;
    int32_t phones = 0;  // phone indexes must be smaller
    int32_t countA = 0, countB = 0;  // the two further counts (offsets 8 and 12)
    int32_t statesPerPhone = 1;  // countA / phones when that divides, else 1
    uint16_t boundaryPhone = 0, replacementPhone = 0, wordBoundaryPhone = 0;
    int32_t twoByte = 0, contextFlag = 0;
    uint32_t treeIndex = 0, phoneToModel = 0, furtherTable = 0, questions = 0, trees = 0, roots = 0, stateLists = 0,
             perModelA = 0, perModelB = 0;
    int32_t leftContext = 0, rightContext = 0;  // the context sizes of the tree table
    std::vector<std::string> phoneNames;  // empty when the item has no phone-name tables
};

// Reads the description: 0; -78 an item shorter than 112 bytes, P outside 1 to 256, a table offset or a
// phone name outside the item, context sizes outside 0 to 8; -10 out of memory.
int32_t eseReadModelDescription(const uint8_t* item, uint32_t size, EseModelDescription* out);

// Converts phones into model indexes: the phones are placed after the word-boundary phone, with up to L
// left-context phones before it (the nearest last; the boundary phone elsewhere, and on the right), and
// each phone's state trees are walked. 0 and the models in *models (one per state of each phone); -71 a
// null argument; -89 no phone or more than 500; -108 a phone index not below P; -78 the item lacks the
// tables or they lead outside it (or a tree walk does not end).
int32_t eseConvertPhones(const EseModelDescription& model, const uint16_t* left, int32_t leftCount,
                         const uint16_t* phones, int32_t count, std::vector<int32_t>* models);
// The two per-model values of a phone entry's model value: its model through the phone-to-model table (the
// value itself without one), then the two per-model tables (0 for an absent table); false when the value
// or model lies outside a table.
bool eseModelValues(const EseModelDescription& model, int32_t value, int32_t* first, int32_t* second);
