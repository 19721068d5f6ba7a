#include "features/timetable_checks/presentation/widgets/check_view_parts.h"

#include "core/widgets/home_icon_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace CheckViewParts {

QLabel* plain(const QString& objectName, QWidget* parent, bool wrap) {
    return plain(QString(), objectName, parent, wrap);
}

QLabel* plain(const QString& text, const QString& objectName, QWidget* parent, bool wrap) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

QString css(const QColor& c, double alpha) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

QToolButton* searchToggle(const QString& objectName, QWidget* owner, bool* open, QLineEdit* const* field,
                          std::function<void()> refresh) {
    return HomeIconButton::create(
        objectName, QStringLiteral("search"), QStringLiteral("Rechercher"),
        [open, field, refresh = std::move(refresh)] {
            *open = !*open;
            if (!*open) (*field)->clear();
            refresh();
            if (*open) QTimer::singleShot(0, *field, [f = *field] { f->setFocus(); });
        },
        owner);
}

}  // namespace CheckViewParts
