// eal::ToolDevice: the device lifecycle the command-line tools share.
#include "eal/eal_tool_device.h"

#include <cstdio>

namespace eal {

// If the device cannot be created, the layer is closed again here, so release is needed only after
// a create that returned 0.
int ToolDevice::create(std::uint32_t type)
{
    type_ = type;
    EALRC rc = ealOpen();
    if (rc != 0) return fail("ealOpen", rc);
    if ((rc = ealDevCreate(0, type, &device_, tool_, nullptr)) != 0) {
        ealClose();
        return fail("ealDevCreate", rc);
    }
    events_.attach(device_);
    return 0;
}

EALRC ToolDevice::open(const EALAudioFormat& format)
{
    EALAudioFormat f = format;
    const EALRC rc = ealDevOpen(device_, &f, 0);
    if (rc != 0) return rc;
    // A successful ealDevOpen call is not yet an open device: the outcome comes from waiting for
    // the open state.
    return events_.waitState(EAL_STATE_OPEN) ? 0 : static_cast<EALRC>(events_.error());
}

int ToolDevice::setVolume(std::uint32_t percent)
{
    // Passes the address of the by-value parameter, so the percent read back for output does not
    // reach the caller.
    const EALRC rc = ealMixSetVolume(0, type_, &percent);
    return rc != 0 ? fail("ealMixSetVolume", rc) : 0;
}

int ToolDevice::close(int status)
{
    ealDevStop(device_);
    ealDevReset(device_);
    events_.clearError();
    const EALRC rc = ealDevClose(device_);
    // An earlier non-zero status is kept, so the first failure decides the exit status.
    if ((rc != 0 || !events_.waitState(EAL_STATE_CLOSED)) && status == 0) {
        status = fail("closing the device", rc ? rc : static_cast<EALRC>(events_.error()));
    }
    return status;
}

int ToolDevice::release(int status)
{
    EALRC rc = 0;
    // ealClose below runs even when the destroy fails, again without replacing an earlier status.
    if ((rc = ealDevDestroy(&device_)) != 0 && status == 0) status = fail("ealDevDestroy", rc);
    if ((rc = ealClose()) != 0 && status == 0) status = fail("ealClose", rc);
    return status;
}

int ToolDevice::fail(const char* what, EALRC rc) const
{
    std::fprintf(stderr, "%s: %s failed: %u\n", tool_, what, static_cast<unsigned>(rc));
    return 3;
}

}  // namespace eal
