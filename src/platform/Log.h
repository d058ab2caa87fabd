// The program's own log: one line per event, never a secret. The Windows layer keeps it
// in a size-capped file of the user's local application data; the tests record it.
#pragma once

#include <string>

namespace trelwick {

class Log {
public:
    virtual ~Log() = default;
    virtual void Write(const std::string& line) = 0;
    // The folder the log file is kept in (records kept beside the log go there too);
    // empty when the log has no file.
    virtual std::string Folder() const { return {}; }
};

}  // namespace trelwick
