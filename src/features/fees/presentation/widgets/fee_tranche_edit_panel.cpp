/*
 * Edits one tranche: open() copies it into the fields, the getters read the present values back,
 * and the onSave callback runs on a save click unless the panel is busy. Title and currency live
 * in their widgets, the two days in members that refresh() shows on the buttons. The currency
 * items follow the order of m_currencies, with at most one extra item at the end for a tranche
 * whose currency is not in that list; currencyApiId() depends on this order. inputOf() derives the
 * same values straight from a tranche, without any widget.
 */
#include "features/fees/presentation/widgets/fee_tranche_edit_panel.h"

#include "features/fees/presentation/utils/fee_dates.h"

#include "core/theme/app_icons.h"
#include "core/utils/json_parse.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/save_cancel_row.h"

#include <qcoro/qcorotask.h>

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// What the tranche's nested currency says of itself, for the item that stands for it.
QString ownCurrencyLabel(const PaymentInstallmentModel& tranche) {
    if (tranche.currency) {
        // Missing or blank parts are dropped: code "USD" with title "Dollar" gives "USD — Dollar",
        // one of them alone gives just that part, and neither falls through to the generic label.
        const QString code = JsonParse::asText(*tranche.currency, "code").value_or(QString()).trimmed();
        const QString title = JsonParse::asText(*tranche.currency, "title").value_or(QString()).trimmed();
        if (!code.isEmpty() && !title.isEmpty()) return code + QStringLiteral(" — ") + title;
        if (!code.isEmpty()) return code;
        if (!title.isEmpty()) return title;
    }
    return QStringLiteral("Devise actuelle");
}

// Tries the most specific source first: the UUID in the nested currency, then the trimmed
// reference text, then the numeric id as digits (7 gives "7"). An id of 0 counts as no currency,
// so a tranche with none of the three yields nullopt.
std::optional<QString> ownCurrencyApiId(const PaymentInstallmentModel& tranche) {
    if (tranche.currency) {
        if (auto uuid = JsonParse::uuid(*tranche.currency)) return uuid;
    }
    if (tranche.currencyRef && !tranche.currencyRef->trimmed().isEmpty()) return tranche.currencyRef->trimmed();
    if (tranche.currencyId != 0) return QString::number(tranche.currencyId);
    return std::nullopt;
}

}  // namespace

FeeTrancheEditPanel::FeeTrancheEditPanel(std::function<void()> onClose, std::function<void()> onSave, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("trancheEditPanel"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Modifier la tranche"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    top->addWidget(heading, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("editTrancheClose"));
    close->setIcon(AppIcons::icon(QStringLiteral("close")));
    close->setToolTip(QStringLiteral("Fermer"));
    top->addWidget(close);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Titre"), this));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("editTrancheTitle"));
    layout->addWidget(m_title);
    auto* dates = new QHBoxLayout;
    m_startButton = new QPushButton(this);
    m_startButton->setObjectName(QStringLiteral("editTrancheStart"));
    m_endButton = new QPushButton(this);
    m_endButton->setObjectName(QStringLiteral("editTrancheEnd"));
    dates->addWidget(m_startButton);
    dates->addWidget(m_endButton);
    layout->addLayout(dates);
    layout->addWidget(new QLabel(QStringLiteral("Devise"), this));
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("editTrancheCurrency"));
    layout->addWidget(m_currency);
    const SaveCancelRow row =
        addSaveCancelRow(layout, this, {QStringLiteral("editTrancheCancel"), QStringLiteral("editTrancheSave")});
    m_cancel = row.cancel;
    m_save = row.save;
    m_saveRing = new BusyButtonRing(m_save, 18, 2.0);

    connect(close, &QToolButton::clicked, this, onClose);
    connect(m_cancel, &QPushButton::clicked, this, onClose);
    // The callback is captured by value, as the panel has no member for it. It takes no arguments;
    // the receiver reads the values through the getters.
    connect(m_save, &QPushButton::clicked, this, [this, onSave] {
        if (!m_busy && onSave) onSave();
    });
    connect(m_startButton, &QPushButton::clicked, this, [this] { pick(true); });
    connect(m_endButton, &QPushButton::clicked, this, [this] { pick(false); });
}

// Refills every field, so the panel can be opened for one tranche after another without a clear()
// between. The busy state of an earlier save is dropped too.
void FeeTrancheEditPanel::open(const PaymentInstallmentModel& tranche, const QList<CurrencyModel>& currencies) {
    m_tranche = tranche;
    m_currencies = currencies;
    m_title->setText(tranche.title);
    // A date text that does not parse leaves the day empty, and its button then shows the label
    // instead.
    m_start = FeeDates::parse(tranche.startDate);
    m_end = FeeDates::parse(tranche.endDate);
    // Reset first, since it is set again only when the currency is not found below; otherwise the
    // id of the previous tranche would linger.
    m_ownCurrencyApiId.reset();
    m_currency->clear();
    int current = -1;
    // One item per currency, in list order and with none skipped: currencyApiId() uses the item
    // index as an index into m_currencies.
    for (const CurrencyModel& c : currencies) {
        const QString label = c.title.isEmpty() ? c.code : c.code + QStringLiteral(" — ") + c.title;
        m_currency->addItem(label, QVariant::fromValue(c.id));
        // An id of 0 means the tranche has no numeric currency id, so it must not match a listed
        // currency whose id is also 0.
        if (c.id == tranche.currencyId && tranche.currencyId != 0) current = m_currency->count() - 1;
    }
    if (current < 0) {
        // A currency the degree school no longer lists, or one not loaded: it stays the tranche's.
        m_ownCurrencyApiId = ownCurrencyApiId(tranche);
        // A tranche without any currency gets no extra item, and current stays -1.
        if (m_ownCurrencyApiId) {
            m_currency->addItem(ownCurrencyLabel(tranche), QVariant::fromValue(tranche.currencyId));
            current = m_currency->count() - 1;
        }
    }
    // Set even when it is -1: a combo box selects its first item when filled, and without this a
    // tranche lacking a currency would appear to have the first one listed.
    m_currency->setCurrentIndex(current);
    m_busy = false;
    refresh();
}

// Keep this in step with open() and the getters: the title is trimmed, days are parsed and written
// back as ISO text, and a day that does not parse or a missing currency becomes an empty string.
PaymentInstallmentInput FeeTrancheEditPanel::inputOf(const PaymentInstallmentModel& tranche,
                                                     const QList<CurrencyModel>& currencies) {
    // As the panel fills itself from the tranche: its listed currency, else the tranche's own.
    std::optional<QString> currency;
    // The test on currency keeps the first match. If the tranche has currency id 7 and 7 is
    // listed, that entry's route id is used; if not, the tranche's own id is the fallback.
    for (const CurrencyModel& c : currencies)
        if (!currency && c.id == tranche.currencyId && tranche.currencyId != 0) currency = c.apiRouteId();
    if (!currency) currency = ownCurrencyApiId(tranche);
    const std::optional<QDate> start = FeeDates::parse(tranche.startDate);
    const std::optional<QDate> end = FeeDates::parse(tranche.endDate);
    return {tranche.title.trimmed(), start ? FeeDates::iso(*start) : QString(), end ? FeeDates::iso(*end) : QString(),
            currency.value_or(QString())};
}

QString FeeTrancheEditPanel::title() const { return m_title->text().trimmed(); }

// For the extra item this is the tranche's own currencyId, which can be 0 when its currency is
// known only by a UUID or a reference; currencyApiId() still identifies it then.
std::optional<qint64> FeeTrancheEditPanel::currencyId() const {
    if (m_currency->currentIndex() < 0) return std::nullopt;
    return m_currency->currentData().toLongLong();
}

std::optional<QString> FeeTrancheEditPanel::currencyApiId() const {
    const int index = m_currency->currentIndex();
    if (index < 0) return std::nullopt;
    // With three loaded currencies, indexes 0 to 2 are theirs and index 3 can only be the extra
    // item added by open().
    if (index < m_currencies.size()) return m_currencies[index].apiRouteId();
    return m_ownCurrencyApiId;
}

void FeeTrancheEditPanel::pick(bool start) {
    // An end day not yet set starts the picker at the start day, or today if that is empty too.
    // With a start of 1 September and no end, the end picker opens on 1 September.
    const std::optional<QDate> current = start ? m_start : (m_end ? m_end : m_start);
    const QDate initial = current.value_or(QDate::currentDate());
    const QString title = start ? QStringLiteral("Date début") : QStringLiteral("Date fin");
    // The picker runs asynchronously, so pick() returns at once and the day is stored when the
    // task finishes. An empty result keeps the former day.
    QCoro::connect(DatePicker::pick(this, title, initial, FeeDates::kFirstDay, FeeDates::kLastDay), this,
                   [this, start](std::optional<QDate> day) {
                       if (!day) return;
                       (start ? m_start : m_end) = *day;
                       refresh();
                   });
}

// The one place where the days, the compact form and the busy state reach the widgets; call it
// after changing any of them. An unset day shows its label as the button text, and the tooltip
// names the field even once a day is shown.
void FeeTrancheEditPanel::refresh() {
    const QString startLabel = m_compact ? QStringLiteral("Date début") : QStringLiteral("Début");
    const QString endLabel = m_compact ? QStringLiteral("Date fin") : QStringLiteral("Fin");
    m_startButton->setText(m_start ? FeeDates::format(*m_start) : startLabel);
    m_endButton->setText(m_end ? FeeDates::format(*m_end) : endLabel);
    m_startButton->setToolTip(startLabel);
    m_endButton->setToolTip(endLabel);
    m_title->setEnabled(!m_busy);
    m_startButton->setEnabled(!m_busy);
    m_endButton->setEnabled(!m_busy);
    m_currency->setEnabled(!m_busy);
    m_saveRing->setBusy(m_busy);
    m_save->setEnabled(!m_busy);
}

// Only the wording of the day labels depends on this; the layout stays the same, so refresh() is
// enough.
void FeeTrancheEditPanel::setCompact(bool compact) {
    m_compact = compact;
    refresh();
}

void FeeTrancheEditPanel::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}
