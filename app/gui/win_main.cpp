// Start-up: the command line, the option values, the shell's buffers, the single instance, the main
// window's class and the hardware-button hot key; WinMain's message loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/shell.h"
#include "gui/speech_attrs_reader.h"
#include "ce/library.h"
#include "ce/registry.h"
#include "osu/osu_options.h"

ShellState g_shell;

namespace {

constexpr const char16_t* kOptionsKey = u"Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6";
constexpr const char16_t* kDefaultLocale = u"en_us";
constexpr const char16_t* kDefaultDataFolder = u"\\Program Files\\quintara\\kelvane";

// Whether the option store holds a value of that name.
bool optionPresent(const char16_t* name)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOptionsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    LONG rc = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

void copyText(char16_t* to, std::size_t capacity, const char16_t* from, std::size_t length)
{
    std::size_t n = length < capacity - 1 ? length : capacity - 1;
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    to[n] = 0;
}

std::size_t length16(const char16_t* s)
{
    std::size_t n = 0;
    while (s && s[n]) ++n;
    return n;
}

void appendText(char16_t* to, std::size_t capacity, const char16_t* text)
{
    std::size_t at = length16(to);
    for (std::size_t i = 0; text[i] && at + 1 < capacity; ++i) to[at++] = text[i];
    to[at] = 0;
}

char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool startsNoCase(const char16_t* token, std::size_t length, const char16_t* prefix)
{
    std::size_t n = length16(prefix);
    if (length < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (upper(token[i]) != upper(prefix[i])) return false;
    return true;
}

// The shell's text with the locale filled in for "%s".
void withLocale(char16_t* to, std::size_t capacity, const char16_t* before, const char16_t* after)
{
    to[0] = 0;
    appendText(to, capacity, before);
    appendText(to, capacity, g_shell.locale);
    appendText(to, capacity, after);
}

}  // namespace

void ParseCommandLine()
{
    const char16_t* line = g_shell.commandLine;
    std::size_t end = length16(line);
    std::size_t at = 0;
    while (at < end) {
        // The token ends at the first blank that a "-" follows.
        std::size_t stop = at;
        while (stop < end && !(line[stop] == u' ' && stop + 1 < end && line[stop + 1] == u'-')) ++stop;
        const char16_t* token = line + at;
        std::size_t length = stop - at;
        if (startsNoCase(token, length, u"-L")) {
            copyText(g_shell.locale, 10, token + 2, length - 2);
        } else if (startsNoCase(token, length, u"-A")) {
            copyText(g_shell.acousticId, 20, token + 2, length - 2);
        } else if (startsNoCase(token, length, u"-D")) {
            const char16_t* value = token + 2;
            std::size_t n = length - 2;
            if (n > 0 && value[0] == u'"') {
                g_shell.dataFolder[0] = 0;
                std::size_t close = 1;
                while (close < n && value[close] != u'"') ++close;
                copyText(g_shell.dataFolder, 260, value + 1, close - 1);
            } else {
                copyText(g_shell.dataFolder, 260, value, n);
            }
        } else if (!startsNoCase(token, length, u"-IP")) {
            break;
        }
        at = stop + 1;
    }
    // An empty command line (or one without these switches) still names a usable locale and data folder.
    if (!g_shell.locale[0]) copyText(g_shell.locale, 10, kDefaultLocale, length16(kDefaultLocale));
    if (!g_shell.dataFolder[0]) copyText(g_shell.dataFolder, 260, kDefaultDataFolder, length16(kDefaultDataFolder));
}

void LoadAppSettings(AppSettings* s)
{
    s->ShowSplash = OsuGetShowSplash() != 0 ? 1 : 0;
    s->RespSetting = OsuGetRespSetting();
    s->RecoMode = OsuGetRecoMode();
    s->TimeFormat = OsuGetTimeSetting();
    s->DateFormat = OsuGetDateSetting();
    s->TrainwordLimit = optionPresent(u"TrainwordLimit") ? OsuGetTrainwordLimit() : kDefaultTrainwordLimit;
    s->EMailAttrs = OsuGetInboxAttribs();
    s->SpeakingEnv = OsuGetSpeakingEnv();
    s->NameOrder = OsuGetNameOrder();
    s->SavePCM = OsuGetPCMSave();
}

void SaveAppSettings(const AppSettings* s)
{
    OsuSetRecoMode(s->RecoMode);
    OsuSetShowSplash(s->ShowSplash);
    OsuSetRespSetting(s->RespSetting);
    OsuSetTimeSetting(s->TimeFormat);
    OsuSetDateSetting(s->DateFormat);
    OsuSetTrainwordLimit(s->TrainwordLimit);
    OsuSetInboxAttribs(s->EMailAttrs);
    OsuSetSpeakingEnv(s->SpeakingEnv);
}

int AllocTrainingBuffer()
{
    g_shell.trainingBuffer = static_cast<unsigned char*>(std::calloc(kTrainingBufferBytes, 1));
    if (!g_shell.trainingBuffer) {
        FreeAppBuffers();
        return 1;
    }
    g_shell.trainingBufferSize = kTrainingBufferBytes;
    return 0;
}

void FreeAppBuffers()
{
    std::free(g_shell.trainingBuffer);
    g_shell.trainingBuffer = nullptr;
    g_shell.trainingBufferSize = 0;
    CAppSpeechServices::FreeMemory(g_shell.pronunciation);
    g_shell.pronunciation = nullptr;
    std::free(const_cast<char16_t*>(g_shell.audioAttrs.VolMap));
    g_shell.audioAttrs.VolMap = nullptr;
    if (g_shell.names) FreeContactNames(&g_shell.names, g_shell.nameCount);
    g_shell.names = nullptr;
    g_shell.nameCount = 0;
}

ATOM RegisterMainWindowClass(HINSTANCE instance, LPCWSTR className)
{
    WNDCLASSW wc{};
    wc.style = 0x3;  // redraw on horizontal and vertical size changes
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, 101);
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = className;
    return RegisterClassW(&wc);
}

void RegisterButtonHotKey(HWND window)
{
    g_shell.hotKey = static_cast<BYTE>(SHGetAppKeyAssoc(u"kelvane.exe") & 0xFF);
    if (g_shell.hotKey == 0) return;
    if (!RegisterHotKey(window, 255, MOD_WIN | MOD_KEYUP, g_shell.hotKey))
        MessageBoxW(window, u"RegisterHotKey failed", u"QOR Quintara", MB_OK);
}

BOOL InitInstance(HINSTANCE instance, int show)
{
    g_shell.instance = instance;
    if (AllocTrainingBuffer() != 0) return FALSE;
    for (int i = 0; i < 5; ++i) g_shell.tooltipTexts[i] = g_shell.tooltips[i];
    ParseCommandLine();
    LoadAppSettings(&g_shell.settings);
    g_shell.esrAttrs = _ESRAttrs{};
    ReadESRAttrs(&g_shell.esrAttrs);
    g_shell.esrAttrs.ListeningMode = g_shell.settings.RecoMode != 0 ? 0 : 2;
    g_shell.esrAttrs.ulValid |= ESR_ATTR_LISTENING_MODE;
    ReadAudioAttrs(&g_shell.audioAttrs, g_shell.settings.SpeakingEnv);
    ReadTTSAttrs(&g_shell.ttsAttrs);
    ReadInitData(&g_shell.initData, &g_shell.initDataPresent);
    appendText(g_shell.dataFolder, 260, u"\\");
    appendText(g_shell.dataFolder, 260, g_shell.locale);
    char16_t library[64];
    withLocale(library, 64, u"kelvane", u".dll");
    withLocale(g_shell.helpFile, 260, u"kelvane", u".htm");
    g_shell.resources = LoadLibraryW(library);
    if (!g_shell.resources) {
        MessageBoxW(nullptr, u"Load Resources Failed", u"Error", MB_OK);
        FreeAppBuffers();
        return FALSE;
    }
    LoadStringW(g_shell.resources, 1, g_shell.title, 128);
    LoadStringW(g_shell.resources, 2, g_shell.className, 128);
    for (int i = 0; i < 5; ++i) LoadStringW(g_shell.resources, 40900 + static_cast<UINT>(i), g_shell.tooltips[i], 129);
    if (HWND running = FindWindowW(g_shell.className, g_shell.title)) {
        SetForegroundWindow(running);
        FreeAppBuffers();
        return FALSE;
    }
    RegisterMainWindowClass(instance, g_shell.className);
    HWND window = CreateWindowExW(0, g_shell.className, g_shell.title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!window) {
        FreeAppBuffers();
        return FALSE;
    }
    RegisterButtonHotKey(window);
    RECT rect{};
    GetWindowRect(window, &rect);
    if (g_shell.menuBar) MoveWindow(window, rect.left, rect.top, rect.right, rect.bottom - 26, FALSE);
    RECT client{};
    GetClientRect(window, &client);
    g_shell.clientWidth = client.right;
    g_shell.clientHeight = client.bottom;
    g_shell.tree = CreatePhraseTree(g_shell.resources, window);
    if (g_shell.tree) {
        SetTreeImageList(g_shell.tree);
        FillPhraseTree(g_shell.tree);
    }
    HDC dc = GetDC(window);
    EnumFontFamiliesW(dc, nullptr, TreeFontEnumProc, reinterpret_cast<LPARAM>(dc));
    ReleaseDC(window, dc);
    ShowWindow(window, show);
    UpdateWindow(window);
    return TRUE;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int show)
{
    copyText(g_shell.commandLine, 1024, commandLine ? commandLine : u"", length16(commandLine));
    if (!InitInstance(instance, show)) return 0;
    ACCEL accel{1, 13, 13};
    HACCEL table = CreateAcceleratorTableW(&accel, 1);
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (TranslateAcceleratorW(g_shell.mainWindow, table, &msg)) continue;
        if (g_shell.options && OptionsKeyHandler(g_shell.options, &msg)) continue;
        bool used = false;
        for (HWND page : g_shell.optionPages)
            if (!used && page && IsDialogMessageW(page, &msg)) used = true;
        if (used) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DestroyAcceleratorTable(table);
    FreeAppBuffers();
    return static_cast<int>(msg.wParam);
}

std::int32_t QueueRequest(std::int32_t type, bool wait, std::intptr_t* words, int count)
{
    if (!g_shell.dialog) return kServiceNoQueue;
    std::intptr_t block[5] = {};
    for (int i = 0; i < count && i < 5; ++i) block[i] = words[i];
    CServiceRequest request(type, wait ? kRequestWaits : 0, count > 0 ? block : nullptr,
                            count > 0 ? static_cast<std::int32_t>(count * sizeof(std::intptr_t)) : 0);
    std::int32_t rc = g_shell.dialog->RequestService(&request);
    for (int i = 0; wait && i < count && i < 5; ++i) words[i] = block[i];
    return rc;
}

std::int32_t QueueValueRequest(std::int32_t type, std::intptr_t value)
{
    if (!g_shell.dialog) return kServiceNoQueue;
    CServiceRequest request(type, 0, reinterpret_cast<void*>(value), 0);
    return g_shell.dialog->RequestService(&request);
}
