// The character translation applied to every text the language manager hands on: controls other than the
// newline and the code page 1252 punctuation codes the rule engine has no use for become blanks; the single
// quotation marks 145 and 146 become apostrophes.
#include "char_translation.h"

#include <initializer_list>

namespace {

struct Table {
    unsigned char map[256];
    Table()
    {
        for (int c = 0; c < 256; ++c) map[c] = static_cast<unsigned char>(c);
        for (int c = 1; c <= 31; ++c) {
            if (c != 10) map[c] = ' ';
        }
        for (int c : {127, 129, 130, 131, 132, 134, 135, 136, 139, 141, 142, 143, 144, 155, 157, 158, 159}) {
            map[c] = ' ';
        }
        map[145] = '\'';
        map[146] = '\'';
    }
};

const Table kTable;

}  // namespace

unsigned char translatedChar(unsigned char c) { return kTable.map[c]; }
