// The option store of the Osu utilities over the registry.
#include "osu/osu_options.h"

#include <cstdio>
#include <limits>
#include <string>

#include "ce/byte_order.h"
#include "ce/registry.h"
#include "osu/osu_codes.h"

namespace {

constexpr const char16_t* kOptionsKey = u"Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6";
constexpr const char16_t* kRecoKey = u"Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6\\Reco";
constexpr const char16_t* kTtsKey = u"Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6\\TTS";
constexpr const char16_t* kMailKey = u"Software\\Microsoft\\Inbox\\Settings";
constexpr DWORD kOptionsReadBytes = 100;
constexpr DWORD kSubKeyReadBytes = 260;
constexpr DWORD kMailReadBytes = 100;  // 50 characters

// Reads a text value of at most `maxBytes` bytes. False when the key or value is missing, the value is no
// text, or it is longer than the read takes. The text ends at its first terminator or at the data's end.
bool readText(HKEY root, const char16_t* path, const char16_t* name, DWORD maxBytes, std::u16string& text)
{
    HKEY key;
    if (RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    BYTE data[kSubKeyReadBytes];
    DWORD size = maxBytes, type = REG_NONE;
    LONG rc = RegQueryValueExW(key, name, nullptr, &type, data, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
    text.clear();
    for (DWORD i = 0; i + 1 < size; i += 2) {
        char16_t c = ce::readLe16(&data[i]);
        if (c == 0) break;
        text.push_back(c);
    }
    return true;
}

// The leading decimal number of the text (blanks before it skipped, an optional sign), 0 when the text
// does not start with one; values beyond 32 bits saturate.
std::int32_t leadingNumber(const std::u16string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    std::int64_t v = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        v = v * 10 + (text[i++] - u'0');
        if (v > std::numeric_limits<std::int32_t>::max()) {
            v = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + negative;
            break;
        }
    }
    return static_cast<std::int32_t>(negative ? -v : v);
}

std::int32_t getOption(const char16_t* name, std::int32_t whenMissing)
{
    std::u16string text;
    if (!readText(HKEY_LOCAL_MACHINE, kOptionsKey, name, kOptionsReadBytes, text)) return whenMissing;
    return leadingNumber(text);
}

std::int32_t setOption(const char16_t* name, std::int32_t value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOptionsKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        char digits[16];
        int n = std::snprintf(digits, sizeof digits, "%d", value);
        char16_t text[16];
        for (int i = 0; i <= n; ++i) text[i] = static_cast<char16_t>(digits[i]);
        // A failed write is not reported: the result is that of closing the key.
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>((n + 1) * 2));
    }
    return static_cast<std::int32_t>(RegCloseKey(key));
}

std::int32_t getSubKeyValue(const char16_t* path, const char16_t* name, std::int32_t* value)
{
    std::u16string text;
    if (!value || !readText(HKEY_LOCAL_MACHINE, path, name, kSubKeyReadBytes, text)) return OSU_ERROR_GENERAL;
    *value = leadingNumber(text);
    return OSU_SUCCESS;
}

std::int32_t getFileName(const char16_t* name, char16_t* buffer, std::int32_t* found, std::uint32_t* size)
{
    if (!found || !size) return OSU_ERROR_GENERAL;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRecoKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return OSU_ERROR_GENERAL;
    std::uint32_t capacity = buffer ? *size : 0;
    DWORD bytes = capacity;
    LONG rc = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(key);
    *size = bytes;
    if (rc != ERROR_SUCCESS) return OSU_ERROR_GENERAL;
    if (buffer) {
        // The text must end inside the buffer, whatever the value held.
        DWORD units = bytes / 2;
        bool terminated = false;
        for (DWORD i = 0; i < units && !terminated; ++i) terminated = buffer[i] == 0;
        if (!terminated) {
            if ((units + 1) * 2 > capacity) return OSU_ERROR_GENERAL;
            buffer[units] = 0;
            *size = (units + 1) * 2;
        }
    }
    *found = 1;
    return OSU_SUCCESS;
}

}  // namespace

std::int32_t OsuGetShowSplash() { return getOption(u"ShowSplash", 0); }
std::int32_t OsuGetTrainwordLimit() { return getOption(u"TrainwordLimit", 0); }
std::int32_t OsuGetRespSetting() { return getOption(u"RespSetting", 0); }
std::int32_t OsuGetRecoMode() { return getOption(u"RecoMode", 0); }
std::int32_t OsuGetCEPQSize() { return getOption(u"CEPQSize", 0); }
std::int32_t OsuGetPCMSave() { return getOption(u"SavePCM", 0); }
std::int32_t OsuGetInboxAttribs() { return getOption(u"EMailAttrs", 0); }
std::int32_t OsuGetSpeakingEnv() { return getOption(u"SpeakingEnv", 1); }
std::int32_t OsuGetTimeSetting() { return getOption(u"TimeFormat", 0); }
std::int32_t OsuGetDateSetting() { return getOption(u"DateFormat", 0); }
std::int32_t OsuGetNameOrder() { return getOption(u"NameOrder", 0); }

std::int32_t OsuGetRecVolume(std::int32_t environment)
{
    return environment == 2 ? getOption(u"RecVolNoisy", 50) : getOption(u"RecVolQuiet", 75);
}

std::int32_t OsuSetShowSplash(std::int32_t value) { return setOption(u"ShowSplash", value != 0 ? 1 : 0); }
std::int32_t OsuSetTrainwordLimit(std::int32_t value) { return setOption(u"TrainwordLimit", value); }
std::int32_t OsuSetRespSetting(std::int32_t value) { return setOption(u"RespSetting", value); }
std::int32_t OsuSetRecoMode(std::int32_t value) { return setOption(u"RecoMode", value); }
std::int32_t OsuSetInboxAttribs(std::int32_t value) { return setOption(u"EMailAttrs", value); }
std::int32_t OsuSetSpeakingEnv(std::int32_t value) { return setOption(u"SpeakingEnv", value); }
std::int32_t OsuSetTimeSetting(std::int32_t value) { return setOption(u"TimeFormat", value); }
std::int32_t OsuSetDateSetting(std::int32_t value) { return setOption(u"DateFormat", value); }

std::int32_t OsuGetRecBufSize(std::int32_t* v) { return getSubKeyValue(kRecoKey, u"RecBufSize", v); }
std::int32_t OsuGetRecBufCount(std::int32_t* v) { return getSubKeyValue(kRecoKey, u"RecBufCount", v); }
std::int32_t OsuGetPlayBufSize(std::int32_t* v) { return getSubKeyValue(kRecoKey, u"PlayBufSize", v); }
std::int32_t OsuGetPlayBufCount(std::int32_t* v) { return getSubKeyValue(kRecoKey, u"PlayBufCount", v); }
std::int32_t OsuGetPCMQSize(std::int32_t* v) { return getSubKeyValue(kRecoKey, u"PCMQSize", v); }
std::int32_t OsuGetRankQSize(std::int32_t* v) { return getSubKeyValue(kRecoKey, u"RankQSize", v); }
std::int32_t OsuGetRejThreshold(std::int32_t* v) { return getSubKeyValue(kRecoKey, u"RejThreshold", v); }
std::int32_t OsuGetMinSpeechLen(std::int32_t* v) { return getSubKeyValue(kRecoKey, u"MinSpeechLen", v); }
std::int32_t OsuGetMinSilenceLen(std::int32_t* v) { return getSubKeyValue(kRecoKey, u"MinSilenceLen", v); }
std::int32_t OsuGetMinEOUSilenceLen(std::int32_t* v) { return getSubKeyValue(kRecoKey, u"MinEOUSilenceLen", v); }
std::int32_t OsuGetPreRollBufSize(std::int32_t* v) { return getSubKeyValue(kTtsKey, u"PreRollBufSize", v); }
std::int32_t OsuGetPreRollBufCount(std::int32_t* v) { return getSubKeyValue(kTtsKey, u"PreRollBufCount", v); }
std::int32_t OsuGetTtsBufSize(std::int32_t* v) { return getSubKeyValue(kTtsKey, u"BufSize", v); }
std::int32_t OsuGetTtsBufCount(std::int32_t* v) { return getSubKeyValue(kTtsKey, u"BufCount", v); }

std::int32_t OsuGetVolMap(char16_t* buffer, std::int32_t* found, std::uint32_t* size)
{
    return getFileName(u"VolMap", buffer, found, size);
}

std::int32_t OsuGetInitData(char16_t* buffer, std::int32_t* found, std::uint32_t* size)
{
    return getFileName(u"InitData", buffer, found, size);
}

std::int32_t OsuGetDefaultMailSvc(char16_t* buffer)
{
    if (!buffer) return OSU_BAD_ARGUMENT;
    buffer[0] = 0;
    std::u16string name;
    if (readText(HKEY_CURRENT_USER, kMailKey, u"CurSvc", kMailReadBytes, name)) {
        std::size_t n = name.size() < 49 ? name.size() : 49;
        name.copy(buffer, n);
        buffer[n] = 0;
    }
    return OSU_SUCCESS;
}
