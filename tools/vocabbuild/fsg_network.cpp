// Reading an engine grammar file into a plain network, byte by byte with every length checked.
#include "fsg_network.h"

#include <cstring>

#include "ce/byte_order.h"

namespace vocabbuild {

namespace {

// The header fields read below end at byte 56 (nWords, the last, is at 52), so the single size
// check against this constant covers them all.
constexpr size_t kHeaderBytes = 64;

// NUL-ended texts of a block; false when the block does not end with a terminator.
bool texts(const uint8_t* data, size_t size, std::vector<std::string>* out)
{
    size_t at = 0;
    // An empty block is valid and gives no texts, and two terminators in a row give an empty text
    // that still counts as an entry. Example: "no" and "yes" with their terminators are 7 bytes;
    // `at` goes 0, 3, 7 and the loop ends.
    while (at < size) {
        const void* end = std::memchr(data + at, 0, size - at);
        if (end == nullptr) return false;
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - (data + at));
        out->emplace_back(reinterpret_cast<const char*>(data + at), length);
        at += length + 1;
    }
    return true;
}

}  // namespace

bool fsgRead(const std::vector<uint8_t>& file, FsgNetwork* out, std::string* error)
{
    *out = FsgNetwork();
    if (file.size() < kHeaderBytes || std::memcmp(file.data() + 8, "SACQOR01", 8) != 0) {
        *error = "not a compiled grammar file (no SACQOR01 header)";
        return false;
    }
    // Fields are widened to 64 bits so that the sums and products of lengths below cannot wrap
    // around and slip past the bounds checks.
    const auto field = [&](size_t at) { return uint64_t{ce::readLe32(file.data() + at)}; };
    const uint64_t lHeader = field(16), lParameters = field(24), lInterns = field(32), nInterns = field(36);
    const uint64_t lExterns = field(40), nExterns = field(44), lWords = field(48), nWords = field(52);
    if (nInterns != 1) {
        *error = "the grammar has sub-grammars (a translation grammar?): compile it with enMode=1";
        return false;
    }
    const uint64_t section = lHeader + lParameters;
    const uint64_t externsAt = section + lInterns, wordsAt = externsAt + lExterns;
    // The 8 bytes after `section` keep the first read of the state count inside the file, before
    // the section's own length has been compared with it.
    if (wordsAt + lWords > file.size() || section + 8 > file.size()) {
        *error = "the grammar file is shorter than its header says";
        return false;
    }
    if (!texts(file.data() + externsAt, lExterns, &out->externs) || out->externs.size() != nExterns ||
        !texts(file.data() + wordsAt, lWords, &out->words) || out->words.size() != nWords) {
        *error = "the grammar's word or extern table is damaged";
        return false;
    }
    const uint8_t* p = file.data() + section;
    const uint64_t end = section + lInterns;
    // The file stores S + 1. A stored 0 wraps here to a huge count, so the next test looks for 0
    // before it uses `states`.
    const uint64_t states = field(section) - 1;
    if (field(section) == 0 || section + 4 + 4 * (states + 1) + 4 > end) {
        *error = "the grammar's state table lies outside its section";
        return false;
    }
    // Example: "yes | no" stores 2, so `states` is 1, the two indexes take 8 bytes, the arc count
    // is at section + 12 and the arcs start at section + 16.
    const uint64_t arcsAt = section + 4 + 4 * (states + 1);
    const uint64_t arcs = field(arcsAt);
    if (arcsAt + 4 + 8 * arcs > end) {
        *error = "the grammar's arcs lie outside its section";
        return false;
    }
    out->states.resize(states);
    for (uint64_t s = 0; s < states; ++s) {
        const uint64_t from = ce::readLe32(p + 4 + 4 * s), to = ce::readLe32(p + 8 + 4 * s);
        if (from > to || to > arcs) {
            *error = "state " + std::to_string(s) + " names arcs outside the grammar";
            return false;
        }
        for (uint64_t a = from; a < to; ++a) {
            const uint8_t* r = file.data() + arcsAt + 4 + 8 * a;
            const uint32_t id = ce::readLe16(r);
            const uint32_t next = ce::readLe16(r + 2);
            FsgArc arc;
            // A next state equal to `states` is the end and becomes -1; anything above it is
            // refused just below.
            arc.next = next < states ? static_cast<int32_t>(next) : -1;
            arc.logProb = static_cast<int16_t>(ce::readLe16(r + 4));
            if (next > states) {
                *error = "arc " + std::to_string(a) + " leads to no state";
                return false;
            }
            if (id == 0) {
                arc.kind = FsgArc::kNull;
            } else if (id <= nWords) {
                arc.kind = FsgArc::kWord;
                arc.symbol = static_cast<int32_t>(id - 1);
            } else if (id > 65535 - nExterns) {
                // Extern ids count down from 65535. With 2 externs the ids 65535 and 65534 pass
                // and become symbols 0 and 1.
                arc.kind = FsgArc::kExtern;
                arc.symbol = static_cast<int32_t>(65535 - id);
            } else {
                *error = "arc " + std::to_string(a) + " has the bad word id " + std::to_string(id);
                return false;
            }
            out->states[s].push_back(arc);
        }
    }
    return true;
}

}  // namespace vocabbuild
