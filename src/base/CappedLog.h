// The rule that keeps the program's log file small: lines are appended until the file
// reaches its cap; then the file becomes the older log (replacing an older one) and a new
// file starts, so the two hold at most about two caps.
//
// When the file cannot become the older log (the older one is a folder, or another
// program holds one of them open), the log stops writing to the file: one line says so,
// and nothing more is written until the program starts again, which tries once more. A
// file that has already taken such lines beyond its cap takes none, so it never grows
// without bound, however often the program starts.
#pragma once

#include <cstdint>
#include <string>

namespace trelwick {

// What the rule needs of the log file.
class LogFile {
public:
    virtual ~LogFile() = default;
    // The file's size; false when there is no file yet.
    virtual bool Size(std::uint64_t& size) = 0;
    // Makes the file the older log, replacing any older one; false when that cannot be done.
    virtual bool MoveToOlder() = 0;
    virtual void Append(const std::string& text) = 0;
};

class CappedLog {
public:
    // How far beyond its cap a file that cannot be moved may take the lines that say so.
    static constexpr std::uint64_t kStopNoteRoom = 4096;

    CappedLog(LogFile& file, std::uint64_t capBytes) : file_(file), cap_(capBytes) {}
    // Appends the stamp, the line and a line end, unless the log has stopped. Programs
    // that share the file call it under one system-wide lock; a caller that could not get
    // the lock passes mayMove false: the file is then never moved aside (another program
    // may be between its size check and its append), and a full one takes no line.
    void Write(const std::string& stamp, const std::string& line, bool mayMove = true);
    bool Stopped() const { return stopped_; }

private:
    LogFile& file_;
    std::uint64_t cap_;
    bool stopped_ = false;
};

}  // namespace trelwick
