// Windows and messages of the stand-in: classes, windows, per-thread queues, send and post, timers.
#include "ce/window.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "ce/system_test.h"
#include "text_utf.h"

namespace ce::sys {

namespace {

using Clock = std::chrono::steady_clock;

struct Queue;

// A message sent across threads; `done` and `result` are written by the handling thread.
struct SentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<Queue> sender;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT period;
    TIMERPROC callback;
    Clock::time_point due;
};

// The message queue of one thread. Guarded by the window system's lock; `wake` is notified whenever
// something arrives for the thread (a post, a send, a quit request, a timer, a reply to its send).
struct Queue {
    DWORD threadId = 0;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
};

struct WindowClass {
    std::u16string name;
    WNDPROC proc;
};

// `parent` is set for a child window only; a top-level window keeps the window it was created for as its
// `owner`, which becomes active when the top-level window is destroyed while active.
struct Window {
    std::u16string className;
    std::u16string title;
    WNDPROC proc;
    DWORD style;
    HWND parent;
    std::shared_ptr<Queue> queue;
    HWND owner = nullptr;
};

struct WindowSystem {
    std::mutex lock;
    std::map<std::uintptr_t, Window> windows;  // by handle value: creation order
    std::vector<WindowClass> classes;
    std::uintptr_t nextHandle = 0x10000;
    UINT_PTR nextThreadTimer = 0x8000;
    HWND foreground = nullptr;
    HCURSOR cursor = nullptr;
    bool logMessages = false;
    std::vector<CeTestMessage> messageLog;
    std::deque<CeTestKeystroke> keystrokes;
};

constexpr std::size_t kMaxPosted = 10000;
constexpr std::size_t kMaxKeystrokes = 1000;

WindowSystem& ws()
{
    static WindowSystem* s = new WindowSystem;  // never destroyed: threads may end during process exit
    return *s;
}

// The calling thread's queue, created on first use and finished when the thread ends.
struct QueueHolder {
    std::shared_ptr<Queue> queue;
    ~QueueHolder();
};

thread_local QueueHolder tlsQueue;

std::shared_ptr<Queue> currentQueue()
{
    if (!tlsQueue.queue) {
        auto q = std::make_shared<Queue>();
        q->threadId = GetCurrentThreadId();
        tlsQueue.queue = q;
    }
    return tlsQueue.queue;
}

Window* findWindowLocked(HWND h)
{
    auto it = ws().windows.find(reinterpret_cast<std::uintptr_t>(h));
    return it == ws().windows.end() ? nullptr : &it->second;
}

// With the lock held: the window, or null with ERROR_INVALID_WINDOW_HANDLE set when there is none.
Window* knownWindowLocked(HWND h)
{
    Window* w = findWindowLocked(h);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// With the lock held: the queue that posts and timers of `window` go to, its thread's; with no window `own`,
// the calling thread's queue, fetched before the lock (a thread's first fetch takes the kernel's lock). Null,
// with ERROR_INVALID_WINDOW_HANDLE set, when there is no such window.
std::shared_ptr<Queue> targetQueueLocked(HWND window, std::shared_ptr<Queue> own)
{
    if (!window) return own;
    Window* w = knownWindowLocked(window);
    return w ? w->queue : nullptr;
}

// With the lock held: removes the window, its timers and its posted messages.
void dropWindowLocked(HWND h)
{
    WindowSystem& s = ws();
    auto it = s.windows.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == s.windows.end()) return;
    auto q = it->second.queue;
    s.windows.erase(it);
    if (s.foreground == h) s.foreground = nullptr;
    std::erase_if(q->timers, [h](const Timer& t) { return t.hwnd == h; });
    std::erase_if(q->posted, [h](const MSG& m) { return m.hwnd == h; });
}

// Makes `to` (a known window, or null) the active window and tells both windows (see SetForegroundWindow);
// called without the lock.
void activate(HWND to)
{
    WindowSystem& s = ws();
    auto self = currentQueue();
    HWND from;
    bool sendFrom = false, sendTo = false;
    {
        std::lock_guard<std::mutex> lk(s.lock);
        from = s.foreground && findWindowLocked(s.foreground) ? s.foreground : nullptr;
        if (from == to) return;
        s.foreground = to;
        if (Window* w = from ? findWindowLocked(from) : nullptr) sendFrom = w->queue == self;
        if (Window* w = to ? findWindowLocked(to) : nullptr) sendTo = w->queue == self;
    }
    const auto tell = [](HWND window, bool send, WPARAM state, HWND other) {
        const auto otherWindow = reinterpret_cast<LPARAM>(other);
        if (send) {
            SendMessageW(window, WM_ACTIVATE, state, otherWindow);
        } else {
            PostMessageW(window, WM_ACTIVATE, state, otherWindow);
        }
    };
    if (from) tell(from, sendFrom, WA_INACTIVE, to);
    if (to) tell(to, sendTo, WA_ACTIVE, from);
}

QueueHolder::~QueueHolder()
{
    if (!queue) return;
    WindowSystem& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    std::vector<HWND> owned;
    for (auto& [h, w] : s.windows)
        if (w.queue == queue) owned.push_back(reinterpret_cast<HWND>(h));
    for (HWND h : owned) dropWindowLocked(h);
    for (auto& m : queue->sent) {
        m->done = true;
        m->result = 0;
        m->sender->wake.notify_all();
    }
    queue->sent.clear();
    queue->posted.clear();
    queue->timers.clear();
}

bool rangeMatches(UINT message, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (message >= lo && message <= hi); }

bool windowMatches(HWND messageWindow, HWND filter)
{
    if (filter == nullptr) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return messageWindow == nullptr;
    return messageWindow == filter;
}

// Handles one sent message on the calling (target) thread. Call without the lock.
void handleSent(const std::shared_ptr<SentMessage>& m)
{
    WindowSystem& s = ws();
    WNDPROC proc = nullptr;
    {
        std::lock_guard<std::mutex> lk(s.lock);
        if (Window* w = findWindowLocked(m->hwnd)) proc = w->proc;
    }
    LRESULT r = proc ? proc(m->hwnd, m->message, m->wParam, m->lParam) : 0;
    std::lock_guard<std::mutex> lk(s.lock);
    m->result = r;
    m->done = true;
    m->sender->wake.notify_all();
}

// The common part of GetMessageW and PeekMessageW: handles sent messages and takes the next message that
// matches. Returns 1 with a message, 0 when none is there (or, when `wait`, never).
int nextMessage(MSG* out, HWND filter, UINT lo, UINT hi, bool remove, bool wait)
{
    WindowSystem& s = ws();
    auto q = currentQueue();
    std::unique_lock<std::mutex> lk(s.lock);
    for (;;) {
        if (!q->sent.empty()) {
            auto m = q->sent.front();
            q->sent.pop_front();
            lk.unlock();
            handleSent(m);
            lk.lock();
            continue;
        }
        for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
            if (!windowMatches(it->hwnd, filter) || !rangeMatches(it->message, lo, hi)) continue;
            *out = *it;
            if (remove) q->posted.erase(it);
            return 1;
        }
        if (q->quit && (filter == nullptr || filter == reinterpret_cast<HWND>(-1))) {
            *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, GetTickCount(), {0, 0}};
            if (remove) q->quit = false;
            return 1;
        }
        Clock::time_point now = Clock::now();
        Timer* next = nullptr;
        for (Timer& t : q->timers) {
            if (!windowMatches(t.hwnd, filter) || !rangeMatches(WM_TIMER, lo, hi)) continue;
            if (!next || t.due < next->due) next = &t;
        }
        if (next && next->due <= now) {
            *out =
                MSG{next->hwnd, WM_TIMER, next->id, reinterpret_cast<LPARAM>(next->callback), GetTickCount(), {0, 0}};
            if (remove) next->due = now + std::chrono::milliseconds(next->period);
            return 1;
        }
        if (!wait) return 0;
        if (next) {
            q->wake.wait_until(lk, next->due);
        } else {
            q->wake.wait(lk);
        }
    }
}

// With the lock held: `filter` is no window, the thread filter, or a live window of the calling thread.
bool filterValidLocked(HWND filter, const std::shared_ptr<Queue>& q)
{
    if (filter == nullptr || filter == reinterpret_cast<HWND>(-1)) return true;
    Window* w = findWindowLocked(filter);
    return w && w->queue == q;
}

void logMessageLocked(HWND h, UINT message, WPARAM wParam, LPARAM lParam, bool sent)
{
    WindowSystem& s = ws();
    if (s.logMessages) s.messageLog.push_back(CeTestMessage{h, message, wParam, lParam, sent});
}

}  // namespace

}  // namespace ce::sys

using ce::sys::Window;
using ce::sys::ws;

ATOM RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    std::u16string name(ce::sys::view16(wc->lpszClassName));
    for (auto& c : s.classes) {
        if (ce::sys::equalNoCase(c.name, name)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    s.classes.push_back(ce::sys::WindowClass{name, wc->lpfnWndProc});
    return static_cast<ATOM>(0xC000 + s.classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    std::u16string_view name = ce::sys::view16(className);
    auto it = std::find_if(s.classes.begin(), s.classes.end(),
                           [&](const ce::sys::WindowClass& c) { return ce::sys::equalNoCase(c.name, name); });
    if (it == s.classes.end()) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    s.classes.erase(it);
    return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    auto& s = ws();
    auto q = ce::sys::currentQueue();
    HWND h;
    WNDPROC proc = nullptr;
    bool topLevel = false;
    {
        std::lock_guard<std::mutex> lk(s.lock);
        std::u16string_view name = ce::sys::view16(className);
        for (auto& c : s.classes)
            if (ce::sys::equalNoCase(c.name, name)) proc = c.proc;
        if (!proc) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if (parent && !ce::sys::knownWindowLocked(parent)) return nullptr;
        topLevel = !(style & WS_CHILD) && (!parent || (style & WS_POPUP));
        h = reinterpret_cast<HWND>(s.nextHandle);
        s.nextHandle += 4;
        std::u16string cls;
        for (auto& c : s.classes)
            if (ce::sys::equalNoCase(c.name, name)) cls = c.name;
        s.windows.emplace(reinterpret_cast<std::uintptr_t>(h),
                          Window{cls, std::u16string(ce::sys::view16(title)), proc, style, topLevel ? nullptr : parent,
                                 q, topLevel ? parent : nullptr});
    }
    CREATESTRUCTW cs{param, instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                     title, className, exStyle};
    if (proc(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        std::lock_guard<std::mutex> lk(s.lock);
        ce::sys::dropWindowLocked(h);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lk(s.lock);
        if (!ce::sys::findWindowLocked(h)) return nullptr;  // destroyed while it was being created
    }
    if (topLevel && (style & WS_VISIBLE)) ce::sys::activate(h);
    return IsWindow(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND window)
{
    auto& s = ws();
    auto q = ce::sys::currentQueue();
    WNDPROC proc;
    std::vector<HWND> children;
    {
        std::lock_guard<std::mutex> lk(s.lock);
        Window* w = ce::sys::knownWindowLocked(window);
        if (!w) return FALSE;
        if (w->queue != q) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        proc = w->proc;
        for (auto& [h, c] : s.windows)
            if (c.parent == window) children.push_back(reinterpret_cast<HWND>(h));
    }
    // The window hears WM_DESTROY while its children still exist (it may read them), then they go.
    proc(window, WM_DESTROY, 0, 0);
    for (HWND c : children) DestroyWindow(c);
    HWND owner = nullptr;
    {
        std::lock_guard<std::mutex> lk(s.lock);
        if (s.foreground == window) {
            if (ce::sys::Window* w = ce::sys::findWindowLocked(window)) owner = w->owner;
            if (owner && !ce::sys::findWindowLocked(owner)) owner = nullptr;
        }
        ce::sys::dropWindowLocked(window);
    }
    if (owner) ce::sys::activate(owner);
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    return ce::sys::findWindowLocked(window) ? TRUE : FALSE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR title)
{
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    for (auto& [h, w] : s.windows) {
        if (w.parent) continue;
        if (className && !ce::sys::equalNoCase(w.className, ce::sys::view16(className))) continue;
        if (title && !ce::sys::equalNoCase(w.title, ce::sys::view16(title))) continue;
        return reinterpret_cast<HWND>(h);
    }
    return nullptr;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam)
{
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<HWND> top;
    {
        auto& s = ws();
        std::lock_guard<std::mutex> lk(s.lock);
        for (auto& [h, w] : s.windows)
            if (!w.parent) top.push_back(reinterpret_cast<HWND>(h));
    }
    for (HWND h : top) {
        if (!IsWindow(h)) continue;
        if (!callback(h, lParam)) break;
    }
    return TRUE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int capacity)
{
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = ce::sys::knownWindowLocked(window);
    if (!w) return 0;
    if (!buffer || capacity <= 0) return 0;
    std::size_t n = std::min(w->title.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(w->title.begin(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

BOOL SetWindowTextW(HWND window, LPCWSTR title)
{
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = ce::sys::knownWindowLocked(window);
    if (!w) return FALSE;
    w->title = ce::sys::view16(title);
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId)
{
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = ce::sys::knownWindowLocked(window);
    if (!w) return 0;
    if (processId) *processId = static_cast<DWORD>(::getpid());
    return w->queue->threadId;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE) DestroyWindow(window);
    return 0;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& s = ws();
    auto self = ce::sys::currentQueue();
    std::unique_lock<std::mutex> lk(s.lock);
    Window* w = ce::sys::knownWindowLocked(window);
    if (!w) return 0;
    ce::sys::logMessageLocked(window, message, wParam, lParam, true);
    if (w->queue == self) {
        WNDPROC proc = w->proc;
        lk.unlock();
        return proc(window, message, wParam, lParam);
    }
    auto m = std::make_shared<ce::sys::SentMessage>();
    m->hwnd = window;
    m->message = message;
    m->wParam = wParam;
    m->lParam = lParam;
    m->sender = self;
    w->queue->sent.push_back(m);
    w->queue->wake.notify_all();
    while (!m->done) {
        if (!self->sent.empty()) {
            auto incoming = self->sent.front();
            self->sent.pop_front();
            lk.unlock();
            ce::sys::handleSent(incoming);
            lk.lock();
            continue;
        }
        self->wake.wait(lk);
    }
    return m->result;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& s = ws();
    std::shared_ptr<ce::sys::Queue> own = window ? nullptr : ce::sys::currentQueue();
    std::lock_guard<std::mutex> lk(s.lock);
    std::shared_ptr<ce::sys::Queue> target = ce::sys::targetQueueLocked(window, std::move(own));
    if (!target) return FALSE;
    if (target->posted.size() >= ce::sys::kMaxPosted) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    target->posted.push_back(MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}});
    ce::sys::logMessageLocked(window, message, wParam, lParam, false);
    target->wake.notify_all();
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    auto& s = ws();
    auto q = ce::sys::currentQueue();
    std::lock_guard<std::mutex> lk(s.lock);
    q->quit = true;
    q->quitCode = exitCode;
}

BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax)
{
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    {
        auto& s = ws();
        auto q = ce::sys::currentQueue();
        std::lock_guard<std::mutex> lk(s.lock);
        if (!ce::sys::filterValidLocked(window, q)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
    }
    ce::sys::nextMessage(message, window, filterMin, filterMax, true, true);
    return message->message == WM_QUIT ? 0 : 1;
}

BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ce::sys::nextMessage(message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false);
}

LRESULT DispatchMessageW(const MSG* message)
{
    if (!message) return 0;
    if (message->message == WM_TIMER && message->lParam) {
        reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        return 0;
    }
    WNDPROC proc = nullptr;
    {
        auto& s = ws();
        std::lock_guard<std::mutex> lk(s.lock);
        if (Window* w = ce::sys::findWindowLocked(message->hwnd)) proc = w->proc;
    }
    return proc ? proc(message->hwnd, message->message, message->wParam, message->lParam) : 0;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback)
{
    auto& s = ws();
    std::shared_ptr<ce::sys::Queue> own = window ? nullptr : ce::sys::currentQueue();
    std::lock_guard<std::mutex> lk(s.lock);
    std::shared_ptr<ce::sys::Queue> q = ce::sys::targetQueueLocked(window, std::move(own));
    if (!q) return 0;
    if (!window) id = s.nextThreadTimer++;
    UINT period = std::max<UINT>(milliseconds, 10);
    auto due = ce::sys::Clock::now() + std::chrono::milliseconds(period);
    for (auto& t : q->timers) {
        if (t.hwnd == window && t.id == id) {
            t.period = period;
            t.callback = callback;
            t.due = due;
            q->wake.notify_all();
            return window ? (id ? id : 1) : id;
        }
    }
    q->timers.push_back(ce::sys::Timer{window, id, period, callback, due});
    q->wake.notify_all();
    return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    auto& s = ws();
    std::shared_ptr<ce::sys::Queue> own = window ? nullptr : ce::sys::currentQueue();
    std::lock_guard<std::mutex> lk(s.lock);
    std::shared_ptr<ce::sys::Queue> q = ce::sys::targetQueueLocked(window, std::move(own));
    if (!q) return FALSE;
    auto n = std::erase_if(q->timers, [&](const ce::sys::Timer& t) { return t.hwnd == window && t.id == id; });
    if (n == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

HWND GetForegroundWindow()
{
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    return s.foreground && ce::sys::findWindowLocked(s.foreground) ? s.foreground : nullptr;
}

BOOL SetForegroundWindow(HWND window)
{
    {
        auto& s = ws();
        std::lock_guard<std::mutex> lk(s.lock);
        if (!ce::sys::knownWindowLocked(window)) return FALSE;
    }
    ce::sys::activate(window);
    return TRUE;
}

HWND GetActiveWindow() { return GetForegroundWindow(); }

HWND SetActiveWindow(HWND window)
{
    HWND previous = GetForegroundWindow();
    return SetForegroundWindow(window) ? previous : nullptr;
}

HWND GetAncestor(HWND window, UINT flags)
{
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    ce::sys::Window* w = ce::sys::findWindowLocked(window);
    if (!w) return nullptr;
    if (flags == GA_PARENT) return w->parent;
    if (flags != GA_ROOT) return nullptr;
    // Parents form a tree: every parent existed before its child, so the walk ends.
    while (w->parent) {
        ce::sys::Window* up = ce::sys::findWindowLocked(w->parent);
        if (!up) break;
        window = w->parent;
        w = up;
    }
    return window;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    HCURSOR previous = s.cursor;
    s.cursor = cursor;
    return previous;
}

void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR)
{
    HWND target;
    {
        auto& s = ws();
        std::lock_guard<std::mutex> lk(s.lock);
        s.keystrokes.push_back(CeTestKeystroke{virtualKey, scanCode, flags});
        if (s.keystrokes.size() > ce::sys::kMaxKeystrokes) s.keystrokes.pop_front();
        target = s.foreground && ce::sys::findWindowLocked(s.foreground) ? s.foreground : nullptr;
    }
    if (!target) return;
    bool up = (flags & KEYEVENTF_KEYUP) != 0;
    LPARAM lParam = 1 | (static_cast<LPARAM>(scanCode) << 16) | (up ? static_cast<LPARAM>(0xC0000000u) : 0);
    PostMessageW(target, up ? WM_KEYUP : WM_KEYDOWN, virtualKey, lParam);
}

void ceTestLogMessages(bool on)
{
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    s.logMessages = on;
    s.messageLog.clear();
}

std::vector<CeTestMessage> ceTestMessageLog()
{
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    return s.messageLog;
}

std::vector<CeTestKeystroke> ceTestKeystrokes()
{
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    return {s.keystrokes.begin(), s.keystrokes.end()};
}

void ceTestClearKeystrokes()
{
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    s.keystrokes.clear();
}

HCURSOR ceTestCurrentCursor()
{
    auto& s = ws();
    std::lock_guard<std::mutex> lk(s.lock);
    return s.cursor;
}
