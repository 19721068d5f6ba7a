/*
 * Lets the user move funds between registers and accounts: a draft holds the choices and the
 * rules, and a modal dialog shows and edits that draft. Input handlers copy their field into the
 * draft, and those that can change the balance or the button then call refresh(), which redraws
 * from the draft. Changing the type first runs rebuildEnds() to swap the visible end drop-downs.
 * On confirmation the draft is checked in full, turned into a request and awaited through the
 * callback given to the constructor. The dialog accepts itself only when that callback returns no
 * message; otherwise it stays open with the message shown.
 */
#include "features/treasury/presentation/widgets/treasury_transfer_dialog.h"

#include "features/treasury/presentation/widgets/treasury_setup_dialogs.h"

#include "core/navigation/write_in_flight.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/money_format.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order matters: the type drop-down lists the values in this order, and typeLabel() falls back
// to the first one.
const QStringList& transferTypes() {
    static const QStringList values{QStringLiteral("caisse_to_compte"), QStringLiteral("compte_to_caisse"),
                                    QStringLiteral("caisse_to_caisse"), QStringLiteral("compte_to_compte")};
    return values;
}

// An id that is set but empty counts as missing, so neither form passes as a chosen end or as the
// starting currency.
bool present(const std::optional<QString>& id) { return id && !id->isEmpty(); }

// Returns a pointer into the caller's list, valid only while that list is alive and unchanged;
// null when nothing matches.
template <typename T>
const T* byUuid(const QList<T>& list, const std::optional<QString>& id) {
    // Two empty optionals compare equal, so without this test a missing id would match the first
    // item that has no uuid.
    if (!id) return nullptr;
    for (const T& item : list)
        if (item.uuid == id) return &item;
    return nullptr;
}

// Out-of-range indexes give nullopt, so asking an empty list for item 0 needs no test by the
// caller.
template <typename T>
std::optional<QString> uuidAt(const QList<T>& list, qsizetype index) {
    if (index < 0 || index >= list.size()) return std::nullopt;
    return list[index].uuid;
}

// Refills a drop-down and restores its selection from the draft. Items without a uuid are left
// out, so a row number is not an index into the list; the uuid stored as item data is what
// identifies a choice.
template <typename T>
void fillEnds(QComboBox* combo, const QList<T>& list, const std::optional<QString>& selected) {
    // clear() and the first addItem() both change the current index. Unblocked, the
    // currentIndexChanged handlers would write those passing values into the draft and lose the
    // user's choice.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const T& item : list)
        if (item.uuid) combo->addItem(item.name, *item.uuid);
    // findData() gives -1 for an id that is not listed, which leaves the drop-down with no
    // selection, just as a missing id does.
    combo->setCurrentIndex(selected ? combo->findData(*selected) : -1);
}

// No selection becomes nullopt rather than an empty string, so the draft records it as a missing
// end or currency.
std::optional<QString> comboValue(const QComboBox* combo) {
    if (combo->currentIndex() < 0) return std::nullopt;
    return combo->currentData().toString();
}

}  // namespace

// ---- the rules ----------------------------------------------------------------------------

TreasuryTransferDraft TreasuryTransferDraft::initial(const QList<CashRegisterModel>& registers,
                                                     const QList<TreasuryAccountModel>& accounts,
                                                     const QList<CurrencyModel>& currencies) {
    TreasuryTransferDraft d;
    // Source and destination start on different items where possible: with registers A and B they
    // are A and B, with A alone both are A. The second case still suits transfers between a
    // register and an account, and check() refuses it for caisse_to_caisse.
    d.sourceRegister = uuidAt(registers, 0);
    d.destRegister = registers.size() >= 2 ? uuidAt(registers, 1) : d.sourceRegister;
    d.sourceAccount = uuidAt(accounts, 0);
    d.destAccount = accounts.size() >= 2 ? uuidAt(accounts, 1) : d.sourceAccount;
    // Takes the first currency that has a usable uuid, not simply the first in the list. If none
    // has one, no currency is chosen and confirmEnabled() keeps the button off.
    for (const CurrencyModel& c : currencies)
        if (present(c.uuid)) {
            d.currencyId = c.uuid;
            break;
        }
    return d;
}

// Decides which of the two source ids in the draft counts; the other keeps its value but is
// ignored. A type not named here is treated as having an account as its source, which matches the
// last branch of request().
bool TreasuryTransferDraft::sourceIsRegister() const {
    return type == QLatin1String("caisse_to_compte") || type == QLatin1String("caisse_to_caisse");
}

bool TreasuryTransferDraft::destIsRegister() const {
    return type == QLatin1String("compte_to_caisse") || type == QLatin1String("caisse_to_caisse");
}

// The balance of the active source in the chosen currency only; amounts held in other currencies
// are not converted or added. An unknown source, or one without an entry for this currency, counts
// as having nothing available.
MoneyCents TreasuryTransferDraft::sourceBalance(const QList<CashRegisterModel>& registers,
                                                const QList<TreasuryAccountModel>& accounts) const {
    if (sourceIsRegister()) {
        const CashRegisterModel* r = byUuid(registers, sourceRegister);
        return r ? r->balanceForCurrency(currencyId).value_or(MoneyCents()) : MoneyCents();
    }
    const TreasuryAccountModel* a = byUuid(accounts, sourceAccount);
    return a ? a->balanceForCurrency(currencyId).value_or(MoneyCents()) : MoneyCents();
}

// Falls back to a generic label when the selected source is not in the lists, so the balance title
// never ends in a blank.
QString TreasuryTransferDraft::sourceLabel(const QList<CashRegisterModel>& registers,
                                           const QList<TreasuryAccountModel>& accounts) const {
    if (sourceIsRegister()) {
        const CashRegisterModel* r = byUuid(registers, sourceRegister);
        return r ? r->name : QStringLiteral("Caisse source");
    }
    const TreasuryAccountModel* a = byUuid(accounts, sourceAccount);
    return a ? a->name : QStringLiteral("Compte source");
}

// The message shown under the field while the user types, milder than check(), which also refuses
// an empty amount. An amount equal to the balance is accepted: with 100 available, 100 gives no
// error and 101 does.
std::optional<QString> TreasuryTransferDraft::amountError(MoneyCents balance, const QString& symbol) const {
    const std::optional<MoneyCents> amount = MoneyCents::parse(amountText);
    if (!amount) {
        // The match is on the opening words of the text from parseError(), so rewording that
        // message there would silently stop it from appearing here.
        const QString error = MoneyCents::parseError(amountText);
        // An empty or half-typed amount is not an error yet; an absurd one is.
        return error.startsWith(QStringLiteral("Montant trop")) ? std::optional<QString>(error) : std::nullopt;
    }
    if (amount->cents() <= 0) return QStringLiteral("Montant invalide");
    // The symbol may be empty, which would leave a space before the closing bracket; the replace
    // removes it, so "(50 )" becomes "(50)".
    if (*amount > balance)
        return QStringLiteral("Dépasse le solde disponible (%1 %2)")
            .arg(balance.format(), symbol)
            .replace(QStringLiteral(" )"), QStringLiteral(")"));
    return std::nullopt;
}

// Decides only whether the button can be pressed. A short reason or a missing end does not disable
// it, since check() answers those with a message that tells the user what to do.
bool TreasuryTransferDraft::confirmEnabled(MoneyCents balance) const {
    if (!currencyId) return false;
    const std::optional<MoneyCents> amount = MoneyCents::parse(amountText);
    if (!amount) return true;  // refused with its message on confirmation
    return amount->cents() > 0 && *amount <= balance;
}

// The full set of rules, run at confirmation. The first rule that fails supplies the message, so
// the order of the tests decides what the user reads when several things are wrong; nullopt means
// the request may be built.
std::optional<QString> TreasuryTransferDraft::check(const QList<CashRegisterModel>& registers,
                                                    const QList<TreasuryAccountModel>& accounts) const {
    const std::optional<MoneyCents> amount = MoneyCents::parse(amountText);
    if (!amount) {
        const QString error = MoneyCents::parseError(amountText);
        return error.isEmpty() ? QStringLiteral("Montant invalide") : error;
    }
    if (amount->cents() <= 0) return QStringLiteral("Montant invalide");
    const MoneyCents balance = sourceBalance(registers, accounts);
    if (*amount > balance) return QStringLiteral("Montant supérieur au solde disponible (%1).").arg(balance.format());
    // Surrounding spaces do not count: " ab " trims to two characters and is refused. request()
    // sends the same trimmed text, so what was measured is what is sent.
    if (reasonText.trimmed().size() < 3) return QStringLiteral("Indiquez un motif (au moins 3 caractères)");
    if (type == QLatin1String("caisse_to_compte")) {
        // Only the two ends used by this type are tested; the draft may still hold ids picked
        // under another type.
        if (!present(sourceRegister) || !present(destAccount)) return QStringLiteral("Caisse et compte requis");
        if (registers.isEmpty() || accounts.isEmpty()) return QStringLiteral("Créez au moins une caisse et un compte");
    } else if (type == QLatin1String("compte_to_caisse")) {
        if (!present(sourceAccount) || !present(destRegister)) return QStringLiteral("Compte et caisse requis");
    } else if (type == QLatin1String("caisse_to_caisse")) {
        if (!present(sourceRegister) || !present(destRegister)) return QStringLiteral("Deux caisses sont requises");
        if (registers.size() < 2) return QStringLiteral("Il faut au moins deux caisses");
        // Both ids were tested by present() above, which is what makes dereferencing them valid
        // here; keep this comparison after that test.
        if (*sourceRegister == *destRegister)
            return QStringLiteral("La source et la destination doivent être différentes.");
    } else if (type == QLatin1String("compte_to_compte")) {
        if (!present(sourceAccount) || !present(destAccount)) return QStringLiteral("Deux comptes sont requis");
        if (accounts.size() < 2) return QStringLiteral("Il faut au moins deux comptes");
        if (*sourceAccount == *destAccount)
            return QStringLiteral("La source et la destination doivent être différentes.");
    }
    return std::nullopt;
}

// Maps the draft onto the request's fields and leaves the ids of unused ends unset. It does not
// validate, so call it only after check() has returned nullopt; an amount that does not parse
// would become a default one here.
TreasuryTransferRequest TreasuryTransferDraft::request() const {
    TreasuryTransferRequest r;
    r.currencyId = currencyId;
    r.note = reasonText.trimmed();
    r.type = type;
    r.amount = MoneyCents::parse(amountText).value_or(MoneyCents());
    if (type == QLatin1String("caisse_to_compte")) {
        // cashRegisterId changes role with the type: it is the source for both caisse_to_ types
        // but the destination for compte_to_caisse. The account fields do not:
        // fromTreasuryAccountId is the source and treasuryAccountId the destination wherever they
        // are set.
        r.cashRegisterId = sourceRegister;
        r.treasuryAccountId = destAccount;
    } else if (type == QLatin1String("compte_to_caisse")) {
        r.fromTreasuryAccountId = sourceAccount;
        r.cashRegisterId = destRegister;
    } else if (type == QLatin1String("caisse_to_caisse")) {
        r.cashRegisterId = sourceRegister;
        // Two registers need a second field, because cashRegisterId already holds the source.
        r.toCashRegisterId = destRegister;
    } else {
        r.fromTreasuryAccountId = sourceAccount;
        r.treasuryAccountId = destAccount;
    }
    return r;
}

// ---- the dialog ---------------------------------------------------------------------------

QString TreasuryTransferDialog::typeLabel(const QString& type) {
    // A type outside the four known values gets the label of the first one instead of being passed
    // on.
    return transferTypes().contains(type) ? treasuryTransferTypeLabel(type)
                                          : treasuryTransferTypeLabel(transferTypes().first());
}

// The dialog keeps its own lists, so a reload behind it does not change the choices or balances it
// shows. Fields are built and filled first, then connected, so filling them triggers no handler;
// the closing rebuildEnds() and refresh() bring the screen in line with the draft.
TreasuryTransferDialog::TreasuryTransferDialog(QList<CashRegisterModel> registers, QList<TreasuryAccountModel> accounts,
                                               QList<CurrencyModel> currencies, Submit submit, QWidget* parent)
    : QDialog(parent),
      m_registers(std::move(registers)),
      m_accounts(std::move(accounts)),
      m_currencies(std::move(currencies)),
      m_submit(std::move(submit)) {
    setObjectName(QStringLiteral("transferDialog"));
    setWindowTitle(QStringLiteral("Transfert de fonds"));
    setMaximumWidth(460);
    m_draft = TreasuryTransferDraft::initial(m_registers, m_accounts, m_currencies);
    const AppTheme& theme = AppTheme::current();

    // The header band and the buttons stay in view; the fields between them scroll when the
    // window is too short for them.
    auto* outer = new QVBoxLayout(this);
    // Only the fields go into the scroll area. The header, the message and the buttons are added
    // to the outer layout, so a refusal stays visible wherever the fields are scrolled.
    auto* scroll = new TreasuryDialogScrollArea(this);
    scroll->setObjectName(QStringLiteral("transferScroll"));
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(body);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("transferHeader"));
    header->setStyleSheet(
        QStringLiteral("#transferHeader { background: %1; border-radius: 10px; } QLabel { color: %2; }")
            .arg(theme.primary.name(), theme.onPrimary.name()));
    auto* headerRow = new QHBoxLayout(header);
    auto* icon = new QLabel(header);
    icon->setPixmap(AppIcons::icon(QStringLiteral("account_balance_wallet"), theme.onPrimary).pixmap(28, 28));
    headerRow->addWidget(icon);
    auto* titles = new QVBoxLayout;
    auto* title = PlainLabel::create(QStringLiteral("Transfert de fonds"), header);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    titles->addWidget(title);
    titles->addWidget(PlainLabel::create(QStringLiteral("Mouvement interne tracé — motif obligatoire"), header));
    headerRow->addLayout(titles, 1);
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("transferClose"));
    close->setIcon(AppIcons::icon(QStringLiteral("close"), theme.onPrimary));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(close, 0, Qt::AlignTop);
    outer->addWidget(header);
    outer->addWidget(scroll, 1);

    // Labels above their fields, and drop-downs that do not grow with long names: the dialog
    // keeps to 460 px and still fits a phone-wide screen.
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("transferType"));
    // The label is for display and the raw type is the item data, which the handler reads back.
    // Nothing here selects the draft's type, so its starting value has to be the first entry.
    for (const QString& t : transferTypes()) m_type->addItem(treasuryTransferTypeLabel(t), t);
    form->addRow(QStringLiteral("Type d'opération"), m_type);
    m_sourceLabel = new QLabel(this);
    // Each end has two drop-downs stacked in one form row, one for registers and one for accounts;
    // rebuildEnds() shows the one that fits the type.
    m_sourceRegister = new QComboBox(this);
    m_sourceRegister->setObjectName(QStringLiteral("transferSourceRegister"));
    m_sourceAccount = new QComboBox(this);
    m_sourceAccount->setObjectName(QStringLiteral("transferSourceAccount"));
    auto* sourceBox = new QVBoxLayout;
    sourceBox->addWidget(m_sourceRegister);
    sourceBox->addWidget(m_sourceAccount);
    form->addRow(m_sourceLabel, sourceBox);
    m_destLabel = new QLabel(this);
    m_destRegister = new QComboBox(this);
    m_destRegister->setObjectName(QStringLiteral("transferDestRegister"));
    m_destAccount = new QComboBox(this);
    m_destAccount->setObjectName(QStringLiteral("transferDestAccount"));
    auto* destBox = new QVBoxLayout;
    destBox->addWidget(m_destRegister);
    destBox->addWidget(m_destAccount);
    form->addRow(m_destLabel, destBox);
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("transferCurrency"));
    for (const CurrencyModel& c : m_currencies) {
        if (!c.uuid) continue;
        const QString symbol = c.symbol.value_or(QString());
        // Code USD with symbol $ reads "USD ($)"; without a symbol only the code is shown.
        m_currency->addItem(symbol.isEmpty() ? c.code : c.code + QStringLiteral(" (") + symbol + u')', *c.uuid);
    }
    m_currency->setCurrentIndex(m_draft.currencyId ? m_currency->findData(*m_draft.currencyId) : -1);
    auto* currencyBox = new QVBoxLayout;
    currencyBox->addWidget(m_currency);
    auto* currencyHelp = PlainLabel::create(QStringLiteral("Devises déjà configurées"), this, QString(), false);
    currencyHelp->setStyleSheet(QStringLiteral("font-size: 12px; color: #666;"));
    currencyBox->addWidget(currencyHelp);
    form->addRow(QStringLiteral("Devise"), currencyBox);
    column->addLayout(form);

    m_balancePanel = new QWidget(this);
    m_balancePanel->setObjectName(QStringLiteral("transferBalancePanel"));
    auto* panel = new QVBoxLayout(m_balancePanel);
    m_balanceTitle = PlainLabel::create(QString(), m_balancePanel, QStringLiteral("transferBalanceTitle"));
    m_balance = PlainLabel::create(QString(), m_balancePanel, QStringLiteral("transferBalance"));
    m_balance->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    m_balanceHint = PlainLabel::create(QString(), m_balancePanel, QStringLiteral("transferBalanceHint"));
    panel->addWidget(m_balanceTitle);
    panel->addWidget(m_balance);
    panel->addWidget(m_balanceHint);
    column->addWidget(m_balancePanel);

    auto* amountForm = new QFormLayout;
    amountForm->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("transferAmount"));
    // The balance bound is the draft's (amountError): it moves with the source.
    NumericField::attach(m_amount, NumericSpec::positiveAmount());
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(m_amount, 1);
    m_amountSuffix = PlainLabel::create(QString(), this, QStringLiteral("transferAmountSuffix"), false);
    amountRow->addWidget(m_amountSuffix);
    amountForm->addRow(QStringLiteral("Montant à transférer"), amountRow);
    m_amountError = PlainLabel::create(QString(), this, QStringLiteral("transferAmountError"));
    m_amountError->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    amountForm->addRow(QString(), m_amountError);
    m_reason = new QPlainTextEdit(this);
    m_reason->setObjectName(QStringLiteral("transferReason"));
    // Room for two lines of text in the current font, plus 16 px for the frame and margins.
    m_reason->setFixedHeight(m_reason->fontMetrics().lineSpacing() * 2 + 16);
    m_reason->setToolTip(QStringLiteral("Obligatoire — conservé dans l'historique"));
    amountForm->addRow(QStringLiteral("Motif du transfert"), m_reason);
    column->addLayout(amountForm);
    auto* reasonHelp = PlainLabel::create(QStringLiteral("Obligatoire — conservé dans l'historique"), this);
    reasonHelp->setStyleSheet(QStringLiteral("font-size: 12px; color: #666;"));
    column->addWidget(reasonHelp);

    m_message = PlainLabel::create(QString(), this, QStringLiteral("transferMessage"));
    m_message->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(theme.error.name()));
    m_message->hide();
    outer->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setProperty("variant", QStringLiteral("text"));
    cancel->setObjectName(QStringLiteral("transferCancel"));
    m_confirm = new QPushButton(AppIcons::icon(QStringLiteral("swap_horiz"), theme.onPrimary),
                                QStringLiteral("Confirmer"), this);
    m_confirm->setObjectName(QStringLiteral("transferConfirm"));
    m_confirm->setDefault(true);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(m_confirm, 1);
    outer->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    NumericField::gate(m_confirm, {m_amount});

    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        // The draft's type must be set before rebuildEnds(), which reads it to choose the
        // drop-downs, and refresh() comes last because the new source may have another balance.
        m_draft.type = m_type->currentData().toString();
        rebuildEnds();
        refresh();
    });
    connect(m_sourceRegister, &QComboBox::currentIndexChanged, this, [this] {
        m_draft.sourceRegister = comboValue(m_sourceRegister);
        refresh();
    });
    connect(m_sourceAccount, &QComboBox::currentIndexChanged, this, [this] {
        m_draft.sourceAccount = comboValue(m_sourceAccount);
        refresh();
    });
    // The destination affects neither the balance nor the button, so these two handlers skip
    // refresh().
    connect(m_destRegister, &QComboBox::currentIndexChanged, this,
            [this] { m_draft.destRegister = comboValue(m_destRegister); });
    connect(m_destAccount, &QComboBox::currentIndexChanged, this,
            [this] { m_draft.destAccount = comboValue(m_destAccount); });
    connect(m_currency, &QComboBox::currentIndexChanged, this, [this] {
        m_draft.currencyId = comboValue(m_currency);
        refresh();
    });
    connect(m_amount, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_draft.amountText = text;
        refresh();
    });
    // The reason's length is tested only by check(), so typing here needs no redraw.
    connect(m_reason, &QPlainTextEdit::textChanged, this, [this] { m_draft.reasonText = m_reason->toPlainText(); });
    // Runs once all five drop-downs exist; findChildren() searches nested widgets too, so it also
    // reaches those that the layouts moved into the scroll area.
    for (QComboBox* combo : findChildren<QComboBox*>()) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(12);
    }
    rebuildEnds();
    refresh();
    // Never taller than the window it opens over: the fields scroll instead. As wide as the
    // room allows up to 460 px.
    if (parent) {
        const QSize room = parent->window()->size();
        // A parent window 700 px high limits the dialog to 676. At 200 px or less no limit is set,
        // as it would leave too little room for the fields.
        if (room.height() > 200) setMaximumHeight(room.height() - 24);
        // The preferred width is 440, or the window's width less 16 if that is smaller: a 400 px
        // window gives 384. A larger size hint wins over both, within the 460 maximum set above.
        resize(std::max(sizeHint().width(), std::min(440, room.width() - 16)), sizeHint().height());
    }
}

// Used for display. With no match it falls back to the first currency so that a symbol can still
// be shown, but confirm() tests the draft's own currencyId and does not use this fallback. The
// pointer refers to an item of m_currencies; null means that list is empty.
const CurrencyModel* TreasuryTransferDialog::currency() const {
    for (const CurrencyModel& c : m_currencies)
        if (m_draft.currencyId && c.uuid == m_draft.currencyId) return &c;
    return m_currencies.isEmpty() ? nullptr : &m_currencies.first();
}

// The currency's code stands in for a missing symbol; the result is empty only when there is no
// currency or it has neither.
QString TreasuryTransferDialog::symbol() const {
    const CurrencyModel* c = currency();
    if (!c) return QString();
    const QString s = c->symbol.value_or(QString());
    return s.isEmpty() ? c->code : s;
}

// Brings the labels and the four end drop-downs in line with the type. All four are refilled from
// the draft, the hidden ones included, so a choice made under one type is still there when the
// user returns to it.
void TreasuryTransferDialog::rebuildEnds() {
    const bool sourceRegister = m_draft.sourceIsRegister();
    const bool destRegister = m_draft.destIsRegister();
    m_sourceLabel->setText(sourceRegister ? QStringLiteral("Caisse source") : QStringLiteral("Compte source"));
    m_destLabel->setText(destRegister ? QStringLiteral("Caisse destination") : QStringLiteral("Compte destination"));
    fillEnds(m_sourceRegister, m_registers, m_draft.sourceRegister);
    fillEnds(m_sourceAccount, m_accounts, m_draft.sourceAccount);
    fillEnds(m_destRegister, m_registers, m_draft.destRegister);
    fillEnds(m_destAccount, m_accounts, m_draft.destAccount);
    m_sourceRegister->setVisible(sourceRegister);
    m_sourceAccount->setVisible(!sourceRegister);
    m_destRegister->setVisible(destRegister);
    m_destAccount->setVisible(!destRegister);
}

// Redraws the balance, the error and the button from the draft. It writes to none of the input
// fields, so handlers can call it on each keystroke without setting themselves off again.
void TreasuryTransferDialog::refresh() {
    const AppTheme& theme = AppTheme::current();
    const MoneyCents balance = m_draft.sourceBalance(m_registers, m_accounts);
    const std::optional<MoneyCents> amount = MoneyCents::parse(m_draft.amountText);
    // Drives the panel's warning look and hint. A zero, negative or unreadable amount is not
    // "over"; amountError() handles those.
    const bool over = amount && amount->cents() > 0 && *amount > balance;
    const CurrencyModel* c = currency();
    m_balanceTitle->setText(QStringLiteral("Solde disponible — ") + m_draft.sourceLabel(m_registers, m_accounts));
    QString balanceText = (balance.format() + u' ' + symbol()).trimmed();
    if (c && !c->code.isEmpty()) balanceText += QStringLiteral(" (") + c->code + u')';
    m_balance->setText(balanceText);
    m_amountSuffix->setText(symbol());
    m_balanceHint->setText(over ? QStringLiteral("Le montant saisi dépasse ce solde.")
                                : QStringLiteral("Vous ne pouvez pas transférer plus que ce montant."));
    m_balancePanel->setProperty("over", over);
    m_balancePanel->setStyleSheet(over ? QStringLiteral("#transferBalancePanel { background: %1; border-radius: 8px; } "
                                                        "#transferBalancePanel QLabel { color: %2; }")
                                             .arg(theme.error.lighter(180).name(), theme.error.name())
                                       : QStringLiteral("#transferBalancePanel { background: %1; border-radius: 8px; }")
                                             .arg(theme.inputFill.name()));
    const std::optional<QString> error = m_draft.amountError(balance, symbol());
    m_amountError->setText(error.value_or(QString()));
    m_amountError->setVisible(error.has_value());
    // m_submitting is part of the condition because the fields can call refresh() during a send,
    // and a valid amount alone would switch the button back on.
    m_confirm->setEnabled(!m_submitting && m_draft.confirmEnabled(balance));
}

// The click handler drops the returned task, and the coroutine carries on by itself. It must
// therefore cope with the dialog being destroyed while it waits.
QCoro::Task<> TreasuryTransferDialog::confirm() {
    // The flag is set before the first suspension, so a second call made while a send is running
    // ends here and sends nothing.
    if (m_submitting || !m_draft.currencyId) co_return;
    if (const std::optional<QString> refusal = m_draft.check(m_registers, m_accounts)) {
        m_message->setText(*refusal);
        m_message->show();
        co_return;
    }
    // Turns null if the dialog is destroyed during the wait, which a plain this could not reveal.
    QPointer self(this);
    m_submitting = true;
    m_message->hide();
    refresh();
    // Built once before the wait, so edits made in the fields meanwhile do not alter what is being
    // sent.
    const TreasuryTransferRequest request = m_draft.request();
    // A local copy keeps the callback alive in the coroutine even if the dialog and its m_submit
    // are destroyed before the answer arrives.
    const Submit submit = m_submit;
    std::optional<QString> failure;
    {
        // Not cancelled while the server works: a transfer carries no uuid that would make a
        // second send the same one.
        const WriteInFlight busy(this);
        failure = co_await submit(request);
    }
    // Must stay ahead of any use of a member after the wait. The block above has already closed,
    // so the in-flight guard is released before the dialog is accepted or reopened for input.
    if (!self) co_return;
    // Cleared before the refresh() below, which reads it; in the other order the button would stay
    // off after a failure.
    m_submitting = false;
    if (!failure) {
        accept();
        co_return;
    }
    // The draft and the fields are left as they were, so the user can correct the entry or try
    // again without retyping.
    m_message->setText(*failure);
    m_message->show();
    refresh();
}
