// Program-wide things of the window system: message boxes without a dialog, the
// program's windows, pictures, fonts and the shell; and, as small interfaces of their
// own, the single-instance guard, the system's facts and its file dialogs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/PageSurface.h"
#include "platform/Types.h"

namespace trelwick {

class DialogPage;

// What the system's file-open or file-save dialog is asked for.
struct OpenFileRequest {
    // Pairs of description and pattern separated by "|", ending with "||".
    std::string filter;
    std::string defaultExtension;  // without the dot
    std::string initialFolder;
    bool hideReadOnly = true;
};

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

// Answers as the system numbers them.
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// What the main window tells its pages: a page is about to become the current one (its
// answer 0 refuses, and the page before stays), the current page is being left, the
// print settings changed.
enum class PageEvent { Activate, Leave, PrintSettingsChanged };

// The single-instance guard (the application's start).
class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
    virtual bool MutexExists(const std::string& name) = 0;
    virtual Handle CreateOwnedMutex(const std::string& name) = 0;
    virtual void CloseMutex(Handle mutex) = 0;
    // Every top-level window carrying the property: restore when minimised, bring it and
    // its last active pop-up to the foreground.
    virtual void ActivateWindowsWithProperty(const std::string& property) = 0;
};

// What the system and its display are.
class SystemFacts {
public:
    virtual ~SystemFacts() = default;
    // The operating system's version, major and minor.
    virtual void WindowsVersion(int& major, int& minor) = 0;
    // The fixed file version of the program file: most and least significant halves;
    // false without version information.
    virtual bool ProgramFileVersion(std::uint32_t& ms, std::uint32_t& ls) = 0;
    virtual Rect ScreenArea() = 0;
    // Vertical pixels per logical inch of the display.
    virtual int PixelsPerInchY() = 0;
};

// The system's file dialogs (the pages' Browse buttons, the custom file's save).
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The system's file-open dialog, owned by the window (disabled while it shows; 0: no
    // owner): true with the chosen full path, false when the user cancelled.
    virtual bool ChooseFileToOpen(Handle owner, const OpenFileRequest& request, std::string& path) = 0;
    // The system's file-save dialog, owned by the window: true with the chosen full path
    // (which may not exist yet), false when the user cancelled. It asks nothing about an
    // existing file; the caller decides what saving into it means.
    virtual bool ChooseFileToSave(Handle owner, const OpenFileRequest& request, std::string& path) = 0;
};

// The core: message boxes, the program's windows, the wait cursor, pictures and fonts,
// the shell.
class Desktop {
public:
    virtual ~Desktop() = default;

    virtual int ShowMessage(Handle owner, const std::string& text, const std::string& caption,
                           MessageIcon icon, MessageButtons buttons) = 0;

    // Runs the page's dialog template modally; returns the result it ended with, or -1
    // when the window could not be created.
    virtual int RunModal(DialogPage& page, Handle owner) = 0;
    // Creates the page's dialog modeless, owned by parent (none: top-level); the window,
    // or 0 when it could not be created.
    virtual Handle CreateModeless(DialogPage& page, Handle parent) = 0;
    virtual void DestroyWindow(Handle window) = 0;
    // Makes the common controls the pages and dialogs are built from available. Plain
    // dialogs without them (the start picture) can be made before; it is called once.
    virtual void PrepareControls() = 0;
    // Tells a page's window of a page event; the page's answer.
    virtual int SendPageEvent(Handle window, PageEvent event) = 0;
    virtual void EnableWindow(Handle window, bool enable) = 0;
    virtual bool IsWindowEnabled(Handle window) = 0;

    // An image list cut from a bitmap resource into images of the given width; with
    // maskMagenta, magenta (255, 0, 255) is transparent. 0 when the bitmap is missing.
    virtual Handle LoadImageList(int bitmapId, int imageWidth, int count, bool maskMagenta) = 0;
    virtual void DestroyImageList(Handle imageList) = 0;

    // Bitmap resources.
    virtual Handle LoadBitmap(int bitmapId) = 0;
    virtual void FreeBitmap(Handle bitmap) = 0;
    virtual Rect BitmapArea(Handle bitmap) = 0;

    // Use WaitCursor.
    virtual void SetWaitCursor(bool on) = 0;

    // A screen picture of pixels.width x pixels.height that a page of the geometry is drawn
    // into, scaled to fill it; nullptr when the geometry or the size is empty or the
    // picture cannot be made.
    virtual std::unique_ptr<PageImage> CreatePageImage(const PageGeometry& page, Size pixels) = 0;

    // Fonts.
    virtual Handle MakeFont(const FontDescription& description) = 0;
    virtual void FreeFont(Handle font) = 0;

    // Opens a document with the shell verb "open".
    virtual void OpenDocument(Handle owner, const std::string& path) = 0;

    // The rarer capabilities, each its own interface: the single-instance guard, facts
    // of the system and the display, the system's file dialogs.
    virtual InstanceGuard& Instances() = 0;
    virtual SystemFacts& System() = 0;
    virtual FileDialogs& FileChoice() = 0;
};

// The wait cursor for a scope: the arrow comes back however the scope ends.
class WaitCursor {
public:
    explicit WaitCursor(Desktop& desktop) : desktop_(desktop) { desktop_.SetWaitCursor(true); }
    ~WaitCursor() { desktop_.SetWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Desktop& desktop_;
};

}  // namespace trelwick
