// Fault matrix: every operation that talks to the printer meets four faults of the
// virtual printer — silence, the error state, garbage replies, and a printer that goes
// away while the operation is under way — in one start of the program. Each cell must
// end in its own message (or the page the operation opens) within its bound, and the
// printer's log must show nothing half-done: every remote-mode entry left again, no
// broken stream, and nothing at all sent when the program said the printer was not ready.
//
// The driver switches the faults itself through the printer's control port (loopback)
// and reads the printer's JSON-lines log to judge each cell. One line per cell:
//   CELL <operation>|<fault>|<seen>|<ms>|<bound ms>|<verdict>|<note>
// tests/e2e/run_fault_matrix.sh turns these lines into the markdown table.
//
// Adding an operation is one entry in Operations(); the pages' texts come in as
// textNNNNN=... arguments, read from the installed settings by the script.
#include <winsock2.h>
#include <windows.h>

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

enum Fault { kSilent, kError, kGarbage, kGone, kFaultCount };
const char* const kFaultNames[kFaultCount] = {"silent", "error", "garbage", "disappears"};

// What a cell ends in: a catalog text shown in a message box, or one of these.
constexpr int kPageShown = -1;    // the operation's page or window came up, no message
constexpr int kNoMessage = -2;    // nothing within the bound

struct Session {
    explicit Session(const Args& arguments) : args(arguments) {}
    const Args& args;
    e2e::Program program;
    HWND main = nullptr;
    std::string printer;
    int controlPort = 0;
    std::string logPath;
    bool registered = false;
    int openedBy = 0;  // the menu button of the page the last cell opened, while it shows
};

// One operation of the matrix. `open` brings up the place the operation starts from with
// a healthy printer; `start` is what the user does; `shown` tells that the operation's
// page or window came up (kPageShown). For `kGone` the printer is first made busy for
// `busyMs` (so that the operation is waiting for it) and goes silent `goneAfterMs` after
// the start.
struct Operation {
    const char* name;
    std::function<bool(Session&)> open;
    std::function<void(Session&)> start;
    std::function<bool(Session&)> shown;
    int expected[kFaultCount];
    DWORD boundMs;
    DWORD busyMs;
    DWORD goneAfterMs;
};

// ---- the printer's control port and log

std::string Control(const Session& session, const std::string& line) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return "no socket";
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(session.controlPort));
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
    return answer;
}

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

HWND Wait(const Session& s, DWORD ms, const std::function<bool()>& test) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (GetTickCount64() < end) {
        if (test()) return s.main;
        Sleep(100);
    }
    return nullptr;
}

bool Shows(const Session& s, int id) { return e2e::FindControl(s.main, id) != nullptr && IsWindowEnabled(s.main); }

// Leaves whatever is open: message boxes answered with No or OK, dialogs cancelled, the
// job window closed; then the menu page.
void Tidy(Session& s) {
    for (int round = 0; round < 20; ++round) {
        bool any = false;
        for (HWND w : e2e::WindowsOf(s.program.Id())) {
            if (w == s.main) continue;
            any = true;
            if (e2e::IsMessageBox(w)) {
                e2e::Press(w, e2e::HasButton(w, IDNO) ? IDNO : IDOK);
            } else if (GetDlgItem(w, IDC_PROGRESS_MESSAGE)) {
                if (e2e::HasButton(w, IDCANCEL)) e2e::Press(w, IDCANCEL);
            } else if (e2e::HasButton(w, IDCANCEL)) {
                e2e::Press(w, IDCANCEL);
            } else {
                PostMessageA(w, WM_CLOSE, 0, 0);
            }
        }
        if (!any) break;
        Sleep(500);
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
    if (!Wait(s, 10000, [&] { return !IsWindowVisible(selector) && Shows(s, IDC_PRINTER_COMBO); })) return false;
    HWND combo = e2e::FindControl(s.main, IDC_PRINTER_COMBO);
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
        if (!Wait(s, 20000, [&] { return IsWindowVisible(selector) && Shows(s, probe); })) return false;
        Sleep(500);  // the menu page hidden for good before its ids are looked up again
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

void Register(Session& s);

// A registered slot for the call page to read: one registration with a healthy printer,
// once per run.
bool Registered(Session& s) {
    if (s.registered) return true;
    if (!Page(IDC_OPEN_PAPER_REGISTER, IDC_REG_SAVE)(s)) return false;
    Register(s);
    HWND box = e2e::WaitWindow(s.program.Id(), 30000, [](HWND w) { return e2e::IsMessageBox(w); });
    if (!box) return false;
    s.registered = WithoutCr(e2e::MessageBoxText(box)) == Unescape(Arg(s.args, "text30903"));
    e2e::Press(box, IDOK);
    Sleep(1000);
    return s.registered;
}

// The call page with a registered slot; the operation chooses it in the list.
bool CallPageWithSlot(Session& s) {
    if (!Registered(s) || !Page(IDC_OPEN_PAPER_CALL, IDC_CALL_BUTTON)(s)) return false;
    HWND list = e2e::FindControl(s.main, IDC_CALL_SLOT_LIST);
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(IDC_CALL_SLOT_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    return true;
}

void ChooseFirstSlot(Session& s) {
    HWND list = e2e::FindControl(s.main, IDC_CALL_SLOT_LIST);
    SendMessageA(list, CB_SETCURSEL, 1, 0);
    PostMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(IDC_CALL_SLOT_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

bool DetailsShown(Session& s) { return !e2e::ControlText(GetParent(e2e::FindControl(s.main, IDC_CALL_THICKNESS)), IDC_CALL_THICKNESS).empty(); }

std::function<bool(Session&)> Showing(int id) {
    return [id](Session& s) { return Shows(s, id); };
}

// A page with a thickness and a pattern chosen, ready for its Start/Print/Save.
std::function<bool(Session&)> PreparedPage(int button, int probe, int pattern) {
    return [button, probe, pattern](Session& s) {
        if (!Page(button, probe)(s)) return false;
        e2e::TypeInto(s.main, IDC_THICKNESS, "3");
        e2e::TickCheckBox(s.main, pattern);
        Sleep(300);
        return true;
    };
}

// Save on the registration page, then a name and OK in the destination dialog.
void Register(Session& s) {
    e2e::Click(e2e::FindControl(s.main, IDC_REG_SAVE));
    HWND dialog = e2e::WaitWindow(s.program.Id(), 10000, [](HWND w) { return GetDlgItem(w, IDC_DEST_NAME) != nullptr; });
    if (!dialog) return;
    SendMessageA(GetDlgItem(dialog, IDC_DEST_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("FAULT TEST"));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_DEST_NAME, EN_CHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_DEST_NAME)));
    Sleep(200);
    e2e::Press(dialog, IDOK);
}

// The paper feed sample of the registration page's slot: its dialog, then Sample Print.
void SamplePrint(Session& s) {
    e2e::Click(e2e::FindControl(s.main, IDC_FEED_DETAIL));
    HWND dialog = e2e::WaitWindow(s.program.Id(), 10000, [](HWND w) {
        return GetDlgItem(w, IDC_SAMPLE_FEED_LOWER) != nullptr && GetDlgItem(w, IDC_SAMPLE_PRINT) != nullptr;
    });
    if (!dialog) return;
    Sleep(300);
    e2e::Click(GetDlgItem(dialog, IDC_SAMPLE_PRINT));
}

bool JobWindowShown(Session& s) {
    for (HWND w : e2e::WindowsOf(s.program.Id()))
        if (GetDlgItem(w, IDC_JOB_INFO_LABEL)) return true;
    return false;
}

// The ready wait: three status reads about 5 s apart, each bounded by the link library's
// answer time; the bounds below add the operation's own waits to it.
constexpr DWORD kReadyWaitBound = 20000;
// The completion wait of a sensor alignment asks first 30 s after the start.
constexpr DWORD kCompletionBound = 36000;
// One exchange whose replies never come right: two empty receives of 10 s each.
constexpr DWORD kTwoReplyWaits = 25000;

// clang-format off
const std::vector<Operation>& Operations() {
    static const std::vector<Operation> table = {
        // name, open, start, shown, {silent, error, garbage, disappears}, bound, busy, gone after
        {"menu checks (device ID)", [](Session& s) { return ToMenu(s); }, Press(IDC_OPEN_CLEANING), Showing(IDC_NOZZLE_CHECK),
         {906, kPageShown, kPageShown, 906}, 10000, 0, 0},
        {"nozzle check", Page(IDC_OPEN_CLEANING, IDC_NOZZLE_CHECK), Press(IDC_NOZZLE_CHECK), nullptr,
         {901, 901, 901, 901}, kReadyWaitBound + 3000, 4000, 1500},
        {"cleaning", Page(IDC_OPEN_CLEANING, IDC_CLEANING), Press(IDC_CLEANING), nullptr,
         {901, 901, 901, 901}, kReadyWaitBound, 4000, 1500},
        {"sensor alignment (uni #1)", PreparedPage(IDC_OPEN_AUTO_ADJUST, IDC_UNI_AUTO_START, IDC_UNI_AUTO_PATTERN1),
         Press(IDC_UNI_AUTO_START), nullptr, {901, 901, 901, 10901}, kCompletionBound, 0, 2500},
        {"manual alignment print", PreparedPage(IDC_OPEN_BI_ALIGN, IDC_ALIGN_PRINT, IDC_ALIGN_PATTERN1),
         Press(IDC_ALIGN_PRINT), nullptr, {901, 901, 901, 901}, kReadyWaitBound + 5000, 4000, 1500},
        {"manual alignment save", PreparedPage(IDC_OPEN_BI_ALIGN, IDC_ALIGN_SAVE, IDC_ALIGN_PATTERN1),
         Press(IDC_ALIGN_SAVE), nullptr, {901, 901, 901, 901}, kReadyWaitBound + 5000, 4000, 1500},
        {"firmware: installed version", Page(IDC_OPEN_CLEANING, IDC_NOZZLE_CHECK), Choose(70000), Showing(IDC_FW_BROWSE),
         {70900, kPageShown, 70900, 70900}, kTwoReplyWaits, 0, 0},
        {"job information (Display Job)", Page(IDC_OPEN_STATUS, IDC_DISPLAY_JOB), Press(IDC_DISPLAY_JOB), JobWindowShown,
         {901, 901, 901, 901}, kReadyWaitBound + 10000, 4000, 1500},
        {"print request (status sheet)", Page(IDC_OPEN_STATUS, IDC_PRINT_STATUS), Press(IDC_PRINT_STATUS), nullptr,
         {901, 901, 901, 901}, kReadyWaitBound, 4000, 1500},
        {"call page: slot names", Page(IDC_OPEN_CLEANING, IDC_NOZZLE_CHECK), Choose(40000), Showing(IDC_CALL_BUTTON),
         {40900, 40900, 40900, 40900}, kReadyWaitBound + 10000, 4000, 1500},
        {"call page: slot details", CallPageWithSlot, ChooseFirstSlot, DetailsShown,
         {40900, kPageShown, 40900, 40900}, kTwoReplyWaits, 0, 0},
        {"call page: Call", Page(IDC_OPEN_PAPER_CALL, IDC_CALL_BUTTON), Press(IDC_CALL_BUTTON), nullptr,
         {901, 901, 901, 901}, kReadyWaitBound, 4000, 1500},
        {"registration: register", Page(IDC_OPEN_PAPER_REGISTER, IDC_REG_SAVE), Register, nullptr,
         {901, 901, 901, 901}, kReadyWaitBound, 4000, 1500},
        {"sample print (paper feed)", Page(IDC_OPEN_PAPER_REGISTER, IDC_REG_SAVE), SamplePrint, nullptr,
         {901, 901, 901, 901}, kReadyWaitBound + 3000, 4000, 1500},
        {"custom file: thickness pattern", Page(IDC_OPEN_CUSTOM_FILE, IDC_CF_BROWSE), Press(IDC_CF_THICKNESS_PATTERN),
         nullptr, {901, 901, 901, 901}, kReadyWaitBound, 4000, 1500},
    };
    return table;
}
// clang-format on

std::string Seen(int id) {
    if (id == kPageShown) return "shown, no message";
    if (id == kNoMessage) return "no message";
    return "text " + std::to_string(id);
}

// The icon each message of the matrix carries, as the pages define it.
std::string IconOf(int id) {
    switch (id) {
        case 906: case 10901: return "error";
        case 901: case 40900: case 70900: return "warning";
        default: return {};
    }
}

// Texts that say the printer was not reached: nothing may have gone out.
bool SaysNotReached(int id) {
    return id == 901 || id == 906 || id == 30901 || id == 40900 || id == 60900 || id == 70900;
}

bool RunCell(Session& s, const Operation& op, Fault fault) {
    const std::string name = op.name;
    auto report = [&](const std::string& seen, const std::string& icon, long ms, bool pass, const std::string& note) {
        std::printf("CELL %s|%s|%s|%s|%ld|%lu|%s|%s\n", name.c_str(), kFaultNames[fault], seen.c_str(), icon.c_str(), ms,
                    static_cast<unsigned long>(op.boundMs), pass ? "ok" : "FAIL", note.c_str());
        std::fflush(stdout);
        return pass;
    };
    if (!op.open(s)) {
        std::string windows;
        for (HWND w : e2e::WindowsOf(s.program.Id())) windows += " [" + e2e::ClassOf(w) + " '" + e2e::TextOf(w) + "']";
        std::printf("  could not reach %s: main window %s, printer list %s, windows%s\n", op.name,
                    IsWindowEnabled(s.main) ? "enabled" : "disabled",
                    e2e::FindControl(s.main, IDC_PRINTER_COMBO) ? "shown" : "hidden", windows.c_str());
        if (!Arg(s.args, "shots").empty())
            e2e::SaveScreenshot(s.main, Arg(s.args, "shots") + "\\fault_matrix_unreached.bmp");
        Tidy(s);
        return report("-", "-", -1, false, "could not reach the operation");
    }
    // What reaching the operation sent (leaving an alignment page sends its leave command
    // through the spooler) arrives first, so that it is not counted to this cell.
    long logFrom = LogSize(s.logPath);
    for (int i = 0; i < 10; ++i) {
        Sleep(400);
        const long now = LogSize(s.logPath);
        if (now == logFrom) break;
        logFrom = now;
    }
    const char* faultName = fault == kGone ? "silent" : kFaultNames[fault];
    if (fault == kGone && op.busyMs) Control(s, "busy " + std::to_string(op.busyMs));
    if (fault != kGone) Control(s, std::string("fault ") + faultName + " on");

    const ULONGLONG started = GetTickCount64();
    op.start(s);
    bool gone = fault != kGone;
    if (fault == kGone && op.goneAfterMs == 0) {
        Control(s, "fault silent on");
        gone = true;
    }
    int seen = kNoMessage;
    std::string icon;
    ULONGLONG ended = 0;
    const ULONGLONG limit = started + op.boundMs + 15000;
    while (GetTickCount64() < limit) {
        if (!gone && GetTickCount64() - started >= op.goneAfterMs) {
            Control(s, "fault silent on");
            gone = true;
        }
        HWND box = nullptr;
        for (HWND w : e2e::WindowsOf(s.program.Id()))
            if (e2e::IsMessageBox(w)) box = w;
        if (box) {
            ended = GetTickCount64();
            Sleep(200);  // the icon is drawn
            const std::string text = WithoutCr(e2e::MessageBoxText(box));
            seen = TextId(s.args, text, op.expected[fault]);
            icon = e2e::MessageBoxIcon(box);
            if (seen == 0) icon += ", unknown text '" + text + "'";
            break;
        }
        if (op.shown && op.shown(s)) {
            ended = GetTickCount64();
            seen = kPageShown;
            break;
        }
        Sleep(100);
    }
    const long ms = ended ? static_cast<long>(ended - started) : -1;
    // The printer healthy again before judging its log, so that it finishes what it got.
    Control(s, std::string("fault ") + faultName + " off");
    Control(s, "busy 0");
    Sleep(700);
    const std::string log = ReadLogFrom(s.logPath, logFrom);
    Tidy(s);

    std::string note;
    bool pass = seen == op.expected[fault];
    if (!pass) note = "expected " + Seen(op.expected[fault]);
    if (seen > 0 && !IconOf(seen).empty() && icon != IconOf(seen)) {
        pass = false;
        note += (note.empty() ? "" : "; ") + std::string("expected the ") + IconOf(seen) + " icon";
    }
    if (ms < 0 || static_cast<DWORD>(ms) > op.boundMs) {
        pass = false;
        note += (note.empty() ? "" : "; ") + std::string("over the bound");
    }
    const int enters = Count(log, "\"event\":\"enter-remote\"");
    const int exits = Count(log, "\"event\":\"exit-remote\"");
    const int raws = Count(log, "\"event\":\"raw\"");
    if (enters != exits) {
        pass = false;
        note += (note.empty() ? "" : "; ") + std::to_string(enters) + " remote-mode entries, " + std::to_string(exits) +
                " left";
    }
    if (Count(log, "\"event\":\"malformed\"")) {
        pass = false;
        note += (note.empty() ? "" : "; ") + std::string("a broken stream reached the printer");
    }
    if (SaysNotReached(seen) && raws) {
        pass = false;
        note += (note.empty() ? "" : "; ") + std::to_string(raws) + " documents sent all the same";
    }
    if (note.empty()) note = raws ? std::to_string(raws) + " whole document(s)" : "nothing sent";
    return report(Seen(seen), seen > 0 ? icon : "-", ms, pass, note);
}

// ",a,b," for "a,b", and ",a," for one name: a name is in the list when its own list is.
std::string CommaList(const std::string& names) {
    std::string list(1, ',');
    list += names;
    list += ',';
    return list;
}

}  // namespace

int Run(const std::string& exe, const Args& args) {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    Session s{args};
    s.printer = Arg(args, "printer");
    s.controlPort = std::atoi(Arg(args, "control").c_str());
    s.logPath = Arg(args, "simlog");
    // Only some operations or faults, as the caller asks (comma-separated names).
    const std::string onlyOps = CommaList(Arg(args, "operations"));
    const std::string onlyFaults = CommaList(Arg(args, "faults"));
    if (!e2e::Start(s.program, exe)) {
        std::printf("cannot start %s\n", exe.c_str());
        return 1;
    }
    s.main = e2e::WaitWindow(s.program.Id(), 30000, [](HWND w) {
        return GetDlgItem(w, IDC_PAGE_SELECTOR) != nullptr && e2e::FindControl(w, IDC_PRINTER_COMBO) != nullptr;
    });
    if (!s.main) {
        std::printf("no menu page\n");
        return 1;
    }
    int failures = 0;
    for (const Operation& op : Operations()) {
        if (onlyOps != ",," && onlyOps.find(CommaList(op.name)) == std::string::npos) continue;
        for (int f = 0; f < kFaultCount; ++f) {
            if (onlyFaults != ",," && onlyFaults.find(CommaList(kFaultNames[f])) == std::string::npos)
                continue;
            if (!RunCell(s, op, static_cast<Fault>(f))) ++failures;
        }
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
