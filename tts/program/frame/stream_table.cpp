// The program's stream table: field descriptors, the generated field accessors, default tokens and the
// per-name default tables of inp and phone.
#include <cstring>
#include <iterator>

#include "tts/program/program_state.h"
#include "tts/program/rule_data.h"
#include "tts/runtime/program_frame.h"

using namespace tts::program;

// Every accessor works on explicit byte offsets: records are packed, so a 16-bit field may be unaligned.
#define TTS_PROGRAM_DEFINE_FIELD(stream, field, offset, width, type)                                                   \
    void* fieldAt_##stream##_##field(void* tokenData) { return static_cast<std::uint8_t*>(tokenData) + (offset); }     \
    void fieldCopy_##stream##_##field(void* tokenData, const void* source)                                             \
    {                                                                                                                  \
        std::memcpy(static_cast<std::uint8_t*>(tokenData) + (offset), source, width);                                  \
    }
// Builds the table through which the packed token fields of the streams are described, addressed
// and copied. One field list is expanded twice, here into an address and a copy function per field
// and further down into rows, so accessors and rows cannot drift apart. During static
// initialisation the TableInit constructor turns the rows into descriptors, default tokens and one
// record per stream, each record pointing into shared arrays at its stream's first row.
// streamTableSettings adds the per-name strides in a separate call, and fieldNumber searches the
// same rows, so its result indexes a record's fields, fieldAddress and fieldCopy alike.
TTS_PROGRAM_FIELDS(TTS_PROGRAM_DEFINE_FIELD)
#undef TTS_PROGRAM_DEFINE_FIELD

namespace {

struct FieldRow {
    std::uint8_t stream;
    const char* name;
    std::uint8_t offset;
    std::uint8_t width;
    std::int16_t type;
    FieldAddressFn at;
    FieldCopyFn copy;
};

#define TTS_PROGRAM_FIELD_ROW(stream, field, offset, width, type)                                                      \
    {streamOf(#stream), #field, offset, width, type, fieldAt_##stream##_##field, fieldCopy_##stream##_##field},

// Returns the position of the name in the list, which has to keep the order of kStreamNames and of
// constants such as kInp. The final comparison holds only when both strings end together: "inp"
// against "inton_phr" stops at 'p' and 't' and goes on to the next name. An unknown name gives
// 255.
constexpr std::uint8_t streamOf(const char* name)
{
    const char* const names[] = {"char_count", "inp",   "phone",    "morph", "word",
                                 "inton_phr",  "klatt", "syllable", "F0",    "Ms"};
    for (std::uint8_t s = 0; s < kStreamCount; ++s) {
        const char* a = names[s];
        const char* b = name;
        while (*a && *a == *b) ++a, ++b;
        if (*a == *b) return s;
    }
    return 255;
}

// Fields in stream order and, within a stream, in field-number order.
const FieldRow kFieldRows[] = {TTS_PROGRAM_FIELDS(TTS_PROGRAM_FIELD_ROW)};
constexpr std::size_t kFieldTotal = std::size(kFieldRows);
// Adding or dropping a field in the list stops the build here until the count is changed too.
static_assert(kFieldTotal == 69);

FieldDescriptor gDescriptors[kFieldTotal];
FieldAddressFn gAt[kFieldTotal];
FieldCopyFn gCopy[kFieldTotal];
// Static storage starts as zero bytes, so a default token is all zero except for a numeric name
// field, which the constructor fills in.
std::uint8_t gDefaultTokens[kStreamCount][kMaxTokenLength];

// A null result means that the field has no listed value names; the caller then leaves its
// descriptor without any.
const FieldValueNames* valueNamesOf(const char* stream, const char* field)
{
    for (std::uint32_t i = 0; i < kFieldValueNameCount; ++i) {
        if (!std::strcmp(kFieldValueNames[i].stream, stream) && !std::strcmp(kFieldValueNames[i].field, field))
            return &kFieldValueNames[i];
    }
    return nullptr;
}

const char* const kStreamNames[kStreamCount] = {"char_count", "inp",   "phone",    "morph", "word",
                                                "inton_phr",  "klatt", "syllable", "F0",    "Ms"};

// Index of each stream's first field row.
std::size_t gFirstField[kStreamCount + 1];

// Fills the descriptors once, before main: the value-name tables are constant data of the data module.
struct TableInit {
    TableInit()
    {
        // s is the next stream still without a first row. Rows of streams 0, 0, 1 give
        // gFirstField[0] = 0 and gFirstField[1] = 2; a stream without rows gets the index of the
        // next one and so a count of 0. This depends on the rows being in stream order.
        std::size_t s = 0;
        for (std::size_t i = 0; i < kFieldTotal; ++i) {
            const FieldRow& r = kFieldRows[i];
            while (s <= r.stream) gFirstField[s++] = i;
            FieldDescriptor& d = gDescriptors[i];
            d.name = r.name;
            d.printFormat = r.type == kTypeLong ? "%ld" : "%d";
            d.type = r.type;
            // The first field of a stream is its key, the name field; for inp and phone this picks
            // their own name tables below.
            d.key = i == gFirstField[r.stream] ? 1 : 0;
            if (r.type == kTypeCode8) {
                if (r.stream == kInp && d.key) {
                    d.valueNames = kInpValueNames;
                    d.valueCount = kInpValueCount;
                } else if (r.stream == kPhone && d.key) {
                    d.valueNames = kPhoneValueNames;
                    d.valueCount = kPhoneValueCount;
                } else if (const FieldValueNames* v = valueNamesOf(kStreamNames[r.stream], r.name)) {
                    d.valueNames = v->names;
                    d.valueCount = v->count;
                }
            }
            gAt[i] = r.at;
            gCopy[i] = r.copy;
        }
        while (s <= kStreamCount) gFirstField[s++] = kFieldTotal;
        // Tokens made without a name of their own carry the no-value name of a numeric name field.
        const std::int16_t noValue = -32767;
        for (std::size_t t = 0; t < kStreamCount; ++t) {
            if (kFieldRows[gFirstField[t]].type == kTypeShort)
                std::memcpy(gDefaultTokens[t] + kFieldRows[gFirstField[t]].offset, &noValue, 2);
        }
        for (std::size_t t = 0; t < kStreamCount; ++t) {
            StreamRecord& rec = ruleStreamTable[t];
            rec.name = kStreamNames[t];
            rec.fields = &gDescriptors[gFirstField[t]];
            rec.fieldAddress = &gAt[gFirstField[t]];
            rec.fieldCopy = &gCopy[gFirstField[t]];
            rec.perNameDefaults = t == kInp ? kInpDefaultRows : (t == kPhone ? kPhoneDefaultRows : nullptr);
            rec.defaultToken = gDefaultTokens[t];
            rec.initialToken = 0;
            // The extra last element of gFirstField, set to kFieldTotal, lets this difference work
            // for the last stream as well.
            rec.fieldCount = static_cast<std::uint32_t>(gFirstField[t + 1] - gFirstField[t]);
            rec.tokenLength = kTokenLength[t];
            rec.textStream = t == kInp || t == kPhone ? 1 : 0;
            rec.openQuote = t == kInp ? '|' : '\'';
            rec.closeQuote = rec.openQuote;
            rec.timeBase = t == kMs ? 1 : 0;
        }
    }
};

}  // namespace

StreamRecord ruleStreamTable[kStreamCount];
const std::uint32_t ruleStreamTableCount = kStreamCount;

namespace {
// Has to stay below ruleStreamTable and the arrays above: objects of one source file are
// initialised in order of definition, so the constructor fills storage that is already set up.
const TableInit kTableInit;
}

// The constructor does not touch these members. A phone row is 14 bytes apart from the next while
// its copy length is 13; for inp both are 3.
void streamTableSettings()
{
    ruleStreamTable[kInp].perNameStride = 3;
    ruleStreamTable[kInp].perNameCopy = 3;
    ruleStreamTable[kPhone].perNameStride = 14;
    ruleStreamTable[kPhone].perNameCopy = 13;
}

// Gives the number within the stream, not the row: row 5 of a stream whose first row is 3 is field
// 2. An unknown stream or name gives -1, and so does a call made before kTableInit is constructed,
// because gFirstField is then all zero and the search range empty.
int tts::program::fieldNumber(std::uint32_t stream, const char* name)
{
    if (stream >= kStreamCount) return -1;
    for (std::size_t i = gFirstField[stream]; i < gFirstField[stream + 1]; ++i) {
        if (!std::strcmp(kFieldRows[i].name, name)) return static_cast<int>(i - gFirstField[stream]);
    }
    return -1;
}
