// Speech detector: frame intake, normal and baseform passes, labelling and output.
#include "frontend/speech_detector.h"

#include <new>

#include "engine/ese_codes.h"
#include "engine/port.h"
#include "frontend/model_data.h"

namespace {
// Takes feature frames and events from the input port, normalises the vectors and writes labels
// for speech and zero labels for the rest. In a normal stream the normaliser adapts frame by
// frame. A baseform stream can be read twice: pass 1 only sums the vectors from the start of
// speech, the end event turns the sums into means and moves the reader back to a bookmark if a
// rewind was requested, and the replay applies the means and emits. armed_, pass_, bookmarkSet_
// and the port's bookmark carry this state from call to call.
constexpr int32_t kErrOutput = -5;

// Bytes from one ring offset to another, across the wrap.
uint32_t distance(const CEsePort* port, uint32_t from, uint32_t to)
{
    // With capacity 100, from 90 to 10 is 20 bytes. Equal offsets give 0, so a full turn cannot be
    // expressed.
    const uint32_t capacity = port->GetCapacity();
    return to >= from ? to - from : capacity - from + to;
}
}  // namespace

CEseSpeechDetector::CEseSpeechDetector(int32_t owner) : CEseModule(owner, kEseModSpeechDetector) {}

int32_t CEseSpeechDetector::ConfigurePart(int32_t itemId, const uint8_t* item, uint32_t size)
{
    if (itemId == 10) return normalizer_.Configure(item, size);
    return kEseOk;
}

int32_t CEseSpeechDetector::Configure(const uint8_t* item, uint32_t size)
{
    CEseModule::Configure(item, size);
    const ese::ModelData data(item, size);
    int32_t d = 0;
    // The normaliser's dimension is compared here, so item 10 must have gone through
    // ConfigurePart() before this runs.
    if (!data.Word(0, &d) || d != normalizer_.Dimension() || labeler_.Configure(item, size) != kEseOk ||
        labeler_.Dimension() != d) {
        ReleaseResources();
        return kEseErrNoMemory;
    }
    try {
        d_ = d;
        work_.assign(static_cast<size_t>(d), 0);
        labels_ = labeler_.LabelsPerFrame();
        // These zeros are what Emit() writes for frames without speech.
        labelBuffer_.assign(static_cast<size_t>(labels_), 0);
    } catch (const std::bad_alloc&) {
        ReleaseResources();
        return kEseErrNoMemory;
    }
    return kEseOk;
}

int32_t CEseSpeechDetector::ReleaseResources()
{
    labeler_.ReleaseResources();
    normalizer_.ReleaseResources();
    work_.clear();
    labelBuffer_.clear();
    return kEseOk;
}

// The baseform pass state is not touched here; BeginBaseform() and the final end event clear it.
void CEseSpeechDetector::Reset() { normalizer_.Reset(); }

uint32_t CEseSpeechDetector::ReadPosition() const { return GetInputPort()->GetReadPosition(GetReaderSlot()); }

bool CEseSpeechDetector::PassOn(int32_t code, int32_t argument)
{
    CEsePort* out = GetOutputPort();
    if (out == nullptr || out->WriteEvent(code, argument) != kEseOk) {
        BroadcastError(kErrOutput);
        return false;
    }
    return true;
}

void CEseSpeechDetector::BeginBaseform()
{
    armed_ = 0;
    bookmarkSet_ = 0;
    pass_ = 0;
}

void CEseSpeechDetector::EndBaseformAudio(CEseModule* frontEnd)
{
    CEsePort* in = GetInputPort();
    if (in != nullptr && GetReaderSlot() >= 0) {
        CEsePort::Bookmark& mark = in->GetBookmark();
        if (mark.valid) {
            const int32_t slot = GetReaderSlot();
            mark.pendingEvent = in->GetPendingEvent(slot);
            // The fill must describe the reader as it will stand at the bookmark. With an event
            // pending it runs through the end of that event; otherwise it is the present fill plus
            // the bytes read since the bookmark.
            if (mark.pendingEvent != CEsePort::kNoEvent) {
                mark.fill =
                    static_cast<int32_t>(distance(in, mark.readPosition, mark.pendingEvent)) + CEsePort::kEventBytes;
            } else {
                mark.fill = in->GetFill(slot) + static_cast<int32_t>(distance(in, mark.readPosition, ReadPosition()));
            }
        }
        // Set even without a valid bookmark: if speech starts only later, ProcessFrame() sees the
        // request and fills in the pending event itself.
        mark.rewindRequested = 1;
    }
    frontEnd_ = frontEnd;
    if (!armed_) {
        armed_ = 1;
        pass_ = 1;
    }
}

void CEseSpeechDetector::Emit(const int32_t* output, int32_t flag)
{
    CEsePort* out = GetOutputPort();
    if (out == nullptr) return;
    if (flag == 1) {
        // Strictly more than labels_ free items are required: 3 labels need at least 4. Checking
        // first means a frame without room is not labelled.
        if (out->FreeItems() <= labels_) {
            BroadcastError(kErrOutput);
            return;
        }
        const int16_t* ids = labeler_.LabelFrame(output);
        if (out->WriteFrame(ids, labels_, 1) < 0) BroadcastError(kErrOutput);
    } else if (out->WriteFrame(labelBuffer_.data(), labels_, 0) < 0) {
        BroadcastError(kErrOutput);
    }
}

void CEseSpeechDetector::ProcessFrame(int32_t* vector, int32_t flag)
{
    lastFlag_ = flag;
    if (baseform_ && !bookmarkSet_) {
        CEsePort* in = GetInputPort();
        CEsePort::Bookmark& mark = in->GetBookmark();
        const uint32_t here = ReadPosition();
        // Until speech starts the bookmark merely follows the reader and is not marked valid.
        if (flag == 0) {
            mark.readPosition = here;
        } else {
            if (!armed_) {
                armed_ = 1;
                SetRunnable(0);
            }
            pass_ = 1;
            if (framesSeen_ >= 9) {
                // This slot is overwritten only further down, so it still holds the position noted
                // nine frames earlier: at framesSeen_ 12, slot 3 has the one noted with frame 3.
                // The replay thus includes some frames from before the speech flag.
                mark.readPosition = positions_[framesSeen_ % 9];
            } else {
                mark.readPosition = framesSeen_ >= 1 ? positions_[0] : here;
            }
            if (mark.rewindRequested) {
                const int32_t slot = GetReaderSlot();
                mark.pendingEvent = in->GetPendingEvent(slot);
                if (mark.pendingEvent != CEsePort::kNoEvent) {
                    mark.fill = static_cast<int32_t>(distance(in, mark.readPosition, mark.pendingEvent)) +
                        CEsePort::kEventBytes;
                }
            }
            mark.valid = 1;
            bookmarkSet_ = 1;
            // The current frame is the first to enter the cleared sums, through the pass 1 branch
            // below.
            normalizer_.ClearSums();
        }
        positions_[framesSeen_ % 9] = here;
        ++framesSeen_;
    }
    if (baseform_ && bookmarkSet_) {
        // Pass 1 emits nothing, because the means are known only at its end. Baseform frames
        // before the bookmark is set take neither branch and go on without means or adaptation.
        if (pass_ == 1) {
            normalizer_.Accumulate(vector, flag);
            return;
        }
        normalizer_.ApplyMeans(vector);
    } else if (!baseform_) {
        normalizer_.Adapt(vector, flag);
    }
    int32_t ready = 0;
    const int32_t* output = normalizer_.AddFrame(vector, &ready, 0);
    // While the history cannot yet deliver a vector, nothing is written for this frame.
    if (ready) Emit(output, flag);
}

// Drains the history until it returns null. The drained vectors go out with the flag of the last
// frame processed.
void CEseSpeechDetector::FlushFrames()
{
    while (const int32_t* output = normalizer_.Flush()) Emit(output, lastFlag_);
}

// Handles one frame or one event per call and sleeps when there is nothing to read.
int32_t CEseSpeechDetector::Process()
{
    CEsePort* in = GetInputPort();
    if (in == nullptr || GetReaderSlot() < 0 || d_ == 0) {
        Sleep();
        return 0;
    }
    CEsePort* out = GetOutputPort();
    int32_t flag = 0;
    int32_t argument = 0;
    const int32_t got = in->ReadFrame(GetReaderSlot(), work_.data(), d_, &flag, &argument);
    switch (got) {
    case kEseNoData: Sleep(); return 0;
    case kEseStreamStart:
        if (!Serves(argument)) return 0;
        baseform_ = GetObjectKind(argument) == kEseKindBaseform ? 1 : 0;
        // Restarts the position ring, so that a bookmark cannot use a position noted in an earlier
        // stream.
        if (baseform_) framesSeen_ = 0;
        StreamStarted();
        PassOn(got, argument);
        if (out != nullptr) out->WakeReaders();
        return 0;
    case kEseAudioStart:
        if (baseform_) framesSeen_ = 0;
        PassOn(got, argument);
        if (out != nullptr) out->WakeReaders();
        return 0;
    case kEseStreamEnd:
    case kEseAudioStop: {
        if (got == kEseStreamEnd && !Serves(argument)) return 0;
        if (baseform_) {
            CEsePort::Bookmark& mark = in->GetBookmark();
            // The first end event only closes pass 1. With pass_ at 0 and bookmarkSet_ still 1,
            // replayed frames get the means applied, and the next end event skips this block and
            // finishes the stream.
            if (pass_ == 1 && bookmarkSet_) {
                normalizer_.DivideSums();
                in->WakeReaders();
                pass_ = 0;
                if (mark.valid && mark.rewindRequested) {
                    const int32_t slot = GetReaderSlot();
                    // Position, pending event and fill describe one reader state and have to be
                    // restored together.
                    in->SetReadPosition(slot, mark.readPosition);
                    in->SetPendingEvent(slot, mark.pendingEvent);
                    in->SetFill(slot, mark.fill);
                }
                // The event is read again at the end of the replay.
                return 0;
            }
            // Clearing the bookmark and both flags lets the next baseform speech start again with
            // pass 1.
            mark = CEsePort::Bookmark{};
            bookmarkSet_ = 0;
            armed_ = 0;
        }
        // The vectors still held by the history belong to the stream that ends here.
        FlushFrames();
        if (got == kEseAudioStop) {
            PassOn(got, 0);
            Reset();
        } else {
            // StreamEnded() comes before the IsStreamActive() test, so the normaliser is reset
            // only once no stream remains active.
            StreamEnded();
            PassOn(got, argument);
            if (!IsStreamActive()) Reset();
        }
        if (out != nullptr) out->WakeReaders();
        return 0;
    }
    default: break;
    }
    if (got < 0) return 0;
    // A frame outside an active stream has already been read from the port and is dropped here.
    if (!IsStreamActive()) return 0;
    ProcessFrame(work_.data(), flag);
    if (out != nullptr) out->WakeReaders();
    return 0;
}
