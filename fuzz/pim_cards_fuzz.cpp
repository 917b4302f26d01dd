// Fuzz target: texts through the vCard reader and the iCalendar reader (as an event and as a to-do), as the
// item store reads the files of the contact, calendar and task folders.
#include <cstdint>
#include <string>
#include <string_view>

#include "ical_reader.h"
#include "pim_record.h"
#include "vcard_reader.h"

using namespace ce::pim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    VcardCard card;
    vcardParse(text, card, error);
    for (PimKind kind : {PimKind::Appointment, PimKind::Task}) {
        ItemRecord item;
        item.kind = kind;
        icalParse(text, kind, item, error);
    }
    return 0;
}
