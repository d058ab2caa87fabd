// One dialog window as the core sees it: its controls by id, its caption, its
// message boxes. The Windows layer implements it over a real dialog; the tests over
// a recording fake. DialogPage is the other half: the portable object a dialog host
// forwards the window's messages to.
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
    // A message box owned by this dialog.
    virtual int ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                           MessageButtons buttons) = 0;
    virtual void SetProperty(const std::string& name, Handle value) = 0;
    virtual void RemoveProperty(const std::string& name) = 0;
    // Ends a modal dialog (or destroys a modeless one) with the result.
    virtual void End(int result) = 0;

    virtual void SetTimer(int id, std::uint32_t ms) = 0;
    virtual void KillTimer(int id) = 0;
    // Repaints a control's area, or the whole window for id 0.
    virtual void Invalidate(int id) = 0;
    // A control's rectangle in client pixels.
    virtual Rect ControlRect(int id) = 0;
    virtual void SetClientSize(int width, int height) = 0;
    virtual void CenterOverParent() = 0;
    virtual void Show(bool show) = 0;
};

class DialogPage {
public:
    virtual ~DialogPage() = default;
    virtual int TemplateId() const = 0;
    // The window exists; the page sets itself up. Returns false to end the dialog at once.
    virtual bool OnInit(Dialog& dialog) = 0;
    // A command (button, menu, Enter = kIdOk, Esc = kIdCancel). True when handled.
    virtual bool OnCommand(int /*id*/, int /*code*/) { return false; }
    // The close box or the system menu's Close.
    virtual void OnClose() {}
    virtual void OnTimer(int /*id*/) {}
    // Painting of the window itself (its controls paint themselves).
    virtual void OnPaint(Canvas& /*canvas*/) {}
    // The window is being destroyed; the Dialog must not be used after this returns.
    virtual void OnDestroy() {}
};

}  // namespace trelwick
