// Component-object basics: per-thread initialisation, the class objects of the stand-in, and BSTRs.
#include <cstdlib>
#include <cstring>

#include "ce/pim.h"
#include "pim_objects.h"

namespace {

// Counted per thread: a thread that has not called CoInitializeEx gets no class object, whatever
// other threads did.
thread_local int initialized = 0;

}  // namespace

// S_FALSE is a success too, and counts as one more call to undo.
HRESULT CoInitializeEx(void*, DWORD) { return ++initialized == 1 ? S_OK : S_FALSE; }

void CoUninitialize()
{
    // Surplus calls are ignored, so the count cannot go negative.
    if (initialized > 0) --initialized;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (initialized == 0) return CO_E_NOTINITIALIZED;
    if (!(clsid == CLSID_Application)) return REGDB_E_CLASSNOTREG;
    return ce::pim::pimApplicationFactory()->QueryInterface(iid, object);
}

BSTR SysAllocString(const char16_t* text)
{
    if (!text) return nullptr;
    std::size_t n = 0;
    while (text[n]) ++n;
    // One extra unit for the closing zero: "ab" takes 6 bytes.
    auto* copy = static_cast<char16_t*>(std::malloc((n + 1) * sizeof(char16_t)));
    if (!copy) return nullptr;
    std::memcpy(copy, text, (n + 1) * sizeof(char16_t));
    return copy;
}

// Null is allowed, as free ignores it.
void SysFreeString(BSTR text) { std::free(text); }
