// The Dialog of a hosted dialog window.
#pragma once

#include <windows.h>

#include <string>
#include <unordered_map>

#include "platform/Dialog.h"

namespace trelwick::win32 {

// Dialog over a real window.
class Win32Dialog final : public Dialog,
                          public WindowFrame,
                          public ControlInput,
                          public DrawnArea,
                          public WindowTimers {
public:
    // Each accessor returns this same object through one of its bases, so frame, input, drawing
    // and timer calls all act on window_ and share the control cache.
    WindowFrame& Frame() override { return *this; }
    ControlInput& Input() override { return *this; }
    DrawnArea& Drawing() override { return *this; }
    WindowTimers& Timers() override { return *this; }
    // modal_ decides how End closes the window. This class declares no destructor, so destroying
    // the object leaves the window alone.
    Win32Dialog(HWND window, bool modal) : window_(window), modal_(modal) {}

    Handle Window() override { return reinterpret_cast<Handle>(window_); }
    bool HasControl(int id) override;
    void SetText(int id, const std::string& text) override;
    std::string GetText(int id) override;
    void SetCaption(const std::string& text) override;
    FontDescription GetFontDescription() override;
    void SetFont(int id, Handle font) override;
    void MoveControl(int id, const Rect& rect) override;
    void EnableControl(int id, bool enable) override;
    void ShowControl(int id, bool show) override;
    void SetReadOnly(int id, bool readOnly) override;
    void MoveCaretToEnd(int id) override;
    bool IsChecked(int id) override;
    void SetChecked(int id, bool checked) override;
    int ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override;
    void SetProperty(const std::string& name, Handle value) override;
    void RemoveProperty(const std::string& name) override;
    void End(int result) override;
    void SetTimer(int id, std::uint32_t ms) override;
    void KillTimer(int id) override;
    // An id of 0 stands for the whole window. Invalidate erases the background, while
    // InvalidateArea does not.
    void Invalidate(int id) override;
    void InvalidateArea(const Rect& area) override;
    // Calls are meant to pair, true then false, around a batch of changes. The release repaints
    // everything held back.
    void HoldRedraw(bool hold) override;
    void CaptureMouse(bool capture) override;
    Rect ControlRect(int id) override;
    void SetClientSize(int width, int height) override;
    void CenterOverParent() override;
    void Show(bool show) override;
    void ShowInactive() override;
    void Place(const Rect& rect) override;
    void PlaceOver(const Rect& rect, int controlId) override;
    Rect ClientArea() override;
    // AddItem returns the index where the item landed, or -1 on failure.
    int AddItem(int id, const std::string& text, std::int32_t data) override;
    void ResetItems(int id) override;
    int ItemCount(int id) override;
    int Selection(int id) override;
    void Select(int id, int index) override;
    std::int32_t ItemData(int id, int index) override;
    void SetItemData(int id, int index, std::int32_t data) override;
    std::string ItemText(int id, int index) override;
    void SetButtonBitmap(int id, Handle bitmap) override;
    void DeleteItem(int id, int index) override;
    void SetSliderRange(int id, int low, int high) override;
    void SetSliderPosition(int id, int position) override;
    int SliderPosition(int id) override;
    void LimitText(int id, int characters) override;
    // An id of 0 focuses the dialog window itself.
    void SetFocus(int id) override;
    bool IsFocusOnEdgeTabStop(bool shift) override;
    int FocusedControl() override;
    bool IsControlEnabled(int id) override;
    void FocusEdgeTabStop(bool last) override;
    void FocusParent() override;
    bool AttachMenu(int menuId) override;
    void SetMenuItemText(int command, const std::string& text) override;
    void SetMenuPopupText(int position, const std::string& text) override;
    void EnableMenuItem(int command, bool enable) override;
    void SetIcon(int iconId) override;
    void DisableSizing() override;
    bool IsMinimised() override;
    bool IsVisible() override;
    void CenterOver(Handle other) override;
    void RouteControlInput(int id) override;
    void ShowPopupMenu(int menuId, int command, const std::string& text, Point at) override;
    void GetEditSelection(int id, int& start, int& end) override;
    void CopyEditSelection(int id) override;

private:
    // The control with this id, or none. GetDlgItem asks the window server for the list
    // of children on every call (tens of microseconds under Wine, more than the message
    // that follows), so each handle is looked up once and checked on later uses.
    HWND Control(int id);
    // IsList and IsTab ask the class name on each item call. A missing control counts as neither.
    bool IsList(int id);
    bool IsTab(int id);
    // All control ids belong to direct children of this window.
    HWND window_;
    bool modal_;
    // Filled only by Control, keyed by control id. An entry may outlive its control until that id
    // is asked for again, when it is checked and dropped.
    std::unordered_map<int, HWND> controls_;
    SIZE heldSize_{};  // the window's size when its drawing was held
};

}  // namespace trelwick::win32
