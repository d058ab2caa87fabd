// Launch modes and the program-wide text ids that more than one layer shows.
#pragma once

namespace trelwick {

enum class LaunchMode { Normal = 0, P = 1, UiReview = 2 };

// The name of the single-instance mutex and of the main window's property.
inline constexpr const char* kInstanceName = "Trelwick2";
// The one message the program carries itself: it must show when the text files are gone.
inline constexpr const char* kMissingFileMessage =
    "The necessary file cannot be found. Install the program again.";

// Text ids of the start-up and printer-check messages.
inline constexpr int kTextAppTitle = 0;
inline constexpr int kTextCloseRequest = 900;
inline constexpr int kTextPrinterNotReady = 901;
inline constexpr int kTextCannotStart = 902;
inline constexpr int kTextNoPrinter = 904;
inline constexpr int kTextDriverNotInstalled = 905;
inline constexpr int kTextWrongModel = 906;

}  // namespace trelwick
