// The built-in configuration text: line search and key values, sections, the voice table with its presets and
// unit values, the dialect table's places, callback flags and the phoneme tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tts/host/config_reader.h"
#include "tts/host/dialect_table.h"
#include "tts/host/voice_table.h"

namespace {

std::string value(const ConfigReader& r, const char* section, const char* key)
{
    std::string v;
    return r.valueText(section, key, &v) ? v : "<none>";
}

TEST(ConfigReader, KeysOfTheBuiltinSection)
{
    ConfigReader r;
    EXPECT_EQ(value(r, "6.1", "CallbackFlag"), "0x0000033f");
    EXPECT_EQ(value(r, "6.1", "Callback"), "<none>");  // the key must be followed by "="
    EXPECT_EQ(value(r, "6.1", "Path"), "vsxzhtw.syn");
    EXPECT_EQ(value(r, "6.1", "Voice2"), "1 50 81 30 0 50 50 100");
    EXPECT_EQ(value(r, "6.1", "Phoneme84"), "164 0 0 0 0 0 0 0 170 128 0 0 0 0 0");
    EXPECT_EQ(value(r, "6.1", "Phoneme85"), "<none>");
    EXPECT_EQ(value(r, "6.0", "Path"), "<none>");
    EXPECT_EQ(static_cast<unsigned char>(kBuiltinConfigText[kBuiltinConfigLength - 2]), 0xFF);
    EXPECT_EQ(kBuiltinConfigText[kBuiltinConfigLength - 3], '\0');
}

TEST(ConfigReader, SectionsEndAtEmptyLinesAndTheEndMark)
{
    static const char text[] = "[1.0]\nA=1\n\nB=outside\n[2.1]\0C=3\0\0[LanguageIndependent]\nD=4\n\xFF";
    ConfigReader r(text, sizeof text);
    std::vector<std::string> names;
    for (const char* s = r.firstSection(); s; s = r.nextSection()) names.push_back(ConfigReader::sectionName(s));
    EXPECT_EQ(names, (std::vector<std::string>{"1.0", "2.1", "LanguageIndependent"}));
    EXPECT_EQ(value(r, "1.0", "A"), "1");
    EXPECT_EQ(value(r, "1.0", "B"), "<none>");  // after the section's empty line
    EXPECT_EQ(value(r, "2.1", "C"), "3");  // NUL separates lines as well
    EXPECT_EQ(value(r, "LanguageIndependent", "D"), "4");
    ConfigReader empty(nullptr, 0);
    EXPECT_EQ(empty.firstSection(), nullptr);
    EXPECT_EQ(empty.getValue("1.0", "A"), nullptr);
}

TEST(VoiceTable, OnlyTheConfiguredRowIsFilled)
{
    const VoiceTableRow* t = voiceTable();
    for (int row = 0; row < kVoiceTableRows; ++row) EXPECT_EQ(t[row].defined, row == 11 ? 1 : 0) << row;
    const VoiceSettings& v = t[voiceTableRow(6, 1)].presets[0];
    const std::int32_t expected[kVoiceCount] = {0, 50, 69, 30, 0, 0, 50, 92};
    for (int i = 0; i < kVoiceCount; ++i) EXPECT_EQ(v.values[i], expected[i]) << i;
    EXPECT_EQ(v.units[0], 134);
    EXPECT_EQ(v.units[1], 176);
    EXPECT_EQ(v.units[2], 26987);
    EXPECT_STREQ(v.name, "Adult Male 1");
    EXPECT_STREQ(t[11].presets[7].name, "Elderly Male 1");
    EXPECT_EQ(t[11].presets[7].values[kVoiceR], 18);
    EXPECT_EQ(voiceTableRow(17, 0), -1);
    EXPECT_EQ(voiceTableRow(1, 2), -1);
}

TEST(VoiceTable, MissingNumbersStayZeroAndOddSectionsAreSkipped)
{
    static const char text[] = "[2.0]\nVoice1=1 2 3\n\n[17.0]\nVoice1=5\n\n[LanguageIndependent]\nVoice1=9\n\xFF";
    ConfigReader r(text, sizeof text);
    readVoiceTable(r);
    const VoiceTableRow* t = voiceTable();
    EXPECT_EQ(t[voiceTableRow(2, 0)].defined, 1);
    EXPECT_EQ(t[voiceTableRow(2, 0)].presets[0].values[kVoiceB], 3);
    EXPECT_EQ(t[voiceTableRow(2, 0)].presets[0].values[kVoiceF], 0);
    EXPECT_EQ(t[voiceTableRow(2, 0)].presets[1].defined, 1);  // a preset without its line is zero but defined
    EXPECT_EQ(t[voiceTableRow(6, 1)].defined, 0);
    ConfigReader builtin;
    readVoiceTable(builtin);  // back to the program's table for the other tests
    EXPECT_EQ(t[11].defined, 1);
}

TEST(VoiceUnits, ConversionBothWays)
{
    EXPECT_EQ(toUnits(0, kVoiceB, 69), 69);
    EXPECT_EQ(toUnits(1, kVoiceB, 200), 422);  // clamped to 100
    EXPECT_EQ(toUnits(1, kVoiceS, 0), 70);
    EXPECT_EQ(toUnits(1, kVoiceH, 77), 77);
    for (int index : {kVoiceB, kVoiceS, kVoiceV}) {
        for (std::int32_t v : {0, 1, 50, 69, 99, 100}) {
            SCOPED_TRACE(index * 1000 + v);
            // Back to an engine value with the same unit value (tables have flat stretches).
            const std::int32_t units = toUnits(1, index, v);
            EXPECT_EQ(toUnits(1, index, fromUnits(1, index, units, 0, voiceValueMax(index))), units);
        }
    }
    EXPECT_EQ(fromUnits(0, kVoiceB, 300, 0, 100), 300);
    EXPECT_EQ(fromUnits(1, kVoiceB, 135, 0, 100), 69);  // 134 (69) is nearer than 139 (70)
    EXPECT_EQ(fromUnits(1, kVoiceB, 137, 0, 100), 70);
}

TEST(DialectTable, PlacesOfTheBuiltinText)
{
    DialectTable table;
    EXPECT_EQ(table.highestLanguage(), 6);
    EXPECT_EQ(table.dialects(), 2);
    EXPECT_EQ(table.size(), 12u);
    EXPECT_EQ(table.firstRecord().code, 0x60001u);
    EXPECT_EQ(table.get(makeLanguageRecord(0x60800)), nullptr);
    EXPECT_EQ(table.get(makeLanguageRecord(0x70001)), nullptr);
    auto* entry = new DialectEntry;
    EXPECT_EQ(table.put(makeLanguageRecord(0x60801), entry), 1);
    EXPECT_EQ(entry->callbackFlag, 0x33Fu);
    EXPECT_EQ(table.get(makeLanguageRecord(0x60001)), entry);  // the text form has no place of its own
    auto* refused = new DialectEntry;
    EXPECT_EQ(table.put(makeLanguageRecord(0x70001), refused), 0);
    delete refused;
    auto* other = new DialectEntry;
    EXPECT_EQ(table.put(makeLanguageRecord(0x60000), other), 1);
    EXPECT_EQ(other->callbackFlag, 0x3Fu);  // no section 6.0: the default flag
    table.remove(makeLanguageRecord(0x60001));
    EXPECT_EQ(table.get(makeLanguageRecord(0x60001)), nullptr);
    EXPECT_STREQ(makeLanguageRecord(0x60801).text, "6.1");
}

TEST(PhonemeTable, LookupByWholeNameWords)
{
    PhonemeRegistry registry;
    const LanguageRecord record = makeLanguageRecord(0x60801);
    const PhonemeRecord* a = phonemeLookup(&registry, record, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->values[0], 75);
    EXPECT_EQ(a->values[7], 125);
    EXPECT_EQ(a->code, 0x60001u);  // the section's own code
    EXPECT_EQ(phonemeLookup(&registry, record, "AB"), nullptr);
    const PhonemeRecord* o = phonemeLookup(&registry, record, "O");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->values[7], 255);
    const char last[] = {static_cast<char>(164), 0};
    ASSERT_NE(phonemeLookup(&registry, record, last), nullptr);
    EXPECT_EQ(phonemeLookup(&registry, record, last)->values[1], 170);
    EXPECT_NE(phonemeLookup(&registry, record, "_A"), nullptr);
    EXPECT_NE(phonemeLookup(&registry, record, "_@"), nullptr);
    EXPECT_EQ(phonemeLookup(&registry, makeLanguageRecord(0x60000), "A"), nullptr);
    EXPECT_EQ(phonemeLookup(nullptr, record, "A"), nullptr);
    auto* t = dynamic_cast<PhonemeTable*>(registry.table().get(record));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count(), 85u);
}

}  // namespace
