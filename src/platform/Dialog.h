// One dialog window as the core sees it: its controls by id, its caption, its
// message boxes; and, as small interfaces of their own, what only some windows need. The Windows layer implements it over a real dialog; the tests over
// a recording fake. DialogPage is the other half: the portable object a dialog host
// forwards the window's messages to, and which holds the window while it exists.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Canvas.h"
#include "platform/Desktop.h"
#include "platform/Types.h"

namespace trelwick {

// Standard command ids of a dialog.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Notification codes of commands.
inline constexpr int kButtonClicked = 0;
inline constexpr int kComboSelectionChange = 1;
inline constexpr int kComboDropDown = 7;
inline constexpr int kComboCloseUp = 8;
inline constexpr int kComboSelectionEndOk = 9;
inline constexpr int kEditChange = 0x300;
inline constexpr int kEditKillFocus = 0x200;
// A tab control's new tab, and a slider's moves (the end of a move, by mouse or key,
// is kSliderReleased), arrive as commands of the control with these codes.
inline constexpr int kTabSelectionChange = -551;
inline constexpr int kSliderMoved = 0x5000;
inline constexpr int kSliderReleased = 0x5008;

// Keys.
inline constexpr int kKeyTab = 0x09;
inline constexpr int kKeyReturn = 0x0D;
inline constexpr int kKeyEscape = 0x1B;

// A top-level window (the main window, the job information window): its menu, icon and
// system menu, its properties, its drawing held while it changes, and its placement as a
// separate window that comes and goes.
class WindowFrame {
public:
    virtual ~WindowFrame() = default;
    virtual bool AttachMenu(int menuId) = 0;
    virtual void SetMenuItemText(int command, const std::string& text) = 0;
    virtual void SetMenuPopupText(int position, const std::string& text) = 0;
    virtual void EnableMenuItem(int command, bool enable) = 0;
    virtual void SetIcon(int iconId) = 0;
    virtual void DisableSizing() = 0;
    virtual bool IsMinimised() = 0;
    virtual void SetProperty(const std::string& name, Handle value) = 0;
    virtual void RemoveProperty(const std::string& name) = 0;
    // While held, neither the window nor its children draw anything; the release repaints
    // the client area and the children once, and the frame when the window's size changed
    // meanwhile. See RedrawHold.
    virtual void HoldRedraw(bool hold) = 0;
    virtual bool IsVisible() = 0;
    virtual void CenterOver(Handle other) = 0;
};

// The input of single controls that a page handles itself (the job information edit,
// the sample dialogs' edits).
class ControlInput {
public:
    virtual ~ControlInput() = default;
    // The control's key-downs and right-button releases go to the page first
    // (OnControlKeyDown, OnControlRightClick), and the control's own context menu is
    // never offered.
    virtual void RouteControlInput(int id) = 0;
    // Loads a menu resource, gives one item of its first pop-up a new text and tracks that
    // pop-up at a screen point; the chosen item comes to this dialog as a command.
    virtual void ShowPopupMenu(int menuId, int command, const std::string& text, Point at) = 0;
    // An edit control's selection in characters (start == end: nothing selected), and
    // the control's own copy of it to the clipboard.
    virtual void GetEditSelection(int id, int& start, int& end) = 0;
    virtual void CopyEditSelection(int id) = 0;
};

// A window that draws part of its own area and follows the mouse there (a range
// selector, a picture preview).
class DrawnArea {
public:
    virtual ~DrawnArea() = default;
    // Repaints a part of the client area (client pixels).
    virtual void InvalidateArea(const Rect& area) = 0;
    // While captured, the mouse's moves and releases come to this window wherever they are.
    virtual void CaptureMouse(bool capture) = 0;
};

class WindowTimers {
public:
    virtual ~WindowTimers() = default;
    virtual void SetTimer(int id, std::uint32_t ms) = 0;
    virtual void KillTimer(int id) = 0;
};

// The core: texts, enabling, items, focus, showing and placing.
class Dialog {
public:
    virtual ~Dialog() = default;

    virtual Handle Window() = 0;
    virtual bool HasControl(int id) = 0;
    virtual void SetText(int id, const std::string& text) = 0;
    virtual std::string GetText(int id) = 0;
    virtual void SetCaption(const std::string& text) = 0;
    // The font the dialog template asks for.
    virtual FontDescription GetFontDescription() = 0;
    virtual void SetFont(int id, Handle font) = 0;
    // Moves and sizes a control (client pixels) and repaints it.
    virtual void MoveControl(int id, const Rect& rect) = 0;
    virtual void EnableControl(int id, bool enable) = 0;
    virtual void ShowControl(int id, bool show) = 0;
    // An edit control that shows its text but takes no typing.
    virtual void SetReadOnly(int id, bool readOnly) = 0;
    // Puts an edit control's caret after its last character (nothing for an id that is
    // not an edit of this dialog).
    virtual void MoveCaretToEnd(int id) = 0;
    // Check boxes.
    virtual bool IsChecked(int id) = 0;
    virtual void SetChecked(int id, bool checked) = 0;
    // A message box owned by this dialog.
    virtual int ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                           MessageButtons buttons) = 0;
    // Ends a modal dialog (or destroys a modeless one) with the result.
    virtual void End(int result) = 0;
    // Repaints a control's area, or the whole window for id 0.
    virtual void Invalidate(int id) = 0;
    // A control's rectangle in client pixels.
    virtual Rect ControlRect(int id) = 0;
    virtual void SetClientSize(int width, int height) = 0;
    virtual void CenterOverParent() = 0;
    virtual void Show(bool show) = 0;
    // Shows the window and leaves the activation where it is (hiding it again then moves
    // no activation either).
    virtual void ShowInactive() = 0;
    // Places the window (a child page) in its parent's client area.
    virtual void Place(const Rect& rect) = 0;
    // Places the window over a control of its parent (a tab page over its tab control):
    // just above that control, so it shows on top of it (the dialog manager's Tab then
    // reaches it right before the control).
    virtual void PlaceOver(const Rect& rect, int controlId) = 0;
    virtual Rect ClientArea() = 0;

    // Items of combo boxes and list boxes, each with 32-bit item data.
    virtual int AddItem(int id, const std::string& text, std::int32_t data) = 0;  // the index, or -1
    virtual void ResetItems(int id) = 0;
    virtual void DeleteItem(int id, int index) = 0;
    virtual int ItemCount(int id) = 0;
    virtual int Selection(int id) = 0;  // -1: none
    virtual void Select(int id, int index) = 0;
    virtual std::int32_t ItemData(int id, int index) = 0;  // -1 for an index that is not there
    virtual void SetItemData(int id, int index, std::int32_t data) = 0;
    virtual std::string ItemText(int id, int index) = 0;

    virtual void SetButtonBitmap(int id, Handle bitmap) = 0;
    // Sliders (tab controls take their tabs through AddItem, Selection and Select).
    virtual void SetSliderRange(int id, int low, int high) = 0;
    virtual void SetSliderPosition(int id, int position) = 0;
    virtual int SliderPosition(int id) = 0;
    // Edits: the most characters the user may type.
    virtual void LimitText(int id, int characters) = 0;
    // Focus to a control, or to the window itself for id 0.
    virtual void SetFocus(int id) = 0;
    // Whether the focus sits on the page's edge tab stop: the first one with shift,
    // else the last one.
    virtual bool IsFocusOnEdgeTabStop(bool shift) = 0;
    virtual void FocusEdgeTabStop(bool last) = 0;
    virtual void FocusParent() = 0;
    // The id of this dialog's own control that has the focus (0: none of them).
    virtual int FocusedControl() = 0;
    virtual bool IsControlEnabled(int id) = 0;

    // The rarer capabilities, each its own interface: what only a top-level window does,
    // the routed input of an edit or a drawn control, drawing of the window's own area
    // with the mouse, and timers.
    virtual WindowFrame& Frame() = 0;
    virtual ControlInput& Input() = 0;
    virtual DrawnArea& Drawing() = 0;
    virtual WindowTimers& Timers() = 0;
};

// Holds a window's drawing for a scope: changes made in it (sizes, children shown and
// hidden) reach the screen as one picture when it ends, not one step at a time.
class RedrawHold {
public:
    explicit RedrawHold(WindowFrame& frame) : frame_(frame) { frame_.HoldRedraw(true); }
    ~RedrawHold() { frame_.HoldRedraw(false); }
    RedrawHold(const RedrawHold&) = delete;
    RedrawHold& operator=(const RedrawHold&) = delete;

private:
    WindowFrame& frame_;
};

// Each event has one hook. A page that adds to its base's handling overrides the hook and
// calls the base's own explicitly (`return FunctionPage::OnInit();`), before or after its
// own part as the page needs.
class DialogPage {
public:
    virtual ~DialogPage() = default;
    virtual int TemplateId() const = 0;

    // The host's: the window's dialog, given before OnInit and taken back once the window
    // is gone (after OnDestroy).
    void AttachDialog(Dialog* dialog) { dialog_ = dialog; }
    bool HasWindow() const { return dialog_ != nullptr; }
    // The window; 0 while there is none.
    Handle Window() const { return dialog_ ? dialog_->Window() : 0; }
    // The page's window as a dialog. Only while it exists: in the hooks, and in what they
    // and the page's owner call while the window is up (HasWindow tells).
    Dialog& GetDialog() const { return *dialog_; }

    // The window exists; the page sets itself up. Returns false to end the dialog at once.
    virtual bool OnInit() { return true; }
    // A command (button, menu, Enter = kIdOk, Esc = kIdCancel). True when handled.
    virtual bool OnCommand(int /*id*/, int /*code*/) { return false; }
    // The close box or the system menu's Close.
    virtual void OnClose() {}
    virtual void OnTimer(int /*id*/) {}
    // Painting of the window itself (its controls paint themselves).
    virtual void OnPaint(Canvas& /*canvas*/) {}
    // Owner-drawn controls: the item height (0: the control's own), and each item.
    virtual int OnMeasureItem(int /*id*/) { return 0; }
    virtual void OnDrawItem(int /*id*/, const DrawItem& /*item*/, Canvas& /*canvas*/) {}
    // One of the main window's page events (Desktop::SendPageEvent); the answer goes back.
    virtual int OnPageEvent(PageEvent /*event*/) { return 1; }
    // A key going down in this window or one of its controls, before the dialog's own
    // handling. True when handled (the key goes no further).
    virtual bool OnKeyDown(int /*key*/, bool /*shift*/) { return false; }
    // The left button going down or up and the mouse moving over the window itself, in
    // client pixels.
    enum class Mouse { Down, Move, Up };
    virtual void OnMouse(Mouse /*action*/, int /*x*/, int /*y*/) {}
    // Resizable windows: the smallest size the window may take (false: the system's),
    // and the new client size after each change.
    virtual bool OnMinimumSize(int& /*width*/, int& /*height*/) { return false; }
    virtual void OnSize(int /*width*/, int /*height*/) {}
    // Input of a control given to Dialog::RouteControlInput: a key going down (true: the
    // control never sees it, nor the characters it makes), a right-button release.
    virtual bool OnControlKeyDown(int /*id*/, int /*key*/) { return false; }
    virtual void OnControlRightClick(int /*id*/, Point /*at*/) {}
    // A left-button press on such a control, after the control handled it (at: in the
    // control's client pixels).
    virtual void OnControlClick(int /*id*/, Point /*at*/) {}
    // The window is about to be destroyed; its child windows still exist.
    virtual void OnDestroying() {}
    // The window is being destroyed; the Dialog must not be used after this returns.
    virtual void OnDestroy() {}

private:
    Dialog* dialog_ = nullptr;
};

}  // namespace trelwick
