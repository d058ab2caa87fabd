// The custom paper call page (dialog 137): the operator picks the standard setting or
// one of the printer's ten slots, sees the slot's values as read from the printer, and
// makes the printer use it. Edit opens the registration page.
#pragma once

#include "ui/FunctionPage.h"
#include "ui/PageNavigator.h"

namespace trelwick {

class CallPage : public FunctionPage {
public:
    static constexpr int kItemHeight = 15;

    CallPage(PageContext& context, const PageInfo& info, PageNavigator& navigator)
        : FunctionPage(context, info), navigator_(navigator) {}

    bool OnCommand(int id, int code) override;
    int OnMeasureItem(int id) override;
    void OnDrawItem(int id, const DrawItem& item, Canvas& canvas) override;

    void SelectSlot();
    void Call();

protected:
    std::span<const PageControl> Controls() const override;
    bool OnInit() override;
    int OnActivate() override;

private:
    void ShowValues();
    void ClearValues();
    std::string ItemText(int index) const;

    PageNavigator& navigator_;
    // The item whose values show (0: the standard setting): the one Call calls.
    int shownItem_ = 0;
};

}  // namespace trelwick
