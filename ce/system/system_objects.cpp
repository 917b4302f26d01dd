// Kernel handles for the objects of the system area.
#include "system_objects.h"

namespace ce::sys {

HANDLE addObject(std::shared_ptr<ce::kernel::Object> object)
{
    ce::kernel::Kernel& k = ce::kernel::kernel();
    std::lock_guard<std::mutex> lk(k.lock);
    return ce::kernel::addHandleLocked(std::move(object));
}

}  // namespace ce::sys
