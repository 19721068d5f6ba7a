/*
 * Offers registers and accounts in one combo box and reports the user's choice through onChanged.
 * Each entry carries a key, "r:" or "a:" followed by the uuid, which keeps the two kinds apart:
 * items and valueKey write it and selectionFor reads it back, so the three must agree on the
 * prefixes. setInputs keeps copies of both lists because a later choice is resolved against them.
 */
#include "features/treasury/presentation/widgets/treasury_context_selector.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/plain_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {
bool hasUuid(const std::optional<QString>& uuid) { return uuid && !uuid->isEmpty(); }
}  // namespace

TreasuryContextSelector::TreasuryContextSelector(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("treasuryContextSelector"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    QColor tint = AppTheme::current().primary;
    tint.setAlphaF(0.06f);
    // HexArgb keeps the alpha in the colour's name; the default format would drop it and give a
    // solid background.
    setStyleSheet(QStringLiteral("QWidget#treasuryContextSelector { background: %1; border-radius: 10px; }")
                      .arg(tint.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("swap_horiz"), 20, AppTheme::current().primary));
    row->addWidget(icon);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("contextSelector"));
    // The width follows the minimum length set below instead of the longest entry, so a long name
    // cannot stretch the page.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_combo, 1);
    m_empty =
        PlainLabel::create(QStringLiteral("Aucune caisse configurée. Créez-en une dans « Config. caisses & comptes »."),
                           this, QStringLiteral("contextSelectorEmpty"));
    row->addWidget(m_empty, 1);
    m_empty->hide();
    // activated fires on the user's choice, not on setCurrentIndex, and also when the current
    // entry is picked again.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (m_filling) return;
        const std::optional<TreasuryContextSelection> chosen =
            selectionFor(m_combo->itemData(index).toString(), m_registers, m_accounts);
        if (chosen && onChanged) onChanged(*chosen);
    });
}

// Registers come first, then accounts. A record without a uuid is left out, as it would have no
// key to be chosen by.
QList<TreasuryContextSelector::Item> TreasuryContextSelector::items(const QList<CashRegisterModel>& registers,
                                                                    const QList<TreasuryAccountModel>& accounts) {
    QList<Item> out;
    for (const CashRegisterModel& r : registers) {
        if (!hasUuid(r.uuid)) continue;
        QString text = QStringLiteral("Caisse · ") + r.name;
        if (r.receivesStudentPayments) text += QStringLiteral(" (principale)");
        out.append({QStringLiteral("r:") + *r.uuid, text});
    }
    for (const TreasuryAccountModel& a : accounts) {
        if (!hasUuid(a.uuid)) continue;
        // Any type other than "mobile_money" is labelled as a bank.
        const QString kind =
            a.type == QLatin1String("mobile_money") ? QStringLiteral("Mobile money") : QStringLiteral("Banque");
        out.append({QStringLiteral("a:") + *a.uuid, kind + QStringLiteral(" · ") + a.name});
    }
    return out;
}

QString TreasuryContextSelector::valueKey(const TreasuryContextSelection& s) {
    return (s.isAccount() ? QStringLiteral("a:") : QStringLiteral("r:")) + s.id;
}

// Splits the key after its two-character prefix: "a:42" looks for the account whose uuid is "42".
// An id absent from the list still gives a selection, under a generic name; only an unknown prefix
// gives none.
std::optional<TreasuryContextSelection> TreasuryContextSelector::selectionFor(
    const QString& value, const QList<CashRegisterModel>& registers, const QList<TreasuryAccountModel>& accounts) {
    const QString id = value.mid(2);
    if (value.startsWith(QLatin1String("r:"))) {
        for (const CashRegisterModel& r : registers)
            if (r.uuid == id) return TreasuryContextSelection{TreasuryContextKind::cashRegister, id, r.name};
        return TreasuryContextSelection{TreasuryContextKind::cashRegister, id, QStringLiteral("Caisse")};
    }
    if (value.startsWith(QLatin1String("a:"))) {
        for (const TreasuryAccountModel& a : accounts)
            if (a.uuid == id) return TreasuryContextSelection{TreasuryContextKind::treasuryAccount, id, a.name};
        return TreasuryContextSelection{TreasuryContextKind::treasuryAccount, id, QStringLiteral("Compte")};
    }
    return std::nullopt;
}

void TreasuryContextSelector::setInputs(const TreasuryContextSelection& selection,
                                        const QList<CashRegisterModel>& registers,
                                        const QList<TreasuryAccountModel>& accounts) {
    m_registers = registers;
    m_accounts = accounts;
    const QList<Item> all = items(registers, accounts);
    // Makes the activated handler ignore anything raised while the entries are being replaced.
    m_filling = true;
    m_combo->clear();
    for (const Item& item : all) m_combo->addItem(item.text, item.value);
    const int at = m_combo->findData(valueKey(selection));
    // findData gives -1 when the selection is not among the entries; the first one is then
    // displayed, without a call to onChanged.
    m_combo->setCurrentIndex(at >= 0 ? at : 0);
    m_filling = false;
    // The combo box and the message share the row, and exactly one of them is shown.
    m_combo->setVisible(!all.isEmpty());
    m_empty->setVisible(all.isEmpty());
}
