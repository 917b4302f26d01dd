// The application's recogniser data for a locale (en_us, zh_tw) from its acoustic model: the engine data,
// the dialog's vocabulary set built from its grammars, the prompt collection and the external-list files
// with real pronunciations of the contact and program names.
#pragma once

#include <string>

#include "lexicon.h"
#include "vocab_builder.h"

namespace vocabbuild {

// Text between UTF-8 and Big5 (code page 950); false when a character has no code in the other.
bool toBig5(const std::string& utf8, std::string* out);
bool fromBig5(const std::string& big5, std::string* out);
// The grammar sources (*.bnf) of the folder `from` converted from UTF-8 to Big5 into `folder`, under their
// own names, so that the grammars they include are found beside them. False with a message.
bool big5Sources(const std::string& from, const std::string& folder, std::string* error);
// Whether the model's phones are the Mandarin initials and tonal finals.
bool isMandarinModel(const Model& model);

// Writes into `folder` (which must exist): engdata.bin (a copy of the model's), vocabs.bin (block 1000: the
// dialog's vocabularies 1 "calendar", 2 "contact", 5 "global", 6 "mail", 7 "spell", 8 "task" and 9 "yesno"
// from <source>/app/grammars/<locale>/*.bnf, the contact vocabularies 3, 4, 10, 11 and 12 (the contact commands
// without a name: only vocabulary 2 runs through the contact list), and the list
// vocabularies 1000 "contactname" and 1001 "programname", each the one external list of its id),
// audprmts.bin (the prompt beep), qzel1000.dat (the names of the sample store's cards) and qzel1001.dat (the
// program names of the entry-command replies), each name with a one-baseform record of its phones. False with
// a message on the first failure. zh_tw grammars are compiled in code page 950 from their sources converted
// to Big5, as the application compiles them, and `lexicon` must pronounce in Mandarin.
bool writeAppData(const std::string& source, const std::string& locale, const Model& model,
                  const Bytes& engineCollection, Lexicon& lexicon, const std::string& folder, std::string* error);

}  // namespace vocabbuild
