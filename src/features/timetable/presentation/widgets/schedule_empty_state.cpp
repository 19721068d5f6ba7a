/*
 * Builds a fixed prompt in one pass: an icon, a bold title and a muted explanation, stacked in the
 * middle of the widget. No pointers to the labels are kept; the widget owns them as their parent,
 * and the two texts can be found by object name.
 */
#include "features/timetable/presentation/widgets/schedule_empty_state.h"

#include "core/theme/app_icons.h"
#include "core/theme/font_scale.h"

#include <QLabel>
#include <QVBoxLayout>

ScheduleEmptyState::ScheduleEmptyState(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scheduleEmptyState"));
    auto* column = new QVBoxLayout(this);
    // This stretch and the equal one after the body split the spare height, which keeps the block
    // vertically centred.
    column->addStretch(1);
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("filter_list"), 56, QColor(0xbd, 0xbd, 0xbd)));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Sélectionnez une classe ou un cours"), this);
    title->setObjectName(QStringLiteral("scheduleEmptyTitle"));
    // A copy of the label's font is changed, so nothing shows until setFont hands it back.
    QFont f = title->font();
    f.setBold(true);
    FontScale::scale(f, 1.15);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* body =
        new QLabel(QStringLiteral("Utilisez le filtre pour choisir une classe (pour voir les cours) ou un cours "
                                  "(pour voir les classes)"),
                   this);
    body->setObjectName(QStringLiteral("scheduleEmptyBody"));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    column->addWidget(body);
    column->addStretch(1);
}
