// The one connection to the personal-information store and the display of an item in its own window: the
// dialog thread asks for a display, the main window shows the item on the GUI thread.
//
// Module state: the class object and the logged-on application (held from InitPoomba to ClosePoomba), the
// kind of the item last asked to be shown (-1 when none) and a busy flag set while a request is prepared.
// A request is owned by whoever holds it last: PoombaRequestDisplay frees it when it cannot be posted,
// PoombaDisplayInfo frees it (and its re-query block) in every case.
#pragma once

#include <cstdint>

#include "ce/clock.h"
#include "ce/library.h"
#include "ce/pim.h"

// The day listed by the calendar commands; its time is the reference point of "next" and "previous".
struct _PIMCALCRITERIA {
    DATE date;
};

// Mode non-zero lists the active tasks as of today, 0 the tasks that start on the day of `date`.
struct _PIMTASKCRITERIA {
    std::int32_t mode;
    DATE date;
};

// What the GUI thread needs to find the occurrence of a recurring appointment that the user heard again.
// It holds copies, not the dialog's criteria and record: those change (and the record may be deleted) on
// the dialog thread before the GUI thread reads the block. `criteria` is the day of the occurrence and
// `itemNumber` its position in that day.
struct PimCalRequery {
    _PIMCALCRITERIA criteria;
    std::int32_t itemNumber;
    std::int32_t objectId;
    std::int32_t sequence;
    std::int32_t position;
};

// One display request; `extra` is a PimCalRequery for an appointment, null otherwise.
struct _PIMDATASERVICERQST {
    std::int32_t kind;
    std::int32_t objectId;
    IPOutlookApp* application;
    HWND window;
    void* extra;
};

// Item kinds of a display request.
inline constexpr std::int32_t kPoomAppointment = 1;
inline constexpr std::int32_t kPoomTask = 2;
inline constexpr std::int32_t kPoomContact = 3;

class CPoomba {
public:
    CPoomba() {}
    CPoomba& operator=(const CPoomba&) { return *this; }
};

// Opens the connection: 0, or 1 when COM, the class object, the instance or the log-on fails (what was
// obtained stays held until ClosePoomba).
std::int32_t InitPoomba(HWND window);
// Logs off and releases what InitPoomba obtained. Returns 0.
std::int32_t ClosePoomba();
// The logged-on application, or null while the connection is closed. Not a new reference.
IPOutlookApp* PoombaApplication();

// Closes an item window a previous request left open, then posts a request for the item to the main window.
// Returns 0; a request that cannot be posted is freed with its extra block.
std::int32_t PoombaRequestDisplay(std::int32_t objectId, std::int32_t kind, HMODULE library, void* extra);
// Shows the requested item on the calling (GUI) thread and frees the request. 1 when the item is gone, the
// re-query's result when it fails, else 0.
std::int32_t PoombaDisplayInfo(_PIMDATASERVICERQST* request);
// Marks the item window closed unless a new request is being prepared. Returns 0.
std::int32_t NotifyDisplayReleased();
// The kind of the item last asked to be shown, -1 when none.
std::int32_t PoombaDisplayedKind();
