/*
 * Shows the selection state it is handed and reports clicks through three callbacks; it holds no
 * selection of its own. The owner pushes each change through update(), which sets the texts and
 * the enabled states. Layout is a separate path: each resize compares the bar's width with
 * oneLineWidth(), and placeButtons() moves the same three buttons between the single line and the
 * wrapping area below it, while minimumSizeHint() lets the bar become narrow enough for that to
 * happen.
 */
#include "features/class_workspace/presentation/widgets/class_abandonment_toolbar.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/flow_layout.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

ClassAbandonmentToolbar::ClassAbandonmentToolbar(std::function<void()> onSelectPage, std::function<void()> onClear,
                                                 std::function<void()> onDeclare, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("abandonmentToolbar"));
    const AppTheme& theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSizeConstraint(QLayout::SetNoConstraint);  // the bar narrows by wrapping (minimumSizeHint)
    auto* hint = new QLabel(QStringLiteral("Sélectionnez les élèves ayant abandonné, puis indiquez le motif."), this);
    hint->setObjectName(QStringLiteral("abandonmentHint"));
    hint->setProperty("role", "bodySmall");
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(theme.onSurface.name()));
    layout->addWidget(hint);
    auto* row = new QHBoxLayout;
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("abandonmentCount"));
    QFont bold = m_count->font();
    bold.setWeight(QFont::DemiBold);
    m_count->setFont(bold);
    m_page = new QPushButton(QStringLiteral("Page"), this);
    m_page->setObjectName(QStringLiteral("abandonmentSelectPage"));
    m_clear = new QPushButton(QStringLiteral("Tout désélectionner"), this);
    m_clear->setObjectName(QStringLiteral("abandonmentClear"));
    // Created without text, like the count label: both stay blank until the owner's first
    // update().
    m_declare = new QPushButton(AppIcons::icon(QStringLiteral("person_off"), Qt::white), QString(), this);
    m_declare->setObjectName(QStringLiteral("abandonmentDeclare"));
    m_declare->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; "
                                            "padding: 6px 12px; } QPushButton:disabled { background: %2; }")
                                 .arg(theme.error.name(), theme.divider.name()));
    m_ring = new BusyButtonRing(m_declare, 14, 2, BusyButtonRing::Place::icon);
    m_ring->setColourFunction([] { return QColor(Qt::white); });
    m_line = row;
    layout->addLayout(row);
    m_narrowButtons = new QWidget(this);
    m_flow = new FlowLayout(m_narrowButtons, 8);
    m_flow->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_narrowButtons);
    placeButtons(false);
    // The callbacks are connected unchecked, and calling an empty std::function throws, so the
    // owner has to pass three real ones.
    connect(m_page, &QPushButton::clicked, this, std::move(onSelectPage));
    connect(m_clear, &QPushButton::clicked, this, std::move(onClear));
    connect(m_declare, &QPushButton::clicked, this, std::move(onDeclare));
}

// The declaration button is measured with the text for 99 students rather than its current text,
// so its share does not change as the plural and the number appear. Four spacings cover the gaps
// between the count, the stretch and the three buttons; a negative layout spacing counts as 0.
int ClassAbandonmentToolbar::oneLineWidth() const {
    const int spacing = std::max(0, m_line->spacing());
    return m_count->sizeHint().width() + m_page->sizeHint().width() + m_clear->sizeHint().width() +
           m_declare->fontMetrics().horizontalAdvance(declareText(99)) + m_declare->iconSize().width() + 40 +
           4 * spacing + 16;
}

void ClassAbandonmentToolbar::placeButtons(bool narrow) {
    // m_placed lets the constructor's first call through, since m_narrow already equals false
    // then. Later calls return early unless the mode flips, which keeps an ordinary resize from
    // rebuilding the layouts. Deleting the taken items below frees only the layout entries; the
    // label and buttons live on and are added again.
    if (m_placed && m_narrow == narrow) return;
    m_placed = true;
    m_narrow = narrow;
    while (QLayoutItem* item = m_line->takeAt(0)) delete item;
    while (QLayoutItem* item = m_flow->takeAt(0)) delete item;
    // A wide bar: the count, then the three buttons at the end. A phone's: the count on its line,
    // the buttons under it on as many lines as they need, each whole.
    m_line->addWidget(m_count);
    m_line->addStretch(1);
    for (QPushButton* button : {m_page, m_clear, m_declare}) {
        if (narrow)
            m_flow->addWidget(button);
        else
            m_line->addWidget(button);
    }
    m_narrowButtons->setVisible(narrow);
}

void ClassAbandonmentToolbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeButtons(event->size().width() < oneLineWidth());
}

QSize ClassAbandonmentToolbar::minimumSizeHint() const {
    // Never wider than its buttons one under the other: the bar wraps rather than widen the page.
    int width = m_count->minimumSizeHint().width();
    for (const QPushButton* button : {m_page, m_clear, m_declare}) width = std::max(width, button->sizeHint().width());
    // The height comes from the layout. No side margins are added to the width because the layout
    // has none.
    return {width, QWidget::minimumSizeHint().height()};
}

QString ClassAbandonmentToolbar::countText(int count) {
    if (count == 0) return QStringLiteral("Aucun élève sélectionné");
    return QString::number(count) + QStringLiteral(" sélectionné") + (count >= 2 ? QStringLiteral("s") : QString());
}

// Zero and one share the singular without a number; 3 gives "Déclarer abandons (3)".
QString ClassAbandonmentToolbar::declareText(int count) {
    if (count <= 1) return QStringLiteral("Déclarer abandon");
    return QStringLiteral("Déclarer abandons (") + QString::number(count) + QLatin1Char(')');
}

// This name hides QWidget::update() for calls made through this type, so a repaint request has to
// name the base class.
void ClassAbandonmentToolbar::update(int selectedCount, bool rowsShown, bool busy, bool declaring) {
    m_count->setText(countText(selectedCount));
    m_page->setEnabled(rowsShown && !busy);
    m_clear->setEnabled(selectedCount > 0 && !busy);
    m_ring->setBusy(declaring);
    // Set after the ring, so once a declaration ends the button's state follows the selection;
    // while one runs it is left alone here.
    if (!declaring) m_declare->setEnabled(selectedCount > 0 && !busy);
    m_declare->setText(declareText(selectedCount));
}
