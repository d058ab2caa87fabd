// Dialog 165: one sample page with the colour density set on its slider or typed into its
// edit, every other value from the custom file entry being edited. Only the custom file
// page opens it.
#pragma once

#include <vector>

#include "sample/SampleDialog.h"

namespace trelwick {

class ColourDensitySampleDialog final : public SampleDialog {
public:
    ColourDensitySampleDialog(PageContext& context, const CustomFileEntry& entry);

    bool OnInit() override;
    bool OnCommand(int id, int code) override;
    std::vector<int> TriedValues() const override;

private:
    void PutTriedValue(int value, PaperSettingsRecord& record) const override;
    std::string TriedLine(int value) const override;
    bool OnOneContext() const override { return true; }
    void DensityTyped();

    bool updating_ = false;
};

}  // namespace trelwick
