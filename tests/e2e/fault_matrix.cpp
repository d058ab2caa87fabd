// Fault matrix: every operation that talks to the printer meets five faults of the
// virtual printer — silence, the error state, garbage replies, a printer that goes away
// while the operation is under way, and a printer that cuts raw documents in transit —
// in one start of the program. Each cell must end in its own single message (or the page
// the operation opens, showing what the printer holds) within its bound, and the
// printer's log, read from the cell's start once the program and the printer are both at
// rest, must show nothing half-done: every remote-mode entry left again, no broken
// stream, nothing whole sent when the program said the printer was not ready or the
// document was cut, and a ready wait that asked its three questions.
//
// The driver switches the faults itself through the printer's control port (loopback),
// requires each switch to be acknowledged and logged by the printer, and reads the
// printer's JSON-lines log to judge each cell. One line per cell:
//   CELL <operation>|<fault>|<seen>|<icon>|<ms>|<bound ms>|<verdict>|<note>
// tests/e2e/run_fault_matrix.sh turns these lines into the markdown table.
//
// Adding an operation is one entry in Operations(); the pages' texts come in as
// textNNNNN=... arguments, read from the installed settings by the script.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FaultMatrix.h"
#include "WinDriver.h"
#include "resources/AlignmentPageIds.h"
#include "resources/AutoAdjustmentPageIds.h"
#include "resources/CallPageIds.h"
#include "resources/CleaningPageIds.h"
#include "resources/CustomFilePageIds.h"
#include "resources/DestinationDialogIds.h"
#include "resources/FirmwareUpdatePageIds.h"
#include "resources/JobInfoWindowIds.h"
#include "resources/MainWindowIds.h"
#include "resources/MenuPageIds.h"
#include "resources/ProgressDialogIds.h"
#include "resources/RegistrationPageIds.h"
#include "resources/SampleDialogIds.h"
#include "resources/StatusPageIds.h"

namespace fault_matrix {
namespace {

using e2e::Arg;
using e2e::Unescape;

enum Fault { kSilent, kError, kGarbage, kGone, kRawReset, kFaultCount };
const char* const kFaultNames[kFaultCount] = {"silent", "error", "garbage", "disappears", "raw-reset"};

// What a cell ends in: a catalog text shown in a message box, or one of these.
constexpr int kPageShown = -1;    // the operation's page or window came up, no message
constexpr int kNoMessage = -2;    // the operation ended without a message (or nothing within the bound)

// The value fields of the call page, in the order they are compared.
const int kCallValues[] = {IDC_CALL_THICKNESS, IDC_CALL_PLATEN, IDC_CALL_LEVEL, IDC_CALL_ROLLER,
                           IDC_CALL_FEED,      IDC_CALL_DRYING, IDC_CALL_CUT,   IDC_CALL_AUX};

struct Session {
    explicit Session(const Args& arguments) : args(arguments) {}
    const Args& args;
    e2e::Program program;
    HWND main = nullptr;
    HWND menuPage = nullptr;  // the menu page's own window, once seen
    std::string printer;
    int controlPort = 0;
    std::string logPath;
    std::string firmware;     // as the printer reports it
    bool registered = false;
    std::string slotItem;     // the registered slot as the call page lists it
    int slotIndex = -1;       // and where
    std::vector<std::string> slotValues;  // and its values there, read with a healthy printer
    int openedBy = 0;  // the menu button of the page the last cell opened, while it shows
    std::string leftOver;  // message boxes answered while tidying, not judged by any cell
};

// One operation of the matrix. `open` brings up the place the operation starts from with
// a healthy printer; `start` is what the user does; `shown` tells that the operation's
// page or window came up (kPageShown), and `check` what it shows there ("" when right).
// For `kGone` the printer is first made busy for `busyMs` (so that the operation is
// waiting for it) and goes silent `goneAfterMs` after the start.
struct Operation {
    const char* name;
    std::function<bool(Session&)> open;
    std::function<void(Session&)> start;
    std::function<bool(Session&)> shown;
    std::function<std::string(Session&)> check;
    int expected[kFaultCount];
    DWORD boundMs;
    DWORD busyMs;
    DWORD goneAfterMs;
    // The bound with documents cut (the printer answers, so the operation gets as far as
    // its spooling); 0: the same bound.
    DWORD cutBoundMs;
    // A question the operation may ask on its way (text id, 0: none), answered with Yes as
    // the user who started it would; it is not the operation's outcome.
    int question;
};

DWORD BoundOf(const Operation& op, int fault) { return fault == kRawReset && op.cutBoundMs ? op.cutBoundMs : op.boundMs; }

// ---- the printer's control port and log

std::string Control(const Session& session, const std::string& line) { return PrinterControl(session.controlPort, line); }

std::string ReadLogFrom(const std::string& path, long from) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fseek(file, from, SEEK_SET);
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

long LogSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return static_cast<long>(data.nFileSizeLow);
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The "t" (printer milliseconds) of each log line holding `what`.
std::vector<long> TimesOf(const std::string& log, const std::string& what) {
    std::vector<long> times;
    for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) {
        const std::size_t line = log.rfind('\n', at);
        const std::size_t t = log.find("{\"t\":", line == std::string::npos ? 0 : line);
        if (t != std::string::npos && t < at) times.push_back(std::atol(log.c_str() + t + 5));
    }
    return times;
}

std::string FaultEvent(const std::string& name, bool on) {
    return "\"event\":\"fault\",\"name\":\"" + name + "\",\"on\":" + (on ? "true" : "false");
}

// ---- the program's windows

std::string WithoutCr(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out.push_back(c);
    return out;
}

// The catalog id of a message box text, from the textNNNNN arguments; 0 when unknown.
// Pages share some texts word for word: the expected id is tried first.
int TextId(const Args& args, const std::string& shown, int expected) {
    if (expected > 0 && Unescape(Arg(args, "text" + std::to_string(expected))) == shown) return expected;
    for (const auto& [key, value] : args)
        if (key.rfind("text", 0) == 0 && Unescape(value) == shown) return std::atoi(key.c_str() + 4);
    return 0;
}

std::string Seen(int id) {
    if (id == kPageShown) return "shown, no message";
    if (id == kNoMessage) return "no message";
    return "text " + std::to_string(id);
}

// A message box as a note: its catalog text, or the words when unknown.
std::string Described(const Session& s, HWND box) {
    const std::string text = WithoutCr(e2e::MessageBoxText(box));
    const int id = TextId(s.args, text, 0);
    return id ? Seen(id) : "'" + text + "'";
}

HWND Wait(const Session& s, DWORD ms, const std::function<bool()>& test) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        if (test()) return s.main;
        if (GetTickCount64() >= end) return nullptr;
        Sleep(50);
    }
}

bool Shows(const Session& s, int id) { return e2e::FindControl(s.main, id) != nullptr && IsWindowEnabled(s.main); }

HWND MessageBoxUp(const Session& s) {
    for (HWND w : e2e::WindowsOf(s.program.Id()))
        if (e2e::IsMessageBox(w)) return w;
    return nullptr;
}

// The wait dialog (a sample dialog has controls of the same ids, but more of them).
bool IsWaitDialog(HWND w) {
    if (!GetDlgItem(w, IDC_PROGRESS_MESSAGE) || !GetDlgItem(w, IDC_PROGRESS_PICTURE) || !GetDlgItem(w, IDCANCEL))
        return false;
    int children = 0;
    for (HWND child = GetWindow(w, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++children;
    return children == 3;
}

// The program waits for the user: no message box and no wait dialog shows, and its
// window thread takes a message (it is not inside a pause or a call that blocks).
// Otherwise `why` says which.
bool ProgramAtRest(const Session& s, std::string* why = nullptr) {
    for (HWND w : e2e::WindowsOf(s.program.Id())) {
        if (e2e::IsMessageBox(w) || IsWaitDialog(w)) {
            if (why) *why = e2e::IsMessageBox(w) ? "a message box shows" : "the wait dialog shows";
            return false;
        }
    }
    DWORD_PTR result = 0;
    if (SendMessageTimeoutA(s.main, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, 2000, &result)) return true;
    if (why) *why = "the program's window thread does not take messages";
    return false;
}

// The program at rest and the printer with nothing under way (no raw or link connection,
// no job), twice a quarter of a second apart. A message box that comes up meanwhile is
// answered and handed to `onBox`. False when that does not happen within `ms`; `why`
// then says what was still going on.
bool WaitQuiet(Session& s, DWORD ms, const std::function<void(HWND)>& onBox, std::string& why) {
    const ULONGLONG end = GetTickCount64() + ms;
    int restful = 0;
    why.clear();
    while (GetTickCount64() < end) {
        if (HWND box = MessageBoxUp(s)) {
            onBox(box);
            e2e::Press(box, e2e::HasButton(box, IDNO) ? IDNO : IDOK);
            Wait(s, 5000, [box] { return !IsWindow(box) || !IsWindowVisible(box); });
            restful = 0;
            continue;
        }
        if (!ProgramAtRest(s, &why)) {
            restful = 0;
        } else if (const std::string idle = Control(s, "idle?"); idle != "idle") {
            why = "the printer: " + idle;
            restful = 0;
        } else if (++restful == 2) {
            why.clear();
            return true;
        }
        Sleep(restful ? 250 : 50);
    }
    return false;
}

// Leaves whatever is open: message boxes answered with No or OK (and noted as left
// over), dialogs cancelled, the job window closed; each gone before the next.
void Tidy(Session& s) {
    for (int round = 0; round < 20; ++round) {
        std::vector<HWND> others;
        for (HWND w : e2e::WindowsOf(s.program.Id()))
            if (w != s.main) others.push_back(w);
        if (others.empty()) return;
        HWND w = others.front();
        if (e2e::IsMessageBox(w)) {
            s.leftOver += (s.leftOver.empty() ? "" : ", ") + Described(s, w);
            e2e::Press(w, e2e::HasButton(w, IDNO) ? IDNO : IDOK);
        } else if (e2e::HasButton(w, IDCANCEL)) {
            e2e::Press(w, IDCANCEL);
        } else if (!IsWaitDialog(w)) {
            PostMessageA(w, WM_CLOSE, 0, 0);
        }
        Wait(s, 5000, [w] { return !IsWindow(w) || !IsWindowVisible(w); });
    }
}

bool ToMenu(Session& s) {
    s.openedBy = 0;
    Tidy(s);
    // The selector hides on the menu page. (A page's own controls may share the printer
    // list's id: the alignment grid does.)
    HWND selector = GetDlgItem(s.main, IDC_PAGE_SELECTOR);
    if (IsWindowVisible(selector)) {
        SendMessageA(selector, CB_SETCURSEL, 0, 0);
        SendMessageA(s.main, WM_COMMAND, MAKEWPARAM(IDC_PAGE_SELECTOR, CBN_SELCHANGE), reinterpret_cast<LPARAM>(selector));
    }
    if (!Wait(s, 10000, [&] { return !IsWindowVisible(selector) && Shows(s, IDC_MENU_PRINTER_COMBO); })) return false;
    HWND combo = e2e::FindControl(s.main, IDC_MENU_PRINTER_COMBO);
    s.menuPage = GetParent(combo);
    return e2e::ChooseComboItem(combo, s.printer);
}

// The menu page with the printer chosen, then the page behind `button` until `probe` shows.
std::function<bool(Session&)> Page(int button, int probe) {
    return [button, probe](Session& s) {
        // Still there from the cell before: no need to pass the menu again. (Known by the
        // button that opened it: pages share control ids, so a probe alone cannot tell.)
        HWND shownSelector = GetDlgItem(s.main, IDC_PAGE_SELECTOR);
        if (s.openedBy == button && IsWindowVisible(shownSelector) && Shows(s, probe) &&
            e2e::WindowsOf(s.program.Id()).size() == 1)
            return true;
        if (!ToMenu(s)) return false;
        e2e::Click(e2e::FindControl(s.main, button));
        // Off the menu page first: a page's controls may share ids with the menu's.
        HWND selector = GetDlgItem(s.main, IDC_PAGE_SELECTOR);
        HWND menu = s.menuPage;
        if (!Wait(s, 20000, [&] { return IsWindowVisible(selector) && !IsWindowVisible(menu) && Shows(s, probe); }))
            return false;
        s.openedBy = button;
        return true;
    };
}

std::function<void(Session&)> Press(int id) {
    return [id](Session& s) { e2e::Click(e2e::FindControl(s.main, id)); };
}

// A page chosen in the selector by its name (text id): its activation is the operation.
// Posted, so that the driver watches while the page works.
std::function<void(Session&)> Choose(int nameText) {
    return [nameText](Session& s) {
        s.openedBy = 0;
        HWND selector = GetDlgItem(s.main, IDC_PAGE_SELECTOR);
        const auto items = e2e::ComboItems(selector);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i] != Arg(s.args, "text" + std::to_string(nameText))) continue;
            SendMessageA(selector, CB_SETCURSEL, i, 0);
            PostMessageA(s.main, WM_COMMAND, MAKEWPARAM(IDC_PAGE_SELECTOR, CBN_SELCHANGE), reinterpret_cast<LPARAM>(selector));
        }
    };
}

bool Register(Session& s);
void ChooseRegisteredSlot(Session& s);

HWND CallPage(Session& s) { return GetParent(e2e::FindControl(s.main, IDC_CALL_SLOT_LIST)); }

std::vector<std::string> CallValues(Session& s) {
    std::vector<std::string> values;
    HWND page = CallPage(s);
    for (int id : kCallValues) values.push_back(e2e::ControlText(page, id));
    return values;
}

std::string Joined(const std::vector<std::string>& values) {
    std::string text;
    for (const std::string& value : values) text += (text.empty() ? "" : " / ") + value;
    return text;
}

// A registered slot for the call page to read: one registration with a healthy printer,
// once per run; the registration page lists it by name once read back. Then its values
// on the call page as they stand with a healthy printer (the thickness being the one
// registered), and the call list's item for it (the first item is the standard setting).
bool Registered(Session& s) {
    if (s.registered) return true;
    if (!Page(IDC_MENU_OPEN_REGISTRATION, IDC_REGISTRATION_SAVE)(s)) return false;
    const std::string thickness = e2e::ControlText(GetParent(e2e::FindControl(s.main, IDC_REGISTRATION_THICKNESS)), IDC_REGISTRATION_THICKNESS);
    if (!Register(s)) return false;
    HWND box = e2e::WaitWindow(s.program.Id(), 30000, [](HWND w) { return e2e::IsMessageBox(w); });
    if (!box) return false;
    const bool saved = WithoutCr(e2e::MessageBoxText(box)) == Unescape(Arg(s.args, "text30903"));
    e2e::Press(box, IDOK);
    std::string why;
    if (!saved || !WaitQuiet(s, 20000, [&](HWND) {}, why)) return false;
    HWND regList = e2e::FindControl(s.main, IDC_REGISTRATION_SLOT_LIST);
    Wait(s, 10000, [&] {
        const auto items = e2e::ComboItems(regList);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].find("FAULT TEST") == std::string::npos) continue;
            s.slotItem = items[i];
            s.slotIndex = static_cast<int>(i) + 1;
            return true;
        }
        return false;
    });
    if (s.slotIndex < 0) {
        std::printf("  the registered slot is not listed on the registration page\n");
        return false;
    }
    if (!Page(IDC_MENU_OPEN_CALL, IDC_CALL_BUTTON)(s)) return false;
    ChooseRegisteredSlot(s);
    const std::string registeredThickness = thickness + " " + Arg(s.args, "text40011");
    Wait(s, 20000, [&] { return e2e::ControlText(CallPage(s), IDC_CALL_THICKNESS) == registeredThickness; });
    s.slotValues = CallValues(s);
    s.registered = s.slotValues[0] == registeredThickness && IsWindowEnabled(GetDlgItem(CallPage(s), IDC_CALL_BUTTON)) &&
                   WaitQuiet(s, 20000, [&](HWND) {}, why);
    if (!s.registered)
        std::printf("  registered slot %s: values %s, thickness %s expected\n", s.slotItem.c_str(),
                    Joined(s.slotValues).c_str(), registeredThickness.c_str());
    return s.registered;
}

// The call page with the standard setting chosen (always there to call, whatever the
// slots hold), for Call.
bool CallPageOnStandard(Session& s) {
    if (!Page(IDC_MENU_OPEN_CALL, IDC_CALL_BUTTON)(s)) return false;
    HWND list = e2e::FindControl(s.main, IDC_CALL_SLOT_LIST);
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(IDC_CALL_SLOT_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    return Wait(s, 5000, [&] { return IsWindowEnabled(GetDlgItem(CallPage(s), IDC_CALL_BUTTON)) != FALSE; }) != nullptr;
}

// The call page with a registered slot; the operation chooses it in the list.
bool CallPageWithSlot(Session& s) {
    if (!Registered(s) || !Page(IDC_MENU_OPEN_CALL, IDC_CALL_BUTTON)(s)) return false;
    HWND list = e2e::FindControl(s.main, IDC_CALL_SLOT_LIST);
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(IDC_CALL_SLOT_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    return Wait(s, 5000, [&] { return e2e::ControlText(CallPage(s), IDC_CALL_THICKNESS).empty(); }) != nullptr;
}

void ChooseRegisteredSlot(Session& s) {
    HWND list = e2e::FindControl(s.main, IDC_CALL_SLOT_LIST);
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(s.slotIndex), 0);
    PostMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(IDC_CALL_SLOT_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

bool DetailsShown(Session& s) { return !e2e::ControlText(CallPage(s), IDC_CALL_THICKNESS).empty(); }

// The slot's values, as a healthy printer gave them.
std::string DetailsRight(Session& s) {
    const auto values = CallValues(s);
    return values == s.slotValues ? std::string() : "shows " + Joined(values) + ", the slot holds " + Joined(s.slotValues);
}

// The names read: the registered slot, chosen in the list, can be called and shows its
// values.
std::string NamesRight(Session& s) {
    HWND list = e2e::FindControl(s.main, IDC_CALL_SLOT_LIST);
    if (SendMessageA(list, CB_GETCURSEL, 0, 0) != s.slotIndex) ChooseRegisteredSlot(s);
    if (!IsWindowEnabled(GetDlgItem(CallPage(s), IDC_CALL_BUTTON))) return "cannot call the registered slot " + s.slotItem;
    return DetailsRight(s);
}

std::function<bool(Session&)> Showing(int id) {
    return [id](Session& s) { return Shows(s, id); };
}

// The cleaning page of the chosen printer (its name in the caption).
std::string CleaningPageRight(Session& s) {
    const std::string caption = e2e::TextOf(s.main);
    return caption.find(s.printer) != std::string::npos ? std::string() : "caption '" + caption + "'";
}

// The installed version, as the printer reports it.
std::string FirmwareRight(Session& s) {
    const std::string shown =
        e2e::ControlText(GetParent(e2e::FindControl(s.main, IDC_FIRMWARE_UPDATE_INSTALLED_VERSION)), IDC_FIRMWARE_UPDATE_INSTALLED_VERSION);
    return shown == s.firmware ? std::string() : "installed version '" + shown + "', the printer has " + s.firmware;
}

HWND JobWindow(Session& s) {
    for (HWND w : e2e::WindowsOf(s.program.Id()))
        if (GetDlgItem(w, IDC_JOB_INFO_LABEL)) return w;
    return nullptr;
}

bool JobWindowShown(Session& s) { return JobWindow(s) != nullptr; }

// Ten job blocks, each under its heading, one right after the other (no empty line).
std::string JobWindowRight(Session& s) {
    HWND edit = GetDlgItem(JobWindow(s), IDC_JOB_INFO_TEXT);
    const LRESULT length = SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    SendMessageTimeoutA(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    text.resize(text.find('\0'));
    const std::string heading = "\r\n" + Arg(s.args, "text60202") + " ";
    const int blocks = Count("\r\n" + text, heading);
    if (blocks != 10) return std::to_string(blocks) + " job blocks";
    return text.find("\r\n\r\n") == std::string::npos ? std::string() : "an empty line between job blocks";
}

// A page with a thickness and a pattern chosen, ready for its Start/Print/Save.
std::function<bool(Session&)> PreparedPage(int button, int probe, int pattern) {
    return [button, probe, pattern](Session& s) {
        if (!Page(button, probe)(s)) return false;
        e2e::TypeInto(s.main, IDC_THICKNESS, "3");
        e2e::TickCheckBox(s.main, pattern);
        return Wait(s, 5000, [&] { return IsWindowEnabled(e2e::FindControl(s.main, probe)); }) != nullptr;
    };
}

// Save on the registration page, then a name and OK in the destination dialog.
bool Register(Session& s) {
    e2e::Click(e2e::FindControl(s.main, IDC_REGISTRATION_SAVE));
    HWND dialog = e2e::WaitWindow(s.program.Id(), 10000, [](HWND w) { return GetDlgItem(w, IDC_DESTINATION_NAME) != nullptr; });
    if (!dialog) return false;
    SendMessageA(GetDlgItem(dialog, IDC_DESTINATION_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("FAULT TEST"));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_DESTINATION_NAME, EN_CHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_DESTINATION_NAME)));
    if (!Wait(s, 5000, [&] { return IsWindowEnabled(GetDlgItem(dialog, IDOK)); })) return false;
    e2e::Press(dialog, IDOK);
    return true;
}

// The paper feed sample of the registration page's slot: its dialog, then Sample Print.
void SamplePrint(Session& s) {
    e2e::Click(e2e::FindControl(s.main, IDC_REGISTRATION_FEED_DETAIL));
    HWND dialog = e2e::WaitWindow(s.program.Id(), 10000, [](HWND w) {
        return GetDlgItem(w, IDC_SAMPLE_FEED_LOWER) != nullptr && GetDlgItem(w, IDC_SAMPLE_PRINT) != nullptr;
    });
    if (!dialog) return;
    Wait(s, 5000, [&] { return IsWindowEnabled(dialog) && IsWindowEnabled(GetDlgItem(dialog, IDC_SAMPLE_PRINT)); });
    e2e::Click(GetDlgItem(dialog, IDC_SAMPLE_PRINT));
}

// The ready wait: three status reads about 5 s apart, each bounded by the link library's
// answer time; the bounds below add the operation's own waits to it.
constexpr DWORD kReadyWaitBound = 20000;
// The completion wait of a sensor alignment asks first 30 s after the start; a printer
// gone by then ends it at about 31 s (33 s seen on a loaded machine). A program that
// waited for a second minute would be well past the bound.
constexpr DWORD kCompletionBound = 45000;
// One exchange whose replies never come right: two empty receives of 10 s each, about
// 20 s (22 s seen on a loaded machine); a third receive would pass 30 s.
constexpr DWORD kTwoReplyWaits = 28000;
// One sample page drawn and handed to the spooler (its PostScript is about 64 MB): about
// 10 s on an idle machine, twice that on a loaded one.
constexpr DWORD kOnePageBound = 45000;
// A ready wait that gives up has asked exactly three times: at once, after about 5 s and
// after about 10 s. Each pause of 5 s starts once the question before it was answered (at
// most the link's answer time of 1 s later here) and, before the second, the wait dialog
// is up: on a loaded machine a pause may come to 9 s (seen once), never under 5 s.
constexpr std::size_t kReadyWaitQuestions = 3;
constexpr long kReadyWaitPauseMs = 5000;
constexpr long kReadyWaitPauseSlackMs = 7000;

// clang-format off
const std::vector<Operation>& Operations() {
    static const std::vector<Operation> table = {
        // name, open, start, shown, check, {silent, error, garbage, disappears, raw-reset}, bound, busy, gone
        // after, bound with documents cut, question on the way
        {"menu checks (device ID)", [](Session& s) { return ToMenu(s); }, Press(IDC_MENU_OPEN_CLEANING), Showing(IDC_CLEANING_NOZZLE_CHECK),
         CleaningPageRight, {906, kPageShown, kPageShown, 906, kPageShown}, 10000, 0, 0, 0, 0},
        {"nozzle check", Page(IDC_MENU_OPEN_CLEANING, IDC_CLEANING_NOZZLE_CHECK), Press(IDC_CLEANING_NOZZLE_CHECK), nullptr, nullptr,
         {901, 901, 901, 901, 901}, kReadyWaitBound + 3000, 4000, 1500, 0, 0},
        {"cleaning", Page(IDC_MENU_OPEN_CLEANING, IDC_CLEANING), Press(IDC_CLEANING), nullptr, nullptr,
         {901, 901, 901, 901, 901}, kReadyWaitBound, 4000, 1500, 0, 0},
        {"sensor alignment (uni #1)", PreparedPage(IDC_MENU_OPEN_AUTO_ADJUSTMENT, IDC_AUTO_ADJUSTMENT_UNI_AUTO_START, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN1),
         Press(IDC_AUTO_ADJUSTMENT_UNI_AUTO_START), nullptr, nullptr, {901, 901, 901, 10901, 10901}, kCompletionBound, 0, 2500, 0, 0},
        {"manual alignment print", PreparedPage(IDC_MENU_OPEN_BI_ALIGNMENT, IDC_ALIGNMENT_PRINT, IDC_ALIGNMENT_PATTERN1),
         Press(IDC_ALIGNMENT_PRINT), nullptr, nullptr, {901, 901, 901, 901, kNoMessage}, kReadyWaitBound + 5000, 4000, 1500, 0, 0},
        {"manual alignment save", PreparedPage(IDC_MENU_OPEN_BI_ALIGNMENT, IDC_ALIGNMENT_SAVE, IDC_ALIGNMENT_PATTERN1),
         Press(IDC_ALIGNMENT_SAVE), nullptr, nullptr, {901, 901, 901, 901, kNoMessage}, kReadyWaitBound + 5000, 4000, 1500, 0, 0},
        {"firmware: installed version", Page(IDC_MENU_OPEN_CLEANING, IDC_CLEANING_NOZZLE_CHECK), Choose(70000), Showing(IDC_FIRMWARE_UPDATE_BROWSE),
         FirmwareRight, {70900, kPageShown, 70900, 70900, kPageShown}, kTwoReplyWaits, 0, 0, 0, 0},
        {"job information (Display Job)", Page(IDC_MENU_OPEN_STATUS, IDC_STATUS_DISPLAY_JOB), Press(IDC_STATUS_DISPLAY_JOB), JobWindowShown,
         JobWindowRight, {901, 901, 901, 901, kPageShown}, kReadyWaitBound + 10000, 4000, 1500, 0, 0},
        {"print request (status sheet)", Page(IDC_MENU_OPEN_STATUS, IDC_STATUS_PRINT_STATUS), Press(IDC_STATUS_PRINT_STATUS), nullptr, nullptr,
         {901, 901, 901, 901, kNoMessage}, kReadyWaitBound, 4000, 1500, 0, 0},
        {"call page: slot names",
         [](Session& s) { return Registered(s) && Page(IDC_MENU_OPEN_CLEANING, IDC_CLEANING_NOZZLE_CHECK)(s); }, Choose(40000),
         Showing(IDC_CALL_BUTTON), NamesRight, {40900, 40900, 40900, 40900, kPageShown}, kReadyWaitBound + 10000, 4000, 1500, 0, 0},
        {"call page: slot details", CallPageWithSlot, ChooseRegisteredSlot, DetailsShown, DetailsRight,
         {40900, kPageShown, 40900, 40900, kPageShown}, kTwoReplyWaits, 0, 0, 0, 0},
        {"call page: Call", CallPageOnStandard, Press(IDC_CALL_BUTTON), nullptr, nullptr,
         {901, 901, 901, 901, 40904}, kReadyWaitBound, 4000, 1500, 0, 40901},
        {"registration: register", Page(IDC_MENU_OPEN_REGISTRATION, IDC_REGISTRATION_SAVE), [](Session& s) { Register(s); }, nullptr,
         nullptr, {901, 901, 901, 901, 30904}, kReadyWaitBound, 4000, 1500, 0, 30902},
        {"sample print (paper feed)", Page(IDC_MENU_OPEN_REGISTRATION, IDC_REGISTRATION_SAVE), SamplePrint, nullptr, nullptr,
         {901, 901, 901, 901, 50954}, kReadyWaitBound + 3000, 4000, 1500, kOnePageBound, 0},
        {"custom file: thickness pattern", Page(IDC_MENU_OPEN_CUSTOM_FILE, IDC_CUSTOM_FILE_BROWSE), Press(IDC_CUSTOM_FILE_THICKNESS_PATTERN),
         nullptr, nullptr, {901, 901, 901, 901, kNoMessage}, kReadyWaitBound, 4000, 1500, 0, 0},
    };
    return table;
}
// clang-format on

// The icon each message of the matrix carries, as the pages define it.
std::string IconOf(int id) {
    switch (id) {
        case 906: case 10901: return "error";
        case 901: case 30904: case 40900: case 40904: case 50954: case 70900: return "warning";
        default: return {};
    }
}

// Texts that say the printer was not reached: nothing may have gone out.
bool SaysNotReached(int id) {
    return id == 901 || id == 906 || id == 30901 || id == 40900 || id == 60900 || id == 70900;
}

bool RunCell(Session& s, const Operation& op, Fault fault) {
    const std::string name = op.name;
    const DWORD bound = BoundOf(op, fault);
    std::string note;
    auto fail = [&note](const std::string& why) { note += (note.empty() ? "" : "; ") + why; };
    // One table line: the verdict is "ok" when nothing failed, and the note then says
    // what reached the printer.
    auto report = [&](const std::string& seen, const std::string& icon, long ms, const std::string& sent) {
        const bool pass = note.empty();
        std::printf("CELL %s|%s|%s|%s|%ld|%lu|%s|%s\n", name.c_str(), kFaultNames[fault], seen.c_str(), icon.c_str(), ms,
                    static_cast<unsigned long>(bound), pass ? "ok" : "FAIL", pass ? sent.c_str() : note.c_str());
        std::fflush(stdout);
        return pass;
    };
    s.leftOver.clear();
    std::string why;
    if (!op.open(s)) {
        std::string windows;
        for (HWND w : e2e::WindowsOf(s.program.Id())) windows += " [" + e2e::ClassOf(w) + " '" + e2e::TextOf(w) + "']";
        std::printf("  could not reach %s: main window %s, printer list %s, windows%s\n", op.name,
                    IsWindowEnabled(s.main) ? "enabled" : "disabled",
                    e2e::FindControl(s.main, IDC_MENU_PRINTER_COMBO) ? "shown" : "hidden", windows.c_str());
        if (!Arg(s.args, "shots").empty())
            e2e::SaveScreenshot(s.main, Arg(s.args, "shots") + "\\fault_matrix_unreached.bmp");
        Tidy(s);
        fail("could not reach the operation");
        return report("-", "-", -1, "");
    }
    // Whatever reaching the operation sent (leaving an alignment page sends its leave
    // command through the spooler) is done before the cell's part of the log begins.
    if (!WaitQuiet(s, 20000, [&](HWND box) { fail("a message before the operation: " + Described(s, box)); }, why))
        fail("not at rest before the operation: " + why);
    if (!s.leftOver.empty()) fail("a message left over before the operation: " + s.leftOver);
    const long logFrom = LogSize(s.logPath);

    // Every switch of the printer must be taken ("ok") and, below, logged.
    auto control = [&](const std::string& line) {
        const std::string answer = Control(s, line);
        if (answer != "ok") fail("the printer answered '" + answer + "' to '" + line + "'");
    };
    const std::string faultName = fault == kGone ? "silent" : kFaultNames[fault];
    if (fault == kGone && op.busyMs) control("busy " + std::to_string(op.busyMs));
    if (fault != kGone) control("fault " + faultName + " on");
    // An operation that is a single question meets a printer that has just gone: switched
    // after the user's action, the question may already have had its answer.
    bool gone = fault != kGone;
    if (fault == kGone && op.goneAfterMs == 0) {
        control("fault silent on");
        gone = true;
    }

    const ULONGLONG started = GetTickCount64();
    op.start(s);
    int seen = kNoMessage;
    std::string icon;
    HWND firstBox = nullptr;
    ULONGLONG ended = 0;
    const ULONGLONG limit = started + bound + 15000;
    const int expected = op.expected[fault];
    while (GetTickCount64() < limit) {
        if (!gone && GetTickCount64() - started >= op.goneAfterMs) {
            control("fault silent on");
            gone = true;
        }
        if (HWND box = MessageBoxUp(s)) {
            const std::string text = WithoutCr(e2e::MessageBoxText(box));
            if (text.empty()) {  // found while it is being made: its text comes next
                Sleep(50);
                continue;
            }
            if (op.question && TextId(s.args, text, op.question) == op.question && e2e::HasButton(box, IDYES)) {
                e2e::Press(box, IDYES);
                Wait(s, 5000, [box] { return !IsWindow(box) || !IsWindowVisible(box); });
                continue;
            }
            ended = GetTickCount64();
            firstBox = box;
            seen = TextId(s.args, text, expected);
            icon = e2e::MessageBoxIcon(box);
            if (seen == 0) fail("a message of unknown text '" + text + "'");
            break;
        }
        if (op.shown && op.shown(s)) {
            ended = GetTickCount64();
            seen = kPageShown;
            // What the page shows, once it has it; judged at the bound at the latest.
            std::string wrong = op.check ? op.check(s) : std::string();
            while (!wrong.empty() && GetTickCount64() < started + bound) {
                Sleep(50);
                wrong = op.check(s);
            }
            if (!wrong.empty()) fail("the page " + wrong);
            break;
        }
        // An operation that ends without a message: the printer had its part, and the
        // program is back to waiting for the user.
        if (expected == kNoMessage && ProgramAtRest(s) &&
            (Count(ReadLogFrom(s.logPath, logFrom), "\"event\":\"raw\"") ||
             Count(ReadLogFrom(s.logPath, logFrom), "\"event\":\"raw-reset\""))) {
            Sleep(250);
            if (!MessageBoxUp(s) && ProgramAtRest(s)) {
                ended = GetTickCount64();
                break;
            }
        }
        Sleep(50);
    }
    const long ms = ended ? static_cast<long>(ended - started) : -1;
    // The printer healthy again; the message answered; then the program and the printer
    // both at rest, so that whatever the operation still did after its message is in
    // the log. A second message box fails the cell.
    control("fault " + faultName + " off");
    control("busy 0");
    if (firstBox) {
        e2e::Press(firstBox, e2e::HasButton(firstBox, IDNO) ? IDNO : IDOK);
        Wait(s, 5000, [firstBox] { return !IsWindow(firstBox) || !IsWindowVisible(firstBox); });
    }
    if (!WaitQuiet(s, 30000, [&](HWND box) { fail("a second message: " + Described(s, box)); }, why))
        fail("not at rest after the operation: " + why);
    const std::string log = ReadLogFrom(s.logPath, logFrom);
    Tidy(s);
    if (!s.leftOver.empty()) fail("a message left over after the operation: " + s.leftOver);

    if (seen != expected) fail("expected " + Seen(expected));
    if (seen > 0 && !IconOf(seen).empty() && icon != IconOf(seen)) fail("expected the " + IconOf(seen) + " icon");
    if (ms < 0 || static_cast<DWORD>(ms) > bound) fail("over the bound");
    // The faults took effect: the printer logged each switch.
    if (fault != kGone && !Count(log, FaultEvent(faultName, true))) fail("no " + faultName + " fault at the printer");
    if (fault == kGone && !Count(log, FaultEvent("silent", true))) fail("the printer never went silent");
    if (fault == kGone && op.busyMs && !Count(log, "\"event\":\"busy\",\"state\":\"printing\""))
        fail("the printer was never busy");
    const int enters = Count(log, "\"event\":\"enter-remote\"");
    const int exits = Count(log, "\"event\":\"exit-remote\"");
    const int raws = Count(log, "\"event\":\"raw\"");
    const int cut = Count(log, "\"event\":\"raw-reset\"");
    const int documents = Count(log, "\"event\":\"postscript\"");
    if (enters != exits) fail(std::to_string(enters) + " remote-mode entries, " + std::to_string(exits) + " left");
    if (Count(log, "\"event\":\"malformed\"")) fail("a broken stream reached the printer");
    if (SaysNotReached(seen) && raws) fail(std::to_string(raws) + " documents sent all the same");
    std::string asked;
    if (fault == kRawReset) {
        // Nothing gets through whole; an operation that ends in a failure message (or
        // none) must have had its document cut.
        if (raws || documents) fail(std::to_string(raws + documents) + " whole document(s) recorded");
        if (seen != kPageShown && !cut) fail("no document reached the printer to be cut");
    } else if (seen == 901) {
        // Given up by the ready wait: three questions, about 5 s apart.
        const std::vector<long> times = TimesOf(log, "\"event\":\"status\"");
        std::string pauses;
        bool spaced = times.size() == kReadyWaitQuestions;
        for (std::size_t i = 1; i < times.size(); ++i) {
            const long pause = times[i] - times[i - 1];
            pauses += (i > 1 ? ", " : "") + std::to_string(pause);
            spaced = spaced && pause >= kReadyWaitPauseMs - 500 && pause <= kReadyWaitPauseMs + kReadyWaitPauseSlackMs;
        }
        asked = "; " + std::to_string(times.size()) + " status questions, " + pauses + " ms apart";
        if (!spaced)
            fail("the ready wait asked " + std::to_string(times.size()) + " times (" + pauses + " ms apart), expected " +
                 std::to_string(kReadyWaitQuestions) + " about " + std::to_string(kReadyWaitPauseMs) + " ms apart");
    }
    std::string sent = raws ? std::to_string(raws) + " whole document(s)" : cut ? std::to_string(cut) + " document(s) cut"
                                                                              : "nothing sent";
    return report(Seen(seen), seen > 0 ? icon : "-", ms, sent + asked);
}

// The names of a comma-separated list ("" for none).
std::vector<std::string> Names(const std::string& list) {
    std::vector<std::string> names;
    for (std::size_t from = 0; from < list.size();) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        if (comma > from) names.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    return names;
}

// Which of `known` the caller asked for (`asked`, comma-separated; all when empty). A
// name that is not among them is an error: a misspelt name must not take its cells out
// of the run unseen.
bool Chosen(const std::string& asked, const std::vector<std::string>& known, std::vector<bool>& chosen) {
    chosen.assign(known.size(), asked.empty());
    bool ok = true;
    for (const std::string& name : Names(asked)) {
        const auto at = std::find(known.begin(), known.end(), name);
        if (at == known.end()) {
            std::printf("unknown name '%s'\n", name.c_str());
            ok = false;
            continue;
        }
        chosen[static_cast<std::size_t>(at - known.begin())] = true;
    }
    return ok;
}

// The printer's firmware version from its state.
std::string FirmwareOf(const Session& s) {
    const std::string state = Control(s, "state?");
    const std::string key = "\"firmware\":\"";
    const std::size_t at = state.find(key);
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size();
    return state.substr(from, state.find('"', from) - from);
}

}  // namespace

std::string PrinterControl(int port, const std::string& line) {
    // Counted by the system: callers that started sockets themselves keep them.
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return "no sockets";
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        WSACleanup();
        return "no socket";
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string out = line + "\n";
        send(s, out.data(), static_cast<int>(out.size()), 0);
        DWORD timeout = 5000;
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
        char c = 0;
        while (recv(s, &c, 1, 0) == 1 && c != '\n') answer.push_back(c);
    } else {
        answer = "cannot connect";
    }
    closesocket(s);
    WSACleanup();
    return answer;
}

int Run(const std::string& exe, const Args& args) {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    Session s{args};
    s.printer = Arg(args, "printer");
    s.controlPort = std::atoi(Arg(args, "control").c_str());
    s.logPath = Arg(args, "simlog");
    s.firmware = FirmwareOf(s);
    // The whole table first, so that the merge of the shards can tell every cell that
    // should exist; then only the operations and faults the caller asks for.
    std::vector<std::string> operationNames, faultNames(kFaultNames, kFaultNames + kFaultCount);
    for (const Operation& op : Operations()) {
        operationNames.push_back(op.name);
        std::printf("TABLE %s\n", op.name);
    }
    for (const std::string& fault : faultNames) std::printf("FAULT %s\n", fault.c_str());
    std::vector<bool> chosenOps, chosenFaults;
    const bool operationsKnown = Chosen(Arg(args, "operations"), operationNames, chosenOps);
    const bool faultsKnown = Chosen(Arg(args, "faults"), faultNames, chosenFaults);
    if (!operationsKnown || !faultsKnown) return 1;
    if (s.firmware.empty()) {
        std::printf("the printer does not tell its state\n");
        return 1;
    }
    if (!e2e::Start(s.program, exe)) {
        std::printf("cannot start %s\n", exe.c_str());
        return 1;
    }
    s.main = e2e::WaitWindow(s.program.Id(), 30000, [](HWND w) {
        return GetDlgItem(w, IDC_PAGE_SELECTOR) != nullptr && e2e::FindControl(w, IDC_MENU_PRINTER_COMBO) != nullptr;
    });
    if (!s.main) {
        std::printf("no menu page\n");
        return 1;
    }
    int failures = 0;
    for (std::size_t o = 0; o < Operations().size(); ++o) {
        if (!chosenOps[o]) continue;
        for (int f = 0; f < kFaultCount; ++f)
            if (chosenFaults[static_cast<std::size_t>(f)] && !RunCell(s, Operations()[o], static_cast<Fault>(f))) ++failures;
    }
    ToMenu(s);
    PostMessageA(s.main, WM_CLOSE, 0, 0);
    if (HWND box = e2e::WaitWindow(s.program.Id(), 10000, [](HWND w) { return e2e::IsMessageBox(w); }))
        e2e::Press(box, IDOK);
    if (!s.program.WaitExit(15000)) {
        std::printf("the program did not end\n");
        ++failures;
    }
    WSACleanup();
    return failures;
}

}  // namespace fault_matrix
