// The settings the installer ships must serve every text id the program uses, and
// their files must be what the program's readers can read.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "app/ServiceApp.h"
#include "fakes/Fakes.h"
#include "paper/MediaTable.h"

namespace trelwick {
namespace {

TEST(InstalledSettings, EveryTextIdHasAText) {
    fakes::FakePlatform platform;
    platform.InstallSettings();
    TextCatalog catalog(platform.files, platform.desktop, "C:\\Program");
    std::ifstream ids(std::string(TRELWICK_SOURCE_DIR) + "/tests/data/text_ids.txt");
    ASSERT_TRUE(ids.good());
    std::string line;
    int checked = 0;
    while (std::getline(ids, line)) {
        if (line.empty()) continue;
        const int id = std::stoi(line);
        EXPECT_FALSE(catalog.GetText(id).empty()) << "text " << id;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(InstalledSettings, FilesAreReadableByTheProgram) {
    fakes::FakePlatform platform;
    platform.InstallSettings();
    ServiceApp app(platform.Get());
    EXPECT_TRUE(app.CheckRequiredFiles());
    EXPECT_TRUE(app.IsListedDriver("ZELKA Calder LX9"));
    EXPECT_EQ(app.ReadLaunchMode(), LaunchMode::Normal);

    MediaTable media;
    media.Load(platform.files, app.GetSettingsFolder());
    EXPECT_TRUE(media.IsValid());
    EXPECT_GE(media.Count(), 20);

    // Every manual the catalog names is written from the manual's page list.
    std::ifstream list(std::string(TRELWICK_SOURCE_DIR) + "/manuals/pages.txt");
    ASSERT_TRUE(list.good());
    const std::string pages((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    for (int page = 0; page <= 9; ++page) {
        const std::string path = app.Catalog().GetManualPath(page, 0);
        ASSERT_FALSE(path.empty()) << "page " << page;
        const std::string relative = path.substr(app.GetModuleFolder().size() + 1);
        ASSERT_EQ(relative.rfind("Manual\\", 0), 0u) << relative;
        EXPECT_NE(pages.find("\n[" + relative.substr(7) + "]"), std::string::npos) << relative;
    }
}

}  // namespace
}  // namespace trelwick
