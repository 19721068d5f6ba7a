/*
 * Builds the card for one tranche from values fixed at construction, and works out its state from
 * the amounts and the due date. The constructor sets up an empty layout and calls rebuild(), which
 * asks status() and progress() what to show and keeps the finished card in m_body. A palette
 * change runs rebuild() again on the same values. compareForDisplay() needs no tile: it orders raw
 * entry maps and reads their dates through entryDate().
 */
#include "features/fees/presentation/widgets/student_installment_tile.h"

#include "features/academic/data/models/school_year_model.h"
#include "features/fees/presentation/widgets/student_finance_parts.h"
#include "core/widgets/eliding_label.h"

#include "core/theme/app_theme.h"
#include "core/utils/money_format.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>

using namespace StudentFinanceParts;

namespace {

// Takes the camel-case key first, and the snake-case one when that is absent or null. A valid
// QDateTime is used as it is; another type goes through its text form and the ISO parser. An entry
// with neither key gives nullopt, which compareForDisplay() puts after the dated ones.
std::optional<QDateTime> entryDate(const QVariantMap& entry) {
    QVariant value = entry.value(QStringLiteral("dueDate"));
    if (!value.isValid() || value.isNull()) value = entry.value(QStringLiteral("due_date"));
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
    }
    return SchoolYearModel::parseIsoDateTime(value.toString().trimmed());
}

}  // namespace

StudentInstallmentTile::StudentInstallmentTile(QString title, std::optional<QString> feeTitle, double amount,
                                               double paid, double remaining, QString currencyLabel,
                                               std::optional<QDateTime> dueDate, QWidget* parent)
    : QWidget(parent),
      m_title(std::move(title)),
      m_feeTitle(std::move(feeTitle)),
      m_amount(amount),
      m_paid(paid),
      m_remaining(remaining),
      m_currencyLabel(std::move(currencyLabel)),
      m_dueDate(std::move(dueDate)) {
    setObjectName(QStringLiteral("studentInstallmentTile"));
    // rebuild() ends by adding the card to layout(), so this layout has to be in place before the
    // first call.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// The order of the tests matters. Nothing remaining wins over a past date, so a settled tranche is
// never overdue, and overdue wins over partial, so a late tranche with some money paid still reads
// as late. With a due time of 15:00, a tranche stays on time up to and including 15:00 the next
// day.
StudentInstallmentStatus StudentInstallmentTile::status(const QDateTime& now) const {
    if (m_remaining <= 0) return StudentInstallmentStatus::paid;
    // A date without a time turns overdue at the start of the following day.
    if (m_dueDate && *m_dueDate < now.addSecs(-24 * 3600)) return StudentInstallmentStatus::overdue;
    if (m_paid > 0) return StudentInstallmentStatus::partial;
    return StudentInstallmentStatus::due;
}

double StudentInstallmentTile::progress() const {
    // The clamp keeps an overpayment inside the bar: 30 paid of 120 gives 0.25, 150 of 120 gives
    // 1. An amount of zero or less never reaches the division.
    if (m_amount > 0) return std::clamp(m_paid / m_amount, 0.0, 1.0);
    return m_remaining <= 0 ? 1.0 : 0.0;
}

int StudentInstallmentTile::compareForDisplay(const QVariantMap& a, const QVariantMap& b) {
    // An absent or non-numeric "remaining" converts to 0 and counts the entry as settled.
    const bool aOpen = a.value(QStringLiteral("remaining")).toDouble() > 0;
    const bool bOpen = b.value(QStringLiteral("remaining")).toDouble() > 0;
    if (aOpen != bOpen) return aOpen ? -1 : 1;
    const std::optional<QDateTime> da = entryDate(a);
    const std::optional<QDateTime> db = entryDate(b);
    // Equal dates give 0 without a look at the titles, so their order is left to the caller's
    // sort. Titles decide only when neither entry has a date.
    if (da && db) return *da < *db ? -1 : (*db < *da ? 1 : 0);
    if (da || db) return da ? -1 : 1;
    return a.value(QStringLiteral("title")).toString().compare(b.value(QStringLiteral("title")).toString());
}

void StudentInstallmentTile::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) rebuild();
}

void StudentInstallmentTile::rebuild() {
    // m_body is null on the first call, where delete does nothing. Later, deleting the card also
    // deletes its labels and bar and takes it out of the outer layout.
    delete m_body;  // a theme change redraws the card in the new colours
    const AppTheme& t = AppTheme::current();
    const QColor muted = WidgetTones::onSurfaceVariant(t);
    // Read once, so the badge, the due date and the bar agree with one another.
    const StudentInstallmentStatus state = status();

    QFrame* frame = card(QStringLiteral("installmentCard"), this);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    if (const QString fee = m_feeTitle.value_or(QString()).trimmed(); !fee.isEmpty()) {
        ElidingLabel* feeLabel = elidingLabel(fee, 11, 500, t.primary, frame);
        feeLabel->setObjectName(QStringLiteral("installmentFeeTitle"));
        titles->addWidget(feeLabel);
    }
    ElidingLabel* title = elidingLabel(m_title, 12, 700, t.headingText, frame);
    title->setObjectName(QStringLiteral("installmentTitle"));
    titles->addWidget(title);
    top->addLayout(titles, 1);

    QString statusText;
    QColor statusColour;
    switch (state) {
        case StudentInstallmentStatus::paid:
            statusText = QStringLiteral("Payé");
            statusColour = kPaidGreen;
            break;
        case StudentInstallmentStatus::partial:
            statusText = QStringLiteral("Partiel");
            statusColour = t.primary;
            break;
        case StudentInstallmentStatus::due:
            statusText = QStringLiteral("À payer");
            statusColour = muted;
            break;
        case StudentInstallmentStatus::overdue:
            statusText = QStringLiteral("En retard");
            statusColour = t.error;
            break;
    }
    QLabel* statusBadge = badge(statusText, statusColour, frame);
    statusBadge->setObjectName(QStringLiteral("installmentStatusBadge"));
    top->addWidget(statusBadge, 0, Qt::AlignTop);
    column->addLayout(top);

    if (m_dueDate) {
        const bool overdue = state == StudentInstallmentStatus::overdue;
        const QString text = QStringLiteral("Échéance · ") +
                             QLocale(QLocale::French, QLocale::France).toString(m_dueDate->date(), QStringLiteral("dd/MM/yyyy"));
        QLabel* due = label(text, 11, overdue ? 600 : 400, overdue ? t.error : muted, frame);
        due->setObjectName(QStringLiteral("installmentDueDate"));
        column->addWidget(due);
    }

    // Partial and due share the primary colour here, though their badges differ.
    const QColor barColour = state == StudentInstallmentStatus::paid      ? kPaidGreen
                             : state == StudentInstallmentStatus::overdue ? t.error
                                                                          : t.primary;
    auto* bar = new ProgressLine(progress(), barColour, frame);
    bar->setObjectName(QStringLiteral("installmentProgress"));
    column->addWidget(bar);

    const QString currency = m_currencyLabel.trimmed();
    auto* columns = new QHBoxLayout;
    columns->setSpacing(8);
    columns->addWidget(statColumn(QStringLiteral("installmentCol_total"), QStringLiteral("Total"),
                                  MoneyFormat::inCurrency(m_amount, MoneyFormat::currencyLabel(currency)), false, frame),
                       1);
    columns->addWidget(statColumn(QStringLiteral("installmentCol_paid"), QStringLiteral("Payé"),
                                  MoneyFormat::inCurrency(m_paid, MoneyFormat::currencyLabel(currency)), false, frame),
                       1);
    // Any amount above zero is highlighted, whether or not the tranche is late.
    columns->addWidget(statColumn(QStringLiteral("installmentCol_remaining"), QStringLiteral("Reste"),
                                  MoneyFormat::inCurrency(m_remaining, MoneyFormat::currencyLabel(currency)), m_remaining > 0, frame),
                       1);
    column->addLayout(columns);

    // Kept so that the next rebuild() deletes this card and not one already gone.
    m_body = frame;
    layout()->addWidget(frame);
}
