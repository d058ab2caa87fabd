/*
 * Lists the main window's pages, each with its dialog, name and subtitle text ids, page-setup
 * flag, help topic and a factory that builds the page class. All factories share one signature, so
 * the table holds plain function pointers and the main window can build any page the same way.
 * Only the menu, call and firmware-update pages keep the navigator; the others ignore it. Both
 * alignment pages use one class, told apart by the setup constant passed in. PageTable hands out a
 * read-only view of the constant array.
 */
#include "app/PageTable.h"

#include "custompaper/CallPage.h"
#include "custompaper/CustomFilePage.h"
#include "custompaper/RegistrationPage.h"
#include "maintenance/AlignmentPage.h"
#include "maintenance/AutoAdjustmentPage.h"
#include "maintenance/CleaningPage.h"
#include "maintenance/FirmwareUpdatePage.h"
#include "menu/MenuPage.h"
#include "resources/PageDialogIds.h"
#include "status/StatusPage.h"

namespace trelwick {

namespace {

// The navigator is passed on so this page can move to others.
std::unique_ptr<FunctionPage> Menu(PageContext& context, PageNavigator& navigator, const PageInfo& info) {
    return std::make_unique<MenuPage>(context, info, navigator);
}

std::unique_ptr<FunctionPage> Cleaning(PageContext& context, PageNavigator&, const PageInfo& info) {
    return std::make_unique<CleaningPage>(context, info);
}

std::unique_ptr<FunctionPage> Status(PageContext& context, PageNavigator&, const PageInfo& info) {
    return std::make_unique<StatusPage>(context, info);
}

std::unique_ptr<FunctionPage> Call(PageContext& context, PageNavigator& navigator, const PageInfo& info) {
    return std::make_unique<CallPage>(context, info, navigator);
}

std::unique_ptr<FunctionPage> Registration(PageContext& context, PageNavigator&, const PageInfo& info) {
    return std::make_unique<RegistrationPage>(context, info);
}

std::unique_ptr<FunctionPage> FirmwareUpdate(PageContext& context, PageNavigator& navigator, const PageInfo& info) {
    return std::make_unique<FirmwareUpdatePage>(context, info, navigator);
}

std::unique_ptr<FunctionPage> AutoAdjustment(PageContext& context, PageNavigator&, const PageInfo& info) {
    return std::make_unique<AutoAdjustmentPage>(context, info);
}

std::unique_ptr<FunctionPage> BiAlignment(PageContext& context, PageNavigator&, const PageInfo& info) {
    // One class serves both alignment pages; the constant chooses the setup.
    return std::make_unique<AlignmentPage>(context, info, AlignmentPage::kBiSetup);
}

std::unique_ptr<FunctionPage> UniAlignment(PageContext& context, PageNavigator&, const PageInfo& info) {
    return std::make_unique<AlignmentPage>(context, info, AlignmentPage::kUniSetup);
}

std::unique_ptr<FunctionPage> CustomFile(PageContext& context, PageNavigator&, const PageInfo& info) {
    return std::make_unique<CustomFilePage>(context, info);
}

// Designated initializers must follow the field order of PageInfo and PageEntry. Each page's
// subtitle id is its name id plus one, e.g. 80000 and 80001 for the first alignment page.
constexpr PageEntry kPages[] = {
    {.info = {.page = PageId::Menu, .dialogId = IDD_MENU_PAGE, .nameText = 0, .subtitleText = 1, .pageSetup = false, .helpTopic = 0},
     .create = Menu},
    {.info = {.page = PageId::AutoAdjustment, .dialogId = IDD_AUTO_ADJUSTMENT_PAGE, .nameText = 10000, .subtitleText = 10001,
              .pageSetup = true, .helpTopic = 1},
     .create = AutoAdjustment},
    {.info = {.page = PageId::Cleaning, .dialogId = IDD_CLEANING_PAGE, .nameText = 20000, .subtitleText = 20001,
              .pageSetup = false, .helpTopic = 2},
     .create = Cleaning},
    {.info = {.page = PageId::BiAlignment, .dialogId = IDD_BI_ALIGNMENT_PAGE, .nameText = 80000, .subtitleText = 80001,
              .pageSetup = true, .helpTopic = 8},
     .create = BiAlignment},
    {.info = {.page = PageId::UniAlignment, .dialogId = IDD_UNI_ALIGNMENT_PAGE, .nameText = 90000, .subtitleText = 90001,
              .pageSetup = true, .helpTopic = 9},
     .create = UniAlignment},
    {.info = {.page = PageId::FirmwareUpdate, .dialogId = IDD_FIRMWARE_UPDATE_PAGE, .nameText = 70000, .subtitleText = 70001,
              .pageSetup = false, .helpTopic = 7},
     .create = FirmwareUpdate},
    {.info = {.page = PageId::Status, .dialogId = IDD_STATUS_PAGE, .nameText = 60000, .subtitleText = 60001,
              .pageSetup = false, .helpTopic = 0},
     .create = Status},
    {.info = {.page = PageId::Registration, .dialogId = IDD_REGISTRATION_PAGE, .nameText = 30000,
              .subtitleText = 30001, .pageSetup = true, .helpTopic = 3},
     .create = Registration},
    {.info = {.page = PageId::Call, .dialogId = IDD_CALL_PAGE, .nameText = 40000, .subtitleText = 40001,
              .pageSetup = false, .helpTopic = 4},
     .create = Call},
    {.info = {.page = PageId::CustomFile, .dialogId = IDD_CUSTOM_FILE_PAGE, .nameText = 50000,
              .subtitleText = 50001, .pageSetup = true, .helpTopic = 5},
     .create = CustomFile},
};

}  // namespace

// The array has static storage, so the span stays valid for the whole run and callers cannot
// change entries.
std::span<const PageEntry> PageTable() { return kPages; }

}  // namespace trelwick
