// The program's log file: "Trelwick2.log" in the folder the machine-wide policy names
// ("DataFolder"), else in the user's local application data folder ("ZELKA Trelwick 2"),
// each line stamped with the local time and also sent to OutputDebugString. When the file
// passes its cap it becomes "Trelwick2.log.1" and a new file starts, so the log never
// holds more than two caps; when it cannot become "Trelwick2.log.1", the file takes no
// more lines until the next start (CappedLog). Every program that writes to the file
// checks, moves and appends under one system-wide lock.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "base/CappedLog.h"
#include "platform/Log.h"

namespace trelwick::win32 {

class Win32Log final : public Log {
public:
    static constexpr DWORD kCapBytes = 256 * 1024;

    Win32Log();
    ~Win32Log() override;
    void Write(const std::string& line) override;
    std::string Folder() const override;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string refusedPolicyFolder_;  // the policy's folder, when it could not be used
    std::unique_ptr<LogFile> file_;
    std::unique_ptr<CappedLog> capped_;
};

// The program's log for those who have no platform at hand (the dialog host).
Log& ProgramLog();

}  // namespace trelwick::win32
