#include "base/CappedLog.h"

namespace trelwick {

void CappedLog::Write(const std::string& stamp, const std::string& line, bool mayMove) {
    if (stopped_) return;
    std::uint64_t size = 0;
    const bool full = file_.Size(size) && size >= cap_;
    if (full && !mayMove) return;
    if (full && !file_.MoveToOlder()) {
        // Trying again at every line would only let the file grow: stop until the next start.
        stopped_ = true;
        if (size < cap_ + kStopNoteRoom)
            file_.Append(stamp + "the log is full and cannot be moved aside: no more lines until the program starts "
                                 "again\r\n");
        return;
    }
    file_.Append(stamp + line + "\r\n");
}

}  // namespace trelwick
