/*
 * Builds the bold, underlined titles of the announcement views: create() sets a heading and a
 * close button in one row, and sectionTitle() turns its text to capitals first, both going through
 * underlinedTitle().
 */
#include "features/communication_pages/presentation/widgets/announcement_sheet_header.h"

#include "core/theme/app_icons.h"
#include "core/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace AnnouncementSheetHeader {

namespace {

QLabel* underlinedTitle(const QString& text, QWidget* parent, const QString& name = {}) {
    QLabel* label = PlainLabel::create(text, parent, name);
    QFont font = label->font();
    font.setBold(true);
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

}  // namespace

Row create(const QString& title, const QString& titleName, const QString& closeName, const QString& closeTip,
           QWidget* parent) {
    auto* layout = new QHBoxLayout;
    QLabel* heading = underlinedTitle(title, parent, titleName);
    // Stretch 1 against the button's 0 gives the heading the spare width, which keeps the button
    // at the right edge.
    layout->addWidget(heading, 1);
    auto* close = new QToolButton(parent);
    close->setObjectName(closeName);
    close->setIcon(AppIcons::icon(QStringLiteral("close")));
    close->setToolTip(closeTip);
    close->setAutoRaise(true);
    layout->addWidget(close, 0, Qt::AlignTop);
    // Aggregate initialisation: the order must follow the fields of Row.
    return {layout, heading, close};
}

QLabel* sectionTitle(const QString& text, QWidget* parent) { return underlinedTitle(text.toUpper(), parent); }

}  // namespace AnnouncementSheetHeader
