/*
 * Joins a search field and an optional filter button in one row, reporting each text change and
 * each click to the caller's callbacks. Colours come from applyTheme(), which runs at the end of
 * construction and again on every palette change.
 */
#include "core/widgets/search_bar.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {
// Height of the field and both sides of the square filter button, so the two line up.
constexpr int kHeight = 44;
}

CustomSearchBar::CustomSearchBar(QString hint, std::function<void(const QString&)> onChanged,
                                 std::function<void()> onFilter, QWidget* parent)
    : QWidget(parent), m_field(new QLineEdit(this)) {
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(hint);
    m_field->setAccessibleName(hint);
    m_field->setFixedHeight(kHeight);
    m_field->addAction(AppIcons::icon(QStringLiteral("search"), AppTheme::current().secondaryText),
                       QLineEdit::LeadingPosition);
    // textChanged also fires when code sets the text, so the callback is not limited to typing.
    connect(m_field, &QLineEdit::textChanged, this, [cb = std::move(onChanged)](const QString& text) {
        if (cb) cb(text);
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(m_field, 1);
    // Without a filter callback no button is created, which is why applyTheme() tests m_filter.
    if (onFilter) {
        m_filter = new QToolButton(this);
        m_filter->setObjectName(QStringLiteral("filterButton"));
        m_filter->setToolTip(QStringLiteral("Filtres"));
        m_filter->setAccessibleName(QStringLiteral("Filtres"));
        m_filter->setFixedSize(kHeight, kHeight);
        m_filter->setIconSize({22, 22});
        m_filter->setCursor(Qt::PointingHandCursor);
        connect(m_filter, &QToolButton::clicked, this, std::move(onFilter));
        layout->addWidget(m_filter);
    }
    // Focus given to the bar goes to the field, so callers can focus the bar itself.
    setFocusProxy(m_field);
    // Comes last because the filter button gets its icon there.
    applyTheme();
}

QString CustomSearchBar::text() const { return m_field->text(); }

void CustomSearchBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

void CustomSearchBar::applyTheme() {
    using namespace WidgetTones;
    const AppTheme& t = AppTheme::current();
    const QColor fill = t.isDark ? withOpacity(Qt::white, 0.08) : withOpacity(Qt::black, 0.04);
    const QString sheet = QStringLiteral(
                              "QLineEdit { background: %1; border: none; border-radius: 12px; padding: 0px 12px; "
                              "font-size: 15px; color: %2; }"
                              "QLineEdit:focus { border: none; }"
                              "QToolButton { background: %1; border: none; border-radius: 12px; }")
                              .arg(css(fill), css(t.bodyText));
    // Setting a style sheet polishes the widgets again, so an unchanged one is skipped when a
    // palette change leads back here.
    if (styleSheet() != sheet) setStyleSheet(sheet);
    // The sheet sets only the colour of typed text; the placeholder's goes through the palette. It
    // is set on the field, so the resulting change event goes there and not to this widget's
    // changeEvent().
    QPalette p = m_field->palette();
    p.setColor(QPalette::PlaceholderText, t.secondaryText);
    m_field->setPalette(p);
    if (m_filter) m_filter->setIcon(AppIcons::icon(QStringLiteral("tune"), t.icon));
}
