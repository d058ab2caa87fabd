// A page context over the fakes, filled in as the application fills it in, for tests
// of one page, dialog or operation without the whole program.
#pragma once

#include "base/MultiByte.h"
#include "base/TextCatalog.h"
#include "fakes/Fakes.h"
#include "paper/CustomPaperSet.h"
#include "paper/MediaTable.h"
#include "ui/PageContext.h"

namespace trelwick::fakes {

class TestContext {
public:
    explicit TestContext(FakePlatform& platform, LaunchMode mode = LaunchMode::Normal)
        : catalog(platform.files, platform.desktop, FolderOf(platform.files.ModuleFileName())),
          context{.platform = platform.Get(), .catalog = catalog, .launchMode = mode, .printer = printer,
                  .run = run, .media = &media, .papers = &papers} {}

    TextCatalog catalog;
    PrinterSelection printer;
    // A run of its own: every test starts as the program does.
    RunState run;
    // Empty until a test loads it; the pages that list media types need one.
    MediaTable media;
    CustomPaperSet papers;
    PageContext context;

private:
    static std::string FolderOf(const std::string& file) {
        const std::size_t slash = FindLastBackslash(file);
        return slash == std::string::npos ? std::string() : file.substr(0, slash);
    }
};

}  // namespace trelwick::fakes
