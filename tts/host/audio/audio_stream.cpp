// AudioStream: format setters, driver choice by name, open, write, close, pause and the driver slots.
#include "tts/host/audio_stream.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Holds a stream's format and state and forwards the work to a driver picked by file extension or
// device number. Format and driver can change only while the stream is closed, and each change is
// put to the driver's checkFormat. open then prepares the file, if the driver uses one, and moves
// the state on before calling the driver; write opens the stream on demand. close undoes this in
// reverse, driver first and file second.
constexpr std::size_t kMaxExtension = 256;
constexpr std::int32_t kSeekToEnd = 0x7FFFFFFF;

// An empty string passes too, and deviceNumberOf turns it into device 0.
bool allDigits(const char* s)
{
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

std::int32_t deviceNumberOf(const char* digits)
{
    if (*digits == '\0') return 0;
    // strtoll leaves errno alone on success, so an old ERANGE would otherwise make a valid number
    // look too large. "2147483648" fits a long long but exceeds the limit and becomes INT32_MAX.
    errno = 0;
    long long v = std::strtoll(digits, nullptr, 10);
    if (errno == ERANGE || v > INT32_MAX) return INT32_MAX;  // refused by any driver
    return std::int32_t(v);
}

// The built-in drivers are registered before the first stream chooses one.
void ensureBuiltins() { AudioDriverRegistry::registerBuiltins(); }

}  // namespace

AudioStream::~AudioStream()
{
    // A stream destroyed while open still gives its device back and its file's data to the disk.
    if (streamState != kStreamClosed) close(0);
    closeFile();
}

// Takes what follows the last dot: "a.b.pcm" gives "pcm". No dot, or a dot at the very end, gives
// an empty string, which selectFile answers with the default driver.
std::string AudioStream::extensionOf(const char* name)
{
    if (name == nullptr) return {};
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr) return {};
    std::string ext(dot + 1);
    if (ext.size() > kMaxExtension) ext.resize(kMaxExtension);
    return ext;
}

// The setters call this after storing their value, so 0 does not mean the value was dropped: it
// stays stored when no driver is chosen yet or the driver refuses it. The check may also fill in
// fields that are 0.
int AudioStream::checkIfClosed()
{
    if (driver == nullptr) return 0;
    return driver->checkFormat(this);
}

int AudioStream::setRate(std::uint32_t rate)
{
    if (streamState != kStreamClosed) return 0;
    sampleRate = rate;
    return checkIfClosed();
}

int AudioStream::setBits(std::uint32_t bits)
{
    if (streamState != kStreamClosed) return 0;
    bitsPerSample = bits;
    return checkIfClosed();
}

int AudioStream::setBufferCount(std::int32_t count)
{
    if (streamState != kStreamClosed) return 0;
    bufferCount = count;
    return checkIfClosed();
}

int AudioStream::setBufferSize(std::int32_t size)
{
    if (streamState != kStreamClosed) return 0;
    bufferSize = size;
    return checkIfClosed();
}

int AudioStream::setPrerollCount(std::int32_t count)
{
    if (streamState != kStreamClosed) return 0;
    prerollCount = count;
    return checkIfClosed();
}

int AudioStream::setPrerollSize(std::int32_t size)
{
    if (streamState != kStreamClosed) return 0;
    prerollSize = size;
    return checkIfClosed();
}

int AudioStream::setFormat(const char* nm, std::uint32_t* rate, std::uint32_t* bits, std::int32_t* code,
                           std::int32_t* bufCount, std::int32_t* bufSize, std::int32_t* preCount, std::int32_t* preSize)
{
    ensureBuiltins();
    // The setters' results are ignored because the selection below checks the complete set again,
    // with the driver finally chosen.
    if (rate) setRate(*rate);
    if (bits) setBits(*bits);
    if (bufCount) setBufferCount(*bufCount);
    if (bufSize) setBufferSize(*bufSize);
    if (preCount) setPrerollCount(*preCount);
    if (preSize) setPrerollSize(*preSize);
    std::int32_t wantedCode = code ? *code : 0;
    int result;
    if (nm == nullptr) {
        result = selectDevice(0, wantedCode);
    } else if (allDigits(nm)) {
        result = selectDevice(deviceNumberOf(nm), wantedCode);
    } else {
        result = selectFile(nm, wantedCode);
    }
    // Written back even after a refusal, so the caller sees the values in force: a rate of 0 given
    // to the pcm driver comes back as 11025.
    if (code) *code = formatCode;
    if (rate) *rate = sampleRate;
    if (bits) *bits = bitsPerSample;
    return result;
}

int AudioStream::selectFile(const char* nm, std::int32_t code)
{
    if (streamState != kStreamClosed || nm == nullptr) return 0;
    ensureBuiltins();
    std::string ext = extensionOf(nm);
    AudioDriver* d = ext.empty() ? nullptr : AudioDriverRegistry::find(ext.c_str());
    driver = d ? d : AudioDriverRegistry::defaultDriver();
    formatCode = code;
    if (driver == nullptr) return 0;
    int ok = driver->checkFormat(this);
    if (ok) {
        name = nm;
        hasName = true;
    }
    return ok;
}

int AudioStream::selectDevice(std::int32_t number, std::int32_t code)
{
    if (streamState != kStreamClosed) return 0;
    ensureBuiltins();
    // Stored before checkFormat runs, so the driver can judge the number along with the format.
    deviceNumber = number;
    AudioDriver* d = AudioDriverRegistry::find("dev");
    driver = d ? d : AudioDriverRegistry::defaultDriver();
    formatCode = code;
    if (driver == nullptr) return 0;
    int ok = driver->checkFormat(this);
    if (ok) {
        name.clear();
        // If the default driver stands in and is a file driver, open refuses the stream for want
        // of a name.
        hasName = false;
    }
    return ok;
}

bool AudioStream::closeFile()
{
    if (file == nullptr) return true;
    // The last buffered samples reach the disk only here: a failure means they are lost.
    const bool written = std::fclose(file) == 0;
    file = nullptr;
    // fclose still writes out of this buffer, so it is freed only afterwards.
    fileBuffer_.reset();
    return written;
}

int AudioStream::open()
{
    if (streamState != kStreamClosed || driver == nullptr) return 0;
    if (driver->isFile) {
        if (!hasName) return 0;
        // This mode keeps the contents of an existing file; "wb", which would empty it, is tried
        // only when this fails, as it does when the file does not exist.
        file = std::fopen(name.c_str(), "r+b");
        if (file == nullptr) file = std::fopen(name.c_str(), "wb");
        if (file == nullptr) return 0;
        // Samples come in writes of up to a few thousand bytes: a large buffer makes few writes of the file
        // (without one, the library's own buffer is used).
        fileBuffer_.reset(new (std::nothrow) char[kFileBufferBytes]);
        if (fileBuffer_ && std::setvbuf(file, fileBuffer_.get(), _IOFBF, kFileBufferBytes) != 0) fileBuffer_.reset();
        std::rewind(file);
    }
    // Set before the driver's open, since the pcm driver refuses a closed stream and measures the
    // existing file only in this state.
    streamState = kStreamOpenForUpdate;
    if (driver->open(driver, this) == 1) {
        // The pcm driver limits the position to the file's length, so new samples are appended to
        // what is there.
        if (driver->seek(this, kSeekToEnd) != -1) {
            // A pause asked for while the stream was closed takes effect now (else it could never be undone:
            // the driver refuses to unpause what it never paused).
            if (paused && !driver->pause(this, 1)) paused = false;
            return 1;
        }
        driver->close(this, 0);
    }
    closeFile();
    streamState = kStreamClosed;
    return 0;
}

int AudioStream::write(const std::int32_t* samples, std::uint32_t count)
{
    // The result is not looked at: after a failed open the driver's write gives the answer, and
    // pcm returns 0 without its status record.
    if (!openForInputOrUpdate()) open();
    if (driver == nullptr) return 0;
    // The pcm driver compares this with the range in its status record and refuses any other.
    AudioSampleRange range{0, 32767};
    return driver->write(this, &range, samples, count);
}

int AudioStream::flush() { return driver ? driver->flush(this) : 0; }

int AudioStream::close(int flag)
{
    if (streamState == kStreamClosed) return 1;
    int result = 1;
    if (openForOutput()) {
        result = driver->flush(this);
        flag = 0;
    }
    // A failed step does not end the sequence: driver and file are both closed and the state
    // becomes closed, while the result reports that something failed.
    if (!driver->close(this, flag)) result = 0;
    if (!closeFile()) result = 0;
    streamState = kStreamClosed;
    if (result) paused = false;
    return result;
}

int AudioStream::pause(int on)
{
    if (openForInputOrUpdate()) {
        if (on == 0 && paused) {
            int ok = driver->pause(this, 0);
            if (ok) paused = false;
            return ok;
        }
        if (on == 1 && !paused) {
            int ok = driver->pause(this, 1);
            if (ok) paused = true;
            return ok;
        }
        // Already in the wanted state, or a value other than 0 and 1: the driver is not called.
        return 1;
    }
    // Only the wish is recorded here; open passes it to the driver.
    paused = on != 0;
    return 1;
}

int AudioStream::reset()
{
    if (driver == nullptr) return 0;
    int ok = driver->reset(this);
    // Without this a later pause(1) would count as already done and never reach the driver.
    if (ok) paused = false;
    return ok;
}

int AudioStream::insertIndex(std::uint32_t markHandle, void* caller)
{
    return driver ? driver->insertIndex(this, markHandle, caller) : 0;
}

void AudioStream::setIndexCallback(AudioIndexCallback callback, void* data)
{
    if (driver != nullptr) {
        driver->setIndexCallback(this, callback, data);
    } else {
        audio_shared::storeIndexCallback(this, callback, data);
    }
}

// Having no driver counts as success here, unlike in the other calls, as there is nothing to
// service.
int AudioStream::serviceTick() { return driver ? driver->serviceTick(this) : 1; }
