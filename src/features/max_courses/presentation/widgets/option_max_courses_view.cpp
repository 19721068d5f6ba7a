/*
 * Shows a greyed hint above a read-only, embedded MaxCoursesPage set to one option and its degree,
 * and keeps the grid's box at 68 % of the window's height. The box is sized again at each show and
 * at each resize of the window, which is watched through an event filter.
 */
#include "features/max_courses/presentation/widgets/option_max_courses_view.h"

#include "core/theme/font_scale.h"

#include "features/max_courses/presentation/pages/max_courses_page.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>

OptionMaxCoursesView::OptionMaxCoursesView(OptionModel option, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("optionMaxCoursesView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(QStringLiteral("Choisissez un niveau lié à cette option pour afficher le tableau"), this);
    hint->setObjectName(QStringLiteral("optionMaxCoursesHint"));
    hint->setWordWrap(true);  // on a phone the sentence goes on two lines, not past the window
    hint->setEnabled(false);
    QFont f = hint->font();
    FontScale::scale(f, 0.9);
    hint->setFont(f);
    column->addWidget(hint);
    column->addSpacing(8);
    m_box = new QWidget(this);
    auto* box = new QVBoxLayout(m_box);
    box->setContentsMargins(0, 0, 0, 0);
    MaxCoursesConfig config;
    config.degree = option.degree;
    config.option = option;
    config.readOnly = true;
    config.embedded = true;
    m_grid = new MaxCoursesPage(std::move(config), m_box);
    box->addWidget(m_grid);
    column->addWidget(m_box);
}

void OptionMaxCoursesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Done at show time, since the widget can be built before it is placed in its window. A
    // top-level view gets no filter on itself.
    if (QWidget* w = window(); w && w != this) {
        w->removeEventFilter(this);
        w->installEventFilter(this);
    }
    fitHeight();
}

bool OptionMaxCoursesView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == window()) fitHeight();
    return QWidget::eventFilter(watched, event);
}

// Measured on the window, not on this widget, whose height depends on the box. The fraction is
// cut: 801 px gives 544.
void OptionMaxCoursesView::fitHeight() { m_box->setFixedHeight(int(window()->height() * 0.68)); }
