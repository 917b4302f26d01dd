// The machine's sound device behind a wave device of the stand-in, through ALSA. Every call on a SoundCard
// is made from its wave device's thread only.
#include <alsa/asoundlib.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "wave_device.h"

namespace ce::wave {

struct SoundCard::Pcm {
    snd_pcm_t* pcm = nullptr;
};

namespace {
// About a tenth of a second in the card, moved in periods of a fraction of that: a pause, reset or stop is
// seen by the device thread within one period. Capture starts with the first read (start threshold 1).
constexpr unsigned kLatencyUs = 100'000;

// ALSA's own diagnostics (several lines of configuration detail per failed open) are not printed: the stand-in
// reports a failure in one line that names the setting.
void quietLibraryMessages(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

std::unique_ptr<SoundCard> SoundCard::open(const std::string& name, bool output, const WAVEFORMATEX& format,
                                           std::string& error, bool& busy)
{
    busy = false;
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(quietLibraryMessages); });
    snd_pcm_t* pcm = nullptr;
    // Opened without blocking, so that a card another program holds fails at once instead of being waited
    // for; the transfers then block.
    int rc =
        snd_pcm_open(&pcm, name.c_str(), output ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (rc < 0) {
        busy = rc == -EBUSY;
        error = snd_strerror(rc);
        return nullptr;
    }
    snd_pcm_nonblock(pcm, 0);
    // Soft resampling lets the plug layer convert the stand-in's rates (11025 Hz and the others) to the card's.
    rc = snd_pcm_set_params(pcm, format.wBitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                            SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels, format.nSamplesPerSec, 1, kLatencyUs);
    snd_pcm_uframes_t bufferFrames = 0, periodFrames = 0;
    if (rc >= 0) rc = snd_pcm_get_params(pcm, &bufferFrames, &periodFrames);
    if (rc < 0) {
        busy = rc == -EBUSY;
        error = std::string("cannot use ") + std::to_string(format.nSamplesPerSec) + " Hz, " +
            std::to_string(format.nChannels) + " channel(s), " + std::to_string(format.wBitsPerSample) +
            " bits: " + snd_strerror(rc);
        snd_pcm_close(pcm);
        return nullptr;
    }
    std::unique_ptr<SoundCard> card(new SoundCard);
    card->pcm_ = std::make_unique<Pcm>();
    card->pcm_->pcm = pcm;
    card->output_ = output;
    card->blockAlign_ = format.nBlockAlign;
    if (periodFrames == 0) periodFrames = format.nSamplesPerSec / 40 + 1;
    card->periodBytes_ = static_cast<std::size_t>(periodFrames) * format.nBlockAlign;
    return card;
}

SoundCard::~SoundCard()
{
    if (!pcm_ || !pcm_->pcm) return;
    // What the card holds of a stream that was not reset plays to its end; a paused stream ends at once.
    if (output_ && !paused_) {
        snd_pcm_drain(pcm_->pcm);
    } else {
        snd_pcm_drop(pcm_->pcm);
    }
    snd_pcm_close(pcm_->pcm);
}

bool SoundCard::transfer(std::uint8_t* data, std::size_t bytes, std::string& error)
{
    snd_pcm_t* pcm = pcm_->pcm;
    if (paused_) pause(false);
    snd_pcm_uframes_t frames = bytes / blockAlign_;
    while (frames > 0) {
        snd_pcm_sframes_t n = output_ ? snd_pcm_writei(pcm, data, frames) : snd_pcm_readi(pcm, data, frames);
        if (n == -EAGAIN) continue;
        if (n < 0) {
            // An underrun or overrun (or a suspend) is recovered from; the stream goes on.
            int rc = snd_pcm_recover(pcm, static_cast<int>(n), 1);
            if (rc < 0) {
                error = snd_strerror(rc);
                return false;
            }
            continue;
        }
        data += static_cast<std::size_t>(n) * blockAlign_;
        frames -= static_cast<snd_pcm_uframes_t>(n);
    }
    return true;
}

void SoundCard::pause(bool on)
{
    if (on == paused_) return;
    snd_pcm_t* pcm = pcm_->pcm;
    snd_pcm_state_t st = snd_pcm_state(pcm);
    if (on) {
        // A card that cannot pause keeps what it holds and runs dry; it is prepared again on restart.
        if (st == SND_PCM_STATE_RUNNING && snd_pcm_pause(pcm, 1) < 0) snd_pcm_drain(pcm);
    } else if (st == SND_PCM_STATE_PAUSED) {
        if (snd_pcm_pause(pcm, 0) < 0) snd_pcm_prepare(pcm);
    } else if (st != SND_PCM_STATE_RUNNING && st != SND_PCM_STATE_PREPARED) {
        snd_pcm_prepare(pcm);
    }
    paused_ = on;
}

void SoundCard::start()
{
    if (output_ && !paused_ && snd_pcm_state(pcm_->pcm) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_->pcm);
}

void SoundCard::drop()
{
    snd_pcm_t* pcm = pcm_->pcm;
    snd_pcm_drop(pcm);
    snd_pcm_prepare(pcm);  // capture starts again with the next read
    paused_ = false;
}

}  // namespace ce::wave
