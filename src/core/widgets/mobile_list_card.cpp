/*
 * Builds a card from a title, fields and options, then keeps its colours and its highlight up to
 * date. The constructor creates the child widgets once, and their object names are what the style
 * sheet from applyTheme() selects on. Whether the card reacts to input depends on m_onTap alone:
 * without it, mouse and key events go to the base class. Mouse and keyboard both end in tap(),
 * which may destroy the card, so it is the last step of each handler.
 */
#include "core/widgets/mobile_list_card.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/widget_tones.h"
#include "core/widgets/wrapped_text_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

MobileListCard::MobileListCard(QString title, QList<MobileListCardField> fields, Options options, QWidget* parent)
    : QWidget(parent), m_frame(new QFrame(this)), m_onTap(std::move(options.onTap)) {
    // The replacement is made before the title is used, so the accessible name of a tappable card
    // gets it too.
    if (title.isEmpty()) title = QStringLiteral("N/A");
    m_frame->setObjectName(QStringLiteral("cardFrame"));
    // The frame covers most of the card and receives presses first; a plain QFrame leaves them
    // unhandled, so they travel up to the card's own handlers.
    m_frame->setAttribute(Qt::WA_TransparentForMouseEvents, false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 6);  // the gap under each card
    outer->addWidget(m_frame);

    auto* column = new QVBoxLayout(m_frame);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    if (options.index) {
        m_index = new QLabel(*options.index, m_frame);
        m_index->setObjectName(QStringLiteral("cardIndex"));
        m_index->setTextFormat(Qt::PlainText);
        m_index->setFixedSize(20, 20);
        m_index->setAlignment(Qt::AlignCenter);
        titleRow->addWidget(m_index, 0, Qt::AlignTop);
    }
    auto* titleLabel = new WrappedTextLabel(title, 2, m_frame);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    QFont titleFont = AppTheme::current().font(AppTheme::TextRole::titleSmall);
    titleFont.setWeight(QFont::Bold);
    titleLabel->setFont(titleFont);
    // Kept as a QLabel pointer, but applyTheme() casts it back to WrappedTextLabel, so the title
    // must stay of that type.
    m_title = titleLabel;
    titleRow->addWidget(titleLabel, 1);
    // Only one thing ends the title line. A trailing widget wins over the chevron, and a footer
    // suppresses the chevron even when showChevron is set.
    if (options.trailing) {
        options.trailing->setParent(m_frame);
        titleRow->addWidget(options.trailing, 0, Qt::AlignTop);
    } else if (m_onTap && options.showChevron && !options.footer) {
        m_chevron = new QLabel(m_frame);
        m_chevron->setObjectName(QStringLiteral("cardChevron"));
        titleRow->addWidget(m_chevron, 0, Qt::AlignVCenter);
    }
    column->addLayout(titleRow);

    // Owned here until it has a row: a card whose fields are all empty adds no grid.
    auto grid = std::make_unique<QGridLayout>();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(0, 68);
    int row = 0;
    for (const MobileListCardField& f : fields) {
        // Skipped fields do not advance the row, so the grid has no gaps and the two lists stay
        // parallel.
        if (f.value.isEmpty()) continue;
        auto* label = new QLabel(f.label, m_frame);
        label->setObjectName(QStringLiteral("cardFieldLabel"));
        label->setTextFormat(Qt::PlainText);
        label->setFixedWidth(68);
        label->setWordWrap(true);
        // Values come from the server or the user: shown as written, never as markup.
        auto* value = new WrappedTextLabel(f.value, 3, m_frame);
        value->setObjectName(QStringLiteral("cardFieldValue"));
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(value, row, 1);
        m_fieldLabels << label;
        m_fieldValues << value;
        ++row;
    }
    // The labels' column is as wide as its longest label ("Demandée le", "Propriétaire"), so a label
    // of two short words stays on one line; only a label longer than a third of a phone's card wraps.
    if (!m_fieldLabels.isEmpty()) {
        // The style sheet is set only at the end of the constructor, so the label's font is not
        // final yet. The size and weight used for measuring repeat those of cardFieldLabel in
        // applyTheme(); changing one without the other makes the column too narrow or too wide.
        QFont labelFont = m_fieldLabels.first()->font();
        labelFont.setPixelSize(11);
        labelFont.setWeight(QFont::Medium);
        const QFontMetrics metrics(labelFont);
        int width = 68;
        for (const QLabel* label : std::as_const(m_fieldLabels))
            width = std::max(width, metrics.horizontalAdvance(label->text()) + 2);
        // With the 2 px of slack, a longest label of 50 px keeps the minimum of 68, one of 90
        // gives 92, and one of 130 is held at 120 and wraps.
        width = std::min(width, 120);
        grid->setColumnMinimumWidth(0, width);
        for (QLabel* label : std::as_const(m_fieldLabels)) label->setFixedWidth(width);
    }
    grid->setColumnStretch(1, 1);
    // The column layout takes ownership from the unique_ptr here; with no row, the empty grid is
    // deleted when the constructor returns.
    if (row > 0) column->addLayout(grid.release());
    if (options.footer) {
        options.footer->setParent(m_frame);
        column->addWidget(options.footer);
    }

    if (m_onTap) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt send the hover events that event() uses for the highlight.
        setAttribute(Qt::WA_Hover);
        setAccessibleName(title);
    }
    applyTheme();
}

QStringList MobileListCard::shownFieldLabels() const {
    QStringList out;
    for (const QLabel* l : m_fieldLabels) out << l->text();
    return out;
}

QString MobileListCard::shownTitle() const { return m_title->text(); }

void MobileListCard::applyTheme() {
    using namespace WidgetTones;
    const AppTheme& t = AppTheme::current();
    const QColor border = t.isDark ? withOpacity(Qt::white, 0.10) : withOpacity(Qt::black, 0.08);
    QString sheet = QStringLiteral(
                        "#cardFrame { background: %1; border: 1px solid %2; border-radius: 8px; }"
                        "QLabel#cardIndex { background: %3; color: %4; border-radius: 4px; "
                        "font-size: 10px; font-weight: 700; }"
                        "QLabel#cardFieldLabel { font-size: 11px; font-weight: 500; color: %5; }"
                        "QLabel#cardFieldValue { font-size: 12px; color: %6; }")
                        .arg(css(t.cardColour), css(border), css(withOpacity(primaryContainer(t), 0.5)), css(t.primary),
                             css(withOpacity(t.onSurface, 0.55)), css(t.bodyText));
    if (m_onTap) {
        // Matches a dynamic property that event() sets on the frame; the name and the value "true"
        // must agree in both places.
        sheet += QStringLiteral("#cardFrame[highlight=\"true\"] { border-color: %1; }")
                     .arg(css(withOpacity(t.primary, 0.45)));
    }
    // Setting a style sheet restyles the whole card and may raise further change events, which can
    // lead back here through changeEvent(). Skipping an identical sheet avoids that work and lets
    // such a loop end.
    if (styleSheet() != sheet) setStyleSheet(sheet);
    // The title colour and the chevron picture are not part of the sheet, so they are renewed on
    // each call, even when the sheet is unchanged.
    static_cast<WrappedTextLabel*>(m_title)->setColour(t.primary);
    if (m_chevron)
        m_chevron->setPixmap(AppIcons::pixmap(QStringLiteral("chevron_right"), 18, withOpacity(t.onSurface, 0.4)));
}

bool MobileListCard::event(QEvent* event) {
    // A tappable card under the mouse or with the keyboard focus shows a primary-tinted border.
    switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            const bool result = QWidget::event(event);
            // Worked out from the present state and not from the event type: when the mouse leaves
            // a card that has the keyboard focus, the border stays tinted.
            const bool highlight = m_onTap && (underMouse() || hasFocus());
            if (m_frame->property("highlight").toBool() != highlight) {
                m_frame->setProperty("highlight", highlight);
                // Qt does not re-evaluate property selectors when a dynamic property changes;
                // unpolishing and polishing makes the new border appear.
                m_frame->style()->unpolish(m_frame);
                m_frame->style()->polish(m_frame);
            }
            return result;
        }
        default:
            break;
    }
    return QWidget::event(event);
}

void MobileListCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The colours are baked into the sheet and the pixmap as values, so a palette change needs
    // them built again.
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

void MobileListCard::mousePressEvent(QMouseEvent* event) {
    if (m_onTap && event->button() == Qt::LeftButton) {
        // Accepting the press makes the card the mouse grabber, so the release arrives here even
        // if the pointer has left the card by then.
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MobileListCard::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = m_pressed;
    // Cleared on the release of whichever button, before anything else: a right release during a
    // left press cancels the tap, and nothing has to be reset after tap().
    m_pressed = false;
    // Releasing outside the card cancels the tap. The rectangle is that of the whole widget, so
    // the 6 px gap under the frame counts as inside.
    if (m_onTap && wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MobileListCard::tap() {
    // A tap often rebuilds the list this card sits in: the action runs from a copy, so what it
    // captured outlives the card, and nothing of the card is touched after it.
    const std::function<void()> action = m_onTap;
    action();
}

void MobileListCard::keyPressEvent(QKeyEvent* event) {
    // Return is the main key and Enter the one on the keypad. Other keys, such as Tab, go to the
    // base class so that focus movement keeps working.
    if (m_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        event->accept();
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}
