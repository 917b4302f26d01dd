// Painting and fonts, recorded: device contexts remember their window, colour and font; texts drawn are
// kept per window (the last painting's), fonts keep their description, and a fixed set of font faces is
// enumerated.
#include <algorithm>
#include <set>

#include "gui_state.h"

namespace ce::gui {
// Stands in for the drawing interface by recording instead of painting. A device context from
// BeginPaint or GetDC ties later calls to a window, and DrawTextW follows it back to add the text
// to that window's record, where ceGuiDrawnTexts reads it. Live contexts and created fonts sit in
// two sets that tell known handles from unknown ones before a cast. gdiLock guards those sets and
// the objects in them, while the window records need the state lock; the two are taken one after
// the other, never nested.
bool deleteBitmap(void* object);
}

using namespace ce::gui;

namespace {

struct Dc {
    HWND window;
    COLORREF color = 0;
    HGDIOBJ font = nullptr;
};
struct Font {
    LOGFONTW description;
};
struct Brush {
    COLORREF color;
};

std::mutex& gdiLock()
{
    // Allocated once and not freed, so the lock remains usable while other static objects are
    // destroyed at exit. The two sets below are held the same way.
    static auto* m = new std::mutex;
    return *m;
}
std::set<void*>& dcs()
{
    static auto* s = new std::set<void*>;
    return *s;
}
std::set<void*>& fonts()
{
    static auto* s = new std::set<void*>;
    return *s;
}

// The stock font is recognised by its address and is not entered in fonts(), so DeleteObject does
// not free it as a created font.
Font& stockFont()
{
    static Font* f = [] {
        auto* font = new Font{};
        font->description.lfHeight = -12;
        font->description.lfWeight = 400;
        const char16_t face[] = u"System";
        // The end of the array includes the terminating null, so seven units are copied for the
        // six letters.
        std::copy(std::begin(face), std::end(face), font->description.lfFaceName);
        return font;
    }();
    return *f;
}

HDC newDc(HWND window)
{
    auto* dc = new Dc{window};
    std::lock_guard<std::mutex> lk(gdiLock());
    dcs().insert(dc);
    return dc;
}

// Call with gdiLock held. Membership is checked before the cast, so a handle that is not in the
// set gives null and is not dereferenced.
Dc* dcOf(HDC dc) { return dcs().count(dc) ? static_cast<Dc*>(dc) : nullptr; }

void freeDc(HDC dc)
{
    std::lock_guard<std::mutex> lk(gdiLock());
    // The erase count decides the delete, so a null or already released handle does nothing.
    if (dcs().erase(dc)) delete static_cast<Dc*>(dc);
}

}  // namespace

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    if (!IsWindow(window)) return nullptr;
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        // Clearing here makes the kept texts those of the latest painting. GetDC does not clear,
        // so texts drawn through it are added to what is there.
        if (Control* c = recordLocked(window)) c->drawn.clear();
    }
    HDC dc = newDc(window);
    // The height of 294 ends where SHCreateMenuBar puts its bar.
    if (paint) *paint = PAINTSTRUCT{dc, FALSE, RECT{0, 0, 240, 294}};
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (paint) freeDc(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND window) { return newDc(window); }

int ReleaseDC(HWND, HDC dc)
{
    freeDc(dc);
    return 1;
}

HGDIOBJ GetStockObject(int object)
{
    if (object == SYSTEM_FONT) return &stockFont();
    static Brush white{0xFFFFFF};
    return &white;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    std::lock_guard<std::mutex> lk(gdiLock());
    Dc* d = dcOf(dc);
    if (!d) return nullptr;
    HGDIOBJ previous = d->font ? d->font : &stockFont();
    // Only the stock font or a live created font is stored. Another object, such as a brush,
    // leaves the font as it was, and the font in force before the call is returned in both cases.
    if (object == &stockFont() || fonts().count(object)) d->font = object;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object)
{
    {
        std::lock_guard<std::mutex> lk(gdiLock());
        // Taking the font out of the set and deleting it happen under one lock, so no other thread
        // can find it half gone. The lock is released before the object is tried as a bitmap.
        if (fonts().erase(object)) {
            delete static_cast<Font*>(object);
            return TRUE;
        }
    }
    return deleteBitmap(object) ? TRUE : FALSE;
}

int GetObjectW(HGDIOBJ object, int size, void* buffer)
{
    std::lock_guard<std::mutex> lk(gdiLock());
    const Font* f = object == &stockFont() ? &stockFont()
        : fonts().count(object)            ? static_cast<Font*>(object)
                                           : nullptr;
    // Only fonts can be described; another object, a null buffer or one smaller than LOGFONTW
    // gives 0 and writes nothing.
    if (!f || !buffer || size < static_cast<int>(sizeof(LOGFONTW))) return 0;
    *static_cast<LOGFONTW*>(buffer) = f->description;
    return sizeof(LOGFONTW);
}

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font) return nullptr;
    auto* f = new Font{*font};
    std::lock_guard<std::mutex> lk(gdiLock());
    fonts().insert(f);
    return f;
}

HBRUSH GetSysColorBrush(int) { return GetStockObject(WHITE_BRUSH); }
HBRUSH CreateSolidBrush(COLORREF) { return GetStockObject(WHITE_BRUSH); }
DWORD GetSysColor(int) { return 0xFFFFFF; }

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    std::lock_guard<std::mutex> lk(gdiLock());
    Dc* d = dcOf(dc);
    if (!d) return 0;
    COLORREF previous = d->color;
    d->color = color;
    return previous;
}

COLORREF SetBkColor(HDC, COLORREF) { return 0xFFFFFF; }

int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format)
{
    if (!text) return 0;
    // A negative length means the text ends at its null; otherwise exactly `length` units are
    // taken.
    std::u16string t = length < 0 ? std::u16string(text) : std::u16string(text, static_cast<std::size_t>(length));
    // Each character is 6 pixels wide and a line 16 pixels high.
    if (rect && (format & DT_CALCRECT)) {
        // Measuring needs no valid context and records nothing. With left at 10, five characters
        // put right at 10 + 5 * 6 = 40.
        rect->right = rect->left + static_cast<LONG>(t.size()) * 6;
        rect->bottom = rect->top + 16;
        return 16;
    }
    HWND window;
    {
        std::lock_guard<std::mutex> lk(gdiLock());
        Dc* d = dcOf(dc);
        if (!d) return 0;
        // The window is copied out so that gdiLock can be let go before the state lock is taken.
        window = d->window;
    }
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    if (Control* c = recordLocked(window)) c->drawn.push_back(t);
    return 16;
}

BOOL MoveToEx(HDC, int, int, POINT*) { return TRUE; }
BOOL LineTo(HDC, int, int) { return TRUE; }
// At 96 pixels per inch, the stock font's height of -12 is 12 * 72 / 96 = 9 points.
int GetDeviceCaps(HDC, int index) { return index == LOGPIXELSY ? 96 : 0; }

int EnumFontFamiliesW(HDC dc, LPCWSTR, FONTENUMPROCW proc, LPARAM lParam)
{
    static const char16_t* const kFaces[] = {u"Tahoma", u"Courier New", u"MingLiU", u"Arial"};
    int result = 1;
    for (const char16_t* face : kFaces) {
        LOGFONTW font{};
        font.lfHeight = -13;
        font.lfWeight = 400;
        // Stopping at 31 keeps the last unit of the zeroed name as its terminator.
        for (int i = 0; face[i] && i < 31; ++i) font.lfFaceName[i] = face[i];
        TEXTMETRICW metrics{13};
        if (!proc) break;
        result = proc(&font, &metrics, 4, lParam);
        // A zero from the callback ends the enumeration and becomes the result. Otherwise the last
        // callback's value is returned, or 1 when there is no callback.
        if (!result) break;
    }
    (void)dc;
    return result;
}

std::vector<std::u16string> ceGuiDrawnTexts(HWND window)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = findLocked(window);
    return c ? c->drawn : std::vector<std::u16string>{};
}
