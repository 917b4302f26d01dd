// ORVEvent: manual-reset event over the run-time layer's events.
#pragma once

#include <cstdint>

#include "ral/ral.h"

// Once signalled it stays signalled, and every waiter passes, until unsignal.
class ORVEvent {
public:
    explicit ORVEvent(bool initiallySignaled = false);
    ~ORVEvent();

    ORVEvent(const ORVEvent&) = delete;
    ORVEvent& operator=(const ORVEvent&) = delete;

    // 1, or 0 on failure.
    int signal();
    int unsignal();
    // 1 when the event is (or becomes) signalled within `timeoutMs` (-1 waits for ever); 0 on time-out or
    // failure. Waiting does not reset the event.
    int wait(std::int32_t timeoutMs = -1);

    // False when the event could not be created.
    bool valid() const;

private:
    RalEventRecord record_{};
};
