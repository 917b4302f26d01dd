// The personal-information store connection and item display requests posted to the main window.
#include <atomic>
#include <cstdint>

#include "poom/calendar_query.h"
#include "items/item_info.h"
#include "poom/poom.h"
#include "osu/osu_gui.h"
#include "osu/osu_resource.h"
#include "osu/osu_thread.h"

namespace {

IClassFactory* g_classObject = nullptr;
IPOutlookApp* g_application = nullptr;
// Read and written by the dialog and GUI threads; atomics keep those accesses defined.
std::atomic<std::int32_t> g_displayedKind{-1};
std::atomic<std::int32_t> g_busy{0};

// Reply strings holding the caption of the item window of each kind.
std::uint32_t captionId(std::int32_t kind)
{
    switch (kind) {
    case kPoomAppointment: return 7;
    case kPoomTask: return 9;
    case kPoomContact: return 10;
    default: return 0;
    }
}

// Sends Enter to the item window of `kind` when it is still open, so that its show call returns.
void closeOpenItemWindow(std::int32_t kind, HMODULE library)
{
    char16_t caption[257] = {};
    std::uint32_t type = kOsuStringDefault;
    if (static_cast<std::uint32_t>(OsuLoadString(library, captionId(kind), &type, caption, 256 * 2)) == 0) return;
    for (char16_t* p = caption; *p; ++p) {
        if (*p == u'%') {
            *p = 0;
            break;
        }
    }
    HWND window = FindWindowW(u"Dialog", caption);
    if (!window) return;
    OsuGuiKeystroke(13, 1, window);
    OsuSleep(200);
}

void freeRequest(_PIMDATASERVICERQST* request)
{
    delete static_cast<PimCalRequery*>(request->extra);
    delete request;
}

}  // namespace

std::int32_t InitPoomba(HWND)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 1;
    if (FAILED(CoGetClassObject(CLSID_Application, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&g_classObject)))) {
        g_classObject = nullptr;
        return 1;
    }
    if (FAILED(g_classObject->CreateInstance(nullptr, IID_IPOutlookApp, reinterpret_cast<void**>(&g_application)))) {
        g_application = nullptr;
        return 1;
    }
    if (FAILED(g_application->Logon(0))) return 1;
    return 0;
}

std::int32_t ClosePoomba()
{
    if (g_application) {
        g_application->Logoff();
        g_application->Release();
        g_application = nullptr;
    }
    if (g_classObject) {
        g_classObject->Release();
        g_classObject = nullptr;
    }
    CoUninitialize();
    return 0;
}

IPOutlookApp* PoombaApplication() { return g_application; }

std::int32_t PoombaDisplayedKind() { return g_displayedKind.load(); }

std::int32_t PoombaRequestDisplay(std::int32_t objectId, std::int32_t kind, HMODULE library, void* extra)
{
    g_busy = 1;
    std::int32_t shown = g_displayedKind.load();
    if (shown >= kPoomAppointment && shown <= kPoomContact) closeOpenItemWindow(shown, library);
    g_displayedKind = kind;
    // Busy ends before the post: the GUI thread may show (or fail to find) the new item at once, and its own
    // release must clear the kind; busy only has to cover the closing of the window left open.
    g_busy = 0;
    auto* request = new _PIMDATASERVICERQST{kind, objectId, g_application, nullptr, extra};
    // Nobody receives a request whose post failed, so it is freed here.
    if (OsuGuiDisplayInfo(request) != 0) freeRequest(request);
    return 0;
}

std::int32_t PoombaDisplayInfo(_PIMDATASERVICERQST* request)
{
    if (!request) return 1;
    std::int32_t result = 0;
    IPimItem* item = nullptr;
    IPOutlookApp* app = request->application ? request->application : g_application;
    if (!app || FAILED(app->GetItemFromOid(static_cast<CEOID>(request->objectId), &item)) || !item) {
        // The item went away after the request was made: nothing to show, but the request is ours to free.
        freeRequest(request);
        NotifyDisplayReleased();
        return 1;
    }
    SetForegroundWindow(FindWindowW(kOsuMainWindowClass, nullptr));
    if (request->kind == kPoomAppointment) {
        IAppointment* appointment = nullptr;
        VARIANT_BOOL recurring = VARIANT_FALSE;
        if (SUCCEEDED(item->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(&appointment)))) {
            appointment->get_IsRecurring(&recurring);
            appointment->Release();
        }
        auto* block = static_cast<PimCalRequery*>(request->extra);
        if (recurring != 0 && block) {
            // The series is not what the user heard: find the occurrence again with the stored query.
            item->Release();
            item = nullptr;
            CCalItemInfo record;
            record.SetObjectID(block->objectId);
            record.SetSequence(block->sequence);
            _PIMCALCRITERIA criteria = block->criteria;
            std::int32_t position = 0;
            IAppointment* occurrence = nullptr;
            result = CalGetItem(&criteria, block->itemNumber, &record, &position, &occurrence);
            if (result == 0 && occurrence) {
                occurrence->Display();
                occurrence->Release();
            } else if (occurrence) {
                occurrence->Release();
            }
        }
    }
    if (item) {
        item->Display();
        item->Release();
    }
    freeRequest(request);
    NotifyDisplayReleased();
    return result;
}

std::int32_t NotifyDisplayReleased()
{
    if (!g_busy.load()) g_displayedKind = -1;
    return 0;
}
