// Recording a system call, its result and the translated RALRC in the caller's block.
#include "ral_system_call.h"

#include "ce/kernel.h"

namespace ral {
namespace {

void record(RalParmBlock* pb, std::uint16_t osCall, RalWord result, bool failed, TranslationList list)
{
    pb->osCall = osCall;
    pb->rc = RALRC_SUCCESS;
    pb->osResult = result;
    if (failed) {
        pb->osResult = GetLastError();
        pb->rc = translate(list, pb->osResult);
    }
}

}  // namespace

void recordBoolCall(RalParmBlock* pb, std::uint16_t osCall, BOOL ok, TranslationList list)
{
    record(pb, osCall, static_cast<RalWord>(ok), !ok, list);
}

void recordHandleCall(RalParmBlock* pb, std::uint16_t osCall, HANDLE h, TranslationList list)
{
    record(pb, osCall, reinterpret_cast<RalWord>(h), h == nullptr, list);
}

}  // namespace ral
