// The process-wide registries of the synthesis workers: the audio format registry and the phoneme registry,
// made by the first living worker and deleted with the last.
#pragma once

class AudioFormatRegistry;
class PhonemeRegistry;

// One reference per living worker. Both registries exist while any reference is held; acquire returns false
// (and holds nothing) when they cannot be made.
bool hostRegistriesAcquire();
void hostRegistriesRelease();
// The registries while a reference is held, else none.
AudioFormatRegistry* hostAudioFormats();
PhonemeRegistry* hostPhonemes();
int hostRegistryUsers();
