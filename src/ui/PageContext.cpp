#include "ui/PageContext.h"

#include "base/TextCatalog.h"

namespace trelwick {

namespace {

const char* KindOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error: return "error";
        case MessageIcon::Warning: return "warning";
        case MessageIcon::Question: return "question";
        case MessageIcon::Information: return "information";
        case MessageIcon::None: break;
    }
    return "plain";
}

}  // namespace

int ShowMessage(PageContext& context, Dialog& dialog, const std::string& who, int textId, MessageIcon icon,
                MessageButtons buttons) {
    context.platform.log.Write(who + ": message " + std::to_string(textId) + " (" + KindOf(icon) + ")");
    const TextCatalog& catalog = context.catalog;
    return dialog.ShowMessage(catalog.GetText(textId), catalog.GetText(kTextAppTitle), icon, buttons);
}

}  // namespace trelwick
