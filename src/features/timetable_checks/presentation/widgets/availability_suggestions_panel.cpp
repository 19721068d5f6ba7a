/*
 * Shows ranked suggestions as a foldable list of cards, each with its own apply button, under a
 * header that can apply one of them while the list is folded. The panel decides nothing itself:
 * clicks only emit signals, and what it shows changes when setState is handed a new state. That
 * state drives the texts, visibility and enabled flags directly, while the cards are rebuilt only
 * if the suggestions or the applied rank differ from those last built. The list height is fitted
 * again after each state and each resize of the panel.
 */
#include "features/timetable_checks/presentation/widgets/availability_suggestions_panel.h"
#include "features/timetable_checks/presentation/widgets/check_view_parts.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/layout_clearing.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>

namespace {

using CheckViewParts::css;
using CheckViewParts::plain;

}  // namespace

AvailabilitySuggestionsPanel::AvailabilitySuggestionsPanel(Describe describe, QWidget* parent)
    : QFrame(parent), m_describe(std::move(describe)) {
    setObjectName(QStringLiteral("availabilitySuggestionsPanel"));
    const AppTheme& theme = AppTheme::current();
    // The rule is tied to the object name so that the border goes to this frame alone and not to
    // the frames and labels inside it.
    setStyleSheet(QStringLiteral("#availabilitySuggestionsPanel { border: 1px solid %1; border-radius: 10px; }")
                      .arg(css(theme.primary, 0.35)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(4);
    auto* header = m_header = new QWidget(this);
    header->setObjectName(QStringLiteral("suggestionsHeader"));
    header->setCursor(Qt::PointingHandCursor);
    // A plain QWidget has no clicked signal, so the header's clicks are caught in eventFilter.
    header->installEventFilter(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    m_arrow = new QToolButton(header);
    m_arrow->setObjectName(QStringLiteral("suggestionsArrow"));
    m_arrow->setAutoRaise(true);
    connect(m_arrow, &QToolButton::clicked, this, &AvailabilitySuggestionsPanel::foldToggled);
    row->addWidget(m_arrow);
    m_headerText = plain(QStringLiteral("suggestionsHeaderText"), header);
    m_headerText->setStyleSheet(QStringLiteral("font-weight: 600;"));
    row->addWidget(m_headerText, 1);
    m_applyCurrent = new QPushButton(QStringLiteral("Appliquer"), header);
    m_applyCurrent->setObjectName(QStringLiteral("suggestionsApplyCurrent"));
    // The suggestion is looked up at click time, so the button follows the latest state, and with
    // an empty list nothing is emitted.
    connect(m_applyCurrent, &QPushButton::clicked, this, [this] {
        if (const RecoverySuggestionView* s = current()) emit applyRequested(*s);
    });
    row->addWidget(m_applyCurrent);
    m_fold = new QPushButton(header);
    m_fold->setObjectName(QStringLiteral("suggestionsFold"));
    m_fold->setProperty("variant", "text");
    connect(m_fold, &QPushButton::clicked, this, &AvailabilitySuggestionsPanel::foldToggled);
    row->addWidget(m_fold);
    column->addWidget(header);

    m_list = new QScrollArea(this);
    m_list->setObjectName(QStringLiteral("suggestionsList"));
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent: setWidget below hands ownership to the scroll area.
    m_cards = new QWidget;
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(6);
    m_cardsLayout->addStretch(1);
    m_list->setWidget(m_cards);
    column->addWidget(m_list);
    m_more = new QPushButton(this);
    m_more->setObjectName(QStringLiteral("suggestionsMore"));
    m_more->setProperty("variant", "text");
    m_more->setIcon(AppIcons::icon(QStringLiteral("refresh"), theme.primary));
    connect(m_more, &QPushButton::clicked, this, &AvailabilitySuggestionsPanel::moreRequested);
    column->addWidget(m_more, 0, Qt::AlignLeft);
}

// The head falls back to the rank when the message is blank, so a card always has some text: a
// blank message, rank 3 and description "X" give "Proposition 3", an empty line, then "X". A blank
// description leaves no trailing gap.
QString AvailabilitySuggestionsPanel::cardText(const RecoverySuggestionView& s, const QString& description) {
    QStringList parts;
    const QString head =
        s.message.trimmed().isEmpty() ? QStringLiteral("Proposition ") + QString::number(s.rank) : s.message;
    for (const QString& part : {head, description})
        if (!part.trimmed().isEmpty()) parts << part;
    return parts.join(QStringLiteral("\n\n"));
}

// The applied suggestion if it is among the visible ones, otherwise the first, or null when there
// are none. With ranks 1, 2 and 3 visible, an applied rank of 2 gives 2, while 7 or no applied
// rank gives 1. The pointer leads into m_state.visible, so it must not be kept once m_state is
// replaced.
const RecoverySuggestionView* AvailabilitySuggestionsPanel::current() const {
    for (const RecoverySuggestionView& s : m_state.visible)
        if (m_state.appliedRank && s.rank == *m_state.appliedRank) return &s;
    return m_state.visible.isEmpty() ? nullptr : &m_state.visible.first();
}

void AvailabilitySuggestionsPanel::setState(State state) {
    // The state has to be stored before current() is called, since that reads m_state and its
    // pointer would not survive the assignment.
    m_state = std::move(state);
    const AppTheme& theme = AppTheme::current();
    const RecoverySuggestionView* cur = current();
    m_arrow->setIcon(AppIcons::icon(m_state.expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                    theme.primary));
    m_arrow->setToolTip(m_state.expanded ? QStringLiteral("Réduire") : QStringLiteral("Afficher"));
    m_headerText->setWordWrap(m_state.expanded);
    m_headerText->setText(
        m_state.expanded
            ? QStringLiteral(
                  "Propositions — lisez, puis Appliquer. Rien n’est enregistré tant que vous n’appliquez pas.")
            : QStringLiteral("Proposition ") + QString::number(cur ? cur->rank : 0) +
                  QStringLiteral(" repliée — plus d’espace pour le tableau"));
    m_fold->setText(m_state.expanded ? QStringLiteral("Réduire") : QStringLiteral("Afficher"));
    // The header button stands in for the card buttons, which are hidden while the list is folded.
    m_applyCurrent->setVisible(!m_state.expanded && cur);
    m_applyCurrent->setEnabled(!m_state.busy);
    m_list->setVisible(m_state.expanded);
    m_more->setVisible(m_state.expanded);
    m_more->setText(m_state.hasMoreCached ? QStringLiteral("Voir plus") : QStringLiteral("Autres propositions"));
    m_more->setEnabled(!m_state.busy && !m_state.loading);
    // A change of only the busy, loading or expanded flag keeps the existing cards.
    if (m_builtFor != m_state.visible || m_builtRank != m_state.appliedRank) rebuildCards();
    // This runs after a possible rebuild because new buttons start out enabled, and also without
    // one, because busy may have changed alone.
    for (QPushButton* apply : m_cards->findChildren<QPushButton*>()) apply->setEnabled(!m_state.busy);
    fitListHeight();
}

void AvailabilitySuggestionsPanel::rebuildCards() {
    // Remembers what the cards are built from, which setState compares with the next state.
    // Without it each call would rebuild them.
    m_builtFor = m_state.visible;
    m_builtRank = m_state.appliedRank;
    LayoutClearing::detachAndDeleteLater(m_cardsLayout, 1);
    const AppTheme& theme = AppTheme::current();
    const RecoverySuggestionView* cur = current();
    for (int i = 0; i < m_state.visible.size(); ++i) {
        // A copy, which the button's lambda captures in turn: the click then carries this card's
        // suggestion without referring to a list element that a later state may replace.
        const RecoverySuggestionView s = m_state.visible[i];
        const QString rank = QString::number(s.rank);
        auto* card = new QFrame(m_cards);
        card->setObjectName(QStringLiteral("suggestionCard_") + rank);
        // Stricter than current(): if no rank is applied, or the applied one is not visible, the
        // header button still acts on the first suggestion but no card is highlighted.
        const bool selected = cur && m_state.appliedRank && s.rank == *m_state.appliedRank;
        card->setStyleSheet(QStringLiteral("#suggestionCard_%1 { background: %2; border-radius: 8px; }")
                                .arg(rank, selected ? css(theme.primary, 0.14) : theme.surface.name()));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(8, 6, 8, 6);
        auto* badge = new QLabel(rank, card);
        badge->setObjectName(QStringLiteral("suggestionRank_") + rank);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(26, 26);
        badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 13px; font-weight: 700;")
                                 .arg(theme.primary.name(), theme.onPrimary.name()));
        row->addWidget(badge, 0, Qt::AlignTop);
        auto* text = plain(QStringLiteral("suggestionText_") + rank, card);
        text->setText(cardText(s, m_describe ? m_describe(s) : QString()));
        row->addWidget(text, 1);
        auto* apply = new QPushButton(QStringLiteral("Appliquer"), card);
        apply->setObjectName(QStringLiteral("suggestionApply_") + rank);
        connect(apply, &QPushButton::clicked, this, [this, s] { emit applyRequested(s); });
        row->addWidget(apply, 0, Qt::AlignTop);
        // Index i keeps the cards in list order and ahead of the constructor's stretch, which
        // takes up the spare height below them. Appending would put them after it.
        m_cardsLayout->insertWidget(i, card);
    }
}

void AvailabilitySuggestionsPanel::fitListHeight() {
    // At most a third of the window, kept between 160 and 420 px, never taller than the cards.
    const int windowHeight = window() ? window()->height() : 800;
    // A 900 px window gives a cap of 288, a 400 px one is raised from 128 to 160, and a 1400 px
    // one is lowered from 448 to 420.
    const int cap = std::clamp(int(windowHeight * 0.32), 160, 420);
    const int wanted = m_cards->sizeHint().height() + 4;
    // Cards needing 1000 px under a cap of 288 get 288 and scroll, and cards needing 200 get 200.
    // The floor of 60 applies when there are few or no cards.
    m_list->setFixedHeight(std::min(cap, std::max(60, wanted)));
}

void AvailabilitySuggestionsPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fitListHeight();
}

bool AvailabilitySuggestionsPanel::eventFilter(QObject* watched, QEvent* event) {
    // Tapping the header line folds or unfolds the panel, as its arrow does.
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit foldToggled();
        // Returning true ends the handling of this release. Other events, including presses and
        // other mouse buttons, go on to the base class.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
