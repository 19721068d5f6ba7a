/*
 * Puts a fixed title row above a scrolling rules card. The constructor builds it all from the
 * options, and callers reach the card through card() afterwards.
 */
#include "features/timetable_rules_pages/presentation/pages/timetable_rules_page.h"

#include "features/timetable_rules_pages/presentation/widgets/timetable_rules_card.h"

#include "core/widgets/home_icon_button.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

TimetableRulesView::TimetableRulesView(Options options, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("timetableRulesView"));
    auto* root = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    // Without a close action no arrow is built, rather than one that does nothing.
    if (options.onClose) {
        auto* back = HomeIconButton::create(QStringLiteral("timetableRulesBack"), QStringLiteral("arrow_back"),
                                            QStringLiteral("Retour"), options.onClose, this, QColor(), 22);
        header->addWidget(back);
    }
    auto* title = new QLabel(QStringLiteral("Configuration de l’horaire"), this);
    title->setObjectName(QStringLiteral("timetableRulesTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    header->addWidget(title, 1);
    root->addLayout(header);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("timetableRulesScroll"));
    // Lets the card follow the width of the view; a scroll area otherwise leaves its widget at its
    // own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget() below takes ownership.
    m_card = new TimetableRulesCard({.editable = options.editable, .superAdmin = options.superAdmin});
    scroll->setWidget(m_card);
    root->addWidget(scroll, 1);
}
