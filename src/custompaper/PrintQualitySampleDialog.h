// Dialog 168: one sample page for each print quality mode checked (the modes the media
// table has for the entry's media type), every other value from the custom file entry
// being edited. Only the custom file page opens it.
#pragma once

#include <vector>

#include "sample/SampleDialog.h"

namespace trelwick {

class PrintQualitySampleDialog final : public SampleDialog {
public:
    PrintQualitySampleDialog(PageContext& context, const CustomFileEntry& entry);

    bool OnInit() override;
    bool OnCommand(int id, int code) override;
    std::vector<int> TriedValues() const override;

private:
    bool CanPrint() const override;
    void ChooseMedia(int value, int& mediaKey, int& mode) const override;
    std::string TriedLine(int value) const override;

    const CustomFileEntry& file_;
};

}  // namespace trelwick
