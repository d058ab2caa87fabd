/*
 * Both message functions go through Show, so each box is logged before it appears, carries the
 * program title as its caption, and returns the box's answer unchanged.
 */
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
    // MessageIcon::None, and any value outside the enum, are logged as plain.
    return "plain";
}

int Show(PageContext& context, Dialog& dialog, const std::string& who, const std::string& which,
         const std::string& text, MessageIcon icon, MessageButtons buttons) {
    context.platform.log.Write(who + ": message " + which + " (" + KindOf(icon) + ")");
    return dialog.ShowMessage(text, context.catalog.GetText(kTextAppTitle), icon, buttons);
}

}  // namespace

int ShowMessage(PageContext& context, Dialog& dialog, const std::string& who, int textId, MessageIcon icon,
                MessageButtons buttons) {
    // The log names the box by its numeric id; for example, text id 12 shown as an error logs as
    // "<who>: message 12 (error)".
    return Show(context, dialog, who, std::to_string(textId), context.catalog.GetText(textId), icon, buttons);
}

int ShowMissingFileMessage(PageContext& context, Dialog& dialog, const std::string& who) {
    return Show(context, dialog, who, "built-in", kMissingFileMessage, MessageIcon::Error, MessageButtons::Ok);
}

}  // namespace trelwick
