// Front end: configuration, frame analysis, speech gating and the stream events.
#include "frontend/front_end.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/ese_codes.h"
#include "engine/port.h"
#include "frontend/fixed_point.h"
#include "frontend/model_data.h"
#include "frontend/speech_detector.h"

using ese::roundQ15;
using ese::trunc16;
using ese::wrapAdd;
using ese::wrapMul;
using ese::wrapSub;

namespace {

// Each Process call reads one item from the input port, either a stream event or a block of
// samples. The first block only primes the sample buffer; each later one goes through
// AnalyseFrame, which builds one feature vector, and then Gate, which holds vectors in a delay
// line until the classifier shows whether they are speech. Release writes them to the output port
// with a speech flag, and EndOfAudio flushes what is left before the closing event is passed on.
// The normalizer and the classifier must be configured before Configure, which compares their
// dimensions, and the pitch tracker after it.
constexpr int32_t kErrPortWrite = -3;
constexpr int32_t kErrShortBlock = -31;
constexpr int32_t kErrSpeechAtFirstFrame = -116;
constexpr int32_t kErrAudioStoppedInSpeech = -117;
constexpr int32_t kSpeechStart = 0;
constexpr int32_t kSpeechEnd = 1;
constexpr int32_t kWords = 36;

// Shared by all front ends of the process: the service whose baseform stream started last, 0
// before the first.
int32_t g_currentBaseformService = 0;

bool loadCompressTable(const ese::ModelData& data, int32_t offset)
{
    std::vector<int32_t> pairs;
    if (!data.Table(offset, 2 * kEseCompressPairs, 4, &pairs)) return false;
    return eseSetCompressTable(pairs.data(), kEseCompressPairs);
}

}  // namespace

CEseFrontEnd::CEseFrontEnd(int32_t owner) : CEseModule(owner, kEseModFrontEnd) {}

int32_t CEseFrontEnd::CurrentBaseformService() { return g_currentBaseformService; }

// Sets up the helper objects from their own items; an unknown item id is accepted without effect.
int32_t CEseFrontEnd::ConfigurePart(int32_t itemId, const uint8_t* item, uint32_t size)
{
    const ese::ModelData data(item, size);
    try {
        switch (itemId) {
        case 1: {
            int32_t offset = 0;
            return data.Word(35, &offset) && loadCompressTable(data, offset) ? kEseOk : kEseErrNoMemory;
        }
        case 9: return classifier_.Configure(item, size);
        case 10: return normalizer_.Configure(item, size);
        case 13:
            // The tracker must expect exactly the span that Configure derived, because
            // AnalyseFrame hands it a buffer of that length.
            if (tracker_.Configure(item, size) != kEseOk || tracker_.Span() != pitchSpan_) return kEseErrNoMemory;
            return kEseOk;
        default: return kEseOk;
        }
    } catch (const std::bad_alloc&) {
        return kEseErrNoMemory;
    }
}

int32_t CEseFrontEnd::Configure(const uint8_t* item, uint32_t size)
{
    CEseModule::Configure(item, size);
    const ese::ModelData data(item, size);
    int32_t w[kWords];
    for (uint32_t i = 0; i < kWords; ++i) {
        if (!data.Word(i, &w[i])) return kEseErrNoMemory;
    }
    rate_ = w[0];
    framesPerBlock_ = w[1];
    shift_ = w[2];
    frameLength_ = w[7];
    n_ = w[10];
    // With word 12 set, the bins run from word 14 up to but not including word 13, and the energy
    // sums all channels. Otherwise they start at 0 and end before word 11, and word 18 gives the
    // number of energy channels.
    const bool range = w[12] != 0;
    binStart_ = range ? w[14] : 0;
    binEnd_ = range ? w[13] : w[11];
    f_ = w[15];
    k_ = w[17];
    pitch_ = w[19];
    energyChannels_ = range ? f_ : w[18];
    d_ = w[23];
    a_ = w[25];
    b_ = w[26];
    p_ = w[27];
    const int32_t p = pitch_ ? 1 : 0;
    // Several limits protect later indexing: bins end at N/2 because bin k reads words 2k and 2k +
    // 1, d_ is at least k_ + 1 because the energy is stored at index k_, and k_ leaves room for
    // the pitch value when there is one.
    const bool valid = rate_ > 0 && rate_ <= 192000 && framesPerBlock_ == 1 && shift_ >= 1 && frameLength_ > shift_ &&
        n_ >= 4 && n_ <= 8192 && (n_ & (n_ - 1)) == 0 && frameLength_ <= n_ && binStart_ >= 0 && binStart_ < binEnd_ &&
        binEnd_ <= n_ / 2 && f_ >= 1 && f_ <= 1024 && k_ >= p && d_ >= k_ + 1 && d_ <= 1024 && energyChannels_ >= 0 &&
        energyChannels_ <= f_ && d_ == normalizer_.Dimension() && classifier_.Dimension() <= 3 * d_;
    if (!valid) return kEseErrNoMemory;
    // The frame length rounded up to whole shifts: 400 samples with a shift of 160 give q_ = 3 and
    // 480 buffered samples. A rate of 16000 gives a pitch span of 480 as well, which just fits.
    q_ = (frameLength_ + shift_ - 1) / shift_;
    padded_ = q_ * shift_;
    pitchSpan_ = rate_ * 3 / 100;
    // The pitch analysis runs the filter on over samples the buffer must hold.
    if (pitch_ && (pitchSpan_ < frameLength_ || pitchSpan_ > padded_)) return kEseErrNoMemory;
    blockSamples_ = framesPerBlock_ * shift_;
    try {
        std::vector<int32_t> tableA, tableB;
        // The compression table is loaded last in this chain but before fft_.Configure, which
        // derives its stage count from it.
        const bool tables = data.Table(w[28], frameLength_, 4, &window_) &&
            data.Table(w[29], int64_t{k_ - p} * f_, 4, &matrix_) && data.Table(w[30], binEnd_, 4, &binChannel_) &&
            data.Table(w[31], binEnd_, 4, &binWeight_) && data.Table(w[32], n_ / 2, 4, &tableA) &&
            data.Table(w[33], n_ / 2, 4, &tableB) && loadCompressTable(data, w[35]);
        bool channels = tables;
        for (int32_t k = binStart_; channels && k < binEnd_; ++k) {
            // Channel -1 is legal: such a bin lies below the first channel and feeds only channel
            // 0.
            channels = binChannel_[static_cast<size_t>(k)] >= -1 && binChannel_[static_cast<size_t>(k)] < f_;
        }
        if (!channels || fft_.Configure(n_, tableA, tableB) != kEseOk) {
            ReleaseResources();
            return kEseErrNoMemory;
        }
        samples_.assign(static_cast<size_t>(padded_), 0);
        work_.assign(static_cast<size_t>(n_), 0);
        channels_.assign(static_cast<size_t>(f_), 0);
        output_.assign(static_cast<size_t>(d_), 0);
        // Has to hold the larger of the two read sizes used by Process, the first block and a
        // normal shift.
        readBuffer_.assign(static_cast<size_t>(std::max(shift_, padded_ - shift_ - 1)), 0);
        if (pitch_) pitchSamples_.assign(static_cast<size_t>(pitchSpan_), 0);
        saved_.assign(static_cast<size_t>(d_), 0);
    } catch (const std::bad_alloc&) {
        ReleaseResources();
        return kEseErrNoMemory;
    }
    // Must follow the assignment of d_, since the delay line takes h x d_ words.
    if (SetHistoryLength(classifier_.DefaultHistory()) < 0) {
        ReleaseResources();
        return kEseErrNoMemory;
    }
    firstBlock_ = 1;
    return kEseOk;
}

int32_t CEseFrontEnd::ReleaseResources()
{
    for (auto* v : {&window_, &matrix_, &binChannel_, &binWeight_, &work_, &channels_, &output_, &delay_, &saved_}) {
        v->clear();
    }
    samples_.clear();
    readBuffer_.clear();
    pitchSamples_.clear();
    fft_.Release();
    normalizer_.ReleaseResources();
    return kEseOk;
}

// Returns the length set, or a negative code. Frames still held are lost, as the line is zeroed
// and restarts at row 0.
int32_t CEseFrontEnd::SetHistoryLength(int32_t h)
{
    if (h < 1 || h > 100000) return kEseErrNoMemory;
    try {
        delay_.assign(static_cast<size_t>(h) * static_cast<size_t>(d_), 0);
    } catch (const std::bad_alloc&) {
        return kEseErrNoMemory;
    }
    h_ = h;
    delayIndex_ = 0;
    return h_;
}

// Restarts frame numbering, so the next frame is number 1 again and lands in row 0 of the delay
// line. The counter resets_ lets Release notice that a reset happened while it was reporting an
// error.
void CEseFrontEnd::Reset()
{
    ++resets_;
    prevOutput_ = prevInput_ = 0;
    frames_ = 0;
    delayIndex_ = 0;
    latched_ = 0;
    startPending_ = 0;
    firstBlock_ = 1;
    speechStart_ = 1;
    lastEnd_ = 1;
    released_ = 0;
    classifier_.ResetState();
    normalizer_.Reset();
}

// Turns one shift of new samples plus the buffered older ones into output_. A short block is
// reported and leaves the buffer and the filter state unchanged.
int32_t CEseFrontEnd::AnalyseFrame(const int16_t* samples, int32_t count)
{
    if (count < blockSamples_) {
        BroadcastError(kErrShortBlock);
        return kErrShortBlock;
    }
    std::fill(channels_.begin(), channels_.end(), 0);
    // The new samples go behind the (q_ - 1) x shift_ older ones kept from the previous call.
    std::copy(samples, samples + shift_, samples_.begin() + static_cast<ptrdiff_t>(q_ - 1) * shift_);

    // Block floating point: scale the frame up until its peak reaches 2^14 (at most 14 doublings).
    const int32_t span = pitch_ ? pitchSpan_ : frameLength_;
    // The previous input takes part in the peak because it is scaled by the same shift below.
    int32_t peak = std::abs(prevInput_);
    for (int32_t k = 0; k < span; ++k) peak = std::max(peak, std::abs(int32_t{samples_[static_cast<size_t>(k)]}));
    // A peak of 1000 gives s = 5, since 16000 is still below 16384 and 32000 is not. Silence ends
    // at s = 14.
    int32_t s = 0;
    while (s < 14 && (int64_t{peak} << s) < 16384) ++s;
    lastShift_ = s;

    // DC filter, pre-emphasis and window; with pitch the filter runs on over the pitch span.
    int32_t xPrev = wrapMul(prevInput_, 1 << s);
    // The filter state is stored unscaled, because each frame chooses its own shift; here it is
    // brought to the current scale.
    int32_t yPrev = wrapMul(prevOutput_, 1 << s);
    for (int32_t k = 0; k < span; ++k) {
        const int32_t x = wrapMul(samples_[static_cast<size_t>(k)], 1 << s);
        const int32_t y = wrapAdd(wrapMul(wrapSub(x, xPrev), a_), wrapMul(b_, yPrev));
        // Needs the previous filter output, so it must come before yPrev is replaced.
        const int32_t d = wrapMul(p_, yPrev);
        xPrev = x;
        yPrev = roundQ15(y);
        // The pitch tracker gets the filter output before pre-emphasis and window.
        if (pitch_) pitchSamples_[static_cast<size_t>(k)] = static_cast<int16_t>(trunc16(yPrev));
        if (k < frameLength_) {
            work_[static_cast<size_t>(k)] = roundQ15(wrapMul(window_[static_cast<size_t>(k)], roundQ15(wrapSub(y, d))));
        }
        // The next frame begins one shift later, so the state to keep is that after sample shift_
        // - 1, not after the last one. y carries 15 fraction bits plus the scaling, hence the
        // shift by s + 15 with rounding.
        if (k == shift_ - 1) {
            prevOutput_ = wrapAdd(y, (1 << (s + 14)) - 1) >> (s + 15);
            prevInput_ = wrapAdd(x, s >= 1 ? (1 << (s - 1)) - 1 : 0) >> s;
        }
    }
    if (pitch_) pitchValue_ = tracker_.Analyse(pitchSamples_.data(), s);
    // Moves the samples down by one shift; the tail keeps old values until the next block
    // overwrites it.
    std::copy(samples_.begin() + shift_, samples_.end(), samples_.begin());

    std::fill(work_.begin() + frameLength_, work_.end(), 0);
    const int32_t e = fft_.Transform(work_.data(), work_.data());
    lastExponent_ = e;
    // The frame was scaled up by s and the FFT scaled down by e, so the net correction is e - s,
    // and at most one of the two shifts is non-zero.
    const int32_t up = std::max(e - s, 0);
    const int32_t down = std::max(s - e, 0);
    for (int32_t& value : work_) {
        const int64_t v = std::clamp<int64_t>(int64_t{value} << up, -65535, 65535) >> down;
        // 11585 / 16384 is about 0.7071, a factor of 1 / sqrt 2.
        value = static_cast<int32_t>((v * 11585) >> 14);
    }

    // Magnitudes are written over the spectrum in the same array. This works only in ascending
    // order: bin k is stored at word k, while the bins still to come are read from word 2k + 2 on.
    for (int32_t k = binStart_; k < binEnd_; ++k) {
        int32_t re = work_[static_cast<size_t>(2 * k)];
        int32_t im = work_[static_cast<size_t>(2 * k + 1)];
        int32_t m = std::abs(re) + std::abs(im);
        int32_t h = 0;
        // Halving keeps the sum of squares inside 32 bits; two parts of 46340 would exceed it.
        // Here m = 92680 needs two halvings, which the shift after the square root restores.
        while (m >= 32767) {
            re >>= 1;
            im >>= 1;
            m >>= 1;
            ++h;
        }
        const auto power = static_cast<uint32_t>(re * re + im * im);
        work_[static_cast<size_t>(k)] = static_cast<int32_t>(eseIsqrt(power) << std::min(h, 6));
    }

    for (int32_t k = binStart_; k < binEnd_; ++k) {
        const int32_t magnitude = work_[static_cast<size_t>(k)];
        const int32_t c = binChannel_[static_cast<size_t>(k)];
        // The weight has 10 fraction bits and splits the bin between channel c and the next:
        // magnitude 1000 with weight 768 gives 750 to c and 250 to c + 1.
        const int32_t v = wrapAdd(wrapMul(magnitude, binWeight_[static_cast<size_t>(k)]), 511) >> 10;
        if (c >= 0) channels_[static_cast<size_t>(c)] = wrapAdd(channels_[static_cast<size_t>(c)], v);
        // The last channel has no upper neighbour, so the remainder of its bins is dropped.
        if (c < f_ - 1)
            channels_[static_cast<size_t>(c + 1)] =
                wrapAdd(channels_[static_cast<size_t>(c + 1)], wrapSub(magnitude, v));
    }
    // Zero and negative sums bypass the table and take a fixed low value.
    for (int32_t& c : channels_) c = c > 0 ? eseCompressValue(c) + 6 : -50;

    // Layout of the vector: matrix rows first, then the pitch value at k_ - 1 if enabled, the
    // energy at k_, and zeros up to d_. With k_ = 13 and pitch on, rows fill 0 to 11, pitch 12 and
    // energy 13.
    std::fill(output_.begin(), output_.end(), 0);
    int32_t energy = 0;
    for (int32_t j = 0; j < energyChannels_; ++j) energy = wrapAdd(energy, channels_[static_cast<size_t>(j)]);
    output_[static_cast<size_t>(k_)] = energy;
    const int32_t p = pitch_ ? 1 : 0;
    if (pitch_) output_[static_cast<size_t>(k_ - 1)] = pitchValue_;
    for (int32_t i = 0; i < k_ - p; ++i) {
        int32_t sum = 0;
        const int32_t* row = matrix_.data() + static_cast<size_t>(i) * static_cast<size_t>(f_);
        for (int32_t j = 0; j < f_; ++j)
            sum = wrapAdd(sum, trunc16(roundQ15(wrapMul(channels_[static_cast<size_t>(j)], row[j]))));
        output_[static_cast<size_t>(i)] = sum;
    }
    return framesPerBlock_;
}

// Null before any baseform stream has started or when no such detector is found, so callers test
// the result.
CEseSpeechDetector* CEseFrontEnd::BaseformDetector() const
{
    if (g_currentBaseformService == 0) return nullptr;
    return dynamic_cast<CEseSpeechDetector*>(FindModuleOf(g_currentBaseformService, kEseModSpeechDetector));
}

// On failure the error is broadcast and the readers are still woken; false tells the caller not to
// wake them again.
bool CEseFrontEnd::PassOn(int32_t code, int32_t argument)
{
    CEsePort* out = GetOutputPort();
    if (out == nullptr || out->WriteEvent(code, argument) != kEseOk) {
        BroadcastError(kErrPortWrite);
        if (out != nullptr) out->WakeReaders();
        return false;
    }
    return true;
}

// Writes frames up to upTo with the given flag. False means that a reset happened during an error
// report, so the caller must return at once: its frame numbers are no longer valid.
bool CEseFrontEnd::Release(int32_t upTo, int32_t flag)
{
    CEsePort* out = GetOutputPort();
    // Only frames still in the delay line can leave; each leaves once.
    const int32_t from = std::max({released_ + 1, frames_ - h_ + 1, 1});
    if (upTo < from) return true;
    const uint32_t resets = resets_;
    for (int32_t f = from; f <= upTo; ++f) {
        // Frame f lives in row (f - 1) % h_: with h_ = 10, frame 25 is in row 4 and the oldest
        // frame still held is 16.
        const int32_t* vector = delay_.data() + static_cast<size_t>((f - 1) % h_) * static_cast<size_t>(d_);
        if (out == nullptr || out->WriteFrame(vector, d_, flag) < 0) {
            BroadcastError(kErrPortWrite);
            // A baseform word longer than the feature port is cancelled from its error report: what is left
            // of this word must not reach the next one (its frames would count from here).
            if (resets_ != resets) return false;
        }
        if (flag == 1) speechReleased_ = 1;
    }
    released_ = upTo;
    if (out == nullptr) return true;
    // During a baseform feed readers are woken only for non-speech ahead of the first speech
    // frame; after that they wait until EndOfAudio wakes them.
    if (!baseformFeed_ || (flag == 0 && speechReleased_ == 0)) out->WakeReaders();
    return true;
}

// Decides when a vector may leave and with which flag. The delay line gets the vector as analysed,
// while the classifier sees the normalized one.
void CEseFrontEnd::Gate(const int32_t* vector)
{
    CEsePort* out = GetOutputPort();
    if (!classifier_.Enabled()) {
        if (baseformFeed_) {
            int32_t ready = 0;
            // The result is not used; the call keeps the normalizer going, whose maximum and
            // reference EndOfAudio hands to the detector.
            normalizer_.AddFrame(vector, &ready, 1);
        }
        if (out == nullptr || out->WriteFrame(vector, d_, 1) < 0) BroadcastError(kErrPortWrite);
        speechReleased_ = 1;
        if (!baseformFeed_ && out != nullptr) out->WakeReaders();
        return;
    }
    std::copy(vector, vector + d_, saved_.begin());
    int32_t ready = 0;
    const int32_t* normalized = normalizer_.AddFrame(vector, &ready, 1);
    // A frame for which the normalizer is not ready is neither counted nor stored.
    if (!ready) return;
    ++frames_;
    std::copy(saved_.begin(), saved_.end(), delay_.begin() + static_cast<ptrdiff_t>(delayIndex_) * d_);
    delayIndex_ = (delayIndex_ + 1) % h_;
    classifier_.Classify(frames_, normalized);
    if (!classifier_.InSpeech()) {
        if (classifier_.EndFlag()) {
            // The end is announced only if the start was; a pending start has not been broadcast
            // yet.
            if (!startPending_) BroadcastSpeechEvent(kSpeechEnd);
            lastEnd_ = frames_;
            latched_ = 0;
            // A burst that never latched leaves as non-speech.
            if (startPending_ && !Release(frames_ - 1, 0)) return;
            startPending_ = 0;
        } else if (frames_ - lastEnd_ >= h_ - 1 && frames_ > h_ - 1) {
            // Lets the oldest frame go just before its row is overwritten: with h_ = 10, frame 1
            // leaves at frame 10. Holding the others back allows a later start estimate to reach
            // into the past.
            Release(frames_ - h_ + 1, 0);
        }
        return;
    }
    if (classifier_.StartFlag()) {
        speechStart_ = classifier_.StartEstimate();
        startPending_ = 1;
        // The start cannot lie before the oldest frame the delay line still holds.
        if (frames_ - speechStart_ + 1 > h_) speechStart_ = frames_ - h_ + 1;
    }
    // Speech is confirmed once it covers the delay line. With h_ = 10 and a start at 21, frame 30
    // sends frames up to 20 as non-speech and 21 to 29 as speech, then itself; later frames leave
    // at once.
    if (frames_ - speechStart_ + 1 >= h_) {
        if (startPending_) {
            BroadcastSpeechEvent(kSpeechStart);
            if (speechStart_ == 1) BroadcastError(kErrSpeechAtFirstFrame);
            if (!Release(speechStart_ - 1, 0) || !Release(frames_ - 1, 1)) return;
            startPending_ = 0;
            latched_ = 1;
        }
        Release(frames_, 1);
    } else if (frames_ > h_ && frames_ - lastEnd_ >= h_ - 1) {
        // While the start is still unconfirmed, the oldest frame lies before it and can leave as
        // non-speech.
        Release(frames_ - h_ + 1, 0);
    }
}

// Closes a stretch of audio: held frames go first, then the event, then the reset, so that readers
// meet them in this order.
void CEseFrontEnd::EndOfAudio(int32_t code, int32_t argument)
{
    CEsePort* out = GetOutputPort();
    CEseSpeechDetector* detector = BaseformDetector();
    if (baseformFeed_) {
        // Cleared before the releases below, so that Release wakes the readers again.
        baseformFeed_ = 0;
        speechReleased_ = 1;
        if (detector != nullptr) {
            detector->Normalizer().SetCurrentMax(normalizer_.GetCurrentMax());
            detector->Normalizer().SetReference(normalizer_.GetReference());
        }
    }
    if (classifier_.Enabled() && frames_ >= 1) {
        // Speech that was never confirmed leaves as non-speech. Confirmed speech has already been
        // written frame by frame, so only its end is reported.
        if (!classifier_.InSpeech() || startPending_) {
            if (!Release(frames_, 0)) return;
            if (out != nullptr) out->WakeReaders();
        } else {
            BroadcastSpeechEvent(kSpeechEnd);
            BroadcastError(kErrAudioStoppedInSpeech);
        }
    }
    // Saved here because Reset sets frames_ back to 0.
    framesAtStreamEnd_ = frames_;
    PassOn(code, code == kEseAudioStop ? 0 : argument);
    if (baseformStream_) {
        if (detector != nullptr) detector->EndBaseformAudio(this);
        // An audio stop keeps the mark, so a further audio start in the same stream is treated as
        // baseform again.
        if (code == kEseStreamEnd) baseformStream_ = 0;
    }
    if (code == kEseAudioStop || !IsStreamActive()) {
        Reset();
        if (out != nullptr) out->WakeReaders();
    }
}

int32_t CEseFrontEnd::Process()
{
    CEsePort* in = GetInputPort();
    if (in == nullptr || GetReaderSlot() < 0 || padded_ == 0) {
        Sleep();
        return 0;
    }
    CEsePort* out = GetOutputPort();
    // The first read is one sample short of the q_ - 1 older shifts: with 480 buffered samples and
    // a shift of 160 it asks for 319.
    const int32_t count = firstBlock_ ? padded_ - shift_ - 1 : shift_;
    int32_t argument = 0;
    const int32_t got = in->Read(GetReaderSlot(), readBuffer_.data(), count, &argument);
    switch (got) {
    case kEseNoData: Sleep(); return 0;
    case kEseStreamStart:
        if (GetObjectKind(argument) == kEseKindBaseform) {
            baseformFeed_ = 1;
            speechReleased_ = 0;
            baseformStream_ = 1;
            g_currentBaseformService = argument;
            if (CEseSpeechDetector* detector = BaseformDetector()) detector->BeginBaseform();
        } else {
            baseformStream_ = 0;
            speechReleased_ = 1;
            baseformFeed_ = 0;
        }
        if (!Serves(argument)) return 0;
        StreamStarted();
        if (PassOn(got, argument) && out != nullptr) out->WakeReaders();
        return 0;
    case kEseAudioStart:
        if (!baseformStream_) {
            baseformFeed_ = 0;
            speechReleased_ = 1;
        } else {
            // EndOfAudio cleared the feed at the last stop, so each audio start within a baseform
            // stream sets it again.
            baseformFeed_ = 1;
            speechReleased_ = 0;
            if (CEseSpeechDetector* detector = BaseformDetector()) detector->BeginBaseform();
        }
        if (PassOn(got, 0) && out != nullptr) out->WakeReaders();
        return 0;
    case kEseStreamEnd:
        if (!Serves(argument)) return 0;
        // Must precede EndOfAudio, which asks IsStreamActive whether another stream is still
        // running before it resets.
        StreamEnded();
        EndOfAudio(got, argument);
        return 0;
    case kEseAudioStop: EndOfAudio(got, 0); return 0;
    default: break;
    }
    // Samples that arrive without an active stream are read from the port and dropped.
    if (got < 0 || !IsStreamActive()) return 0;
    if (firstBlock_) {
        std::copy(readBuffer_.begin(), readBuffer_.begin() + got, samples_.begin() + 1);
        // Fills the missing sample with a copy of its neighbour, so that the new block of the next
        // call joins on without a gap.
        samples_[0] = samples_[1];
        firstBlock_ = 0;
        return 0;
    }
    // A refused block yields no vector, so output_ must not reach Gate again.
    if (AnalyseFrame(readBuffer_.data(), got) < 0) return 0;
    Gate(output_.data());
    return 0;
}
