/*
 * Lays out one payment as a card row: an icon, the amount over the title and date, and a receipt
 * button. The constructor stores its arguments and calls rebuild(), which runs again after a
 * palette change and replaces the card held in m_body. A click hands control to the callback given
 * by the owner; the tile itself has no part in making the receipt.
 */
#include "features/fees/presentation/widgets/student_payment_history_tile.h"

#include "features/academic/data/models/school_year_model.h"
#include "features/fees/presentation/widgets/student_finance_parts.h"
#include "core/widgets/eliding_label.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/money_format.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

using namespace StudentFinanceParts;

StudentPaymentHistoryTile::StudentPaymentHistoryTile(QString title, double amount, QString currencyLabel,
                                                     std::optional<QString> createdAt,
                                                     std::function<void()> onViewReceipt, QWidget* parent)
    : QWidget(parent),
      m_title(std::move(title)),
      m_amount(amount),
      m_currencyLabel(std::move(currencyLabel)),
      m_createdAt(std::move(createdAt)),
      m_onViewReceipt(std::move(onViewReceipt)) {
    setObjectName(QStringLiteral("studentPaymentHistoryTile"));
    // rebuild() adds its card to this layout, so it must exist first.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

QString StudentPaymentHistoryTile::dateLine(const QString& createdAt) {
    const std::optional<QDateTime> parsed = SchoolYearModel::parseIsoDateTime(createdAt.trimmed());
    // Trimming serves the parse alone: a text that does not read comes back with its outer spaces.
    if (!parsed || !parsed->isValid()) return createdAt;
    // The fields as sent: the date and hour of the text, never moved to another zone.
    const QLocale french(QLocale::French, QLocale::France);
    return french.toString(parsed->date(), QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" · ") +
           french.toString(parsed->time(), QStringLiteral("HH:mm"));
}

void StudentPaymentHistoryTile::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) rebuild();
}

void StudentPaymentHistoryTile::rebuild() {
    // Null at the first call, when there is nothing to delete; later the labels and the button go
    // with the card.
    delete m_body;  // a theme change redraws the card in the new colours
    const AppTheme& t = AppTheme::current();
    const QColor muted = WidgetTones::onSurfaceVariant(t);

    QFrame* frame = card(QStringLiteral("historyCard"), this);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);

    auto* icon = new QLabel(frame);
    icon->setObjectName(QStringLiteral("historyIcon"));
    icon->setFixedSize(28, 28);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("receipt_long_outlined"), 16, t.primary));
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                            .arg(WidgetTones::css(WidgetTones::withOpacity(t.primary, 0.12))));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    ElidingLabel* amount =
        elidingLabel(MoneyFormat::inCurrency(m_amount, MoneyFormat::currencyLabel(m_currencyLabel)), 12, 700, t.headingText, frame);
    amount->setObjectName(QStringLiteral("historyAmount"));
    column->addWidget(amount);
    ElidingLabel* title = elidingLabel(m_title, 11, 400, muted, frame);
    title->setObjectName(QStringLiteral("historyTitle"));
    column->addWidget(title);
    // An empty text counts as no date too.
    if (m_createdAt && !m_createdAt->isEmpty()) {
        ElidingLabel* date = elidingLabel(dateLine(*m_createdAt), 11, 400, muted, frame);
        date->setObjectName(QStringLiteral("historyDate"));
        column->addWidget(date);
    }
    // The stretch gives the text column the spare width; the amount, title and date are cut when
    // that is still too narrow.
    row->addLayout(column, 1);

    auto* receipt = new QToolButton(frame);
    receipt->setObjectName(QStringLiteral("viewReceiptButton"));
    receipt->setToolTip(QStringLiteral("Voir le reçu"));
    receipt->setAccessibleName(QStringLiteral("Voir le reçu"));
    receipt->setIcon(AppIcons::icon(QStringLiteral("picture_as_pdf_outlined"), t.primary));
    receipt->setIconSize(QSize(20, 20));
    receipt->setAutoRaise(true);
    receipt->setCursor(Qt::PointingHandCursor);
    // The local copy keeps the callable alive while it runs, even if the tile and its
    // m_onViewReceipt are destroyed meanwhile. No member may be touched here after open() returns.
    // An empty function makes the click do nothing, where calling it would throw
    // std::bad_function_call.
    connect(receipt, &QToolButton::clicked, this, [this] {
        auto open = m_onViewReceipt;  // the action may rebuild the list and delete this tile
        if (open) open();
    });
    row->addWidget(receipt, 0, Qt::AlignVCenter);

    m_body = frame;
    layout()->addWidget(frame);
}
