// eal::ToolDevice: device 0 of the audio layer as a command-line tool drives it, from opening the layer to
// closing it again, with the failures told the way the tools tell them.
#pragma once

#include <cstdint>

#include "eal/eal.h"
#include "eal/eal_events.h"

namespace eal {

// The layer opened and one device made with its callbacks (DeviceEvents), then opened in a format; closed and
// released again in reverse order. A failure is told on stderr as "TOOL: WHAT failed: CODE" and gives the
// tools' exit status 3. Calls in order: create, open, [close when open succeeded], release (after create
// succeeded).
class ToolDevice {
public:
    explicit ToolDevice(const char* tool) : tool_(tool) {}
    ToolDevice(const ToolDevice&) = delete;
    ToolDevice& operator=(const ToolDevice&) = delete;

    // Opens the layer and makes device 0 of the type (EAL_DEVTYPE_...), named after the tool, with the events
    // attached: 0, or 3 after telling which call failed (the layer is closed again).
    int create(std::uint32_t type);
    // Opens the device in the format and waits until it is open: 0, or the refusal's code (the call's, or the
    // error the device reported), told by the caller.
    EALRC open(const EALAudioFormat& format);
    // Sets the percent of the device type's mixer line: 0, or 3 told.
    int setVolume(std::uint32_t percent);
    // Stops and resets the open device, drops a reported error and closes it: `status`, or 3 told when
    // `status` is 0 and the device did not close.
    int close(int status);
    // Destroys the device and closes the layer: `status`, or 3 told for the first failure when `status` is 0.
    int release(int status);
    // Tells "TOOL: WHAT failed: CODE" and returns 3.
    int fail(const char* what, EALRC rc) const;

    EALDevHandle handle() const { return device_; }
    DeviceEvents& events() { return events_; }

private:
    const char* tool_;
    std::uint32_t type_ = 0;
    DeviceEvents events_;  // outlives the device: destroyed after release()
    EALDevHandle device_ = nullptr;
};

}  // namespace eal
