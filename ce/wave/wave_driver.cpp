// The audio driver "WAV1:" of the stand-in: opened as a device file, asked through DeviceIoControl for the
// input gain and the capture-time setting.
#include <memory>
#include <set>

#include "ce/byte_order.h"
#include "ce/kernel.h"
#include "wave_device.h"

using namespace ce::wave;

namespace {

// Emulates a driver opened by name, controlled by fixed-size request records and closed again.
// CreateDeviceFileW hands out a fresh token as the handle, DeviceIoControl accepts only tokens
// still in the live set, and CloseDeviceFile removes and frees them. Settings, open counts and the
// request log sit in the shared wave state under its lock, which also guards the token set.
// Injected faults are asked for before that lock is taken, because faultDue locks the same mutex.
constexpr DWORD kOpenExisting = 3;
constexpr DWORD kRecordBytes = 20;

// Live driver handles: addresses of tokens that stay allocated while the handle is open, so a handle is
// never mistaken for another while open.
std::set<const void*>& handles()
{
    // Has no lock of its own: callers hold the state lock.
    static auto* h = new std::set<const void*>;
    return *h;
}

bool isDriverName(LPCWSTR name)
{
    // Letter case is ignored, and the whole name must match: "WAV1:" passes, "WAV1:x" fails on the
    // final terminator test. A shorter name such as "WAV1" mismatches at its terminator, so
    // nothing behind it is read.
    static const char kName[] = "wav1:";
    if (!name) return false;
    for (std::size_t i = 0; i < sizeof kName - 1; ++i) {
        char16_t c = name[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(kName[i])) return false;
    }
    return name[sizeof kName - 1] == 0;
}

}  // namespace

HANDLE CreateDeviceFileW(LPCWSTR name, DWORD /*access*/, DWORD shareMode, DWORD creation)
{
    MMRESULT fault;
    if (faultDue("CreateDeviceFileW", fault)) {
        SetLastError(fault);
        return INVALID_HANDLE_VALUE;
    }
    if (creation != kOpenExisting) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    DriverState& d = s.driver;
    if (!isDriverName(name) || !d.present) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Share mode 0 asks for sole use: it is refused while any handle is open, and once granted it
    // blocks every later open until closed.
    if (d.exclusive || (d.opens > 0 && shareMode == 0)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    auto* token = new char;
    handles().insert(token);
    ++d.opens;
    d.open = true;
    d.exclusive = shareMode == 0;
    SetLastError(ERROR_SUCCESS);
    return token;
}

BOOL CloseDeviceFile(HANDLE device)
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    auto it = handles().find(device);
    if (it == handles().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    handles().erase(it);
    delete static_cast<char*>(device);
    // The last close lifts the exclusive mark, so the next open may choose either mode.
    if (--s.driver.opens == 0) {
        s.driver.open = false;
        s.driver.exclusive = false;
    }
    return TRUE;
}

BOOL DeviceIoControl(HANDLE device, DWORD controlCode, void* in, DWORD inSize, void* out, DWORD outSize,
                     DWORD* returned, void* /*overlapped*/)
{
    MMRESULT fault;
    bool injected = faultDue("DeviceIoControl", fault);
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    if (handles().count(device) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (returned) *returned = 0;
    // The record holds the message at byte 4, the command at 12 and the value at 16, hence 20
    // bytes. A missing or short record is logged with zeros.
    DWORD command = (in && inSize >= kRecordBytes) ? ce::readLe32(static_cast<const std::uint8_t*>(in) + 12) : 0;
    DWORD value = (in && inSize >= kRecordBytes) ? ce::readLe32(static_cast<const std::uint8_t*>(in) + 16) : 0;
    // Refusals past the handle check are logged too, with FALSE as the outcome.
    auto fail = [&](DWORD error) {
        s.driver.log.push_back({command, value, FALSE});
        SetLastError(error);
        return FALSE;
    };
    if (injected) return fail(fault);
    if (controlCode != IOCTL_WAV_MESSAGE) return fail(ERROR_NOT_SUPPORTED);
    if (!in || inSize < kRecordBytes) return fail(ERROR_INVALID_PARAMETER);
    if (ce::readLe32(static_cast<const std::uint8_t*>(in) + 4) != WAV1_PRIVATE_MESSAGE)
        return fail(ERROR_NOT_SUPPORTED);
    DriverState& d = s.driver;
    switch (command) {
    case WAV1_SET_CAPTURE_TIME: d.captureTime = value; break;
    case WAV1_SET_INPUT_GAIN:
        if (value > WAV1_MAX_INPUT_GAIN) return fail(ERROR_INVALID_PARAMETER);
        d.gain = value;
        break;
    case WAV1_GET_CAPTURE_TIME:
    case WAV1_GET_INPUT_GAIN:
        if (!out || outSize < 4) return fail(ERROR_INSUFFICIENT_BUFFER);
        // A read request is logged with value 0, whatever the record carried.
        value = 0;
        ce::writeLe32(out, command == WAV1_GET_INPUT_GAIN ? d.gain : d.captureTime);
        if (returned) *returned = 4;
        break;
    default: return fail(ERROR_NOT_SUPPORTED);
    }
    d.log.push_back({command, value, TRUE});
    return TRUE;
}
