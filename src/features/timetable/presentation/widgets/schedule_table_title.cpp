/*
 * Builds the heading row of a timetable: an icon and a title, then a badge and a print button when
 * the options ask for them. The title text and the icon both give a teacher precedence over a
 * class view.
 */
#include "features/timetable/presentation/widgets/schedule_table_title.h"

#include "core/theme/app_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

// A class view without a class record falls through to the plain "Horaires", though the
// constructor still gives it the class icon.
QString ScheduleTableTitle::titleText(const Options& o) {
    if (o.teacherName) return QStringLiteral("Horaires : ") + *o.teacherName;
    if (o.isClassView && o.classRoom) return QStringLiteral("Horaires : ") + o.classRoom->displayClassAbbrevLabel();
    return QStringLiteral("Horaires");
}

ScheduleTableTitle::ScheduleTableTitle(Options options, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scheduleTableTitle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(this);
    const QString iconName = options.teacherName   ? QStringLiteral("person")
                             : options.isClassView ? QStringLiteral("class_")
                                                   : QStringLiteral("book");
    icon->setPixmap(AppIcons::pixmap(iconName, 20));
    row->addWidget(icon);
    m_title = new QLabel(titleText(options), this);
    m_title->setObjectName(QStringLiteral("scheduleTitleText"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QFont f = m_title->font();
    f.setBold(true);
    m_title->setFont(f);
    // The title alone has a stretch factor, so it takes the spare width and pushes the badge and
    // button to the far end.
    row->addWidget(m_title, 1);
    if (options.badgeText) {
        auto* badge = new QLabel(*options.badgeText, this);
        badge->setObjectName(QStringLiteral("scheduleTitleBadge"));
        badge->setTextFormat(Qt::PlainText);
        badge->setStyleSheet(
            options.badgeIsWarning
                ? QStringLiteral("color: #b3261e; background: #f9dedc; border-radius: 10px; padding: 2px 8px;")
                : QStringLiteral("color: #0d47a1; background: #d6e4ff; border-radius: 10px; padding: 2px 8px;"));
        row->addWidget(badge);
    }
    if (options.onPrint) {
        auto* print = new QToolButton(this);
        print->setObjectName(QStringLiteral("schedulePrintButton"));
        print->setIcon(AppIcons::icon(QStringLiteral("print")));
        print->setToolTip(QStringLiteral("Imprimer l'horaire"));
        print->setAutoRaise(true);
        // The callback is captured by copy because options ends with the constructor, while clicks
        // come later.
        connect(print, &QToolButton::clicked, this, [cb = options.onPrint] { cb(); });
        row->addWidget(print);
    }
}
