// The top row of the announcement form and of an announcement's detail: the title (plain text,
// bold and underlined) and, at the top right, the close button; and the section titles below it,
// in the same type.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QString>

namespace AnnouncementSheetHeader {

struct Row {
    QHBoxLayout* layout;
    QLabel* title;
    QToolButton* close;
};

// The row's widgets are children of `parent`; the caller adds `layout` where it belongs and
// connects `close`.
Row create(const QString& title, const QString& titleName, const QString& closeName, const QString& closeTip,
           QWidget* parent);

// A section title of the form or of the detail: `text` in capitals, bold and underlined.
QLabel* sectionTitle(const QString& text, QWidget* parent);

}  // namespace AnnouncementSheetHeader
