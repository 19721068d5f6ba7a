/*
 * Turns a payment context and its per-currency totals into the summary card. The constructor takes
 * both over and nothing here changes them afterwards, so new figures need a new widget. hasFees()
 * is the base of the other answers: isUpToDate() and statusLabel() ask it first, and rebuild()
 * combines them with progress() and metaLine() to choose texts and colours. A palette change
 * rebuilds the card from the same data.
 */
#include "features/fees/presentation/widgets/student_payment_summary_header.h"

#include "features/fees/presentation/widgets/student_finance_parts.h"

#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

using namespace StudentFinanceParts;

StudentPaymentSummaryHeader::StudentPaymentSummaryHeader(StudentPaymentContextModel paymentContext,
                                                         StudentPaymentCurrencyTotals totals, QWidget* parent)
    : QWidget(parent), m_context(std::move(paymentContext)), m_totals(std::move(totals)) {
    setObjectName(QStringLiteral("studentPaymentSummaryHeader"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// One currency above zero on either side is enough, so a payment counts even when nothing is to be
// paid. Empty maps give false.
bool StudentPaymentSummaryHeader::hasFees() const {
    auto positive = [](const QMap<QString, double>& map) {
        return std::any_of(map.cbegin(), map.cend(), [](double v) { return v > 0; });
    };
    return positive(m_totals.toPayByCurrency) || positive(m_totals.paidByCurrency);
}

bool StudentPaymentSummaryHeader::isUpToDate() const {
    const auto& remaining = m_totals.remainingByCurrency;
    // all_of is true for an empty map, so without the hasFees() test a student with no fees would
    // read as up to date. Zero and negative remainders both count as settled.
    return hasFees() && std::all_of(remaining.cbegin(), remaining.cend(), [](double v) { return v <= 0; });
}

QString StudentPaymentSummaryHeader::statusLabel() const {
    if (!hasFees()) return QStringLiteral("Aucun frais");
    return isUpToDate() ? QStringLiteral("À jour") : QStringLiteral("Solde restant");
}

// Francs and dollars are never added together: each currency gives its own paid ratio (capped at
// 1) and the bar shows their mean, so 150 000 FC settled and 25,5 $ owed reads as half way.
double StudentPaymentSummaryHeader::progress() const {
    double sum = 0;
    int currencies = 0;
    for (auto it = m_totals.toPayByCurrency.cbegin(); it != m_totals.toPayByCurrency.cend(); ++it) {
        // A currency with nothing to pay is left out: it has no ratio, and counting it would shift
        // the mean.
        if (it.value() <= 0) continue;
        // A currency absent from the paid map reads as 0. With 150 000 of 150 000 FC and 0 of 25,5
        // $ paid, the ratios are 1 and 0 and the result is 0,5.
        sum += std::clamp(m_totals.paidByCurrency.value(it.key()) / it.value(), 0.0, 1.0);
        ++currencies;
    }
    return currencies == 0 ? 1.0 : sum / currencies;
}

std::optional<QString> StudentPaymentSummaryHeader::metaLine() const {
    QStringList parts;
    if (m_context.schoolYear) {
        if (const QString year = m_context.schoolYear->title.trimmed(); !year.isEmpty()) parts << year;
    }
    // Declared outside the class block because the level test below needs it. It stays empty
    // without a class, and the level is then shown.
    QString classLabel;
    if (m_context.classRoom) {
        classLabel = m_context.classRoom->displayClassLabel().trimmed();
        // "-" is how the class names itself when it has no name at all: nothing to show.
        if (classLabel == QLatin1String("-")) classLabel.clear();
        if (classLabel.isEmpty()) classLabel = m_context.classRoom->title.trimmed();
        if (!classLabel.isEmpty()) parts << classLabel;
    }
    if (m_context.level) {
        const QString level = m_context.level->title.trimmed();
        // A class label of "6e A" already contains the level "6e", so the level is not repeated.
        if (!level.isEmpty() && !classLabel.contains(level)) parts << level;
    }
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

void StudentPaymentSummaryHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) rebuild();
}

void StudentPaymentSummaryHeader::rebuild() {
    // m_body is null on the first call, which delete accepts.
    delete m_body;  // a theme change redraws the card in the new colours
    const AppTheme& t = AppTheme::current();
    const QColor muted = WidgetTones::onSurfaceVariant(t);
    const bool fees = hasFees();
    const bool upToDate = isUpToDate();

    QFrame* frame = card(QStringLiteral("summaryCard"), this);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel* title = label(QStringLiteral("Situation financière"), 12, 700, t.headingText, frame);
    title->setObjectName(QStringLiteral("summaryTitle"));
    titles->addWidget(title);
    if (const std::optional<QString> meta = metaLine()) {
        QLabel* metaLabel = label(*meta, 11, 400, muted, frame);
        metaLabel->setObjectName(QStringLiteral("summaryMetaLine"));
        metaLabel->setWordWrap(true);
        titles->addWidget(metaLabel);
    }
    top->addLayout(titles, 1);
    // The case without fees has to be tested first: isUpToDate() is false then, and the badge
    // would take the colour of an open balance.
    const QColor statusColour = !fees ? muted : upToDate ? kPaidGreen : t.primary;
    QLabel* status = badge(statusLabel(), statusColour, frame);
    status->setObjectName(QStringLiteral("summaryStatusBadge"));
    top->addWidget(status, 0, Qt::AlignTop);
    column->addLayout(top);

    auto* bar = new ProgressLine(progress(), upToDate ? kPaidGreen : t.primary, frame);
    bar->setObjectName(QStringLiteral("summaryProgress"));
    column->addWidget(bar);

    auto* cells = new QHBoxLayout;
    cells->setSpacing(8);
    cells->addWidget(statColumn(QStringLiteral("summaryCell_toPay"), QStringLiteral("À payer"),
                                m_totals.formatTotalToPay(), false, frame),
                     1);
    cells->addWidget(statColumn(QStringLiteral("summaryCell_paid"), QStringLiteral("Payé"),
                                m_totals.formatTotalPaid(), false, frame),
                     1);
    // Highlighted only with an open balance: neither without fees nor once all is settled.
    cells->addWidget(statColumn(QStringLiteral("summaryCell_remaining"), QStringLiteral("Reste"),
                                m_totals.formatRemainingToPay(), fees && !upToDate, frame),
                     1);
    column->addLayout(cells);

    m_body = frame;
    layout()->addWidget(frame);
}
