// Resources of a library through its "LoadString" export: strings, bitmaps (a picture count), cursors and
// icons; image lists that count their pictures.
#include <set>

#include "ce/library.h"
#include "gui_state.h"

namespace ce::gui {

namespace {

using LoadStringExport = std::uint32_t (*)(std::uint32_t id, std::uint32_t* type, void* buffer, std::uint32_t bytes);

struct Bitmap {
    UINT id;
    int pictures;
};
struct ImageList {
    int pictures = 0;
};

std::mutex& objectLock()
{
    static std::mutex* m = new std::mutex;
    return *m;
}
std::set<void*>& bitmaps()
{
    static auto* s = new std::set<void*>;
    return *s;
}
std::set<void*>& imageLists()
{
    static auto* s = new std::set<void*>;
    return *s;
}

}  // namespace

bool libraryString(HINSTANCE instance, UINT id, std::u16string& text)
{
    auto fn = reinterpret_cast<LoadStringExport>(GetProcAddress(instance, "LoadString"));
    if (!fn) return false;
    std::vector<char16_t> buffer(4096);
    std::uint32_t type = 0;
    std::uint32_t bytes = fn(id, &type, buffer.data(), static_cast<std::uint32_t>(buffer.size() * 2));
    if (bytes == 0) return false;
    text.assign(buffer.data(), bytes / 2);
    return true;
}

bool deleteBitmap(void* object)
{
    std::lock_guard<std::mutex> lk(objectLock());
    if (!bitmaps().erase(object)) return false;
    delete static_cast<Bitmap*>(object);
    return true;
}

int bitmapPictures(void* object, UINT* id)
{
    std::lock_guard<std::mutex> lk(objectLock());
    if (!bitmaps().count(object)) return -1;
    if (id) *id = static_cast<Bitmap*>(object)->id;
    return static_cast<Bitmap*>(object)->pictures;
}

}  // namespace ce::gui

using namespace ce::gui;

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity)
{
    if (!buffer || capacity <= 0) return 0;
    std::u16string text;
    if (!libraryString(instance, id, text)) {
        buffer[0] = 0;
        return 0;
    }
    std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

HBITMAP LoadBitmapW(HINSTANCE instance, UINT_PTR bitmapId)
{
    std::u16string text;
    if (!libraryString(instance, 0x30000u + static_cast<UINT>(bitmapId), text)) return nullptr;
    int pictures = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9' || pictures > 1000) break;
        pictures = pictures * 10 + (c - u'0');
    }
    auto* b = new Bitmap{static_cast<UINT>(bitmapId), pictures};
    std::lock_guard<std::mutex> lk(objectLock());
    bitmaps().insert(b);
    return b;
}

HCURSOR LoadCursorW(HINSTANCE, UINT_PTR cursorId) { return reinterpret_cast<HCURSOR>(cursorId); }
HICON LoadIconW(HINSTANCE, UINT_PTR iconId) { return reinterpret_cast<HICON>(iconId); }

HIMAGELIST ImageList_Create(int, int, UINT, int, int)
{
    auto* list = new ImageList;
    std::lock_guard<std::mutex> lk(objectLock());
    imageLists().insert(list);
    return list;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF)
{
    int pictures = bitmapPictures(bitmap, nullptr);
    std::lock_guard<std::mutex> lk(objectLock());
    if (!imageLists().count(list) || pictures < 0) return -1;
    auto* l = static_cast<ImageList*>(list);
    int first = l->pictures;
    l->pictures += pictures;
    return first;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    std::lock_guard<std::mutex> lk(objectLock());
    return imageLists().count(list) ? static_cast<ImageList*>(list)->pictures : 0;
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    std::lock_guard<std::mutex> lk(objectLock());
    if (!imageLists().erase(list)) return FALSE;
    delete static_cast<ImageList*>(list);
    return TRUE;
}
