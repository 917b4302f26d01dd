// The model description of configuration item 11 and the conversion of phones into models.
#include "engine/model_description.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "ce/byte_order.h"
#include "engine/ese_codes.h"

namespace {

// Reads the packed model item into a description and uses its tables to turn a word's phones into
// model indexes. eseReadModelDescription checks the header, table offsets and phone names once;
// entries inside the tables are checked as they are read, mostly through u16At and i32At.
// eseConvertPhones lays the phones out in a context buffer and walks decision trees over it, and
// eseModelValues looks up two numbers for a model value. The description keeps a pointer into the
// item, so the item must outlive it.
constexpr int32_t kErrNullArgument = -71;
constexpr int32_t kErrNoModelItem = -78;
constexpr int32_t kErrPhoneCount = -89;
constexpr int32_t kErrPhoneIndex = -108;
constexpr uint32_t kItemBytes = 112;  // the fixed words up to the second per-model table offset
constexpr int32_t kMaxPhones = 500;
constexpr int32_t kMaxContext = 8;
constexpr uint16_t kListEnd = 0xFFFF;

// A table offset of 0 means an absent table and gives false. The position is computed in 64 bits
// so that a large index cannot wrap past the size test. For example, table 200 and index 3 read
// bytes 206 and 207, so the item must hold at least 208 bytes.
bool u16At(const EseModelDescription& m, uint32_t table, uint64_t index, uint16_t* out)
{
    const uint64_t at = uint64_t{table} + 2 * index;
    if (table == 0 || at + 2 > m.size) return false;
    *out = ce::readLe16(m.item + at);
    return true;
}

bool i32At(const EseModelDescription& m, uint32_t table, uint64_t index, int32_t* out)
{
    const uint64_t at = uint64_t{table} + 4 * index;
    if (table == 0 || at + 4 > m.size) return false;
    *out = static_cast<int32_t>(ce::readLe32(m.item + at));
    return true;
}

}  // namespace

// Fills a local description and moves it to *out at the end, so a failed read leaves the caller's
// description unchanged.
int32_t eseReadModelDescription(const uint8_t* item, uint32_t size, EseModelDescription* out)
{
    if (item == nullptr || out == nullptr) return kErrNullArgument;
    if (size < kItemBytes) return kErrNoModelItem;
    EseModelDescription m;
    m.item = item;
    m.size = size;
    m.phones = static_cast<int32_t>(ce::readLe32(item + 4));
    if (m.phones <= 0 || m.phones > 256) return kErrNoModelItem;  // phones are stored as bytes
    m.countA = static_cast<int32_t>(ce::readLe32(item + 8));
    m.countB = static_cast<int32_t>(ce::readLe32(item + 12));
    // The division must come out even and give 1 to 8: 120 units over 40 phones give 3 states,
    // while 100 over 40 leave the default of 1 without an error.
    if (m.countA >= m.phones && m.countA % m.phones == 0 && m.countA / m.phones <= 8) {
        m.statesPerPhone = m.countA / m.phones;
    }
    m.boundaryPhone = ce::readLe16(item + 28);
    m.replacementPhone = ce::readLe16(item + 30);
    m.wordBoundaryPhone = ce::readLe16(item + 32);
    m.twoByte = static_cast<int32_t>(ce::readLe32(item + 36));
    m.contextFlag = static_cast<int32_t>(ce::readLe32(item + 40));
    // The two arrays are paired by position, so a table added to one needs its offset at the same
    // place in the other. An absent table (0) passes the check below, as size is at least 112
    // here.
    uint32_t* const tables[] = {&m.treeIndex, &m.phoneToModel, &m.furtherTable, &m.questions, &m.trees,
                                &m.roots,     &m.stateLists,   &m.perModelA,    &m.perModelB};
    const uint32_t places[] = {68, 72, 76, 88, 92, 96, 100, 104, 108};
    for (size_t i = 0; i < std::size(places); ++i) {
        *tables[i] = ce::readLe32(item + places[i]);
        if (*tables[i] >= size) return kErrNoModelItem;
    }
    // The table stores the left size negated: words -2 and 1 mean two phones of left context and
    // one of right. Without a tree table both sizes stay 0.
    if (m.trees != 0) {
        int32_t left = 0, right = 0;
        if (!i32At(m, m.trees, 0, &left) || !i32At(m, m.trees, 1, &right)) return kErrNoModelItem;
        m.leftContext = -left;
        m.rightContext = right;
        if (m.leftContext < 0 || m.leftContext > kMaxContext || m.rightContext < 0 || m.rightContext > kMaxContext) {
            return kErrNoModelItem;
        }
    }
    try {
        // Phone names: a table of 16-bit offsets into a block of NUL-ended names, both inside the item.
        const uint32_t text = ce::readLe32(item + 64), offsets = ce::readLe32(item + 80);
        if (text != 0 && offsets != 0) {
            if (text >= size) return kErrNoModelItem;
            for (int32_t p = 0; p < m.phones; ++p) {
                uint16_t offset = 0;
                if (!u16At(m, offsets, static_cast<uint64_t>(p), &offset)) return kErrNoModelItem;
                const uint32_t at = text + offset;
                if (at >= size) return kErrNoModelItem;
                // The search stops at the end of the item, so a name without its NUL is refused
                // instead of being read past the end.
                const void* end = std::memchr(item + at, 0, size - at);
                if (end == nullptr) return kErrNoModelItem;
                m.phoneNames.emplace_back(reinterpret_cast<const char*>(item + at),
                                          static_cast<const uint8_t*>(end) - (item + at));
            }
        }
    } catch (const std::bad_alloc&) {
        return kEseErrNoMemory;
    }
    *out = std::move(m);
    return kEseOk;
}

// Runs in two stages: first the phones and their surroundings go into one buffer, then each
// phone's state list is followed and its trees ask about buffer positions. *models is cleared
// before the walk, so after an error in the walk it may hold the models of earlier phones; use it
// only when the result is 0.
int32_t eseConvertPhones(const EseModelDescription& model, const uint16_t* left, int32_t leftCount,
                         const uint16_t* phones, int32_t count, std::vector<int32_t>* models)
{
    if (phones == nullptr || models == nullptr || (leftCount > 0 && left == nullptr)) return kErrNullArgument;
    if (count < 1 || count > kMaxPhones) return kErrPhoneCount;
    for (int32_t i = 0; i < count; ++i) {
        if (phones[i] >= model.phones) return kErrPhoneIndex;
    }
    if (model.item == nullptr || model.treeIndex == 0 || model.questions == 0 || model.trees == 0 || model.roots == 0 ||
        model.stateLists == 0) {
        return kErrNoModelItem;
    }
    try {
        // Positions: the left-context area, the word-boundary phone and the word, the right-context area;
        // in two-byte mode every phone takes two positions.
        const int32_t width = model.twoByte != 0 ? 2 : 1;
        const int32_t leftArea = width * model.leftContext;
        // With 2 left and 1 right context phones, a word of 3 phones and width 1, the buffer has 7
        // positions: 0 and 1 left context, 2 the word-boundary phone, 3 to 5 the word, 6 right
        // context. Width 2 doubles this to 14.
        std::vector<uint16_t> buffer(static_cast<size_t>(leftArea + width * (count + 1 + model.rightContext)),
                                     model.boundaryPhone);
        if (width == 2) {
            for (size_t i = 1; i < buffer.size(); i += 2) buffer[i] = 0;
        }
        // Surplus context is dropped from the far end: with two context places and left phones 7,
        // 8, 9, position 1 gets 9, position 0 gets 8, and 7 is not used. Places left over keep the
        // boundary phone.
        const int32_t given = model.contextFlag != 0 ? 0 : std::min(leftCount, model.leftContext);
        for (int32_t k = 0; k < given; ++k) {
            // The nearest context phone sits just left of the word-boundary phone.
            buffer[static_cast<size_t>(leftArea - width * (k + 1))] = left[leftCount - 1 - k];
        }
        buffer[static_cast<size_t>(leftArea)] = model.wordBoundaryPhone;
        const int32_t wordAt = leftArea + width;
        for (int32_t i = 0; i < count; ++i) buffer[static_cast<size_t>(wordAt + width * i)] = phones[i];

        models->clear();
        // Nodes follow the two context words and take four words each, so word 2 of node 3 is
        // table word 2 + 12 + 2 = 16, at byte 64 of the table.
        const auto nodeWord = [&](int32_t node, int32_t word, int32_t* out) {
            return node >= 0 && i32At(model, model.trees, 2 + 4 * uint64_t(node) + uint64_t(word), out);
        };
        for (int32_t i = 0; i < count; ++i) {
            const int32_t position = wordAt + width * i;
            uint16_t k = 0, listAt = 0;
            // Two steps lead to the list: the phone gives k, and k gives the byte offset of its
            // tree list, counted from the start of the item.
            if (!u16At(model, model.treeIndex, phones[i], &k) || !u16At(model, model.stateLists, k, &listAt)) {
                return kErrNoModelItem;
            }
            int32_t previousTree = -1, previousLeaf = 0;
            for (uint32_t at = listAt;; at += 2) {
                if (at + 2 > model.size) return kErrNoModelItem;
                const uint16_t tree = ce::readLe16(model.item + at);
                if (tree == kListEnd) break;
                // The same tree asked from the same position gives the same leaf, so the walk is
                // skipped. The starting value -1 matches no 16-bit tree number.
                if (tree == previousTree) {
                    models->push_back(previousLeaf);
                    continue;
                }
                int32_t node = 0;
                if (!i32At(model, model.roots, tree, &node)) return kErrNoModelItem;
                // A walk longer than the item has nodes would be a cycle.
                for (uint32_t steps = 0;; ++steps) {
                    int32_t question = 0, context = 0, no = 0, yes = 0;
                    if (steps > model.size / 16 || !nodeWord(node, 0, &question) || !nodeWord(node, 1, &context) ||
                        !nodeWord(node, 2, &no) || !nodeWord(node, 3, &yes)) {
                        return kErrNoModelItem;
                    }
                    if (question == -1) {
                        previousTree = tree;
                        previousLeaf = yes;
                        break;
                    }
                    // Contexts count phones, not positions, hence the factor: at position 6 with
                    // width 2, context -1 looks at position 4. The value comes from the item, so
                    // it is widened to 64 bits and range-checked before use.
                    const int64_t neighbor = int64_t{position} + int64_t{width} * context;
                    if (neighbor < 0 || neighbor >= static_cast<int64_t>(buffer.size())) return kErrNoModelItem;
                    // A question is a byte offset into the question table, and the neighbouring
                    // phone selects the byte: table 400, question 64 and phone 5 read byte 469.
                    // The sum is unsigned, so a negative question is refused by its own test
                    // before the byte is read.
                    const uint64_t byteAt = uint64_t{model.questions} + static_cast<uint64_t>(question) +
                        buffer[static_cast<size_t>(neighbor)];
                    if (question < 0 || byteAt >= model.size) return kErrNoModelItem;
                    node = model.item[byteAt] != 0 ? yes : no;
                }
                models->push_back(previousLeaf);
            }
        }
    } catch (const std::bad_alloc&) {
        return kEseErrNoMemory;
    }
    return kEseOk;
}

// Absent tables do not fail the lookup, they leave 0. On false the outputs may be untouched or
// partly set, so use them only after true.
bool eseModelValues(const EseModelDescription& model, int32_t value, int32_t* first, int32_t* second)
{
    if (value < 0) return false;
    int32_t m = value;
    if (model.phoneToModel != 0) {
        uint16_t mapped = 0;
        if (!u16At(model, model.phoneToModel, static_cast<uint64_t>(value), &mapped)) return false;
        m = mapped;
    }
    *first = 0;
    *second = 0;
    if (model.perModelA != 0 && !i32At(model, model.perModelA, static_cast<uint64_t>(m), first)) return false;
    if (model.perModelB != 0 && !i32At(model, model.perModelB, static_cast<uint64_t>(m), second)) return false;
    return true;
}
