// The vocabulary builder: turns engine grammar networks into a vocabulary-set image of the recogniser,
// with the words' pronunciations converted into the acoustic model's states through its state trees.
//
// One vocabulary per grammar. Its nodes, in this order:
//   0            start: one state of the boundary phone (the silence before the first word)
//   1            final: one state, reached when the grammar may end
//   2 ..         one word node per word arc of the grammar and pronunciation: states F .. F + 5 the
//                default entry (the boundary phone's three states, then the first phone's three: a pause
//                before the word), then one triple of the first phone per left context the grammar gives the
//                word (entered straight from a word ending in that phone), then the tail (the other phones);
//                a word of one phone has no tail
//   then         the trailing silence: the boundary phone's three states between the last word and the end
//   then         null nodes, one per grammar state and last phone of the words that reach it (the
//                junctions: a junction knows the phone its words end in, so each word after it is entered
//                through its pause or through its triple of that context)
// A grammar arc of an extern list leads through an entry slot per context phone into the list's words
// (compiled by the engine from the baseforms the host adds at run time) and out through an exit slot per
// word that may follow (its first phone is the slot's item; the path goes on at that word's tail) and
// one to the final node when the grammar may end after the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fsg_network.h"
#include "lexicon.h"

namespace vocabbuild {

using Bytes = std::vector<uint8_t>;

// The acoustic model's phones and trees: a copy of configuration item 11 of engdata.bin and the names
// the builder needs.
struct Model {
    std::string name;  // the model name of the init data (images and baseform records carry it)
    Bytes item;  // item 11's data (after the 12-byte item header)
    std::vector<std::string> phones;  // phone names by index
    uint16_t boundaryPhone = 0;
    uint16_t wordBoundaryPhone = 0;
};

// Reads the model from an engine data collection (engdata.bin): block 1009, the "RESTR_" resource, its
// text header, then item 11. False with a message when there is no such block, or the item has no phone
// names or state trees, or a phone has other than three states.
bool modelRead(const Bytes& collection, Model* out, std::string* error);
// Engine data files are read up to this size (the English model's is under 1 MiB).
inline constexpr std::size_t kMaxModelBytes = std::size_t(64) << 20;
// modelRead of the folder's engdata.bin; false with a message when it cannot be read or is larger than
// kMaxModelBytes.
bool modelLoad(const std::string& folder, Model* out, std::string* error);

// The model's phone indexes of CMU phones (names compared without letter case). False naming the first
// phone the model lacks.
bool modelPhoneIndexes(const Model& model, const Phones& phones, std::vector<uint16_t>* out, std::string* missing);

// A baseform record of one pronunciation: magic "BF", the model letter, form 0, one baseform.
Bytes baseformRecord(const Model& model, const std::vector<uint16_t>& phones);

// One vocabulary of a set: its id, its name (the grammar's file name without folder and extension) and
// its network.
struct VocabularySource {
    int32_t id = 0;
    std::string name;
    FsgNetwork network;
};

// What the build made of one vocabulary.
struct VocabularyReport {
    int32_t id = 0;
    size_t words = 0;  // distinct word texts: the count the 500 active words are made of
    size_t nodes = 0, states = 0, arcs = 0;
    std::vector<std::string> ruled;  // words pronounced by the letter-to-sound rules
    int32_t list = -1;  // the external list the vocabulary runs through, -1 none
};

// How the set writes its texts (word texts and vocabulary names): as the grammar gives them (single-byte
// texts), or in UTF-16 converted from code page 950 (Big5) grammar words, as the services of a
// double-byte locale hand the recogniser their list words.
enum class SetTexts { SingleByte, Utf16FromBig5 };

// Builds the set image: the text header ("FSG", the model name, "1.4", the text form) and the body of
// the vocabularies in their order. `lists` gives the id of each extern name (without brackets). False with
// a message: a word without pronunciation, a phone the model lacks, an extern name without an id, two
// different lists in one grammar, a grammar too large for the 16-bit arc targets, a word that is not Big5.
bool buildSetImage(const Model& model, Lexicon& lexicon, const std::vector<VocabularySource>& vocabularies,
                   const std::map<std::string, int32_t>& lists, Bytes* image, std::vector<VocabularyReport>* report,
                   std::string* error, SetTexts texts = SetTexts::SingleByte);

// A data collection of one block (type 2, as vocabs.bin).
Bytes collectionOf(uint32_t blockId, const Bytes& block);

// The model folder the tools use by default: `sourceTree` (the source tree's models/en_us) when it holds an
// engdata.bin, else the installed share/quintara/models/en_us beside the running program's bin folder.
std::string defaultModelFolder(const std::string& sourceTree);

// The application's extern lists and their ids.
const std::map<std::string, int32_t>& defaultLists();

}  // namespace vocabbuild
