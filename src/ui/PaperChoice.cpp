#include "ui/PaperChoice.h"

#include <algorithm>
#include <cstdlib>

#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "driver/DriverContext.h"
#include "driver/DriverMediaList.h"
#include "link/AdjustmentCommands.h"
#include "link/WaitDisplay.h"
#include "paper/MediaTable.h"

namespace trelwick {

namespace {

// Item data of the platen gap items, in the order of the setup's texts.
constexpr std::int32_t kGapItemData[5] = {0, 4, 3, 2, 1};
// Thicker paper than this cannot take the narrower gaps.
constexpr int kWideGapsUpTo = 6;
constexpr int kNarrowGapUpTo = 2;

}  // namespace

void PaperChoice::Attach() {
    media_.emplace(Controls(), IDC_MEDIA_TYPE);
    class2_ = false;
}

void PaperChoice::Detach() {
    media_.reset();
}

bool PaperChoice::MarkFor(int media) const {
    const MediaTable* table = context_.media;
    if (!table) return false;
    return (class2_ && table->HasClass2Restriction(media)) || (setup_.markExcluded && table->IsAutoAdjustExcluded(media));
}

void PaperChoice::BuildMediaList(WaitDisplay& wait) {
    listedPrinter_ = context_.printer.printer;
    Controls().ResetItems(IDC_MEDIA_TYPE);
    Controls().AddItem(IDC_MEDIA_TYPE, context_.catalog.GetText(setup_.firstMediaText), 0);
    DriverContext driver(context_.driverSettings, context_.printer);
    class2_ = driver.GetQualityClass() == 2;
    DriverMediaList list(context_.driverSettings, context_.printer);
    for (int i = 0; i < list.Count(); ++i) {
        const int id = list.IdAt(i);
        // Only media types the program knows are offered.
        if (context_.media && context_.media->IdOf(id) != -1) {
            const std::uint32_t mark = MarkFor(id) ? kItemMark : 0;
            Controls().AddItem(IDC_MEDIA_TYPE, list.NameAt(i), static_cast<std::int32_t>(static_cast<std::uint32_t>(id) | mark));
        }
        wait.Pump();
    }
    Controls().Select(IDC_MEDIA_TYPE, 0);
}

void PaperChoice::MarkItems() {
    if (!context_.media) return;
    for (int i = 0; i < Controls().ItemCount(IDC_MEDIA_TYPE); ++i) {
        const int id = media_->ValueOf(i);
        if (context_.media->IdOf(id) == -1) continue;  // not listed: keeps its mark
        media_->SetItemMark(i, MarkFor(id) ? kItemMark : 0);
    }
}

void PaperChoice::Remark() {
    DriverContext driver(context_.driverSettings, context_.printer);
    class2_ = driver.GetQualityClass() == 2;
    MarkItems();
}

int PaperChoice::SelectedMedia() const {
    const int selected = Controls().Selection(IDC_MEDIA_TYPE);
    return selected < 0 ? 0 : media_->ValueOf(selected);
}

bool PaperChoice::MediaAllowsStart() const {
    const int selected = Controls().Selection(IDC_MEDIA_TYPE);
    if (selected == 0) return true;
    const int media = SelectedMedia();
    if (selected < 0 || media == 0) return false;
    // A grey item reached with the keyboard is no more usable than one clicked.
    if (media_->IsItemMarked(selected)) return false;
    return !(class2_ && context_.media && context_.media->HasClass2Restriction(media));
}

bool PaperChoice::HasThickness() const { return !Controls().GetText(IDC_THICKNESS).empty(); }

int PaperChoice::Thickness() const { return std::atoi(Controls().GetText(IDC_THICKNESS).c_str()); }

void PaperChoice::ApplyMediaRule() {
    const int media = SelectedMedia();
    if (media != 0) {
        {
            DriverContext driver(context_.driverSettings, context_.printer);
            driver.SetMedia(media, 2);
            const int thickness = context_.media ? driver.DefaultThickness(*context_.media) : -1;
            if (thickness != -1) Controls().SetText(IDC_THICKNESS, std::to_string(thickness));
        }
        Controls().SetReadOnly(IDC_THICKNESS, true);
        ApplyThicknessRule();
        for (int i = 0; i < Controls().ItemCount(IDC_PLATEN_GAP); ++i) {
            if (Controls().ItemData(IDC_PLATEN_GAP, i) == 0) {
                Controls().Select(IDC_PLATEN_GAP, i);
                break;
            }
        }
    } else {
        Controls().SetReadOnly(IDC_THICKNESS, false);
        Controls().SetText(IDC_THICKNESS, "");
        ApplyThicknessRule();
    }
}

void PaperChoice::ApplyThicknessRule() {
    const std::string typed = Controls().GetText(IDC_THICKNESS);
    std::string text = typed;
    NormalizeNumberText(text, kMinThickness, kMaxThickness, true);
    if (text != typed) {
        Controls().SetText(IDC_THICKNESS, text);
        Controls().MoveCaretToEnd(IDC_THICKNESS);
    }
    if (text.empty()) {
        Controls().EnableControl(IDC_PLATEN_GAP, false);
        FirstGapDefault() = true;
        return;
    }
    Controls().EnableControl(IDC_PLATEN_GAP, true);
    const int noted = std::max(Controls().Selection(IDC_PLATEN_GAP), 0);
    Controls().ResetItems(IDC_PLATEN_GAP);
    const int thickness = std::atoi(text.c_str());
    TextCatalog& catalog = context_.catalog;
    auto add = [&](int which) {
        return Controls().AddItem(IDC_PLATEN_GAP, catalog.GetText(setup_.gapTexts[static_cast<std::size_t>(which)]),
                                kGapItemData[which]);
    };
    if (SelectedMedia() != 0) add(0);
    add(1);
    int defaultIndex = 0;
    if (thickness <= kWideGapsUpTo) {
        add(2);
        defaultIndex = add(3);
    }
    if (thickness <= kNarrowGapUpTo) add(4);
    if (FirstGapDefault()) {
        Controls().Select(IDC_PLATEN_GAP, Controls().Selection(IDC_MEDIA_TYPE) != 0 ? 0 : defaultIndex);
        FirstGapDefault() = false;
    } else {
        Controls().Select(IDC_PLATEN_GAP, std::min(noted, Controls().ItemCount(IDC_PLATEN_GAP) - 1));
    }
}

int PaperChoice::PlatenGapValue(CommandChannel& channel) {
    const int selected = Controls().Selection(IDC_PLATEN_GAP);
    if (selected >= 0) {
        const int value = PlatenGapValueOf(Controls().ItemData(IDC_PLATEN_GAP, selected));
        if (value > 0) return value;
    }
    const int media = SelectedMedia();
    if (media == 0) return 0;
    // The printer's own gap for the media, asked with the media's code for the driver's
    // quality class.
    DriverContext driver(context_.driverSettings, context_.printer);
    const int variant = driver.GetQualityClass() != 1 ? 1 : 0;
    const int code = context_.media ? context_.media->MediaCodeOf(media, variant) : 0;
    const int own = QueryMediaPlatenGap(channel, context_.printer.printer, code);
    if (own < 0 || own > 4) return -1;
    return PlatenGapValueOf(own);
}

bool PaperChoice::Draw(int id, const DrawItem& item, Canvas& canvas) const {
    if (id != IDC_MEDIA_TYPE || !media_) return false;
    media_->Draw(item, canvas);
    return true;
}

PaperCommand PaperChoice::OnCommand(int id, int code) {
    switch (id) {
        case IDC_MEDIA_TYPE: return OnMediaCommand(code) ? PaperCommand::Changed : PaperCommand::Handled;
        case IDC_THICKNESS:
            if (code != kEditChange) return PaperCommand::Other;
            ApplyThicknessRule();
            return PaperCommand::Changed;
        default: return PaperCommand::Other;
    }
}

bool PaperChoice::OnMediaCommand(int code) {
    if (!media_) return false;
    if (code == kComboSelectionChange) {
        ApplyMediaRule();
        return true;
    }
    const int before = Controls().Selection(IDC_MEDIA_TYPE);
    media_->OnNotify(code);
    // The guard put the item chosen before back: its rule applies again.
    if (Controls().Selection(IDC_MEDIA_TYPE) == before) return false;
    ApplyMediaRule();
    return true;
}

}  // namespace trelwick
