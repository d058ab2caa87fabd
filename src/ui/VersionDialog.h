// Dialog 147: a borderless picture with one or two lines of text over it. Run modally
// it shows the program's version; created modeless (StartPicture) it is the start-up
// picture.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Dialog.h"
#include "platform/OwnedHandle.h"
#include "platform/Platform.h"

namespace trelwick {

// "%s %x.%02x" of the name and the file version: MS + (LS >> 16), shown as its high and
// low 16 bits in hexadecimal, so 2.1.0.0 reads 2.01 and 2.0.10.0 reads 2.0a.
std::string VersionLine(const std::string& name, std::uint32_t ms, std::uint32_t ls);

inline constexpr int kStartPictureMs = 2000;

class TextCatalog;

class VersionDialog : public DialogPage {
public:
    VersionDialog(Platform& platform, TextCatalog& catalog) : platform_(platform), catalog_(catalog) {}

    // The version display, modal over owner.
    void ShowVersion(Handle owner);

    int TemplateId() const override;
    bool OnInit() override;
    bool OnCommand(int id, int code) override;
    void OnPaint(Canvas& canvas) override;
    void OnMouse(Mouse action, int x, int y) override;
    void OnDestroy() override;

private:
    struct Line {
        std::string text;
        Handle font = 0;
        Rect rect{};
    };

    Platform& platform_;
    TextCatalog& catalog_;
    bool versionMode_ = false;
    OwnedBitmap picture_;
    Line lines_[2];
    int lineCount_ = 0;
};

// The start-up picture: shown as soon as the program knows it will run, before anything
// slow is loaded, and kept while the rest is set up, at least kStartPictureMs from when
// it was asked for. Closed when it goes out of scope at the latest.
class StartPicture {
public:
    StartPicture(Platform& platform, TextCatalog& catalog) : platform_(platform), picture_(platform, catalog) {}
    ~StartPicture() { Close(); }
    StartPicture(const StartPicture&) = delete;
    StartPicture& operator=(const StartPicture&) = delete;

    void Show();
    // Waits, keeping the program's windows painted, until the picture has had its time;
    // then closes it.
    void KeepItsTimeAndClose();
    void Close();

private:
    Platform& platform_;
    VersionDialog picture_;
    bool shown_ = false;
    std::uint64_t shownAt_ = 0;
};

}  // namespace trelwick
