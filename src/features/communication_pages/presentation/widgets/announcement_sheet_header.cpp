#include "features/communication_pages/presentation/widgets/announcement_sheet_header.h"

#include "core/theme/app_icons.h"
#include "core/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace AnnouncementSheetHeader {

Row create(const QString& title, const QString& titleName, const QString& closeName, const QString& closeTip,
           QWidget* parent) {
    auto* layout = new QHBoxLayout;
    QLabel* heading = PlainLabel::create(title, parent, titleName);
    QFont font = heading->font();
    font.setBold(true);
    font.setUnderline(true);
    heading->setFont(font);
    layout->addWidget(heading, 1);
    auto* close = new QToolButton(parent);
    close->setObjectName(closeName);
    close->setIcon(AppIcons::icon(QStringLiteral("close")));
    close->setToolTip(closeTip);
    close->setAutoRaise(true);
    layout->addWidget(close, 0, Qt::AlignTop);
    return {layout, heading, close};
}

}  // namespace AnnouncementSheetHeader
