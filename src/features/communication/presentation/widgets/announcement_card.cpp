/*
 * Shows an announcement as a card whose header toggles a details area. Header clicks and keys
 * arrive through eventFilter(), the arrow through its own signal, and both end in setExpanded(),
 * the one place that changes m_expanded, the arrow's look and the visibility of the details. The
 * details are made by buildDetails() on the first expansion and from then on hidden or shown, not
 * rebuilt. The card keeps its own copy of the announcement, which feeds the header, the details
 * and the print action.
 */
#include "features/communication/presentation/widgets/announcement_card.h"

#include "features/communication/presentation/utils/announcement_pdf_builder.h"
#include "features/communication/presentation/widgets/announcement_document_header.h"
#include "features/communication/presentation/widgets/announcement_quill_content.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/plain_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// A given `trailing` is reparented to the header, which then owns and deletes it. In that case
// m_arrow stays null, and the header itself remains the way to toggle the card.
AnnouncementCard::AnnouncementCard(AnnouncementModel announcement, QWidget* trailing, QWidget* parent)
    : QFrame(parent), m_announcement(std::move(announcement)) {
    setObjectName(QStringLiteral("announcementCard"));
    const AppTheme& theme = AppTheme::current();
    // The selector names the card's own object name, so border and background do not cascade to
    // the child widgets. The two-string arg() fills %1 and %2 in one pass, and the next call fills
    // %3.
    setStyleSheet(QStringLiteral("#announcementCard { background: %1; border: 1px solid %2; border-radius: %3px; }")
                      .arg(theme.cardColour.name(), theme.divider.name())
                      .arg(AppTheme::kRadius));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 12, 12, 12);
    m_column->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("announcementCardHeader"));
    m_header->setCursor(Qt::PointingHandCursor);
    // The header is a plain widget, so it needs a focus policy to receive the key presses handled
    // in eventFilter(). Tab reaches it, a click does not give it focus.
    m_header->setFocusPolicy(Qt::TabFocus);
    m_header->installEventFilter(this);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* title = PlainLabel::create(m_announcement.title, m_header, QStringLiteral("announcementCardTitle"));
    QFont titleFont = theme.font(AppTheme::TextRole::titleMedium);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    titleRow->addWidget(title, 1);
    auto* date =
        PlainLabel::create(m_announcement.formattedDate(), m_header, QStringLiteral("announcementCardDate"), false);
    date->setFont(theme.font(AppTheme::TextRole::labelSmall));
    QColor half = theme.bodyText;
    half.setAlphaF(0.5);
    // HexArgb keeps the alpha in the colour text; the default name() would drop it and the date
    // would be drawn at full strength.
    date->setStyleSheet(QStringLiteral("color: %1;").arg(half.name(QColor::HexArgb)));
    titleRow->addWidget(date, 0, Qt::AlignTop);
    texts->addLayout(titleRow);
    auto* recipients = PlainLabel::create(QStringLiteral("À : ") + m_announcement.recipientsSummary(), m_header,
                                          QStringLiteral("announcementCardRecipients"));
    texts->addWidget(recipients);
    // A missing count and a count of 0 both leave the line out, so the dereference below runs with
    // a value present.
    if (m_announcement.repliesCount.value_or(0) > 0) {
        auto* replies =
            PlainLabel::create(QString::number(*m_announcement.repliesCount) + QStringLiteral(" réponse(s)"), m_header,
                               QStringLiteral("announcementCardReplies"));
        replies->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondary.name()));
        texts->addWidget(replies);
    }
    headerRow->addLayout(texts, 1);
    if (trailing) {
        trailing->setParent(m_header);
        headerRow->addWidget(trailing, 0, Qt::AlignTop);
    } else {
        m_arrow = new QToolButton(m_header);
        m_arrow->setObjectName(QStringLiteral("announcementCardExpand"));
        m_arrow->setAutoRaise(true);
        m_arrow->setIcon(AppIcons::icon(QStringLiteral("expand_more")));
        m_arrow->setToolTip(QStringLiteral("Afficher"));
        connect(m_arrow, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
        headerRow->addWidget(m_arrow, 0, Qt::AlignTop);
    }
    m_column->addWidget(m_header);
}

// Asking for the current state does nothing and emits nothing. The flag is set before the signal,
// so a slot that reads isExpanded() sees the new state.
void AnnouncementCard::setExpanded(bool expanded) {
    if (expanded == m_expanded) return;
    m_expanded = expanded;
    // m_details doubles as the "already built" mark: null until the first expansion, then kept for
    // the life of the card.
    if (expanded && !m_details) buildDetails();
    if (m_details) m_details->setVisible(expanded);
    if (m_arrow) {
        m_arrow->setIcon(AppIcons::icon(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more")));
        m_arrow->setToolTip(expanded ? QStringLiteral("Masquer") : QStringLiteral("Afficher"));
    }
    emit expandedChanged(expanded);
}

void AnnouncementCard::buildDetails() {
    // Built on the first expansion: a long list of cards stays cheap until one is opened.
    m_details = new QWidget(this);
    m_details->setObjectName(QStringLiteral("announcementCardDetails"));
    auto* column = new QVBoxLayout(m_details);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);
    auto* divider = new QFrame(m_details);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppTheme::current().divider.name()));
    column->addWidget(divider);
    column->addSpacing(8);
    column->addWidget(new AnnouncementDocumentHeader(m_announcement, m_details));
    column->addSpacing(16);
    // An empty body gives nullptr and adds no widget; the spacing around it stays.
    if (QWidget* body = buildAnnouncementQuillContent(m_announcement.content, m_details)) column->addWidget(body);
    column->addSpacing(8);
    auto* print = new QPushButton(AppIcons::icon(QStringLiteral("print")), QStringLiteral("Imprimer"), m_details);
    print->setObjectName(QStringLiteral("announcementPrint"));
    print->setProperty("variant", "text");
    print->setCursor(Qt::PointingHandCursor);
    // The returned task is dropped on purpose of the call's shape: a QCoro task starts at once and
    // runs on without its handle. preview() copies the announcement and watches the card through a
    // guarded pointer, so closing the card meanwhile is handled there.
    connect(print, &QPushButton::clicked, this, [this] { AnnouncementPdfBuilder::preview(this, m_announcement); });
    column->addWidget(print, 0, Qt::AlignRight);
    m_column->addWidget(m_details);
}

// Handled events return true and stop here; everything else goes to the base class, so the header
// keeps its normal behaviour for focus, painting and other keys.
bool AnnouncementCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_header) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The toggle happens on release, and the release must fall inside the header:
            // pressing, dragging off and letting go leaves the card as it was.
            if (mouse->button() == Qt::LeftButton && m_header->rect().contains(mouse->position().toPoint())) {
                setExpanded(!m_expanded);
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                setExpanded(!m_expanded);
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}
