/*
 * Builds a static placeholder page, centred and scrollable, that shows an icon, a title, a
 * "Bientôt disponible" pill and a description; everything happens in the constructor.
 */
#include "features/students/presentation/widgets/student_coming_soon_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/widgets/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

StudentComingSoonTab::StudentComingSoonTab(const QString& icon, const QString& title, const QString& description,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("studentComingSoonTab"));
    const AppTheme& theme = AppTheme::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Lets the page grow to the viewport's height, which gives its top and bottom stretches room
    // to centre the content; a small window scrolls instead.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->addStretch();
    auto* content = new QWidget(page);
    content->setMaximumWidth(480);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(12);

    auto* iconLabel = PlainLabel::centred(icon, content, QStringLiteral("comingSoonIcon"));
    QColor faded = theme.primary;
    faded.setAlphaF(0.45);
    // HexArgb is needed because plain name() drops the alpha: 0.45 becomes the leading 73 in
    // "#73rrggbb".
    iconLabel->setStyleSheet(QStringLiteral("font-size:56px;color:%1;").arg(faded.name(QColor::HexArgb)));
    column->addWidget(iconLabel);
    auto* titleLabel = PlainLabel::centred(title, content, QStringLiteral("comingSoonTitle"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    titleLabel->setFont(bold);
    column->addWidget(titleLabel);
    auto* pill = PlainLabel::centred(QStringLiteral("Bientôt disponible"), content, QStringLiteral("comingSoonPill"));
    QColor container = theme.secondary;
    container.setAlphaF(0.18);
    pill->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:10px;padding:4px 12px;")
                            .arg(container.name(QColor::HexArgb), theme.onSurface.name()));
    // Without wrapping, and aligned to the centre, the pill stays as wide as its text instead of
    // filling the column.
    pill->setWordWrap(false);
    column->addWidget(pill, 0, Qt::AlignHCenter);
    auto* card = new QFrame(content);
    card->setFrameShape(QFrame::StyledPanel);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->addWidget(PlainLabel::centred(description, card, QStringLiteral("comingSoonDescription")));
    column->addWidget(card);

    auto* row = new QHBoxLayout;
    row->addStretch();
    // The content takes the width first, up to its 480 maximum; on a wider page the two side
    // stretches share the rest.
    row->addWidget(content, 1);
    row->addStretch();
    pageColumn->addLayout(row);
    pageColumn->addStretch();
    // The page was created without a parent; setWidget() makes the scroll area its owner.
    scroll->setWidget(page);
}
