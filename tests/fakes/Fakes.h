// In-memory stand-ins for what Windows provides, for the fast unit tests of the core.
// Files live in a temporary folder; time is virtual: sleeping and waiting advance it
// at once.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Report.h"
#include "platform/Canvas.h"
#include "platform/Dialog.h"
#include "platform/Platform.h"

namespace trelwick::fakes {

// Files under a temporary root. Windows paths "C:\a\b" map to "<root>/a/b".
class FakeFiles final : public Files {
public:
    FakeFiles();
    ~FakeFiles() override;
    bool Exists(const std::string& path) override;
    std::FILE* OpenRead(const std::string& path) override;
    // The size on disk, or the one given in reportedSizes.
    bool FileSize(const std::string& path, std::uint64_t& size) override;
    // Fails for the paths in lockedFiles, as for a file another program holds open.
    std::FILE* OpenReadExclusive(const std::string& path) override;
    std::string ModuleFileName() override { return moduleFileName; }
    // Behaves as the system's private-profile writing does: a new section goes at the
    // end of the file, a new key at the end of its section, an existing key is replaced
    // in place. Set failWrites to make every write fail.
    bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                            const std::string& value) override;
    // As the system's functions do: a copy takes the read-only attribute along, and a
    // read-only file (or a folder) cannot be written, copied over, replaced or deleted.
    bool CopyContents(const std::string& from, const std::string& to) override;
    bool ReplaceInOneStep(const std::string& source, const std::string& target) override;
    bool RemoveFile(const std::string& path) override;
    bool ClearAttributes(const std::string& path) override;
    // Fails as the system does when the folder is missing or the path is a folder.
    bool Append(const std::string& path, const std::string& bytes) override;
    // Through a new file beside the target, renamed over it; fails as the steps would.
    bool WriteWhole(const std::string& path, const std::string& bytes) override;
    std::string Read(const std::string& windowsPath) const;
    // The read-only attribute, as the user's file manager sets it.
    void SetReadOnly(const std::string& windowsPath, bool readOnly);
    bool IsReadOnly(const std::string& windowsPath) const;
    bool failWrites = false;
    // Each change of a file (a profile write, a copy, a replace) counts one step; the
    // step of this number fails, and every one after it (0: none fails).
    int failFromStep = 0;
    int steps = 0;

    std::filesystem::path HostPath(const std::string& windowsPath) const;
    void Write(const std::string& windowsPath, const std::string& content);
    void Remove(const std::string& windowsPath);

    std::string moduleFileName = "C:\\Program\\Trelwick2.exe";
    std::filesystem::path root;
    std::map<std::string, std::uint64_t> reportedSizes;
    std::set<std::string> lockedFiles;
    int exclusiveOpens = 0;

private:
    bool FailStep();
    // Host paths of the read-only files and folders.
    std::set<std::string> readOnly_;
};

class FakeRegistry final : public Registry {
public:
    struct Value {
        bool isString = true;
        std::string text;
        std::uint32_t number = 0;
    };
    long Open(RegKey parent, const std::string& path, RegAccess access, RegKey& key) override;
    long Create(RegKey parent, const std::string& path, RegAccess access, RegKey& key) override;
    long Query(RegKey key, const std::string& name, void* buffer, std::uint32_t& size) override;
    long SetString(RegKey key, const std::string& name, const std::string& text) override;
    long SetNumber(RegKey key, const std::string& name, std::uint32_t value) override;
    long EnumSubkey(RegKey key, std::uint32_t index, std::string& name) override;
    void Close(RegKey key) override;

    // Full paths as "HKCU\SoftWare\..." / "HKLM\...".
    std::set<std::string> keys;
    std::map<std::string, std::map<std::string, Value>> values;
    int openHandles = 0;
    bool machineWritable = false;

private:
    std::string PathOf(RegKey parent, const std::string& path) const;
    std::map<RegKey, std::string> handles_;
    RegKey next_ = 100;
};

// A module is a table of named entry points. A module's file is found at its path as
// asked for, an image of this program's machine type unless headers says otherwise;
// like the system, Load refuses a file that is not an image of that machine type.
class FakeModuleLoader final : public ModuleLoader {
public:
    using Module = std::map<std::string, void*>;
    Handle Load(const std::string& path) override;
    void* Resolve(Handle module, const char* name) override;
    void Free(Handle module) override;
    std::vector<ModuleFile> Find(const std::string& path) override;
    std::uint32_t LastLoadError() override { return lastLoadError; }

    std::map<std::string, Module> modules;  // by path as asked for
    // What a file's header says, by path; a path here that has no module is a file
    // that exists but holds no module this program could use.
    std::map<std::string, ModuleFile> headers;
    // Where a bare name is found, in order (the program's folder, the system folder);
    // a name not listed is found at itself.
    std::map<std::string, std::vector<std::string>> places;
    std::vector<std::string> loads;
    std::vector<std::string> finds;
    std::uint32_t lastLoadError = 0;
    int loaded = 0;

private:
    std::map<Handle, std::string> handles_;
    Handle next_ = 1;
};

struct ShownMessage {
    std::uint64_t atMs = 0;  // virtual time when it showed
    Handle owner = 0;
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

// What a page surface (a printer's device context or a screen picture) was asked to draw.
struct DrawnPage {
    struct Text {
        std::string text;
        Rect rect;
        int fontHeight, weight;
        bool operator==(const Text&) const = default;
    };
    std::vector<Text> texts;
    struct Stretch {
        int width, height;  // source pixels
        int infoHeight;     // the height the info header was given
        Rect destination;
        bool accepted;
        std::size_t infoSize;  // the bytes of the info block handed over
        // The first byte of each scan line of the band, bottom-up as in memory: which
        // rows of the picture the band drew.
        std::vector<unsigned char> rowMarks;
        bool operator==(const Stretch&) const = default;
    };
    std::vector<Stretch> stretches;
};

// A screen picture of a page, as CreatePageImage made it.
struct PageImageRecord : DrawnPage {
    PageGeometry page;
    Size pixels;
    Handle picture = 0;
    bool pictureTaken = false;
    int drawnAfterPicture = 0;  // drawing calls after Picture(): they may not show
};

class FakeDesktop final : public Desktop, public InstanceGuard, public SystemFacts, public FileDialogs {
public:
    InstanceGuard& Instances() override { return *this; }
    SystemFacts& System() override { return *this; }
    FileDialogs& FileChoice() override { return *this; }
    int ShowMessage(Handle owner, const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override;
    int RunModal(DialogPage& page, Handle owner) override;
    Handle CreateModeless(DialogPage& page, Handle parent) override;
    void DestroyWindow(Handle window) override;
    void PrepareControls() override { controlsPrepared = true; }
    void EnableWindow(Handle window, bool enable) override;
    bool IsWindowEnabled(Handle window) override { return !disabledWindows.count(window); }
    int SendPageEvent(Handle window, PageEvent event) override;
    Handle LoadBitmap(int bitmapId) override;
    // Freeing what is not held (twice, or never loaded) is a fault of the caller.
    void FreeBitmap(Handle bitmap) override { TRELWICK_REPORT_IF(bitmaps.erase(bitmap) == 0); }
    Rect BitmapArea(Handle bitmap) override;
    void WindowsVersion(int& major, int& minor) override {
        major = windowsMajor;
        minor = windowsMinor;
    }
    bool ProgramFileVersion(std::uint32_t& ms, std::uint32_t& ls) override {
        ms = fileVersionMs;
        ls = fileVersionLs;
        return hasFileVersion;
    }
    Rect ScreenArea() override { return {0, 0, 1280, 1024}; }
    void SetWaitCursor(bool on) override { waitCursor.push_back(on); }
    bool MutexExists(const std::string& name) override { return mutexes.count(name) != 0; }
    Handle CreateOwnedMutex(const std::string& name) override;
    void CloseMutex(Handle mutex) override;
    void ActivateWindowsWithProperty(const std::string& property) override { activated.push_back(property); }
    Handle LoadImageList(int bitmapId, int imageWidth, int count, bool maskMagenta) override;
    void DestroyImageList(Handle imageList) override { TRELWICK_REPORT_IF(imageLists.erase(imageList) == 0); }
    // As a bitmap of the size is made: refused for an empty geometry or size.
    std::unique_ptr<PageImage> CreatePageImage(const PageGeometry& page, Size pixels) override;
    Handle MakeFont(const FontDescription& description) override;
    void FreeFont(Handle font) override { TRELWICK_REPORT_IF(fonts.erase(font) == 0); }
    int PixelsPerInchY() override { return pixelsPerInch; }
    void OpenDocument(Handle owner, const std::string& path) override { opened.push_back({owner, path}); }
    // Answers from fileChoices in order: a path, or nothing (Cancel); Cancel when empty.
    bool ChooseFileToOpen(Handle owner, const OpenFileRequest& request, std::string& path) override;
    // Answers from saveChoices in the same way.
    bool ChooseFileToSave(Handle owner, const OpenFileRequest& request, std::string& path) override;

    std::vector<ShownMessage> messages;
    std::deque<int> answers;  // next answers; kAnswerOk when empty
    std::set<std::string> mutexes;
    std::map<Handle, std::string> mutexHandles;
    std::vector<std::string> activated;
    std::set<int> missingBitmaps;
    std::map<Handle, int> imageLists;
    std::map<Handle, FontDescription> fonts;
    int fontsMade = 0;
    int pixelsPerInch = 96;
    std::vector<std::pair<Handle, std::string>> opened;
    std::deque<std::optional<std::string>> fileChoices;
    std::vector<OpenFileRequest> fileRequests;
    std::vector<Handle> fileOwners;  // the owner of each file-open dialog
    std::deque<std::optional<std::string>> saveChoices;
    std::vector<OpenFileRequest> saveRequests;
    // What runs while a modal dialog is up: the dialog is initialised, then this acts
    // on it; the dialog ends when this returns (with the result the page asked for).
    std::function<void(DialogPage&, class FakeDialog&)> whileModal;
    std::vector<int> modalRuns;  // template ids
    bool controlsPrepared = false;
    std::vector<int> templatesBeforeControls;  // dialogs made before PrepareControls
    // Modeless dialogs that exist, by window.
    std::map<Handle, std::pair<DialogPage*, std::unique_ptr<class FakeDialog>>> modeless;
    void DestroyTree(DialogPage& page, Handle window);
    // The controls each dialog template holds, by template id.
    std::map<int, std::set<int>> templateControls;
    std::vector<Handle> modelessParents;
    // The parent (or owner) each modeless window was created with.
    std::map<Handle, Handle> parentOf;
    std::vector<int> modelessTemplates;  // in creation order
    std::set<int> refuseActivation;      // templates whose pages answer 0 to activation
    const class VirtualClock* clock = nullptr;
    bool failModeless = false;
    std::set<Handle> disabledWindows;
    std::map<Handle, int> bitmaps;  // loaded, by id
    std::map<int, Rect> bitmapAreas;
    int windowsMajor = 10, windowsMinor = 0;
    std::uint32_t fileVersionMs = 0x00020001, fileVersionLs = 0;
    bool hasFileVersion = true;
    std::vector<bool> waitCursor;
    // Every page image made, in order; the fonts and bands the image takes, as the fake
    // printer's device does (FakeSpooler::failFonts, maxStretchRows), are these.
    std::vector<PageImageRecord> pageImages;
    int livePageImages = 0;
    bool failPageImageFonts = false;
    int maxPageImageStretchRows = INT32_MAX;
    std::vector<std::pair<Handle, PageEvent>> pageEvents;
    std::vector<std::pair<Handle, bool>> enableCalls;
    std::string clipboard;
    int clipboardWrites = 0;
    // Calls the due timers of the modeless dialogs (FakePump does, as time passes).
    void FireDueTimers(std::uint64_t now);

private:
    Handle next_ = 1000;
};

// A dialog that records its controls' state.
class FakeDialog final : public Dialog,
                          public WindowFrame,
                          public ControlInput,
                          public DrawnArea,
                          public WindowTimers {
public:
    WindowFrame& Frame() override { return *this; }
    ControlInput& Input() override { return *this; }
    DrawnArea& Drawing() override { return *this; }
    WindowTimers& Timers() override { return *this; }
    struct Control {
        std::string text;
        Handle font = 0;
        Rect rect{};
        bool enabled = true;
        bool shown = true;
        bool readOnly = false;
        // An edit control: only it has a caret and a selection (editSelection).
        bool edit = false;
        bool checked = false;
    };
    FakeDialog(FakeDesktop& desktop, Handle window, std::set<int> controlIds = {});

    Handle Window() override { return window_; }
    bool HasControl(int id) override { return controls.count(id) != 0; }
    // As the real call: an edit's caret goes before its new text.
    void SetText(int id, const std::string& text) override;
    std::string GetText(int id) override { return controls.count(id) ? controls[id].text : std::string(); }
    void SetCaption(const std::string& text) override { caption = text; }
    FontDescription GetFontDescription() override { return font; }
    void SetFont(int id, Handle handle) override { controls[id].font = handle; }
    void MoveControl(int id, const Rect& rect) override { controls[id].rect = rect; }
    void EnableControl(int id, bool enable) override { controls[id].enabled = enable; }
    void ShowControl(int id, bool show) override { controls[id].shown = show; }
    void SetReadOnly(int id, bool readOnly) override { controls[id].readOnly = readOnly; }
    // As the real call: the caret of an edit only; any other id is left alone.
    void MoveCaretToEnd(int id) override;
    bool IsChecked(int id) override { return controls.count(id) && controls[id].checked; }
    void SetChecked(int id, bool checked) override { controls[id].checked = checked; }
    int ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override;
    void SetProperty(const std::string& name, Handle value) override { properties[name] = value; }
    void RemoveProperty(const std::string& name) override { properties.erase(name); }
    void End(int result) override;
    void SetTimer(int id, std::uint32_t ms) override;
    void KillTimer(int id) override {
        timers.erase(id);
        timerDue.erase(id);
    }
    void Invalidate(int id) override { invalidated.push_back(id); }
    void InvalidateArea(const Rect& area) override { invalidatedAreas.push_back(area); }
    void HoldRedraw(bool hold) override {
        redrawHeld = hold;
        if (!hold) {
            ++redrawReleases;
            invalidated.push_back(0);
        }
    }
    void CaptureMouse(bool capture) override { captured = capture; }
    Rect ControlRect(int id) override { return controls.count(id) ? controls[id].rect : Rect{}; }
    void SetClientSize(int width, int height) override { clientSize = {0, 0, width, height}; }
    void CenterOverParent() override { centred = true; }
    void Show(bool show) override {
        visible = show;
        shownInactive = false;
    }
    void ShowInactive() override {
        visible = true;
        shownInactive = true;
    }
    void Place(const Rect& rect) override { placement = rect; }
    void PlaceOver(const Rect& rect, int controlId) override {
        placement = rect;
        placedOver = controlId;
    }
    Rect ClientArea() override { return clientSize; }
    int AddItem(int id, const std::string& text, std::int32_t data) override;
    void ResetItems(int id) override { items[id].clear(); selection[id] = -1; }
    int ItemCount(int id) override { return static_cast<int>(items[id].size()); }
    int Selection(int id) override { return selection.count(id) ? selection[id] : -1; }
    void Select(int id, int index) override {
        selection[id] = index >= 0 && index < ItemCount(id) ? index : -1;
    }
    std::int32_t ItemData(int id, int index) override;
    void SetItemData(int id, int index, std::int32_t data) override;
    std::string ItemText(int id, int index) override;
    void SetButtonBitmap(int id, Handle bitmap) override { buttonBitmaps[id] = bitmap; }
    void DeleteItem(int id, int index) override {
        if (index < 0 || index >= ItemCount(id)) return;
        items[id].erase(items[id].begin() + index);
        if (selection[id] == index) selection[id] = -1;
        else if (selection[id] > index) --selection[id];
    }
    void SetSliderRange(int id, int low, int high) override { sliderRanges[id] = {low, high}; }
    void SetSliderPosition(int id, int position) override { sliders[id] = position; }
    int SliderPosition(int id) override { return sliders.count(id) ? sliders[id] : 0; }
    void LimitText(int id, int characters) override { textLimits[id] = characters; }
    void SetFocus(int id) override { focus = id; }
    bool IsFocusOnEdgeTabStop(bool shift) override { return focus == (shift ? firstTabStop : lastTabStop); }
    void FocusEdgeTabStop(bool last) override { focus = last ? lastTabStop : firstTabStop; }
    void FocusParent() override { focus = kParentFocus; }
    int FocusedControl() override { return focus == kParentFocus ? 0 : focus; }
    bool IsControlEnabled(int id) override { return controls.count(id) && controls[id].enabled; }
    bool AttachMenu(int menuId) override {
        menu = menuId;
        return true;
    }
    void SetMenuItemText(int command, const std::string& text) override { menuTexts[command] = text; }
    void SetMenuPopupText(int position, const std::string& text) override { menuPopupTexts[position] = text; }
    void EnableMenuItem(int command, bool enable) override { menuEnabled[command] = enable; }
    void SetIcon(int iconId) override { icon = iconId; }
    void DisableSizing() override { sizingDisabled = true; }
    bool IsMinimised() override { return minimised; }
    bool IsVisible() override { return visible; }
    void CenterOver(Handle other) override { centredOver.push_back(other); }
    void RouteControlInput(int id) override { inputControls.insert(id); }
    void ShowPopupMenu(int menuId, int command, const std::string& text, Point at) override {
        popupMenus.push_back({menuId, command, text, at});
    }
    void GetEditSelection(int id, int& start, int& end) override;
    // As the edit's own copy: the selected characters go to the desktop's clipboard.
    void CopyEditSelection(int id) override;

    struct PopupMenu {
        int menuId;
        int command;
        std::string text;
        Point at;
    };
    struct Item {
        std::string text;
        std::int32_t data;
    };
    static constexpr int kParentFocus = -100;

    std::map<int, Control> controls;
    std::string caption;
    FontDescription font{};
    std::map<std::string, Handle> properties;
    bool ended = false;
    int endResult = 0;
    std::map<int, std::uint32_t> timers;
    std::map<int, std::uint64_t> timerDue;  // virtual time of the next call
    std::vector<int> invalidated;
    std::vector<Rect> invalidatedAreas;
    bool redrawHeld = false;
    int redrawReleases = 0;
    bool captured = false;
    Rect clientSize{};
    bool centred = false;
    bool visible = false;
    bool shownInactive = false;  // shown without taking the activation
    bool modelessWindow = false;
    Rect placement{};
    int placedOver = 0;
    std::map<int, std::vector<Item>> items;
    std::map<int, int> selection;
    std::map<int, Handle> buttonBitmaps;
    std::map<int, std::pair<int, int>> sliderRanges;
    std::map<int, int> sliders;
    std::map<int, int> textLimits;
    int focus = 0;
    int firstTabStop = 0, lastTabStop = 0;
    int menu = 0;
    std::map<int, std::string> menuTexts;
    std::map<int, std::string> menuPopupTexts;
    std::map<int, bool> menuEnabled;
    int icon = 0;
    bool sizingDisabled = false;
    bool minimised = false;
    std::vector<Handle> centredOver;
    std::set<int> inputControls;
    std::vector<PopupMenu> popupMenus;
    std::map<int, std::pair<int, int>> editSelection;  // start, end

private:
    FakeDesktop& desktop_;
    Handle window_;
};

// Sets a page up on a dialog the test made itself, as a host does: the dialog first.
inline bool InitPage(DialogPage& page, FakeDialog& dialog) {
    page.AttachDialog(&dialog);
    return page.OnInit();
}

class VirtualClock final : public Clock {
public:
    std::uint64_t NowMs() override { return now; }
    void Sleep(std::uint32_t ms) override {
        now += ms;
        ++sleeps;
    }
    LocalDateTime LocalNow() override { return localTime; }
    // 2026-12-16 09:05:07 UTC when now is at its start, moving with it.
    std::int64_t UnixSeconds() override { return 1'797'411'907 + static_cast<std::int64_t>((now - 1'000'000) / 1000); }
    std::uint64_t now = 1'000'000;
    int sleeps = 0;
    LocalDateTime localTime{2026, 12, 16, 9, 5, 7};
};

class FakePump final : public MessagePump {
public:
    explicit FakePump(VirtualClock& clock) : clock_(clock) {}
    void DispatchPending() override {
        ++dispatches;
        clock_.now += stepMs;  // dispatching takes a little time
        if (timers) timers->FireDueTimers(clock_.now);
        if (onDispatch) onDispatch();
    }
    void DispatchPaint() override {
        ++paintDispatches;
        clock_.now += stepMs;
        if (onPaint) onPaint();
    }
    void DiscardInput() override { ++inputDiscards; }
    void WaitForMessage(std::uint32_t timeoutMs) override {
        ++waits;
        clock_.now += timeoutMs;
    }

    std::uint32_t stepMs = 10;
    int waits = 0;
    // What the window system delivers while messages are dispatched (timers, clicks),
    // and while only paint messages are.
    std::function<void()> onDispatch;
    std::function<void()> onPaint;
    int dispatches = 0;
    int paintDispatches = 0;
    int inputDiscards = 0;
    // When set, dispatching calls the timers that are due by the virtual clock.
    FakeDesktop* timers = nullptr;

private:
    VirtualClock& clock_;
};

class FakeSpooler final : public Spooler {
public:
    std::vector<PrinterRecord> EnumeratePrinters() override { return printers; }
    std::vector<unsigned char> ReadDevMode(Handle owner, const std::string& printer) override;
    bool EditDevMode(Handle owner, const std::string& printer, std::vector<unsigned char>& devMode) override;
    std::string DriverFilePath(const std::string& printer) override;

    Handle OpenPrinter(const std::string& printer) override;
    void ClosePrinter(Handle printer) override;
    bool StartDocument(Handle printer, const std::string& name) override;
    bool StartPage(Handle printer) override;
    bool Write(Handle printer, const unsigned char* bytes, std::size_t count, std::size_t& written) override;
    bool EndPage(Handle printer) override;
    bool EndDocument(Handle printer) override;
    bool AbortDocument(Handle printer) override;
    bool ListJobDocuments(Handle printer, int most, std::vector<std::string>& names) override;
    std::unique_ptr<PrintSurface> CreatePrintSurface(const std::string& driver, const std::string& device,
                                                     const std::vector<unsigned char>& devMode) override;

    bool ReadPageGeometry(const std::string& driver, const std::string& device,
                          const std::vector<unsigned char>& devMode, PageGeometry& page) override;

    // What a printer device context was asked to draw, one per surface created.
    struct SurfacePage : DrawnPage {
        std::string driver, device;
        std::vector<unsigned char> devMode;
        std::string document;         // the started document's name
        int pages = 0;
        bool ended = false, aborted = false;
    };
    std::vector<SurfacePage> surfaces;
    // The device: 360 dpi, 4000 pixels of printable width and 5000 down, unless a test says
    // other; fonts and the largest band it takes.
    int surfaceWidth = 4000, surfaceHeight = 5000, surfaceDpiX = 360, surfaceDpiY = 360;
    bool failSurface = false;      // neither a device context nor an information context can be made
    int surfaceStartResult = 7;    // the job id a started document gets
    int maxStretchRows = INT32_MAX;  // the device refuses taller bands
    bool failFonts = false;
    int geometryReads = 0;
    // How the spooler answers a job listing. Wine's spooler cannot list jobs: every
    // listing fails (EnumJobs answers FALSE, needing nothing, with no error code); this is
    // the spooler the program meets. Windows lists the queue as `jobs` gives it.
    enum class JobListing { Wine, Windows };
    JobListing jobListing = JobListing::Wine;
    // The Windows queue: called at each look; empty when not set; nullopt: the list
    // cannot be read.
    std::function<std::optional<std::vector<std::string>>()> jobs;
    int jobLooks = 0;

    // Raw documents as the system's spooler keeps them: a document belongs to the printer
    // handle that started it, takes writes until it is ended or aborted, takes none after
    // a failed write, and is ended when its printer is closed while it is still open.
    // Only an ended document reaches the printer; what it holds then is printed.
    struct Document {
        std::string printer;
        std::string name;
        std::vector<unsigned char> bytes;
        int pages = 0;
        bool ended = false;
        bool aborted = false;
        bool failed = false;  // a write failed: the spooler takes nothing more of it
    };
    std::vector<Document> documents;  // every document started, in order
    std::vector<std::string> calls;   // "open", "start-doc", "start-page", "write", ...
    int openPrinters = 0;
    bool failStartDocument = false;
    bool failStartPage = false;
    std::size_t writeLimit = SIZE_MAX;  // the spooler takes at most this many bytes of a write
    bool failWrite = false;             // the write fails (after taking up to writeLimit bytes)
    bool failEndDocument = false;       // the document cannot be handed on; it stays open

    std::vector<PrinterRecord> printers;
    std::map<std::string, std::vector<unsigned char>> devModes;
    std::map<std::string, std::string> driverPaths;
    std::vector<Handle> devModeOwners;
    std::vector<std::string> devModeEdits;  // printers whose properties dialog was shown

private:
    // The handle's open document, or nullptr.
    Document* OpenDocument(Handle printer);
    std::map<Handle, std::string> open_;
    std::map<Handle, std::size_t> openDocument_;  // by handle, the index of its open document
    Handle next_ = 500;
};

class RecordingCanvas final : public Canvas {
public:
    struct Drawn {
        Handle list;
        int index, x, y;
    };
    struct Text {
        std::string text;
        Rect rect;
        Handle font;
        Color color;
        TextAlign align;
    };
    void DrawImage(Handle imageList, int index, int x, int y) override { drawn.push_back({imageList, index, x, y}); }
    void DrawBitmap(Handle bitmap, int x, int y) override { bitmaps.push_back({bitmap, 0, x, y}); }
    void DrawIcon(int iconId, int x, int y) override { icons.push_back({0, iconId, x, y}); }
    void FillRect(const Rect& rect, Color color) override { fills.push_back({rect, color}); }
    void DrawText(const std::string& text, const Rect& rect, Handle font, Color color, TextAlign align) override {
        texts.push_back({text, rect, font, color, align});
    }
    void DrawDottedLine(int left, int right, int y, Color color) override { lines.push_back({{left, y, right, y}, color}); }
    void DrawLine(int x1, int y1, int x2, int y2, Color color) override { solidLines.push_back({{x1, y1, x2, y2}, color}); }
    Color GetSystemColor(SystemColor which) override { return 0x100 + static_cast<Color>(which); }
    Color CurrentTextColor() override { return textColor; }
    Color CurrentBackgroundColor() override { return backgroundColor; }
    Handle CurrentFont() override { return 0; }

    std::vector<Drawn> drawn, bitmaps, icons;
    std::vector<Text> texts;
    std::vector<std::pair<Rect, Color>> fills, lines, solidLines;
    Color textColor = 0x000001;
    Color backgroundColor = 0xFFFFFE;
};

// Everything together, with a program folder holding the installed settings files.
// Keeps every line the program logs.
class FakeLog final : public Log {
public:
    void Write(const std::string& line) override { lines.push_back(line); }
    // The lines that hold the text, in order.
    std::vector<std::string> With(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }
    std::string Folder() const override { return folder; }
    std::vector<std::string> lines;
    std::string folder;  // the log file's folder; empty: none
};

// The system's named locks as one program sees them: a lock that another program holds
// (heldElsewhere), or that another thread of this one holds, is refused once the wait has
// passed on the clock; a lock whose holder ended without giving it back is taken; a name
// the system would refuse (a backslash, other punctuation, too long) is refused.
class FakeNamedLocks final : public NamedLocks {
public:
    explicit FakeNamedLocks(VirtualClock& clock) : clock_(clock) {}
    Handle Acquire(const std::string& name, std::uint32_t waitMs) override;
    void Release(Handle lock) override;
    bool IsHeld(const std::string& name) const;

    std::set<std::string> heldElsewhere;
    std::map<Handle, std::string> held;  // by this program, by handle
    std::vector<std::string> taken;      // every name taken, in order

private:
    VirtualClock& clock_;
    Handle next_ = 9000;
};

class FakePlatform {
public:
    FakePlatform();
    Platform& Get() { return platform_; }
    // Copies the repository's settings folder into the fake program folder.
    void InstallSettings();
    void WriteSetting(const std::string& fileName, const std::string& content);
    std::string SettingsPath(const std::string& fileName) const;

    FakeFiles files;
    FakeRegistry registry;
    FakeModuleLoader modules;
    FakeDesktop desktop;
    VirtualClock clock;
    FakePump pump{clock};
    FakeSpooler spooler;
    FakeLog log;
    FakeNamedLocks locks{clock};

private:
    Platform platform_{files, registry, modules, desktop, clock, pump, spooler, log, locks};
};

}  // namespace trelwick::fakes
