/*
 * Fakes of the platform services that the program's tests drive: a file system kept under a
 * temporary host folder but addressed by Windows paths, an in-memory registry, a module loader, a
 * desktop with dialogs and timers, a print spooler with recording drawing surfaces, and named
 * locks. Each fake records the calls it gets into public fields for the test to inspect, and
 * answers from fields the test scripts beforehand (queues of answers, failure flags, sizes).
 * Handles come from per-fake counters and are mapped back to paths, printers or windows, so a
 * handle that was closed or never given is answered as unknown. FakePlatform points the desktop at
 * its virtual clock, so messages and dialog timers share that time with the locks' waits.
 */
#include "fakes/Fakes.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "base/ImageHeader.h"

namespace trelwick::fakes {

namespace fs = std::filesystem;

// ---- FakeFiles

FakeFiles::FakeFiles() {
    // The counter keeps two instances in one process apart and the process id keeps parallel test
    // processes apart; the third instance made in process 4711 uses "trelwick-test-4711-2".
    static std::atomic<int> counter{0};
    root = fs::temp_directory_path() /
           ("trelwick-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A folder left behind by an earlier process that had the same id is cleared, so each instance
    // starts empty.
    fs::remove_all(root);
    fs::create_directories(root);
}

FakeFiles::~FakeFiles() {
    // Errors are swallowed so that destruction never throws, even when a file under the root is
    // still open.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

// Maps a Windows path onto the host folder: for "C:\Program\a.ini" the drive and colon are
// dropped, backslashes become slashes and leading slashes are stripped, giving
// root/"Program/a.ini".
fs::path FakeFiles::HostPath(const std::string& windowsPath) const {
    std::string path = windowsPath;
    if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
    for (char& c : path)
        if (c == '\\') c = '/';
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    return root / path;
}

// An empty path is never found, rather than naming the root folder itself.
bool FakeFiles::Exists(const std::string& path) { return !path.empty() && fs::exists(HostPath(path)); }

std::FILE* FakeFiles::OpenRead(const std::string& path) {
    // A folder gives nullptr just as a file that cannot be opened does.
    if (path.empty() || fs::is_directory(HostPath(path))) return nullptr;
    return std::fopen(HostPath(path).c_str(), "rb");
}

bool FakeFiles::FileSize(const std::string& path, std::uint64_t& size) {
    // Sizes in reportedSizes are matched by the caller's exact path string before the path is
    // resolved, so they answer even for a file that does not exist and can claim sizes no test
    // would write.
    if (auto reported = reportedSizes.find(path); reported != reportedSizes.end()) {
        size = reported->second;
        return true;
    }
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(HostPath(path), error)) return false;
    // With an error code, file_size reports failure through `error` instead of throwing, and the
    // result is then false whatever was stored in `size`.
    size = fs::file_size(HostPath(path), error);
    return !error;
}

std::FILE* FakeFiles::OpenReadExclusive(const std::string& path) {
    // Every attempt is counted, including those refused because the test listed the path in
    // lockedFiles.
    ++exclusiveOpens;
    if (lockedFiles.count(path)) return nullptr;
    return OpenRead(path);
}

// A setup helper for tests: it creates the missing folders and writes without the failure,
// read-only or step checks that Append, WriteWhole and the other writers apply.
void FakeFiles::Write(const std::string& windowsPath, const std::string& content) {
    const fs::path host = HostPath(windowsPath);
    fs::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << content;
}

void FakeFiles::Remove(const std::string& windowsPath) {
    // Read-only marks are keyed by host path, so removing the file drops its mark too; otherwise a
    // new file written at the same path would come back read-only.
    readOnly_.erase(HostPath(windowsPath).string());
    fs::remove(HostPath(windowsPath));
}

// Read-only state lives only in readOnly_, not in the host file's permissions; keying by host path
// makes "C:\a.txt" and "\a.txt" share one mark.
void FakeFiles::SetReadOnly(const std::string& windowsPath, bool on) {
    if (on)
        readOnly_.insert(HostPath(windowsPath).string());
    else
        readOnly_.erase(HostPath(windowsPath).string());
}

bool FakeFiles::IsReadOnly(const std::string& windowsPath) const {
    return readOnly_.count(HostPath(windowsPath).string()) != 0;
}

std::string FakeFiles::Read(const std::string& windowsPath) const {
    // A missing file leaves the stream failed and so reads as an empty string.
    std::ifstream in(HostPath(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FakeFiles::CopyContents(const std::string& from, const std::string& to) {
    // FailStep runs first so the call counts as a step even when an argument is empty.
    if (FailStep() || from.empty() || to.empty()) return false;
    const fs::path source = HostPath(from), target = HostPath(to);
    std::error_code error;
    // The system refuses a read-only (or hidden) target, and a folder either way.
    if (!fs::is_regular_file(source, error) || fs::is_directory(target, error) || IsReadOnly(to)) return false;
    // Both the returned flag and the error code are checked, so any reported problem fails the
    // copy.
    if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, error) || error) return false;
    // A read-only source gives a read-only target; a writable source leaves the target unmarked.
    SetReadOnly(to, IsReadOnly(from));  // the attributes come along
    return true;
}

// A replace done by one rename: the target is refused when it is a folder or read-only, and the
// source's read-only mark moves with its contents.
bool FakeFiles::ReplaceInOneStep(const std::string& source, const std::string& target) {
    if (FailStep() || source.empty() || target.empty()) return false;
    std::error_code error;
    if (fs::is_directory(HostPath(target), error) || IsReadOnly(target)) return false;
    const bool sourceReadOnly = IsReadOnly(source);
    fs::rename(HostPath(source), HostPath(target), error);
    if (error) return false;
    // The source mark is cleared before the target's is set, so when both names map to one host
    // path the copied mark is what remains.
    SetReadOnly(source, false);
    SetReadOnly(target, sourceReadOnly);
    return true;
}

bool FakeFiles::RemoveFile(const std::string& path) {
    std::error_code error;
    // A missing file, a folder or a read-only file is refused; otherwise the result is whether
    // remove actually deleted something.
    if (path.empty() || !fs::is_regular_file(HostPath(path), error) || IsReadOnly(path)) return false;
    return fs::remove(HostPath(path), error);
}

bool FakeFiles::ClearAttributes(const std::string& path) {
    // Only the read-only mark is cleared; a missing path gives false.
    if (!Exists(path)) return false;
    SetReadOnly(path, false);
    return true;
}

bool FakeFiles::Append(const std::string& path, const std::string& bytes) {
    // Windows opens a read-only file for reading only.
    if (FailStep() || failWrites || path.empty() || fs::is_directory(HostPath(path)) || IsReadOnly(path)) return false;
    // A missing parent folder fails the append rather than being created, unlike Write.
    if (!fs::is_directory(HostPath(path).parent_path())) return false;
    std::ofstream out(HostPath(path), std::ios::binary | std::ios::app);
    out << bytes;
    return static_cast<bool>(out);
}

bool FakeFiles::WriteWhole(const std::string& path, const std::string& bytes) {
    // The bytes go to a sibling "<path>.whole.tmp" and then replace the target in one rename; the
    // step counter is advanced only by ReplaceInOneStep, so one WriteWhole counts as one step.
    const std::string temporary = path + ".whole.tmp";
    if (failWrites || path.empty() || fs::is_directory(HostPath(path)) || IsReadOnly(path)) return false;
    if (!fs::is_directory(HostPath(path).parent_path())) return false;
    {
        std::ofstream out(HostPath(temporary), std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) return false;
    }
    if (ReplaceInOneStep(temporary, path)) return true;
    // On a failed replace the temporary is removed, so the old target stays as it was and no stray
    // file is left.
    RemoveFile(temporary);
    return false;
}

bool FakeFiles::FailStep() {
    // Steps are counted from 1 across every checked operation: with failFromStep 3 the first two
    // succeed and the third and each later one fail; 0 turns failing off.
    ++steps;
    return failFromStep > 0 && steps >= failFromStep;
}

bool FakeFiles::WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                                   const std::string& value) {
    // Emulates a profile-file write: the whole file is rewritten with CR LF endings, and sections
    // and keys match without regard to case or surrounding blanks.
    if (FailStep() || failWrites || path.empty() || fs::is_directory(HostPath(path)) || IsReadOnly(path)) return false;
    // Only the folder has to exist: a missing file reads as empty and is created with the section
    // and key.
    if (!fs::exists(HostPath(path).parent_path())) return false;
    // Lines without their CR LF.
    std::vector<std::string> lines;
    {
        std::istringstream in(Read(path));
        for (std::string line; std::getline(in, line);) {
            // Dropping the CR makes files with CR LF and with bare LF endings compare the same.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    auto trim = [](std::string text) {
        const auto first = text.find_first_not_of(" \t");
        const auto last = text.find_last_not_of(" \t");
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string wantedSection = lower(section), wantedKey = lower(key);
    // sectionLine stays at lines.size() while the section has not been seen; insertAt follows the
    // line after the section's last non-blank line so a new key lands before any blank separator.
    std::size_t sectionLine = lines.size(), insertAt = lines.size();
    bool inSection = false, done = false;
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        const std::string line = trim(lines[i]);
        if (!line.empty() && line.front() == '[') {
            // A further header after the wanted section ends it, so only the first section of a
            // repeated name is searched.
            if (inSection) break;
            const auto close = line.find(']');
            // A header lacking ']' takes the rest of the line as its name; "[ Ink ]" matches a
            // wanted "ink".
            inSection = lower(trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1))) ==
                        wantedSection;
            if (inSection) sectionLine = i, insertAt = i + 1;
            continue;
        }
        if (!inSection) continue;
        // Blank lines do not move insertAt: with the header at index 0, a key at 1, a blank at 2
        // and the next header at 3, insertAt is 2 and the new key goes before the blank.
        if (!line.empty()) insertAt = i + 1;
        const auto equals = line.find('=');
        // Only the first matching key is replaced, written with the caller's spelling of the key
        // and with no blanks around "=".
        if (equals != std::string::npos && lower(trim(line.substr(0, equals))) == wantedKey) {
            lines[i] = key + "=" + value;
            done = true;
        }
    }
    if (!done) {
        // A section absent from the file is appended at the end, its header in the caller's
        // spelling.
        if (sectionLine == lines.size()) {
            lines.push_back("[" + section + "]");
            lines.push_back(key + "=" + value);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), key + "=" + value);
        }
    }
    // Truncating rewrite: every line, the last included, ends with CR LF.
    std::ofstream out(HostPath(path), std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
    return static_cast<bool>(out);
}

// ---- FakeRegistry

std::string FakeRegistry::PathOf(RegKey parent, const std::string& path) const {
    // Builds the full key path from a root constant or an open handle: a handle for
    // "HKCU\Software" with path "A" gives "HKCU\Software\A"; an unknown parent gives an empty
    // string, which callers answer as not found.
    std::string base;
    if (parent == kRegCurrentUser)
        base = "HKCU";
    else if (parent == kRegLocalMachine)
        base = "HKLM";
    else if (auto found = handles_.find(parent); found != handles_.end())
        base = found->second;
    else
        return {};
    return path.empty() ? base : base + "\\" + path;
}

long FakeRegistry::Open(RegKey parent, const std::string& path, RegAccess, RegKey& key) {
    // The handle is zeroed first so a caller sees 0 on every failure; the requested access is not
    // checked when opening.
    key = 0;
    const std::string full = PathOf(parent, path);
    // Only a key listed in `keys` opens; values are kept apart in `values`, keyed by the same full
    // path.
    if (full.empty() || !keys.count(full)) return kRegNotFound;
    key = next_++;
    handles_[key] = full;
    ++openHandles;
    return kRegSuccess;
}

long FakeRegistry::Create(RegKey parent, const std::string& path, RegAccess access, RegKey& key) {
    key = 0;
    const std::string full = PathOf(parent, path);
    if (full.empty()) return kRegNotFound;
    if (!keys.count(full)) {
        // A missing key under HKLM is created only when machineWritable is set and the access
        // asked is other than Read; an existing HKLM key opens regardless.
        if (full.rfind("HKLM", 0) == 0 && (!machineWritable || access == RegAccess::Read)) return kRegAccessDenied;
        // Every ancestor is added as well, so EnumSubkey finds each level: "HKLM\A\B" also adds
        // "HKLM" and "HKLM\A".
        for (std::size_t at = full.find('\\'); at != std::string::npos; at = full.find('\\', at + 1))
            keys.insert(full.substr(0, at));
        keys.insert(full);
    }
    key = next_++;
    handles_[key] = full;
    ++openHandles;
    return kRegSuccess;
}

// Follows the registry size protocol: a buffer too small gets back the needed size with
// kRegMoreData, and the caller retries with that size.
long FakeRegistry::Query(RegKey key, const std::string& name, void* buffer, std::uint32_t& size) {
    auto found = handles_.find(key);
    if (found == handles_.end()) return kRegNotFound;
    auto key_values = values.find(found->second);
    if (key_values == values.end()) return kRegNotFound;
    auto value = key_values->second.find(name);
    if (value == key_values->second.end()) return kRegNotFound;
    if (value->second.isString) {
        // Strings count their terminating zero, so "abc" needs 4 bytes.
        const auto needed = static_cast<std::uint32_t>(value->second.text.size() + 1);
        if (size < needed) {
            size = needed;
            return kRegMoreData;
        }
        std::memcpy(buffer, value->second.text.c_str(), needed);
        size = needed;
    } else {
        if (size < 4) {
            size = 4;
            return kRegMoreData;
        }
        // Numbers are always 4 bytes, copied in host byte order.
        std::memcpy(buffer, &value->second.number, 4);
        size = 4;
    }
    return kRegSuccess;
}

long FakeRegistry::SetString(RegKey key, const std::string& name, const std::string& text) {
    auto found = handles_.find(key);
    if (found == handles_.end()) return kRegNotFound;
    // Setting replaces any earlier value of that name, whatever its type was.
    values[found->second][name] = Value{true, text, 0};
    return kRegSuccess;
}

long FakeRegistry::SetNumber(RegKey key, const std::string& name, std::uint32_t number) {
    auto found = handles_.find(key);
    if (found == handles_.end()) return kRegNotFound;
    values[found->second][name] = Value{false, {}, number};
    return kRegSuccess;
}

long FakeRegistry::EnumSubkey(RegKey key, std::uint32_t index, std::string& name) {
    auto found = handles_.find(key);
    if (found == handles_.end()) return kRegNotFound;
    // Only direct children count: a path qualifies when it starts with the parent plus a backslash
    // and has no further backslash, and `index` counts only qualifying paths in the iteration
    // order of `keys`.
    const std::string prefix = found->second + "\\";
    std::uint32_t i = 0;
    for (const std::string& path : keys) {
        if (path.rfind(prefix, 0) != 0 || path.find('\\', prefix.size()) != std::string::npos) continue;
        if (i++ == index) {
            name = path.substr(prefix.size());
            return kRegSuccess;
        }
    }
    // An index past the last child ends the enumeration.
    return kRegNoMoreItems;
}

void FakeRegistry::Close(RegKey key) {
    // openHandles falls only for a handle still known, so closing twice counts once.
    if (handles_.erase(key)) --openHandles;
}

// ---- FakeModuleLoader

Handle FakeModuleLoader::Load(const std::string& path) {
    // Every attempt is recorded, including failing ones.
    loads.push_back(path);
    constexpr std::uint32_t kModuleNotFound = 126, kBadImageFormat = 193;
    const auto header = headers.find(path);
    // A recorded header wins over the modules map: a non-image or an image for another machine
    // fails with the bad-format code even when entries exist, while an Unreadable header falls
    // through to the module check.
    if (header != headers.end() && header->second.kind != ImageKind::Unreadable &&
        (header->second.kind != ImageKind::Image || header->second.machine != kProgramMachine)) {
        lastLoadError = kBadImageFormat;
        return 0;
    }
    if (!modules.count(path)) {
        lastLoadError = kModuleNotFound;
        return 0;
    }
    // lastLoadError is cleared on success so a test reads only the outcome of the latest load.
    lastLoadError = 0;
    const Handle handle = next_++;
    handles_[handle] = path;
    ++loaded;
    return handle;
}

void* FakeModuleLoader::Resolve(Handle module, const char* name) {
    // A freed or unknown handle resolves nothing; a name the module does not list gives nullptr.
    auto found = handles_.find(module);
    if (found == handles_.end()) return nullptr;
    const Module& entries = modules[found->second];
    auto entry = entries.find(name);
    return entry == entries.end() ? nullptr : entry->second;
}

std::vector<ModuleFile> FakeModuleLoader::Find(const std::string& path) {
    finds.push_back(path);
    const auto listed = places.find(path);
    // `places` maps a searched path to the candidate locations; a path not listed is searched as
    // itself.
    const std::vector<std::string> where = listed != places.end() ? listed->second : std::vector<std::string>{path};
    std::vector<ModuleFile> found;
    for (const std::string& place : where) {
        const auto header = headers.find(place);
        // A candidate with a recorded header is reported as that header describes it, a module
        // without one as an image for the program's machine, and any other candidate is skipped,
        // so the result may be empty.
        if (header != headers.end()) {
            ModuleFile file = header->second;
            file.path = place;
            found.push_back(file);
        } else if (modules.count(place)) {
            found.push_back({place, ImageKind::Image, kProgramMachine});
        }
    }
    return found;
}

void FakeModuleLoader::Free(Handle module) {
    if (handles_.erase(module)) --loaded;
}

// ---- FakeDesktop

int FakeDesktop::ShowMessage(Handle owner, const std::string& text, const std::string& caption, MessageIcon icon,
                             MessageButtons buttons) {
    // Each message is stamped with the virtual clock's time, or 0 without a clock; queued answers
    // are handed out in order and an empty queue answers Ok.
    messages.push_back({clock ? clock->now : 0, owner, text, caption, icon, buttons});
    if (answers.empty()) return kAnswerOk;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

// Runs a modal dialog synchronously: the page is attached and initialised, whileModal stands in
// for the user, then the window tree is destroyed; a page that fails OnInit ends with -1 and the
// hook is skipped.
int FakeDesktop::RunModal(DialogPage& page, Handle) {
    modalRuns.push_back(page.TemplateId());
    // Templates shown before the test prepared the controls are noted, so such a test can be
    // caught.
    if (!controlsPrepared) templatesBeforeControls.push_back(page.TemplateId());
    FakeDialog dialog(*this, next_++, templateControls[page.TemplateId()]);
    page.AttachDialog(&dialog);
    if (!page.OnInit()) dialog.End(-1);
    if (!dialog.ended && whileModal) whileModal(page, dialog);
    // The dialog lives on this stack frame; DestroyTree detaches the page before the frame ends,
    // so the page is left with no pointer to it.
    DestroyTree(page, dialog.Window());
    return dialog.endResult;
}

Handle FakeDesktop::CreateModeless(DialogPage& page, Handle parent) {
    // Parent and template are recorded even when failModeless makes the creation fail.
    modelessParents.push_back(parent);
    modelessTemplates.push_back(page.TemplateId());
    if (!controlsPrepared) templatesBeforeControls.push_back(page.TemplateId());
    if (failModeless) return 0;
    const Handle window = next_++;
    auto dialog = std::make_unique<FakeDialog>(*this, window, templateControls[page.TemplateId()]);
    dialog->modelessWindow = true;
    FakeDialog& ref = *dialog;
    // The desktop owns the dialog through its unique_ptr in `modeless`; the page pointer is not
    // owned.
    modeless[window] = {&page, std::move(dialog)};
    parentOf[window] = parent;
    page.AttachDialog(&ref);
    if (!page.OnInit()) DestroyWindow(window);
    // A page that fails OnInit, or ends itself during it, is no longer in `modeless`, so 0 comes
    // back.
    return modeless.count(window) ? window : 0;
}

void FakeDesktop::DestroyWindow(Handle window) {
    auto found = modeless.find(window);
    if (found == modeless.end()) return;
    DialogPage* page = found->second.first;
    // The dialog is moved out and its entry erased before DestroyTree, so a nested DestroyWindow
    // of the same window finds nothing and returns, and the dialog object lives until this
    // function returns.
    auto dialog = std::move(found->second.second);
    modeless.erase(found);
    DestroyTree(*page, window);
}

// As Windows does: the window hears first that it goes, then its children and owned
// windows are destroyed, and only then the window itself.
void FakeDesktop::DestroyTree(DialogPage& page, Handle window) {
    page.OnDestroying();
    std::vector<Handle> children;
    // Children are collected first because destroying them erases entries from parentOf during the
    // walk.
    for (const auto& [child, parent] : parentOf)
        if (parent == window && modeless.count(child)) children.push_back(child);
    for (Handle child : children) DestroyWindow(child);
    parentOf.erase(window);
    page.OnDestroy();
    page.AttachDialog(nullptr);
}

void FakeDesktop::EnableWindow(Handle window, bool enable) {
    // Every call is recorded; disabledWindows keeps only the present state, so a repeated disable
    // leaves one entry.
    enableCalls.push_back({window, enable});
    if (enable)
        disabledWindows.erase(window);
    else
        disabledWindows.insert(window);
}

int FakeDesktop::SendPageEvent(Handle window, PageEvent event) {
    pageEvents.push_back({window, event});
    auto found = modeless.find(window);
    if (found == modeless.end()) return 0;
    // The page hears the event even when its activation is refused; refuseActivation then turns
    // the answer into 0 for the templates listed there, and an unknown window answers 0.
    const int answer = found->second.first->OnPageEvent(event);
    if (event == PageEvent::Activate && refuseActivation.count(found->second.first->TemplateId())) return 0;
    return answer;
}

Handle FakeDesktop::LoadBitmap(int bitmapId) {
    // A bitmap id in missingBitmaps fails to load with handle 0.
    if (missingBitmaps.count(bitmapId)) return 0;
    const Handle handle = next_++;
    bitmaps[handle] = bitmapId;
    return handle;
}

Rect FakeDesktop::BitmapArea(Handle bitmap) {
    auto found = bitmaps.find(bitmap);
    if (found == bitmaps.end()) return {};
    auto area = bitmapAreas.find(found->second);
    // An unknown handle gives an empty Rect; a loaded bitmap with no area set measures 600 by 60.
    return area == bitmapAreas.end() ? Rect{0, 0, 600, 60} : area->second;
}

bool FakeDesktop::ChooseFileToOpen(Handle owner, const OpenFileRequest& request, std::string& path) {
    fileRequests.push_back(request);
    fileOwners.push_back(owner);
    // An empty queue or an empty choice acts as a cancel, leaving `path` untouched.
    if (fileChoices.empty()) return false;
    const std::optional<std::string> choice = fileChoices.front();
    fileChoices.pop_front();
    if (!choice) return false;
    path = *choice;
    return true;
}

bool FakeDesktop::ChooseFileToSave(Handle, const OpenFileRequest& request, std::string& path) {
    saveRequests.push_back(request);
    // Same script as the open dialog, with its own queue; the owner is not recorded.
    if (saveChoices.empty()) return false;
    const std::optional<std::string> choice = saveChoices.front();
    saveChoices.pop_front();
    if (!choice) return false;
    path = *choice;
    return true;
}

// Each call gets a new handle even for a name already in `mutexes`; the name stays there until a
// handle for it is closed.
Handle FakeDesktop::CreateOwnedMutex(const std::string& name) {
    mutexes.insert(name);
    const Handle handle = next_++;
    mutexHandles[handle] = name;
    return handle;
}

void FakeDesktop::CloseMutex(Handle mutex) {
    auto found = mutexHandles.find(mutex);
    if (found == mutexHandles.end()) return;
    mutexes.erase(found->second);
    mutexHandles.erase(found);
}

// The sizes and the flag are not looked at; a missing bitmap id fails with 0.
Handle FakeDesktop::LoadImageList(int bitmapId, int, int, bool) {
    if (missingBitmaps.count(bitmapId)) return 0;
    const Handle handle = next_++;
    imageLists[handle] = bitmapId;
    return handle;
}

// Every call makes a new handle and is counted in fontsMade, so a test can see fonts made
// repeatedly.
Handle FakeDesktop::MakeFont(const FontDescription& description) {
    const Handle handle = next_++;
    fonts[handle] = description;
    ++fontsMade;
    return handle;
}

void FakeDesktop::FireDueTimers(std::uint64_t now) {
    // A timer may destroy windows: collect first, then look each one up again.
    std::vector<std::pair<Handle, int>> due;
    for (auto& [window, entry] : modeless) {
        for (auto& [id, at] : entry.second->timerDue) {
            // A timer is due when its time is at or before `now`, so one that fell due several
            // periods ago fires once here.
            if (at <= now) due.push_back({window, id});
        }
    }
    for (const auto& [window, id] : due) {
        auto found = modeless.find(window);
        if (found == modeless.end() || !found->second.second->timerDue.count(id)) continue;
        FakeDialog& dialog = *found->second.second;
        // The timer is rearmed before the page hears it, so a page that stops or resets it in
        // OnTimer keeps its change; a period of at least 1 keeps a 0 ms timer from being due again
        // at the same time. A 250 ms timer fired at 1000 is next due at 1250.
        dialog.timerDue[id] = now + std::max<std::uint32_t>(dialog.timers[id], 1);
        found->second.first->OnTimer(id);
    }
}

// ---- FakeDialog

FakeDialog::FakeDialog(FakeDesktop& desktop, Handle window, std::set<int> controlIds)
    : desktop_(desktop), window_(window) {
    // operator[] creates a default control for each template id, so the page can find every
    // control before any text is set.
    for (int id : controlIds) controls[id];
}

void FakeDialog::SetText(int id, const std::string& text) {
    Control& control = controls[id];
    control.text = text;
    // Setting the text of an edit control puts its selection back to the start.
    if (control.edit) editSelection[id] = {0, 0};
}

void FakeDialog::MoveCaretToEnd(int id) {
    const auto found = controls.find(id);
    // Unknown controls and non-edit controls are ignored; for "abc" the caret lands at {3, 3}.
    if (found == controls.end() || !found->second.edit) return;
    const int end = static_cast<int>(found->second.text.size());
    editSelection[id] = {end, end};
}

void FakeDialog::SetTimer(int id, std::uint32_t ms) {
    timers[id] = ms;
    // The due time is relative to the desktop's clock, or to 0 when no clock is set.
    timerDue[id] = (desktop_.clock ? desktop_.clock->now : 0) + ms;
}

void FakeDialog::GetEditSelection(int id, int& start, int& end) {
    const auto found = editSelection.find(id);
    // A control whose selection was never set reads as {0, 0}.
    start = found == editSelection.end() ? 0 : found->second.first;
    end = found == editSelection.end() ? 0 : found->second.second;
}

void FakeDialog::CopyEditSelection(int id) {
    int start = 0, end = 0;
    GetEditSelection(id, start, end);
    const std::string& text = controls[id].text;
    // A selection may run backwards or past the text, so its ends are ordered and clamped: start 5
    // and end 1 on "abc" copy from 1 to 3, that is "bc".
    const auto from = static_cast<std::size_t>(std::clamp(std::min(start, end), 0, static_cast<int>(text.size())));
    const auto to = static_cast<std::size_t>(std::clamp(std::max(start, end), 0, static_cast<int>(text.size())));
    desktop_.clipboard = text.substr(from, to - from);
    ++desktop_.clipboardWrites;
}

void FakeDialog::End(int result) {
    ended = true;
    endResult = result;
    // For a modeless dialog this destroys the FakeDialog itself, so nothing may touch its members
    // after this call.
    if (modelessWindow) desktop_.DestroyWindow(window_);  // a modeless dialog ends by going away
}

int FakeDialog::AddItem(int id, const std::string& text, std::int32_t data) {
    items[id].push_back({text, data});
    // The new item's index is the count before adding it.
    return static_cast<int>(items[id].size()) - 1;
}

std::int32_t FakeDialog::ItemData(int id, int index) {
    if (index < 0 || index >= ItemCount(id)) return -1;
    return items[id][static_cast<std::size_t>(index)].data;
}

void FakeDialog::SetItemData(int id, int index, std::int32_t data) {
    if (index >= 0 && index < ItemCount(id)) items[id][static_cast<std::size_t>(index)].data = data;
}

std::string FakeDialog::ItemText(int id, int index) {
    if (index < 0 || index >= ItemCount(id)) return {};
    return items[id][static_cast<std::size_t>(index)].text;
}

int FakeDialog::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                            MessageButtons buttons) {
    // The dialog's own window becomes the message's owner.
    return desktop_.ShowMessage(window_, text, caption, icon, buttons);
}

// ---- FakeSpooler

std::vector<unsigned char> FakeSpooler::ReadDevMode(Handle owner, const std::string& printer) {
    devModeOwners.push_back(owner);
    auto found = devModes.find(printer);
    // An unknown printer gives an empty block.
    return found == devModes.end() ? std::vector<unsigned char>() : found->second;
}

bool FakeSpooler::EditDevMode(Handle, const std::string& printer, std::vector<unsigned char>& devMode) {
    devModeEdits.push_back(printer);
    // An empty block is refused with false.
    if (devMode.empty()) return false;
    devMode[0] = static_cast<unsigned char>(devMode[0] + 1);  // the user changed something
    return true;
}

std::string FakeSpooler::DriverFilePath(const std::string& printer) {
    auto found = driverPaths.find(printer);
    return found == driverPaths.end() ? std::string() : found->second;
}

Handle FakeSpooler::OpenPrinter(const std::string& printer) {
    calls.push_back("open");
    bool known = false;
    // Only printers listed in `printers` open; each open gets a new handle even for the same name.
    for (const PrinterRecord& record : printers) known |= record.printerName == printer;
    if (!known) return 0;
    const Handle handle = next_++;
    open_[handle] = printer;
    ++openPrinters;
    return handle;
}

void FakeSpooler::ClosePrinter(Handle printer) {
    calls.push_back("close");
    // As the system's spooler does, a document left open is ended with its printer.
    if (Document* document = OpenDocument(printer)) document->ended = true;
    openDocument_.erase(printer);
    if (open_.erase(printer)) --openPrinters;
}

FakeSpooler::Document* FakeSpooler::OpenDocument(Handle printer) {
    auto found = openDocument_.find(printer);
    // The pointer points into `documents` and stays valid only until the next document is added.
    return found == openDocument_.end() ? nullptr : &documents[found->second];
}

bool FakeSpooler::StartDocument(Handle printer, const std::string& name) {
    calls.push_back("start-doc");
    // Each printer handle holds at most one open document; a second start before ending the first
    // fails.
    if (failStartDocument || !open_.count(printer) || OpenDocument(printer)) return false;
    documents.push_back({open_[printer], name, {}, 0, false, false, false});
    openDocument_[printer] = documents.size() - 1;
    return true;
}

bool FakeSpooler::StartPage(Handle printer) {
    calls.push_back("start-page");
    Document* document = OpenDocument(printer);
    if (failStartPage || !document) return false;
    ++document->pages;
    return true;
}

bool FakeSpooler::Write(Handle printer, const unsigned char* bytes, std::size_t count, std::size_t& written) {
    calls.push_back("write");
    written = 0;
    Document* document = OpenDocument(printer);
    // The system's call takes a 32-bit count; nothing is read of a longer stream.
    if (!document || document->failed || count > kMaxWriteCount) return false;
    written = std::min(count, writeLimit);
    document->bytes.insert(document->bytes.end(), bytes, bytes + written);
    // With failWrite the bytes are still stored, then the document is marked failed so every later
    // write is refused.
    if (failWrite) {
        document->failed = true;
        return false;
    }
    return true;
}

bool FakeSpooler::EndPage(Handle printer) {
    calls.push_back("end-page");
    return OpenDocument(printer) != nullptr;
}

bool FakeSpooler::EndDocument(Handle printer) {
    calls.push_back("end-doc");
    Document* document = OpenDocument(printer);
    // With failEndDocument the document stays open and can still be aborted.
    if (!document || failEndDocument) return false;
    document->ended = true;
    openDocument_.erase(printer);
    return true;
}

bool FakeSpooler::AbortDocument(Handle printer) {
    calls.push_back("abort-doc");
    Document* document = OpenDocument(printer);
    if (!document) return false;
    document->aborted = true;
    openDocument_.erase(printer);
    return true;
}

bool FakeSpooler::ListJobDocuments(Handle printer, int most, std::vector<std::string>& names) {
    ++jobLooks;
    calls.push_back("jobs");
    names.clear();
    if (!open_.count(printer)) return false;
    // The Wine listing answers as a failure without calling the `jobs` script.
    if (jobListing == JobListing::Wine) return false;
    // No script gives an empty queue and success; a script that returns nothing gives failure.
    if (!jobs) return true;
    std::optional<std::vector<std::string>> queue = jobs();
    if (!queue) return false;
    for (const std::string& name : *queue) {
        // At most `most` names are returned, the first ones in queue order.
        if (static_cast<int>(names.size()) >= most) break;
        names.push_back(name);
    }
    return true;
}

namespace {

// The drawing calls of a page surface, recorded into a DrawnPage: every character is half
// the font's height wide; a band is taken when it is no taller than the limit and its info
// header describes it.
template <class Surface>
class RecordingSurface : public Surface {
public:
    bool UseFont(const FontDescription& font) override {
        // Drew runs before the failure check, so a refused call after the picture was taken still
        // counts as drawing.
        Drew();
        if (failFonts_) return false;
        font_ = font;
        return true;
    }
    int TextWidth(const std::string& text) override {
        // Each character is half the font height wide, whatever its sign: "abcd" at height -20
        // measures 40.
        return static_cast<int>(text.size()) * std::abs(font_.height) / 2;
    }
    int DrawTextLine(const std::string& text, const Rect& rect) override {
        Drew();
        Drawn().texts.push_back({text, rect, font_.height, font_.weight});
        // The line height is the font height without its sign.
        return std::abs(font_.height);
    }
    // As the device function does: the info header is read as it describes itself, so a
    // header that claims more bytes (its own size, or a colour table) than the block
    // handed over is refused here rather than read past its end. A header that does not
    // describe the rows given (width, height, a plane of 24-bit uncompressed pixels) is
    // refused too.
    int StretchPicture(const unsigned char* infoBlock, std::size_t infoSize, const unsigned char* rows, int width,
                       int height, const Rect& destination) override {
        Drew();
        // Reads a little-endian field; bytes beyond infoSize read as 0, so a short block is never
        // read past its end.
        auto field = [&](std::size_t at, std::size_t bytes) {
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < bytes && at + i < infoSize; ++i)
                value |= static_cast<std::uint32_t>(infoBlock[at + i]) << (8 * i);
            return value;
        };
        // The height is read as signed, so a negative height in the header never equals a positive
        // row count.
        const std::int32_t infoHeight = infoSize >= 12 ? static_cast<std::int32_t>(field(8, 4)) : 0;
        // The header's claimed size is its own size plus 4 bytes per colour-table entry; 40 plus 4
        // times 256 entries claims 1064 bytes. Summing in 64 bits keeps a large count from
        // wrapping.
        const std::uint64_t claimed = static_cast<std::uint64_t>(field(0, 4)) + 4ull * field(32, 4);
        const bool headerFits = infoSize >= 40 && field(0, 4) >= 40 && claimed <= infoSize;
        const bool describesRows = headerFits && static_cast<std::int32_t>(field(4, 4)) == width &&
                                   infoHeight == height && field(12, 2) == 1 && field(14, 2) == 24 &&
                                   field(16, 4) == 0;
        // Accepting also needs a positive height no greater than maxStretchRows_, so bands too
        // tall are refused even when described correctly.
        const bool accepted = describesRows && height > 0 && height <= maxStretchRows_;
        std::vector<unsigned char> marks;
        if (describesRows && rows) {
            // Rows are padded to 4 bytes: width 5 takes 15 bytes and a stride of 16. The first
            // byte of each row is kept so a test can check row order.
            const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
            for (int r = 0; r < height; ++r) marks.push_back(rows[static_cast<std::size_t>(r) * rowBytes]);
        }
        Drawn().stretches.push_back({width, height, infoHeight, destination, accepted, infoSize, std::move(marks)});
        // An accepted picture answers with the number of rows drawn, a refused one with 0.
        return accepted ? height : 0;
    }

protected:
    // Only the concrete surfaces below can be made; each supplies the DrawnPage that receives the
    // record.
    RecordingSurface(bool failFonts, int maxStretchRows) : failFonts_(failFonts), maxStretchRows_(maxStretchRows) {}
    virtual DrawnPage& Drawn() = 0;
    virtual void Drew() {}

private:
    bool failFonts_;
    int maxStretchRows_;
    FontDescription font_{};
};

// Records a printed document into spooler.surfaces by index rather than by reference, because
// later surfaces pushed onto that vector may move its elements.
class FakePrintSurface final : public RecordingSurface<PrintSurface> {
public:
    FakePrintSurface(FakeSpooler& spooler, std::size_t index)
        : RecordingSurface(spooler.failFonts, spooler.maxStretchRows), spooler_(spooler), index_(index) {}
    int PrintableWidth() override { return spooler_.surfaceWidth; }
    int PixelsPerInchX() override { return spooler_.surfaceDpiX; }
    int PixelsPerInchY() override { return spooler_.surfaceDpiY; }
    int StartDocument(const std::string& name) override {
        Page().document = name;
        spooler_.calls.push_back("print:" + name);
        // The start result is scripted by the test through surfaceStartResult.
        return spooler_.surfaceStartResult;
    }
    bool StartPage() override {
        ++Page().pages;
        return true;
    }
    bool EndPage() override { return true; }
    int EndDocument() override {
        Page().ended = true;
        return 1;
    }
    void AbortDocument() override {
        Page().aborted = true;
        spooler_.calls.push_back("abort:" + Page().document);
    }

private:
    DrawnPage& Drawn() override { return Page(); }
    FakeSpooler::SurfacePage& Page() { return spooler_.surfaces[index_]; }
    FakeSpooler& spooler_;
    std::size_t index_;
};

class FakePageImage final : public RecordingSurface<PageImage> {
public:
    FakePageImage(FakeDesktop& desktop, std::size_t index)
        : RecordingSurface(desktop.failPageImageFonts, desktop.maxPageImageStretchRows),
          desktop_(desktop),
          index_(index) {
        // livePageImages follows how many images are alive, so a test can see each one destroyed;
        // records are reached by index for the same reason as the print surface.
        ++desktop_.livePageImages;
    }
    ~FakePageImage() override { --desktop_.livePageImages; }
    int PrintableWidth() override { return Record().page.width; }
    int PixelsPerInchX() override { return Record().page.dpiX; }
    int PixelsPerInchY() override { return Record().page.dpiY; }
    Handle Picture() override {
        // Taking the picture is recorded, and any drawing afterwards is counted in
        // drawnAfterPicture through Drew.
        Record().pictureTaken = true;
        return Record().picture;
    }

private:
    DrawnPage& Drawn() override { return Record(); }
    void Drew() override {
        if (Record().pictureTaken) ++Record().drawnAfterPicture;
    }
    PageImageRecord& Record() { return desktop_.pageImages[index_]; }
    FakeDesktop& desktop_;
    std::size_t index_;
};

}  // namespace

std::unique_ptr<PrintSurface> FakeSpooler::CreatePrintSurface(const std::string& driver, const std::string& device,
                                                              const std::vector<unsigned char>& devMode) {
    calls.push_back("create-dc");
    // The call is recorded even when failSurface makes it fail.
    if (failSurface) return nullptr;
    SurfacePage page;
    page.driver = driver;
    page.device = device;
    page.devMode = devMode;
    surfaces.push_back(page);
    return std::make_unique<FakePrintSurface>(*this, surfaces.size() - 1);
}

// An information context is made for a printer the spooler knows, as a device context is.
bool FakeSpooler::ReadPageGeometry(const std::string& /*driver*/, const std::string& device,
                                   const std::vector<unsigned char>& /*devMode*/, PageGeometry& page) {
    ++geometryReads;
    calls.push_back("create-ic");
    if (failSurface) return false;
    bool known = false;
    for (const PrinterRecord& printer : printers) known |= printer.printerName == device;
    // Geometry is given only for a device named in `printers`, and the answer holds only when the
    // scripted values are valid.
    if (!known) return false;
    page = {surfaceWidth, surfaceHeight, surfaceDpiX, surfaceDpiY};
    return page.IsValid();
}

std::unique_ptr<PageImage> FakeDesktop::CreatePageImage(const PageGeometry& page, Size pixels) {
    // Invalid geometry or a non-positive pixel size gives nullptr and records nothing.
    if (!page.IsValid() || pixels.width <= 0 || pixels.height <= 0) return nullptr;
    PageImageRecord record;
    record.page = page;
    record.pixels = pixels;
    record.picture = next_++;
    pageImages.push_back(record);
    return std::make_unique<FakePageImage>(*this, pageImages.size() - 1);
}

// ---- FakePlatform

Handle FakeNamedLocks::Acquire(const std::string& name, std::uint32_t waitMs) {
    // A valid name is non-empty, at most kMaxNameLength long, and holds only ASCII letters,
    // digits, dot, dash and underscore.
    const bool valid = !name.empty() && name.size() <= kMaxNameLength &&
                       name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-_") ==
                           std::string::npos;
    // A refusal spends the whole wait on the virtual clock, as a timed wait would, and returns 0;
    // a name this fake already holds is refused too, so taking it twice fails.
    if (TRELWICK_REPORT_IF(!valid) || heldElsewhere.count(name) || IsHeld(name)) {
        clock_.now += waitMs;
        return 0;
    }
    const Handle handle = next_++;
    held[handle] = name;
    taken.push_back(name);
    return handle;
}

void FakeNamedLocks::Release(Handle lock) {
    // Giving back what is not held is a fault of the caller.
    TRELWICK_REPORT_IF(held.erase(lock) == 0);
}

bool FakeNamedLocks::IsHeld(const std::string& name) const {
    // A linear scan of the held handles, since one name may be looked for under any handle.
    for (const auto& [handle, held_name] : held)
        if (held_name == name) return true;
    return false;
}

FakePlatform::FakePlatform() {
    // The desktop shares this clock with the named locks, so message stamps and dialog timers
    // follow lock waits.
    desktop.clock = &clock;
}

std::string FakePlatform::SettingsPath(const std::string& fileName) const {
    // A fixed Windows folder, which HostPath maps under the fake file root.
    return "C:\\Program\\Settings\\" + fileName;
}

void FakePlatform::WriteSetting(const std::string& fileName, const std::string& content) {
    files.Write(SettingsPath(fileName), content);
}

void FakePlatform::InstallSettings() {
    // Copies the "settings" folder found under TRELWICK_SOURCE_DIR into the fake settings folder,
    // replacing files of the same name.
    const fs::path target = files.HostPath("C:\\Program\\Settings");
    fs::create_directories(target);
    fs::copy(fs::path(TRELWICK_SOURCE_DIR) / "settings", target,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace trelwick::fakes
