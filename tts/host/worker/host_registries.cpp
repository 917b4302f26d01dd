// The process-wide registries shared by the synthesis workers, counted under one Mutex.
#include "worker/host_registries.h"

#include <new>

#include "tts/host/audio_format_registry.h"
#include "tts/host/dialect_table.h"
#include "tts/host/mutex.h"

namespace {

struct Registries {
    Mutex lock;
    int users = 0;
    AudioFormatRegistry* formats = nullptr;
    PhonemeRegistry* phonemes = nullptr;
};

Registries& registries()
{
    // Constructed on the first call, whichever caller comes first; the language makes that
    // construction thread-safe, so the mutex inside needs no set-up of its own.
    static Registries r;
    return r;
}

}  // namespace

bool hostRegistriesAcquire()
{
    Registries& r = registries();
    tts::host::MutexGuard g(r.lock);
    if (r.users == 0) {
        r.formats = new (std::nothrow) AudioFormatRegistry();
        r.phonemes = new (std::nothrow) PhonemeRegistry();
        if (!r.formats || !r.phonemes) {
            // One allocation may have succeeded alone. Deleting null does nothing, and as users
            // stays 0 the next acquire tries both again.
            delete r.formats;
            delete r.phonemes;
            r.formats = nullptr;
            r.phonemes = nullptr;
            return false;
        }
    }
    ++r.users;
    return true;
}

void hostRegistriesRelease()
{
    Registries& r = registries();
    tts::host::MutexGuard g(r.lock);
    // A release without an acquire is ignored, so the count cannot go below zero.
    if (r.users == 0) return;
    if (--r.users > 0) return;
    delete r.formats;
    delete r.phonemes;
    r.formats = nullptr;
    r.phonemes = nullptr;
}

AudioFormatRegistry* hostAudioFormats()
{
    Registries& r = registries();
    tts::host::MutexGuard g(r.lock);
    // The lock ends with this call. The pointer stays valid only while some reference keeps the
    // count above zero.
    return r.formats;
}

PhonemeRegistry* hostPhonemes()
{
    Registries& r = registries();
    tts::host::MutexGuard g(r.lock);
    return r.phonemes;
}

int hostRegistryUsers()
{
    Registries& r = registries();
    tts::host::MutexGuard g(r.lock);
    return r.users;
}
