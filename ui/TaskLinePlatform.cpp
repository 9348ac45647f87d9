/*
 * Adds the task line's place to warnings and message boxes, then hands them to the wrapped
 * platform.
 */
#include "ui/TaskLinePlatform.h"

#include "ui/TextCatalog.h"

void TaskLinePlatform::SetCaption(const std::string& text, CaptionKind kind) {
    if (kind == CaptionKind::Warning) return platform_.SetCaption(Text(TextId::TaskLineWarning, {text, where_}), kind);
    platform_.SetCaption(text, kind);
}

void TaskLinePlatform::MessageBox(const std::string& text, const std::string& caption, const MessageDetail& detail) {
    MessageDetail placed = detail;
    // A note already there is kept, after the place and a comma.
    placed.Note = detail.Note.empty() ? where_ : where_ + ", " + detail.Note;
    platform_.MessageBox(text, caption, placed);
}
