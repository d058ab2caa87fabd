#include "win32/LayoutCheck.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "win32/ScopedGdi.h"

namespace trelwick::win32 {

namespace {

// Read once: texts are set on every page change, and the check must cost nothing when off.
const std::string& ReportPath() {
    static const std::string path = [] {
        char value[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableA("TRELWICK2_LAYOUT_CHECK", value, sizeof value);
        return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
    }();
    return path;
}

// A checked dialog carries its template id here, so that later texts can be measured.
constexpr const char* kCheckedTemplate = "Trelwick2.LayoutChecked";

bool IsTextStatic(HWND control) {
    char className[16] = {};
    GetClassNameA(control, className, sizeof className);
    if (lstrcmpiA(className, "Static") != 0) return false;
    const LONG type = GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
           type == SS_LEFTNOWORDWRAP;
}

std::string TextOf(HWND control) {
    const int length = GetWindowTextLengthA(control);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(control, text.data(), length + 1)));
    return text;
}

// The lines already reported in this run, so a dialog shown again adds nothing.
std::set<std::string>& Reported() {
    static std::set<std::string> lines;
    return lines;
}

// Adds a line to the report once per run: a dialog shown again adds nothing.
void Append(const std::string& path, const char* line) {
    if (!Reported().insert(line).second) return;
    if (std::FILE* report = std::fopen(path.c_str(), "ab")) {
        std::fputs(line, report);
        std::fclose(report);
    }
}

enum class Fit { Fits, DoesNotFit, NotMeasured };

// Measures one static text with its own font against its control's rectangle; reports a
// text that does not fit, or that could not be measured.
Fit MeasureText(HWND control, int templateId, const std::string& path) {
    const std::string text = TextOf(control);
    RECT area{};
    GetClientRect(control, &area);
    const ScopedWindowDC dc(control);
    Fit fit = Fit::NotMeasured;
    RECT needed{0, 0, area.right, 0};
    if (dc.Get()) {
        const ScopedSelect font(dc.Get(), reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
        const LONG style = GetWindowLongA(control, GWL_STYLE);
        const LONG type = style & SS_TYPEMASK;
        UINT format = DT_CALCRECT | DT_EXPANDTABS;
        if (type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) format |= DT_WORDBREAK;
        if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
        if (DrawTextA(dc.Get(), text.c_str(), static_cast<int>(text.size()), &needed, format) != 0)
            fit = needed.right <= area.right && needed.bottom <= area.bottom ? Fit::Fits : Fit::DoesNotFit;
    }
    if (fit == Fit::Fits) return fit;
    char line[512];
    if (fit == Fit::DoesNotFit)
        std::snprintf(line, sizeof line, "dialog %d control %d: needs %ldx%ld, has %ldx%ld: %.200s\r\n", templateId,
                      GetDlgCtrlID(control), needed.right, needed.bottom, area.right, area.bottom, text.c_str());
    else
        std::snprintf(line, sizeof line, "dialog %d control %d: could not be measured: %.200s\r\n", templateId,
                      GetDlgCtrlID(control), text.c_str());
    Append(path, line);
    return fit;
}

}  // namespace

void NoteDialogCreated(HWND dialog, int templateId) {
    const std::string& path = ReportPath();
    if (path.empty()) return;
    RemovePropA(dialog, kCheckedTemplate);
    char line[64];
    std::snprintf(line, sizeof line, "created dialog %d\r\n", templateId);
    Append(path, line);
}

void CheckTextsFit(HWND dialog, int templateId) {
    const std::string& path = ReportPath();
    if (path.empty()) return;
    std::size_t measured = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsTextStatic(child) && GetWindowTextLengthA(child) > 0 &&
            MeasureText(child, templateId, path) != Fit::NotMeasured)
            ++measured;
    // What was measured, so that a run can tell the check took place.
    char line[128];
    std::snprintf(line, sizeof line, "checked dialog %d: %zu texts\r\n", templateId, measured);
    Append(path, line);
    SetPropA(dialog, kCheckedTemplate, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(templateId)));
}

void CheckTextSet(HWND control) {
    const std::string& path = ReportPath();
    if (path.empty() || !control || !IsTextStatic(control) || GetWindowTextLengthA(control) == 0) return;
    const HANDLE checked = GetPropA(GetParent(control), kCheckedTemplate);
    if (checked) MeasureText(control, static_cast<int>(reinterpret_cast<INT_PTR>(checked)), path);
}

void ForgetDialog(HWND dialog) {
    if (!ReportPath().empty()) RemovePropA(dialog, kCheckedTemplate);
}

ControlPlaces TemplatePlaces(HWND dialog) {
    ControlPlaces places;
    if (ReportPath().empty()) return places;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT area{};
        GetWindowRect(child, &area);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
        places[child] = area;
    }
    return places;
}

void CheckPlacedOnce(HWND dialog, int templateId, const ControlPlaces& template_) {
    const std::string& path = ReportPath();
    if (path.empty()) return;
    for (const auto& [control, before] : template_) {
        if (!IsWindow(control)) continue;
        RECT now{};
        GetWindowRect(control, &now);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&now), 2);
        // An empty template rectangle may still come out with a size of its own (a combo
        // box keeps its edit field's height, an etched line its two pixels).
        const bool templatePlaced = before.left != 0 || before.top != 0 ||
                                    (before.right - before.left > 2 && before.bottom - before.top > 2);
        const bool moved = !EqualRect(&before, &now);
        // A hidden control that nobody placed is no fault until it shows.
        const bool visible = (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
        const char* fault = templatePlaced && moved                ? "placed by the template and again by the program"
                            : !templatePlaced && !moved && visible ? "placed by neither the template nor the program"
                                                                   : nullptr;
        if (!fault) continue;
        char line[256];
        std::snprintf(line, sizeof line, "dialog %d control %d: %s\r\n", templateId, GetDlgCtrlID(control), fault);
        Append(path, line);
    }
}

}  // namespace trelwick::win32
