/*
 * Implements the platform's files, registry, module loading, desktop, clock, message pump and
 * spooler on the ANSI Windows API. Most methods make one system call and cast the opaque Handle
 * and RegKey values back to system handles. Records of variable length, such as printers, jobs,
 * driver entries and device modes, are sized by a first call and filled by a second. Printers
 * opened by name for a single query are closed when that query returns, and each print or
 * page-image surface owns its device context until it is destroyed. While the platform exists,
 * core reports go to the program's log.
 */
#include "win32/Win32Platform.h"

#include <commctrl.h>
#include <commdlg.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <winspool.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/ImageHeader.h"
#include "base/MultiByte.h"
#include "base/Report.h"
#include "win32/DialogHost.h"
#include "win32/GdiPageSurface.h"
#include "win32/ScopedGdi.h"
#include "win32/Win32PageImage.h"

namespace trelwick::win32 {

Win32Platform::Win32Platform(HINSTANCE instance) : desktop_(instance) {
    // Every report becomes a stamped line in the shared program log, which also sends it to the
    // debugger output.
    SetReportHandler([](const std::string& what) { ProgramLog().Write(what); });
}

// An empty handler replaces the one that writes to the log, so later reports no longer reach it.
Win32Platform::~Win32Platform() { SetReportHandler({}); }

namespace {

// The two sentinel values stand for the predefined roots. Any other value is taken as a key handle
// that Open or Create produced earlier.
HKEY ToHkey(RegKey key) {
    if (key == kRegCurrentUser) return HKEY_CURRENT_USER;
    if (key == kRegLocalMachine) return HKEY_LOCAL_MACHINE;
    return reinterpret_cast<HKEY>(key);
}

// Any value outside the three named cases also gets full access.
REGSAM ToSam(RegAccess access) {
    switch (access) {
        case RegAccess::Read: return KEY_READ;
        case RegAccess::EnumerateSubkeys: return KEY_ENUMERATE_SUB_KEYS;
        case RegAccess::All: break;
    }
    return KEY_ALL_ACCESS;
}

HWND ToHwnd(Handle handle) { return reinterpret_cast<HWND>(handle); }

// A printer opened by name, closed on every path.
class OpenedPrinter {
public:
    // On failure handle_ is forced back to null, so get() tells callers and the destructor that
    // nothing is open.
    explicit OpenedPrinter(const std::string& name) {
        if (!OpenPrinterA(const_cast<char*>(name.c_str()), &handle_, nullptr)) handle_ = nullptr;
    }
    ~OpenedPrinter() {
        if (handle_) ClosePrinter(handle_);
    }
    OpenedPrinter(const OpenedPrinter&) = delete;
    OpenedPrinter& operator=(const OpenedPrinter&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace

LOGFONTA ToLogFont(const FontDescription& d) {
    LOGFONTA font{};
    font.lfHeight = d.height;
    font.lfWidth = d.width;
    font.lfEscapement = d.escapement;
    font.lfOrientation = d.orientation;
    font.lfWeight = d.weight;
    font.lfItalic = d.italic ? 1 : 0;
    font.lfUnderline = d.underline ? 1 : 0;
    font.lfStrikeOut = d.strikeOut ? 1 : 0;
    font.lfCharSet = d.charSet;
    font.lfOutPrecision = d.outPrecision;
    font.lfClipPrecision = d.clipPrecision;
    font.lfQuality = d.quality;
    font.lfPitchAndFamily = d.pitchAndFamily;
    static_assert(sizeof font.lfFaceName == sizeof d.face);
    std::memcpy(font.lfFaceName, d.face, sizeof font.lfFaceName);
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    return font;
}

FontDescription FromLogFont(const LOGFONTA& font) {
    FontDescription d;
    d.height = font.lfHeight;
    d.width = font.lfWidth;
    d.escapement = font.lfEscapement;
    d.orientation = font.lfOrientation;
    d.weight = font.lfWeight;
    d.italic = font.lfItalic != 0;
    d.underline = font.lfUnderline != 0;
    d.strikeOut = font.lfStrikeOut != 0;
    d.charSet = font.lfCharSet;
    d.outPrecision = font.lfOutPrecision;
    d.clipPrecision = font.lfClipPrecision;
    d.quality = font.lfQuality;
    d.pitchAndFamily = font.lfPitchAndFamily;
    std::memcpy(d.face, font.lfFaceName, sizeof d.face);
    d.face[sizeof d.face - 1] = 0;
    return d;
}

// ---- Files

bool Win32Files::Exists(const std::string& path) {
    // Folders count as existing too, because any readable attributes do.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::FILE* Win32Files::OpenRead(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

bool Win32Files::FileSize(const std::string& path, std::uint64_t& size) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    // A folder has no file size, so it is reported as a failure.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    // Example: high 1 and low 16 give 4294967312 bytes.
    size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

std::FILE* Win32Files::OpenReadExclusive(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    // From here the descriptor, then the stream, owns the handle.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    // Here the descriptor was never made, so the handle is still this function's to close.
    if (descriptor == -1) {
        CloseHandle(file);
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, "rb");
    // Closing the descriptor also closes the handle it took over.
    if (!stream) _close(descriptor);
    return stream;
}

std::string Win32Files::ModuleFileName() {
    char buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    // A name that fills the buffer is cut to MAX_PATH - 1 characters.
    return std::string(buffer, length < MAX_PATH ? length : MAX_PATH - 1);
}

bool Win32Files::WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                                    const std::string& value) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str()) != FALSE;
}

bool Win32Files::CopyContents(const std::string& from, const std::string& to) {
    // FALSE lets the copy overwrite an existing target.
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

bool Win32Files::ReplaceInOneStep(const std::string& source, const std::string& target) {
    return MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool Win32Files::RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != FALSE; }

bool Win32Files::ClearAttributes(const std::string& path) {
    // Clearing read-only and the other attributes lets the file be replaced or deleted.
    return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE;
}

bool Win32Files::Append(const std::string& path, const std::string& bytes) {
    // Append-only access puts each write at the end, also with other writers at work.
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// ---- Registry

long Win32Registry::Open(RegKey parent, const std::string& path, RegAccess access, RegKey& key) {
    HKEY opened = nullptr;
    // The opened handle goes back to the caller as a RegKey and must be given to Close. On failure
    // the key is 0 and the system error code is returned.
    const LONG result = RegOpenKeyExA(ToHkey(parent), path.c_str(), 0, ToSam(access), &opened);
    key = result == ERROR_SUCCESS ? reinterpret_cast<RegKey>(opened) : 0;
    return result;
}

long Win32Registry::Create(RegKey parent, const std::string& path, RegAccess access, RegKey& key) {
    HKEY opened = nullptr;
    // The key is created when it is missing and opened when it exists. It is saved to disk.
    const LONG result = RegCreateKeyExA(ToHkey(parent), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        ToSam(access), nullptr, &opened, nullptr);
    key = result == ERROR_SUCCESS ? reinterpret_cast<RegKey>(opened) : 0;
    return result;
}

long Win32Registry::Query(RegKey key, const std::string& name, void* buffer, std::uint32_t& size) {
    DWORD type = 0;
    // size goes in as the buffer's room and comes back as the value's length in bytes. The value's
    // type is not reported.
    DWORD bytes = size;
    const LONG result =
        RegQueryValueExA(ToHkey(key), name.c_str(), nullptr, &type, static_cast<BYTE*>(buffer), &bytes);
    size = bytes;
    return result;
}

long Win32Registry::SetString(RegKey key, const std::string& name, const std::string& text) {
    // The stored length counts the terminating zero, as string values need.
    return RegSetValueExA(ToHkey(key), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

long Win32Registry::SetNumber(RegKey key, const std::string& name, std::uint32_t value) {
    const DWORD number = value;
    return RegSetValueExA(ToHkey(key), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                          sizeof number);
}

long Win32Registry::EnumSubkey(RegKey key, std::uint32_t index, std::string& name) {
    char buffer[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    // Past the last subkey the call returns ERROR_NO_MORE_ITEMS, which ends an enumeration by
    // index. name is changed only on success.
    const LONG result = RegEnumKeyExA(ToHkey(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_SUCCESS) name.assign(buffer, length);
    return result;
}

void Win32Registry::Close(RegKey key) {
    // Zero and the two predefined roots were never opened by Open or Create, so they are not
    // closed.
    if (key && key != kRegCurrentUser && key != kRegLocalMachine) RegCloseKey(ToHkey(key));
}

// ---- Modules

Handle Win32ModuleLoader::Load(const std::string& path) {
    // A bare name is looked for in the program's folder, then the system folder; a full
    // path is taken as it is, its own dependencies from its folder and the system's.
    // Never the working directory or PATH, where anyone may have put a library.
    const bool bare = path.find_first_of("\\/") == std::string::npos;
    const DWORD where = bare ? LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32
                             : LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
    const HMODULE module = LoadLibraryExA(path.c_str(), nullptr, where);
    // Success sets the error back to zero, so LastLoadError never reports an earlier failure.
    lastLoadError_ = module ? 0 : GetLastError();
    return reinterpret_cast<Handle>(module);
}

std::vector<ModuleFile> Win32ModuleLoader::Find(const std::string& path) {
    // The places Load looks in, in its order.
    std::vector<std::string> places;
    if (path.find_first_of("\\/") == std::string::npos) {
        char module[MAX_PATH] = {};
        const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
        // A name that fills the buffer may be cut, so it is dropped. The program's folder is then
        // left out and only the system folder is searched.
        const std::string program(module, length < MAX_PATH ? length : 0);
        const std::size_t slash = FindLastBackslash(program);
        if (slash != std::string::npos) places.push_back(program.substr(0, slash + 1) + path);
        char system[MAX_PATH] = {};
        const UINT systemLength = GetSystemDirectoryA(system, MAX_PATH);
        if (systemLength > 0 && systemLength < MAX_PATH) places.push_back(std::string(system, systemLength) + "\\" + path);
    } else {
        places.push_back(path);
    }
    std::vector<ModuleFile> found;
    for (const std::string& place : places) {
        const DWORD attributes = GetFileAttributesA(place.c_str());
        // Missing files and folders are left out. Files that exist but cannot be opened are kept
        // as Unreadable with machine 0.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        ModuleFile file{place, ImageKind::Unreadable, 0};
        if (std::FILE* stream = std::fopen(place.c_str(), "rb")) {
            const ImageHeader header = ReadImageHeader(stream);
            std::fclose(stream);
            file.kind = header.kind;
            file.machine = header.machine;
        }
        found.push_back(file);
    }
    return found;
}

void* Win32ModuleLoader::Resolve(Handle module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(module), name));
}

void Win32ModuleLoader::Free(Handle module) { FreeLibrary(reinterpret_cast<HMODULE>(module)); }

// ---- Desktop

int Win32Desktop::ShowMessage(Handle owner, const std::string& text, const std::string& caption, MessageIcon icon,
                             MessageButtons buttons) {
    return ShowMessageBox(ToHwnd(owner), text, caption, icon, buttons);
}

int Win32Desktop::RunModal(DialogPage& page, Handle owner) {
    return RunModalDialog(instance_, page, ToHwnd(owner));
}

Handle Win32Desktop::CreateModeless(DialogPage& page, Handle parent) {
    return reinterpret_cast<Handle>(CreateModelessDialog(instance_, page, ToHwnd(parent)));
}

void Win32Desktop::DestroyWindow(Handle window) {
    // A null window is ignored.
    if (window) ::DestroyWindow(ToHwnd(window));
}

// The common-controls library is loaded here, on first use, not when the program starts:
// its load is a large part of a start-up that should show the start picture at once.
void Win32Desktop::PrepareControls() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

void Win32Desktop::EnableWindow(Handle window, bool enable) { ::EnableWindow(ToHwnd(window), enable); }

bool Win32Desktop::IsWindowEnabled(Handle window) { return ::IsWindowEnabled(ToHwnd(window)) != FALSE; }

int Win32Desktop::SendPageMessage(Handle window, int message) {
    return static_cast<int>(SendMessageA(ToHwnd(window), static_cast<UINT>(message), 0, 0));
}

Handle Win32Desktop::LoadBitmap(int bitmapId) {
    // The bitmap comes from the program's own resources by id and is null when there is none. It
    // belongs to the caller until FreeBitmap.
    return reinterpret_cast<Handle>(
        LoadImageA(instance_, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

void Win32Desktop::FreeBitmap(Handle bitmap) {
    if (bitmap) DeleteObject(reinterpret_cast<HBITMAP>(bitmap));
}

Rect Win32Desktop::BitmapArea(Handle bitmap) {
    BITMAP info{};
    // Null or unreadable bitmaps give an empty area.
    if (!bitmap || !GetObjectA(reinterpret_cast<HBITMAP>(bitmap), sizeof info, &info)) return {};
    return {0, 0, info.bmWidth, info.bmHeight};
}

void Win32Desktop::WindowsVersion(int& major, int& minor) {
    // The version the system reports to this program (its manifest names no newer one).
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExA(&info);
#pragma GCC diagnostic pop
    major = static_cast<int>(info.dwMajorVersion);
    minor = static_cast<int>(info.dwMinorVersion);
}

bool Win32Desktop::ProgramFileVersion(std::uint32_t& ms, std::uint32_t& ls) {
    char path[MAX_PATH] = {};
    // The running program's own file supplies the version record.
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0) return false;
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoA(path, 0, size, data.data())) return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) return false;
    ms = fixed->dwFileVersionMS;
    ls = fixed->dwFileVersionLS;
    return true;
}

Rect Win32Desktop::ScreenArea() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

void Win32Desktop::SetWaitCursor(bool on) { SetCursor(LoadCursorA(nullptr, on ? IDC_WAIT : IDC_ARROW)); }

bool Win32Desktop::MutexExists(const std::string& name) {
    // The call asks for full access, so a mutex that exists but that this account may not open
    // that way also counts as absent.
    HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str());
    if (!mutex) return false;
    CloseHandle(mutex);
    return true;
}

Handle Win32Desktop::CreateOwnedMutex(const std::string& name) {
    // The mutex starts owned by the calling thread. If it already exists, a handle to it is
    // returned without ownership.
    return reinterpret_cast<Handle>(CreateMutexA(nullptr, TRUE, name.c_str()));
}

void Win32Desktop::CloseMutex(Handle mutex) { CloseHandle(reinterpret_cast<HANDLE>(mutex)); }

void Win32Desktop::ActivateWindowsWithProperty(const std::string& property) {
    // Walks every top-level window in Z order. Each one that carries the property is restored from
    // minimized and brought forward.
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (!GetPropA(window, property.c_str())) continue;
        if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
        SetForegroundWindow(window);
        // The window's last active popup, such as an open dialog, is brought forward after the
        // window so that it ends up on top.
        SetForegroundWindow(GetLastActivePopup(window));
    }
}

Handle Win32Desktop::LoadImageList(int bitmapId, int imageWidth, int count, bool maskMagenta) {
    // The bitmap is deleted when this function returns. The list keeps its own copies of the
    // images.
    const ScopedGdiObject<HBITMAP> bitmap(static_cast<HBITMAP>(
        LoadImageA(instance_, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
    if (!bitmap) return 0;
    BITMAP info{};
    GetObjectA(bitmap.Get(), sizeof info, &info);
    const UINT flags = ILC_COLORDDB | (maskMagenta ? ILC_MASK : 0);
    // The bitmap is a strip of images imageWidth pixels wide, and its height is the images'
    // height. For example, a 160 by 16 strip with a width of 16 gives ten images.
    HIMAGELIST list = ImageList_Create(imageWidth, info.bmHeight, flags, count, 0);
    if (list) {
        // With the mask, magenta pixels become transparent.
        const int added = maskMagenta ? ImageList_AddMasked(list, bitmap.Get(), RGB(255, 0, 255))
                                      : ImageList_Add(list, bitmap.Get(), nullptr);
        // A list that could not take the images is destroyed rather than returned empty.
        if (added < 0) {
            ImageList_Destroy(list);
            list = nullptr;
        }
    }
    return reinterpret_cast<Handle>(list);
}

void Win32Desktop::DestroyImageList(Handle imageList) {
    ImageList_Destroy(reinterpret_cast<HIMAGELIST>(imageList));
}

std::unique_ptr<PageImage> Win32Desktop::CreatePageImage(const PageGeometry& page, Size pixels) {
    return CreateWin32PageImage(page, pixels);
}

Handle Win32Desktop::MakeFont(const FontDescription& description) {
    const LOGFONTA font = ToLogFont(description);
    return reinterpret_cast<Handle>(CreateFontIndirectA(&font));
}

void Win32Desktop::FreeFont(Handle font) { DeleteObject(reinterpret_cast<HFONT>(font)); }

int Win32Desktop::PixelsPerInchY() {
    const ScopedWindowDC screen(nullptr);
    // 96 is used when the screen device context cannot be had.
    return screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
}

void Win32Desktop::OpenDocument(Handle owner, const std::string& path) {
    ShellExecuteA(ToHwnd(owner), "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

namespace {

// The common file dialog, for opening or saving.
bool ChooseFile(HINSTANCE instance, HWND owner, const OpenFileRequest& request, std::string& path, bool save) {
    // The filter's "|" separators become the zeros the dialog reads.
    std::string filter = request.filter;
    // Example: "Settings|*.ini" becomes "Settings\0*.ini". The zero pushed next and the string's
    // own terminator end the list with two zeros.
    for (char& c : filter)
        if (c == '|') c = '\0';
    filter.push_back('\0');
    // The chosen path must fit these 1024 characters, including its terminating zero.
    std::vector<char> file(1024, '\0');
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hInstance = instance;
    dialog.lpstrFilter = filter.c_str();
    // The first pair of the filter is the one selected at the start.
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = request.initialFolder.empty() ? nullptr : request.initialFolder.c_str();
    dialog.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    // The program's own folder stays its current folder whatever the user browses.
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | (request.hideReadOnly ? OFN_HIDEREADONLY : 0);
    if (save) {
        // Saving adds a setting to a file or rewrites one of its settings: no question
        // about replacing the whole file. The folder must exist.
        dialog.Flags |= OFN_PATHMUSTEXIST;
        if (!GetSaveFileNameA(&dialog)) return false;
    } else if (!GetOpenFileNameA(&dialog)) {
        return false;
    }
    path.assign(file.data());
    // A cancelled dialog or an empty path counts as no choice, and path is changed only when a
    // dialog returns success.
    return !path.empty();
}

}  // namespace

bool Win32Desktop::ChooseFileToOpen(Handle owner, const OpenFileRequest& request, std::string& path) {
    return ChooseFile(instance_, ToHwnd(owner), request, path, false);
}

bool Win32Desktop::ChooseFileToSave(Handle owner, const OpenFileRequest& request, std::string& path) {
    return ChooseFile(instance_, ToHwnd(owner), request, path, true);
}

// ---- Time and messages

std::uint64_t Win32Clock::NowMs() { return GetTickCount64(); }

// Blocks the calling thread, including its message handling.
void Win32Clock::Sleep(std::uint32_t ms) { ::Sleep(ms); }

LocalDateTime Win32Clock::LocalNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Milliseconds are dropped.
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

void Win32MessagePump::DispatchPending() {
    MSG message;
    // Removes and handles every message queued for this thread, then returns without waiting.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));  // leave it for the owning loop
            return;
        }
        // Messages that a modeless dialog takes are not translated or dispatched a second time.
        if (!IsModelessDialogMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

// Only paint messages are handled, so windows redraw during long work without any input being run.
void Win32MessagePump::DispatchPaint() {
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&message);
}

// Keyboard and mouse messages already queued, such as clicks made during a wait, are dropped
// unhandled.
void Win32MessagePump::DiscardInput() {
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
}

void Win32MessagePump::WaitForMessage(std::uint32_t timeoutMs) {
    // With no handles given, this waits only until a message arrives or the timeout passes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, QS_ALLINPUT);
}

// ---- Spooler

std::vector<PrinterRecord> Win32Spooler::EnumeratePrinters() {
    std::vector<PrinterRecord> printers;
    DWORD needed = 0;
    DWORD returned = 0;
    // This first call only finds the room the level-2 records need. No room needed means no
    // printers.
    EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
    if (needed == 0) return printers;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &returned))
        return printers;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) {
        PrinterRecord record;
        // Missing strings become empty names.
        if (info[i].pPrinterName) record.printerName = info[i].pPrinterName;
        if (info[i].pDriverName) record.driverName = info[i].pDriverName;
        if (info[i].pPortName) record.portName = info[i].pPortName;
        printers.push_back(std::move(record));
    }
    return printers;
}

std::vector<unsigned char> Win32Spooler::ReadDevMode(Handle owner, const std::string& printer) {
    OpenedPrinter opened(printer);
    if (!opened.get()) return {};
    char* name = const_cast<char*>(printer.c_str());
    // With no buffers and no mode, the call returns the byte size of the printer's device mode,
    // which includes the driver's private part.
    const LONG size = DocumentPropertiesA(ToHwnd(owner), opened.get(), name, nullptr, nullptr, 0);
    if (size <= 0) return {};
    std::vector<unsigned char> buffer(static_cast<std::size_t>(size));
    // This second call fills the buffer with the printer's current settings. Any answer other than
    // IDOK gives an empty record.
    if (DocumentPropertiesA(ToHwnd(owner), opened.get(), name, reinterpret_cast<DEVMODEA*>(buffer.data()),
                            nullptr, DM_OUT_BUFFER) != IDOK)
        return {};
    return buffer;
}

bool Win32Spooler::EditDevMode(Handle owner, const std::string& printer, std::vector<unsigned char>& devMode) {
    OpenedPrinter opened(printer);
    if (!opened.get() || devMode.empty()) return false;
    // The record is both input and output: the printer's own settings dialog starts from it and
    // writes the user's choices back into the same bytes.
    auto* record = reinterpret_cast<DEVMODEA*>(devMode.data());
    DocumentPropertiesA(ToHwnd(owner), opened.get(), const_cast<char*>(printer.c_str()), record, record,
                        DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
    return true;
}

std::string Win32Spooler::DriverFilePath(const std::string& printer) {
    OpenedPrinter opened(printer);
    if (!opened.get()) return {};
    // Asked again only when the first buffer was too small: each call reads the driver's
    // whole entry from the registry.
    std::vector<BYTE> buffer(2048);
    DWORD needed = 0;
    BOOL got = GetPrinterDriverA(opened.get(), nullptr, 2, buffer.data(), static_cast<DWORD>(buffer.size()), &needed);
    // Only a too-small buffer with a larger reported need leads to a second call. Any other
    // failure gives an empty path.
    if (!got && GetLastError() == ERROR_INSUFFICIENT_BUFFER && needed > buffer.size()) {
        buffer.resize(needed);
        got = GetPrinterDriverA(opened.get(), nullptr, 2, buffer.data(), needed, &needed);
    }
    if (!got) return {};
    const auto* info = reinterpret_cast<const DRIVER_INFO_2A*>(buffer.data());
    return info->pDriverPath ? info->pDriverPath : std::string();
}

Handle Win32Spooler::OpenPrinter(const std::string& printer) {
    HANDLE handle = nullptr;
    // Unlike OpenedPrinter, this handle belongs to the caller until ClosePrinter.
    if (!::OpenPrinterA(const_cast<char*>(printer.c_str()), &handle, nullptr)) return 0;
    return reinterpret_cast<Handle>(handle);
}

void Win32Spooler::ClosePrinter(Handle printer) { ::ClosePrinter(reinterpret_cast<HANDLE>(printer)); }

bool Win32Spooler::StartDocument(Handle printer, const std::string& name) {
    DOC_INFO_1A info{};
    info.pDocName = const_cast<char*>(name.c_str());
    info.pOutputFile = nullptr;
    info.pDatatype = nullptr;
    // With no output file and no data type, the spooler's defaults apply. The call returns a job
    // number, which is zero on failure.
    return StartDocPrinterA(reinterpret_cast<HANDLE>(printer), 1, reinterpret_cast<BYTE*>(&info)) != 0;
}

bool Win32Spooler::StartPage(Handle printer) { return StartPagePrinter(reinterpret_cast<HANDLE>(printer)) != FALSE; }

bool Win32Spooler::Write(Handle printer, const unsigned char* bytes, std::size_t count, std::size_t& written) {
    written = 0;
    // The call takes a 32-bit count: a longer stream would go out cut.
    if (count > kMaxWriteCount) {
        // The error is set so that callers reading the last error see why the call failed. written
        // stays zero.
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    DWORD done = 0;
    const BOOL ok = WritePrinter(reinterpret_cast<HANDLE>(printer), const_cast<unsigned char*>(bytes),
                                 static_cast<DWORD>(count), &done);
    // written reports the bytes the spooler took even when the call failed.
    written = done;
    return ok != FALSE;
}

bool Win32Spooler::EndPage(Handle printer) { return EndPagePrinter(reinterpret_cast<HANDLE>(printer)) != FALSE; }

bool Win32Spooler::EndDocument(Handle printer) { return EndDocPrinter(reinterpret_cast<HANDLE>(printer)) != FALSE; }

bool Win32Spooler::AbortDocument(Handle printer) { return AbortPrinter(reinterpret_cast<HANDLE>(printer)) != FALSE; }

bool Win32Spooler::ListJobDocuments(Handle printer, int most, std::vector<std::string>& names) {
    names.clear();
    const auto handle = reinterpret_cast<HANDLE>(printer);
    DWORD needed = 0, returned = 0;
    // Asked without room, the spooler answers TRUE for an empty queue and FALSE with the
    // room it needs for jobs. Any other answer is a list that cannot be read: Wine's
    // spooler answers FALSE with nothing needed and no error code, which is no empty queue.
    SetLastError(ERROR_SUCCESS);
    // At most `most` jobs are listed, starting with the first one in the queue.
    if (EnumJobsA(handle, 0, static_cast<DWORD>(most), 1, nullptr, 0, &needed, &returned)) return true;
    if (needed == 0 || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    std::vector<BYTE> buffer;
    // The queue may grow between the calls: ask again with the larger room, a few times.
    for (int attempt = 0;; ++attempt) {
        buffer.assign(needed, 0);
        if (EnumJobsA(handle, 0, static_cast<DWORD>(most), 1, buffer.data(), needed, &needed, &returned)) break;
        // The loop makes at most three sized calls, for attempts 0, 1 and 2. It gives up early
        // when the need did not grow past the room just given or the error is something other than
        // a small buffer.
        if (attempt == 2 || needed <= buffer.size() || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    }
    const auto* jobs = reinterpret_cast<const JOB_INFO_1A*>(buffer.data());
    // Jobs without a document name give an empty entry, so the count of names matches the count of
    // jobs.
    for (DWORD i = 0; i < returned; ++i) names.push_back(jobs[i].pDocument ? jobs[i].pDocument : "");
    return true;
}

namespace {

// A printer device context made for one sample page; deleted with the object.
class Win32PrintSurface final : public GdiPageSurface<PrintSurface> {
public:
    explicit Win32PrintSurface(HDC dc) : GdiPageSurface(dc) {}
    ~Win32PrintSurface() override {
        ReleaseFont();
        DeleteDC(Dc());
    }

    // Sizes are the device's printable area in its own pixels.
    int PrintableWidth() override { return GetDeviceCaps(Dc(), HORZRES); }
    int PixelsPerInchX() override { return GetDeviceCaps(Dc(), LOGPIXELSX); }
    int PixelsPerInchY() override { return GetDeviceCaps(Dc(), LOGPIXELSY); }
    int StartDocument(const std::string& name) override {
        DOCINFOA info{};
        info.cbSize = sizeof info;
        info.lpszDocName = name.c_str();
        // A positive job number means success; zero or less means failure.
        return StartDocA(Dc(), &info);
    }
    bool StartPage() override { return ::StartPage(Dc()) > 0; }
    bool EndPage() override { return ::EndPage(Dc()) > 0; }
    int EndDocument() override { return EndDoc(Dc()); }
    void AbortDocument() override { AbortDoc(Dc()); }
};

// A record the spooler's device functions may read: as long as it says it is.
const DEVMODEA* DevModeOf(const std::vector<unsigned char>& devMode) {
    // A buffer too short to hold dmSize and dmDriverExtra, including an empty one, gives null.
    if (devMode.size() < offsetof(DEVMODEA, dmFields)) return nullptr;
    const auto* mode = reinterpret_cast<const DEVMODEA*>(devMode.data());
    // Example: dmSize 156 and dmDriverExtra 100 need at least 256 bytes in the buffer.
    return std::size_t{mode->dmSize} + mode->dmDriverExtra <= devMode.size() ? mode : nullptr;
}

}  // namespace

std::unique_ptr<PrintSurface> Win32Spooler::CreatePrintSurface(const std::string& driver, const std::string& device,
                                                               const std::vector<unsigned char>& devMode) {
    // An empty record makes the device context with the driver's default settings.
    const auto* mode = devMode.empty() ? nullptr : reinterpret_cast<const DEVMODEA*>(devMode.data());
    HDC dc = CreateDCA(driver.c_str(), device.c_str(), nullptr, mode);
    if (!dc) return nullptr;
    return std::make_unique<Win32PrintSurface>(dc);
}

bool Win32Spooler::ReadPageGeometry(const std::string& driver, const std::string& device,
                                    const std::vector<unsigned char>& devMode, PageGeometry& page) {
    // An empty record means the driver's defaults and passes on as null. A record that is
    // non-empty but too short for its own sizes is refused.
    if (!devMode.empty() && !DevModeOf(devMode)) return false;
    // An information context is enough to read the device's sizes, and no printing starts.
    HDC info = CreateICA(driver.c_str(), device.c_str(), nullptr, DevModeOf(devMode));
    if (!info) return false;
    page = {GetDeviceCaps(info, HORZRES), GetDeviceCaps(info, VERTRES), GetDeviceCaps(info, LOGPIXELSX),
            GetDeviceCaps(info, LOGPIXELSY)};
    DeleteDC(info);
    // Zero or negative sizes from the driver count as failure, although page has already been
    // overwritten.
    return page.IsValid();
}

}  // namespace trelwick::win32
