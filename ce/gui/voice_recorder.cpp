// The voice recorder: a window that records from wave-in device 0 into its file as a WAV file, plays that
// file back on wave-out device 0, tells its owner when recording and playing start and stop, and closes with
// OK or cancel from the queue of answers.
//
//   idle --record--> recording --stop, or the scripted audio taken whole--> stopped (waits for an answer)
//   stopped --play--> playing --stop, or the file played to its end--> stopped
//   stopped --"ok"--> VRN_OK, closed;  --"cancel"--> VRN_CANCEL, closed;  --"play"--> playing
// Record is refused while playing and play while recording. While recording or playing, the device's buffers
// come back through WIM_DATA / WOM_DONE on the device's thread, which only posts them to the recorder
// window; everything else runs on the recorder's thread.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ce/files.h"
#include "ce/wav_file.h"
#include "ce/wave.h"
#include "ce/wave_test.h"
#include "gui_state.h"

namespace ce::gui {
void setPendingRecord(Control* pending);

namespace {

constexpr UINT kBufferArrived = WM_USER + 0x700;  // lParam: the WAVEHDR
constexpr UINT kAnswer = WM_USER + 0x701;  // wParam: 1 OK, 0 cancel
constexpr UINT kBufferPlayed = WM_USER + 0x702;  // wParam: the playback's number
constexpr int kBuffers = 4;
constexpr DWORD kBufferBytes = 4410;  // 0.2 s

struct Recording {
    HWAVEIN device = nullptr;
    WAVEHDR headers[kBuffers]{};
    std::vector<char> memory[kBuffers];
    ce::wave::WavWriter writer;
    std::uint64_t target = 0;  // bytes to take, 0 until stopped
    std::uint64_t taken = 0;
    int outstanding = 0;
    bool stopping = false;
};

// A playback of the recorder's file: its samples cut into buffers, all written at once. `number` tells the
// buffers of this playback from those of an earlier one whose WOM_DONE was still queued when it ended.
struct Playback {
    HWAVEOUT device = nullptr;
    std::vector<WAVEHDR> headers;
    std::vector<std::uint8_t> samples;
    int outstanding = 0;
    unsigned number = 0;
};

struct RecorderState {
    HWND window = nullptr;
    std::u16string file;
    std::unique_ptr<Recording> recording;
    std::unique_ptr<Playback> playback;
    unsigned playbacks = 0;
    bool modal = true;
    bool closed = false;
};

std::mutex& recorderLock()
{
    static auto* m = new std::mutex;
    return *m;
}
RecorderState*& current()
{
    static RecorderState* s = nullptr;
    return s;
}

void CALLBACK_onData(HWAVEIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    if (message != WIM_DATA) return;
    PostMessageW(reinterpret_cast<HWND>(instance), kBufferArrived, 0, static_cast<LPARAM>(param1));
}

// Each buffer carries its playback's number in dwUser, written before the buffer went to the device.
void CALLBACK_onPlayed(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    if (message != WOM_DONE) return;
    PostMessageW(reinterpret_cast<HWND>(instance), kBufferPlayed, reinterpret_cast<const WAVEHDR*>(param1)->dwUser, 0);
}

void notify(HWND recorder, UINT code)
{
    NMHDR header{};
    notifyOwner(recorder, &header, code);
}

void setWaits(bool waits)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    gs().recorderWaits = waits;
    gs().recorderRecording = false;
}

void setRecording()
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    gs().recorderWaits = false;
    gs().recorderRecording = true;
}

void setPlaying(bool playing)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    gs().recorderWaits = !playing;
    gs().recorderPlaying = playing;
}

// Applies a queued answer when one is there.
void takeQueuedAnswer(HWND recorder)
{
    std::string answer = takeAnswer();
    if (answer == "ok") PostMessageW(recorder, kAnswer, 1, 0);
    if (answer == "cancel") PostMessageW(recorder, kAnswer, 0, 0);
    if (answer == "play") PostMessageW(recorder, VRM_PLAY, 0, 0);
}

void finishRecording(RecorderState& s)
{
    Recording& r = *s.recording;
    for (auto& h : r.headers) waveInUnprepareHeader(r.device, &h, sizeof h);
    waveInClose(r.device);
    r.writer.close();
    s.recording.reset();
    notify(s.window, VRN_RECORD_STOP);
    setWaits(true);
    takeQueuedAnswer(s.window);
}

void stopRecording(RecorderState& s)
{
    if (!s.recording || s.recording->stopping) return;
    s.recording->stopping = true;
    waveInReset(s.recording->device);
    if (s.recording->outstanding == 0) finishRecording(s);
}

void startRecording(RecorderState& s, const std::u16string& file)
{
    if (s.recording) return;
    auto r = std::make_unique<Recording>();
    WAVEFORMATEX format = ce::wave::pcmFormat(1, 11025, 16);
    std::string audio;
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        audio = gs().recorderAudio;
        gs().recorderAudio.clear();
    }
    if (!audio.empty()) {
        // The scripted audio is recorded whole: its length in the recorder's format is the target.
        std::vector<std::uint8_t> image;
        if (!ce::wave::readWholeFile(audio, image)) return;
        ce::wave::WavData wav;
        std::string error;
        std::uint64_t samples = 0;
        if (ce::wave::wavLooksLikeWav(image) && ce::wave::wavParse(image, wav, error)) {
            samples = wav.samples.size() / wav.format.nBlockAlign * 11025ull / wav.format.nSamplesPerSec;
        } else {
            samples = image.size() / 2;
        }
        r->target = samples * 2;
        ceWaveTestSetInputPath(audio);
    }
    std::string host = ce::hostPath(file.empty() ? s.file : file);
    if (!r->writer.open(host, format, true)) return;  // the user's recording is private to the user
    MMRESULT rc = waveInOpen(&r->device, 0, &format, reinterpret_cast<DWORD_PTR>(CALLBACK_onData),
                             reinterpret_cast<DWORD_PTR>(s.window), CALLBACK_FUNCTION);
    if (!audio.empty()) ceWaveTestSetInputPath("");
    if (rc != MMSYSERR_NOERROR) {
        r->writer.close();
        return;
    }
    for (int i = 0; i < kBuffers; ++i) {
        r->memory[i].assign(kBufferBytes, 0);
        r->headers[i].lpData = r->memory[i].data();
        r->headers[i].dwBufferLength = kBufferBytes;
        waveInPrepareHeader(r->device, &r->headers[i], sizeof(WAVEHDR));
        if (waveInAddBuffer(r->device, &r->headers[i], sizeof(WAVEHDR)) == MMSYSERR_NOERROR) ++r->outstanding;
    }
    waveInStart(r->device);
    s.recording = std::move(r);
    setRecording();
    notify(s.window, VRN_RECORD_START);
}

constexpr DWORD kPlayBufferBytes = kBufferBytes;

void finishPlayback(RecorderState& s)
{
    Playback& p = *s.playback;
    for (WAVEHDR& h : p.headers) waveOutUnprepareHeader(p.device, &h, sizeof h);
    waveOutClose(p.device);
    s.playback.reset();
    setPlaying(false);
    notify(s.window, VRN_PLAY_STOP);
    takeQueuedAnswer(s.window);
}

// Plays the recorder's file from its start: refused (false) while recording or playing, or when the file
// cannot be read as PCM or the device cannot be opened.
bool startPlayback(RecorderState& s)
{
    if (s.recording || s.playback) return false;
    std::vector<std::uint8_t> image;
    ce::wave::WavData wav;
    std::string error;
    if (!ce::wave::readWholeFile(ce::hostPath(s.file), image) || !ce::wave::wavParse(image, wav, error) ||
        wav.samples.empty()) {
        return false;
    }
    auto p = std::make_unique<Playback>();
    p->samples = std::move(wav.samples);
    p->number = ++s.playbacks;
    if (waveOutOpen(&p->device, 0, &wav.format, reinterpret_cast<DWORD_PTR>(CALLBACK_onPlayed),
                    reinterpret_cast<DWORD_PTR>(s.window), CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        return false;
    }
    // Whole sample frames in every buffer but the last.
    const DWORD align = wav.format.nBlockAlign ? wav.format.nBlockAlign : 1;
    const DWORD step = kPlayBufferBytes / align * align;
    for (std::size_t at = 0; at < p->samples.size(); at += step) {
        WAVEHDR h{};
        h.lpData = reinterpret_cast<char*>(p->samples.data() + at);
        h.dwBufferLength = static_cast<DWORD>(std::min<std::size_t>(step, p->samples.size() - at));
        h.dwUser = p->number;
        p->headers.push_back(h);
    }
    s.playback = std::move(p);
    setPlaying(true);
    notify(s.window, VRN_PLAY_START);
    Playback& playing = *s.playback;
    for (WAVEHDR& h : playing.headers) {
        waveOutPrepareHeader(playing.device, &h, sizeof h);
        if (waveOutWrite(playing.device, &h, sizeof h) == MMSYSERR_NOERROR) ++playing.outstanding;
    }
    if (playing.outstanding == 0) finishPlayback(s);
    return true;
}

// Ends the playback now: the device hands every buffer back before the reset returns.
void stopPlayback(RecorderState& s)
{
    if (!s.playback) return;
    waveOutReset(s.playback->device);
    finishPlayback(s);
}

void bufferPlayed(RecorderState& s, unsigned number)
{
    if (!s.playback || s.playback->number != number) return;
    if (--s.playback->outstanding == 0) finishPlayback(s);
}

void bufferArrived(RecorderState& s, WAVEHDR* header)
{
    if (!s.recording) return;
    Recording& r = *s.recording;
    --r.outstanding;
    std::uint64_t bytes = header->dwBytesRecorded;
    if (r.target && r.taken + bytes > r.target) bytes = r.target - r.taken;
    if (bytes) r.writer.append(header->lpData, static_cast<std::size_t>(bytes));
    r.taken += bytes;
    if (r.target && r.taken >= r.target) stopRecording(s);
    if (!s.recording) return;
    if (r.stopping) {
        if (r.outstanding == 0) finishRecording(s);
        return;
    }
    header->dwBytesRecorded = 0;
    if (waveInAddBuffer(r.device, header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR) ++r.outstanding;
}

// Closes the devices of a recorder that goes away and forgets it (the caller frees the state).
void releaseRecorder(RecorderState& s)
{
    if (s.playback) {
        waveOutReset(s.playback->device);
        for (WAVEHDR& h : s.playback->headers) waveOutUnprepareHeader(s.playback->device, &h, sizeof h);
        waveOutClose(s.playback->device);
        s.playback.reset();
    }
    if (s.recording) {
        s.recording->stopping = true;
        waveInReset(s.recording->device);
        for (auto& h : s.recording->headers) waveInUnprepareHeader(s.recording->device, &h, sizeof h);
        waveInClose(s.recording->device);
        s.recording->writer.close();
        s.recording.reset();
    }
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        gs().recorder = nullptr;
        gs().recorderWaits = false;
        gs().recorderRecording = false;
        gs().recorderPlaying = false;
    }
    std::lock_guard<std::mutex> lk(recorderLock());
    if (current() == &s) current() = nullptr;
}

// A recorder that does not wait in VoiceRecorder_Create owns its state through its window: closing destroys
// the window, and its destruction frees the state.
void closeRecorder(RecorderState& s)
{
    s.closed = true;
    if (!s.modal) DestroyWindow(s.window);
}

}  // namespace

LRESULT recorderMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    RecorderState* s = current();
    if (!s || s->window != window) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case VRM_RECORD:
        if (s->playback) return 0;
        startRecording(*s, lParam ? std::u16string(reinterpret_cast<const char16_t*>(lParam)) : s->file);
        return 0;
    case VRM_STOP:
        stopRecording(*s);
        stopPlayback(*s);
        return 0;
    case VRM_PLAY:
        // A playback that cannot start leaves a stopped recorder waiting for its answer.
        if (!startPlayback(*s) && !s->recording && !s->playback) {
            setPlaying(false);
            takeQueuedAnswer(window);
        }
        return 0;
    case kBufferArrived: bufferArrived(*s, reinterpret_cast<WAVEHDR*>(lParam)); return 0;
    case kBufferPlayed: bufferPlayed(*s, static_cast<unsigned>(wParam)); return 0;
    case kAnswer:
        if (s->recording || s->playback) return 0;
        notify(window, wParam ? VRN_OK : VRN_CANCEL);
        closeRecorder(*s);
        return 0;
    case WM_CLOSE:
        stopRecording(*s);
        stopPlayback(*s);
        if (!s->recording) {
            notify(window, VRN_CANCEL);
            closeRecorder(*s);
        }
        return 0;
    case WM_DESTROY:
        if (!s->modal) {
            releaseRecorder(*s);
            delete s;
        }
        return 0;
    default: return 0;
    }
}

}  // namespace ce::gui

using namespace ce::gui;

HWND VoiceRecorder_Create(CM_VOICE_RECORDER* recorder)
{
    if (!recorder || !recorder->hwndParent) return nullptr;
    ensureClasses();
    {
        std::lock_guard<std::mutex> lk(recorderLock());
        if (current()) return nullptr;  // one recorder at a time
    }
    auto state = std::make_unique<RecorderState>();
    state->file = recorder->lpszRecordFileName ? recorder->lpszRecordFileName : u"";
    state->modal = (recorder->dwStyle & VRS_MODAL) != 0;
    Control pending;
    pending.kind = Kind::Recorder;
    pending.owner = recorder->hwndParent;
    pending.id = recorder->id;
    setPendingRecord(&pending);
    HWND window = CreateWindowExW(0, u"CeVoiceRecorder", u"Voice Recorder", WS_POPUP | WS_VISIBLE, 0, 200, 240, 60,
                                  recorder->hwndParent, nullptr, nullptr, nullptr);
    setPendingRecord(nullptr);
    if (!window) return nullptr;
    state->window = window;
    {
        std::lock_guard<std::mutex> lk(recorderLock());
        current() = state.get();
    }
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        if (Control* c = findLocked(window)) c->owner = recorder->hwndParent;
        gs().recorder = window;
        gs().recorderWaits = false;
    }
    SetForegroundWindow(window);
    if (!state->modal) {
        state.release();  // freed when its window is destroyed
        return window;
    }
    while (!state->closed) {
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        DispatchMessageW(&msg);
    }
    releaseRecorder(*state);
    DestroyWindow(window);
    return nullptr;
}

HWND ceGuiRecorder()
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    return gs().recorder;
}

bool ceGuiRecorderWaits()
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    return gs().recorder && gs().recorderWaits;
}

bool ceGuiRecorderRecording()
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    return gs().recorder && gs().recorderRecording;
}

bool ceGuiRecorderPlaying()
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    return gs().recorder && gs().recorderPlaying;
}

void ceGuiSetRecorderAudio(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    gs().recorderAudio = path;
}

void ceGuiQueueAnswer(const std::string& answer)
{
    HWND waiting = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        if (gs().recorder && gs().recorderWaits && (answer == "ok" || answer == "cancel" || answer == "play")) {
            waiting = gs().recorder;
            gs().recorderWaits = false;
        } else {
            gs().answers.push_back(answer);
        }
    }
    if (waiting && answer == "play") {
        PostMessageW(waiting, VRM_PLAY, 0, 0);
    } else if (waiting) {
        PostMessageW(waiting, kAnswer, answer == "ok" ? 1 : 0, 0);
    }
}

void ceGuiClearAnswers()
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    gs().answers.clear();
}

std::size_t ceGuiPendingAnswers()
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    return gs().answers.size();
}
