/*
 * Shows a heading that is cut to the available width, keeping the full text in m_title because
 * text() may hold the shortened form.
 */
#include "features/home/presentation/widgets/home_tablet_section_title.h"

#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

HomeTabletSectionTitle::HomeTabletSectionTitle(const QString& title, QWidget* parent)
    : QLabel(title, parent), m_title(title) {
    setObjectName(QStringLiteral("homeSectionTitle"));
    const AppTheme& theme = AppTheme::current();
    QFont f = theme.font(AppTheme::TextRole::labelSmall);
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    setFont(f);
    // The font is set here, so the app-wide label rule must not override its size.
    setStyleSheet(QStringLiteral("QLabel { font-size: 12px; font-weight: 600; color: %1; }")
                      .arg(WidgetTones::css(theme.text(AppTheme::TextRole::bodySmall).colour)));
    setContentsMargins(12, 12, 12, 6);
    // The ignored width keeps a long title from widening the menu; resizeEvent() cuts it instead.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void HomeTabletSectionTitle::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // Cuts from m_title, not from text(), so the whole heading returns when the label grows again.
    const QString shown = fontMetrics().elidedText(m_title, Qt::ElideRight, contentsRect().width());
    // Setting an unchanged text would only ask for another layout pass.
    if (shown != text()) setText(shown);
}
