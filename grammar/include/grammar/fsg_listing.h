// Diagnostic listing of a compiled grammar file: header fields, states with their arcs, words, externs and
// annotations, printed to the standard output.
#pragma once

namespace grammar {

// Reads the file and prints its listing. Returns 0, or 1000 with the message kept for KxGetMessage.
int listFsgFile(const char* path);

}  // namespace grammar
