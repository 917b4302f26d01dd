// The option store of the Osu utilities: the system's settings and tuning values in its registry keys,
// each stored as decimal text (REG_SZ).
//
// Keys (opened for each call, never created):
//   options key      HKEY_LOCAL_MACHINE "Software\QOR\QOR Duzidavu Quintara Lumenta\1.1.6"
//   recogniser key   the options key + "\Reco"
//   synthesis key    the options key + "\TTS"
//   mail key         HKEY_CURRENT_USER "Software\Microsoft\Inbox\Settings"
// A value that is missing, is no text, or is longer than a read takes (100 bytes in the options key,
// 260 in the sub-keys) counts as missing.
#pragma once

#include <cstdint>

// Options getters: the value, or its default when missing (1 for SpeakingEnv, 0 for every other).
std::int32_t OsuGetShowSplash();
std::int32_t OsuGetTrainwordLimit();
std::int32_t OsuGetRespSetting();
std::int32_t OsuGetRecoMode();
std::int32_t OsuGetCEPQSize();
std::int32_t OsuGetPCMSave();
std::int32_t OsuGetInboxAttribs();
std::int32_t OsuGetSpeakingEnv();
std::int32_t OsuGetTimeSetting();
std::int32_t OsuGetDateSetting();
std::int32_t OsuGetNameOrder();
// Environment 2 reads RecVolNoisy (50 when missing); 0, 1 and any other environment RecVolQuiet (75).
std::int32_t OsuGetRecVolume(std::int32_t environment);

// Options setters: store the value as decimal text ("1" or "0" for ShowSplash). They return the result of
// closing the key: 0, or ERROR_INVALID_HANDLE (6) when the key does not exist and nothing was written.
std::int32_t OsuSetShowSplash(std::int32_t value);
std::int32_t OsuSetTrainwordLimit(std::int32_t value);
std::int32_t OsuSetRespSetting(std::int32_t value);
std::int32_t OsuSetRecoMode(std::int32_t value);
std::int32_t OsuSetInboxAttribs(std::int32_t value);
std::int32_t OsuSetSpeakingEnv(std::int32_t value);
std::int32_t OsuSetTimeSetting(std::int32_t value);
std::int32_t OsuSetDateSetting(std::int32_t value);

// Sub-key getters: 0 with the value stored, or -1 with `value` unchanged when missing.
std::int32_t OsuGetRecBufSize(std::int32_t* value);
std::int32_t OsuGetRecBufCount(std::int32_t* value);
std::int32_t OsuGetPlayBufSize(std::int32_t* value);
std::int32_t OsuGetPlayBufCount(std::int32_t* value);
std::int32_t OsuGetPCMQSize(std::int32_t* value);
std::int32_t OsuGetRankQSize(std::int32_t* value);
std::int32_t OsuGetRejThreshold(std::int32_t* value);
std::int32_t OsuGetMinSpeechLen(std::int32_t* value);
std::int32_t OsuGetMinSilenceLen(std::int32_t* value);
std::int32_t OsuGetMinEOUSilenceLen(std::int32_t* value);
std::int32_t OsuGetPreRollBufSize(std::int32_t* value);
std::int32_t OsuGetPreRollBufCount(std::int32_t* value);
std::int32_t OsuGetTtsBufSize(std::int32_t* value);
std::int32_t OsuGetTtsBufCount(std::int32_t* value);

// File names in the recogniser key (VolMap, InitData). With a null buffer: the value's size in bytes
// (terminator included) in `*size` and 1 in `*found`. With a buffer of `*size` bytes: the terminated text
// in it, its size in `*size` and 1 in `*found`. 0, or -1 when the value is missing or does not fit.
std::int32_t OsuGetVolMap(char16_t* buffer, std::int32_t* found, std::uint32_t* size);
std::int32_t OsuGetInitData(char16_t* buffer, std::int32_t* found, std::uint32_t* size);

// The name of the default mail service (CurSvc) into a buffer of at least 50 characters; an empty text
// when missing. 0, or -3 without a buffer.
std::int32_t OsuGetDefaultMailSvc(char16_t* buffer);
