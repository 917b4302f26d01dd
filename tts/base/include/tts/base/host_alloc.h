// Allocation of the text-to-speech containers and the host's driver records, with a test control that makes
// allocations fail.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace tts::host {

// True when the next allocation may proceed; consumes one step of an armed failure countdown.
bool hostAllocationAllowed();

// Test control: after `successes` more allocations succeed, every further one fails until disarmed.
// A negative value disarms. Counted per process; tests that use it run on one thread.
void hostFailAllocationsAfter(int successes);

template<class T, class... Args> T* hostNew(Args&&... args)
{
    if (!hostAllocationAllowed()) return nullptr;
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

// Value-initialised array (zeroed for scalars); null for n == 0 or when allocation fails.
template<class T> T* hostNewArray(std::size_t n)
{
    if (n == 0 || !hostAllocationAllowed()) return nullptr;
    return new (std::nothrow) T[n]();
}

}  // namespace tts::host
