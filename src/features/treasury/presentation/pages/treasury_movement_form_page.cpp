/*
 * Runs the form that creates a cash-in, a cash-out, a credit or a transfer, or edits one of the
 * first three. The session decides the mode: hydrateFromSession() sets the type and the
 * preselected values, buildUi() creates the fields once, and refresh() shows those the type and
 * direction call for. The chosen places, currency and agent live in members, which the combos
 * write and refresh() reads back. submit() blocks a second press, validates, looks up the section,
 * checks the bounds again and awaits send(); the outcome leaves through onSaved, onStale or a
 * snack bar.
 */
#include "features/treasury/presentation/pages/treasury_movement_form_page.h"

#include "features/treasury/presentation/utils/treasury_agent_utils.h"
#include "features/treasury/presentation/widgets/treasury_setup_hub.h"

#include "features/schools/presentation/utils/degree_school_context_ids.h"

#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/snack_bar.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/text_bounds.h"
#include "core/widgets/plain_label.h"

#include <boost/json.hpp>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTimer>

#include <memory>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The index is shared with movementTypeLabels() and movementTypeIcons(): buildUi() makes tile i
// from entry i of the three lists, and refresh() checks tile i against this one. An entry added or
// moved here has to be added or moved in the other two.
const QStringList& movementTypes() {
    static const QStringList values{QStringLiteral("cash_in"), QStringLiteral("cash_out"), QStringLiteral("loan"),
                                    QStringLiteral("transfer")};
    return values;
}
const QStringList& movementTypeLabels() {
    static const QStringList values{QStringLiteral("Entrée"), QStringLiteral("Sortie"), QStringLiteral("Crédit"),
                                    QStringLiteral("Transfert")};
    return values;
}
const QStringList& movementTypeIcons() {
    static const QStringList values{QStringLiteral("arrow_downward"), QStringLiteral("arrow_upward"),
                                    QStringLiteral("credit_card"), QStringLiteral("swap_horiz")};
    return values;
}
// The names read source first: caisse_to_compte takes from a register and pays into an account.
// These strings are the data of the direction combo and the type sent with the transfer;
// setTransferDirection() ignores a value that is not listed here.
const QStringList& transferDirections() {
    static const QStringList values{QStringLiteral("caisse_to_compte"), QStringLiteral("compte_to_caisse"),
                                    QStringLiteral("caisse_to_caisse"), QStringLiteral("compte_to_compte")};
    return values;
}

Json textJson(const QString& s) { return Json(JsonValue::fromQString(s)); }
// An empty text becomes JSON null. bodyOf() turns a missing reason into an empty string first, so
// a record without a reason and an empty field give the same value and do not count as a change.
Json orNull(const QString& s) { return s.isEmpty() ? Json(nullptr) : textJson(s); }
bool nonEmpty(const std::optional<QString>& s) { return s && !s->isEmpty(); }

// Works on whole cents, so nothing is rounded through a double. Integer division loses the sign
// when the whole part is 0, hence the added minus: -50 cents gives whole 0, rest 50 and "-0.50",
// while -150 gives whole -1 and "-1.50" without it. A missing amount gives "0.00".
QString twoDecimals(const TreasuryAmount& amount) {
    const qint64 cents = amount ? amount->cents() : 0;
    const qint64 whole = cents / 100;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 && whole == 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(std::abs(cents % 100), 2, 10, QLatin1Char('0'));
}

// Outside the coroutines: GCC 12 mishandles the temporaries of ?: inside them.
QString savedText(bool edit, bool transfer) {
    if (edit) return QStringLiteral("Modifications enregistrées");
    if (transfer) return QStringLiteral("Transfert enregistré — en attente de validation");
    return QStringLiteral("Enregistré — en attente de validation");
}

QLabel* errorLabel(const QString& name, QWidget* parent) {
    QLabel* label = PlainLabel::create(QString(), parent, name);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(AppTheme::current().error.name()));
    label->hide();
    return label;
}

// An empty text hides the line, which is how validate() clears the error of a field that passes or
// does not apply.
void showError(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

QFrame* outlinedCard(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("formCard"));
    card->setStyleSheet(QStringLiteral("QFrame#formCard { border: 1px solid %1; border-radius: 12px; }")
                            .arg(AppTheme::current().divider.name()));
    return card;
}

// No selection and an entry with empty data both give no value, so callers need a single test for
// "nothing chosen".
std::optional<QString> comboValue(const QComboBox* combo) {
    const QString v = combo->currentData().toString();
    if (combo->currentIndex() < 0 || v.isEmpty()) return std::nullopt;
    return v;
}

// What an edit of each kind of movement sends.
JsonObject cashInBody(const MoneyCents& amount, const QString& title, const QString& reason, bool amountOnly) {
    JsonObject body;
    body["amount"] = Json(amount.toDouble());
    // The title and reason fields are hidden and left empty in amount-only mode; putting them in
    // the body would pass blanks off as the person's changes.
    if (amountOnly) return body;
    body["title"] = textJson(title);
    body["reason"] = orNull(reason);
    return body;
}

// Used for both sides of an edit: bodyOf() builds the stored movement with it and send() the typed
// one. Keys and null rules have to stay the same for both, or an untouched field would differ from
// its own stored value.
JsonObject cashOutBody(const MoneyCents& amount, const QString& title, const QString& reason, const QString& beneficiary) {
    JsonObject body;
    body["title"] = textJson(title);
    body["amount"] = Json(amount.toDouble());
    body["reason"] = orNull(reason);
    body["beneficiary"] = orNull(beneficiary);
    return body;
}

JsonObject loanBody(const MoneyCents& amount, const QString& title, const QString& reason, const QString& userId,
                    const QString& dueDate) {
    JsonObject body;
    body["title"] = textJson(title);
    body["amount"] = Json(amount.toDouble());
    body["reason"] = orNull(reason);
    body["user_id"] = textJson(userId);
    body["repayment_date"] = textJson(dueDate);
    return body;
}

// Keeps the first ten characters, so a timestamp is cut down to its day, in the same yyyy-MM-dd
// form that send() writes from m_repaymentDate. A missing or unreadable date gives an empty
// string.
QString dueDateOf(const LoanModel& loan) {
    const QDate day = loan.repaymentDate ? QDate::fromString(loan.repaymentDate->left(10), Qt::ISODate) : QDate();
    return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// The movements as the form fills itself from them.
JsonObject bodyOf(const CashInModel& c, bool amountOnly) {
    // Stored texts are trimmed because send() trims the typed ones: blanks around a stored title
    // would otherwise look like an edit. A missing amount counts as zero, as it does in
    // twoDecimals() when the field is filled.
    return cashInBody(c.amount.value_or(MoneyCents()), c.title.trimmed(), c.reason.value_or(QString()).trimmed(),
                      amountOnly);
}
JsonObject bodyOf(const CashOutModel& c) {
    return cashOutBody(c.amount.value_or(MoneyCents()), c.title.trimmed(), c.reason.value_or(QString()).trimmed(),
                       c.beneficiary.value_or(QString()).trimmed());
}
JsonObject bodyOf(const LoanModel& l) {
    return loanBody(l.amount.value_or(MoneyCents()), l.title.trimmed(), l.reason.value_or(QString()).trimmed(),
                    l.userId.value_or(QString()), dueDateOf(l));
}

// The movement as the server holds it now, found again in its list; a movement validated since the
// form opened on it is not changed from a form opened before.
template <typename Model>
EditedRecord::Reread rereadIn(std::function<QCoro::Task<QList<Model>>()> list, QString id, bool wasApproved,
                              std::function<JsonObject(const Model&)> bodyOfIt, std::shared_ptr<bool> stale) {
    // The captures live in the closure and not in the coroutine's frame, so the closure has to
    // outlive the awaited call; send() holds it in a local while it awaits the save. The stale
    // flag is shared with the page through m_stale, which submit() reads when the save throws.
    return [list, id, wasApproved, bodyOfIt, stale]() -> QCoro::Task<EditedRecord::Snapshot> {
        const QList<Model> all = co_await list();
        for (const Model& now : all) {
            if (now.routeId() != id) continue;
            EditedRecord::Snapshot snapshot{bodyOfIt(now), {}, std::nullopt};
            // Only the step from not approved to approved refuses the edit. A form opened on a
            // movement that was already approved has wasApproved true and passes here.
            if (!wasApproved && now.isApproved()) {
                *stale = true;
                snapshot.refusal = QStringLiteral("Opération validée entre-temps — seul un administrateur peut la modifier");
            }
            co_return snapshot;
        }
        *stale = true;
        // The id is not in the section's list any more, so there is no body to compare with: the
        // snapshot carries only the refusal.
        co_return EditedRecord::Snapshot{{}, {}, QStringLiteral("Ce mouvement n'existe plus")};
    };
}

}  // namespace

// The order of the calls matters: hydrateFromSession() sets the agent that buildUi() selects in
// its combo and the type that amounts to the form's mode, and refresh() writes to the widgets
// buildUi() has made.
TreasuryMovementFormPage::TreasuryMovementFormPage(TreasuryMovementFormInputs inputs, TreasuryRemoteDataSource remote,
                                                   QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_remote(std::move(remote)) {
    setObjectName(QStringLiteral("treasuryMovementForm"));
    m_availableCashBalance = m_inputs.availableCashBalance;
    // The default due date is thirty days ahead; hydrateFromSession() replaces it when an edited
    // credit has a readable one.
    m_repaymentDate = QDate::currentDate().addDays(30);
    hydrateFromSession();
    buildUi();
    refresh();
    // Left to the event loop because the section is looked up from this widget, which its creator
    // may not have placed in the window yet.
    if (drawsOnCash()) QTimer::singleShot(0, this, [this] { refreshAvailableCashBalance(); });
}

// An edit sets its type and returns early: currency, registers and accounts are not preset, since
// an edit does not send them. A credit also takes its agent and due date here, as these live in
// members; the texts and the amount are put in their fields at the end of buildUi().
void TreasuryMovementFormPage::hydrateFromSession() {
    const TreasuryMovementFormSession& s = m_inputs.session;
    if (s.editCashIn) {
        m_movementType = QStringLiteral("cash_in");
        return;
    }
    if (s.editCashOut) {
        m_movementType = QStringLiteral("cash_out");
        return;
    }
    if (s.editLoan) {
        m_movementType = QStringLiteral("loan");
        m_agentUserId = s.editLoan->userId;
        if (s.editLoan->repaymentDate) {
            const QString text = *s.editLoan->repaymentDate;
            QDate parsed = QDate::fromString(text.left(10), Qt::ISODate);
            if (parsed.isValid()) m_repaymentDate = parsed;
        }
        return;
    }
    // The index of the page's tab picks the type: 2 gives a cash-out, 3 a credit, 4 a transfer.
    // Other indexes, and no index at all, give a cash-in, so the form opened from the dashboard
    // (0) starts on a cash-in.
    const int tab = s.tabIndex.value_or(1);
    m_movementType = tab == 2   ? QStringLiteral("cash_out")
                     : tab == 3 ? QStringLiteral("loan")
                     : tab == 4 ? QStringLiteral("transfer")
                                : QStringLiteral("cash_in");
    // A cash-in or a cash-out is recorded in a register, and here the context is an account with
    // no register beside it, so the form starts on a transfer instead. Opened from tab 2 on an
    // account, the type goes from cash_out to transfer; from tab 3 it stays a credit.
    if (!nonEmpty(s.contextCashRegisterId) && s.contextTreasuryAccountId &&
        (m_movementType == QLatin1String("cash_in") || m_movementType == QLatin1String("cash_out")))
        m_movementType = QStringLiteral("transfer");
    const QList<CurrencyModel>& currencies = m_inputs.currencies;
    if (!currencies.isEmpty()) {
        // The first currency is the fallback. The page's selected currency replaces it only when
        // it is found in the list, so an id that is not listed is not kept.
        m_currencyId = currencies.first().apiUuid();
        if (m_inputs.selectedCurrencyId)
            for (const CurrencyModel& c : currencies)
                if (c.apiUuid() == m_inputs.selectedCurrencyId) m_currencyId = c.apiUuid();
    }
    const QList<CashRegisterModel>& registers = m_inputs.cashRegisters;
    // The context's register wins over the first one listed. With neither, the source stays empty
    // and validate() asks for one.
    m_sourceRegister = s.contextCashRegisterId ? s.contextCashRegisterId
                                               : (registers.isEmpty() ? std::nullopt : registers.first().uuid);
    // The second entry is taken so that the two ends differ by default: with registers A and B and
    // no context, the source is A and the destination B. With A alone both are A, and
    // sendTransfer() refuses a caisse_to_caisse transfer. The accounts below follow the same rule.
    m_destRegister = registers.size() >= 2 ? registers[1].uuid : m_sourceRegister;
    const QList<TreasuryAccountModel>& accounts = m_inputs.treasuryAccounts;
    m_sourceAccount = s.contextTreasuryAccountId ? s.contextTreasuryAccountId
                                                 : (accounts.isEmpty() ? std::nullopt : accounts.first().uuid);
    m_destAccount = accounts.size() >= 2 ? accounts[1].uuid : m_sourceAccount;
}

// Creates the fields of all the types, once; a change of type later only shows or hides them. Runs
// after hydrateFromSession(), whose agent it selects, and before the first refresh(), which uses
// the widgets made here. The values of an edit and the record it is compared with are loaded last.
void TreasuryMovementFormPage::buildUi() {
    const AppTheme& theme = AppTheme::current();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 8, 12, 8);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("formClose"));
    m_close->setIcon(AppIcons::icon(QStringLiteral("close")));
    m_close->setToolTip(QStringLiteral("Fermer"));
    connect(m_close, &QToolButton::clicked, this, [this] {
        // The form does not close itself: it asks its owner through onCancel, which may be unset.
        // The press is ignored while a submission runs, so the form is still there to show the
        // answer.
        if (!m_submitting && onCancel) onCancel();
    });
    header->addWidget(m_close);
    auto* titles = new QVBoxLayout;
    m_title = PlainLabel::create(pageTitle(), this, QStringLiteral("formTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.15);
    m_title->setFont(bold);
    titles->addWidget(m_title);
    m_subtitle = PlainLabel::create(pageSubtitle(), this, QStringLiteral("formSubtitle"));
    m_subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme.secondaryText.name()));
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    root->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QWidget;
    auto* centre = new QHBoxLayout(outer);
    centre->setContentsMargins(14, 8, 14, 16);
    auto* body = new QWidget(outer);
    body->setMaximumWidth(520);
    centre->addWidget(body, 1);
    scroll->setWidget(outer);
    root->addWidget(scroll, 1);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Type tiles (new mode only).
    m_typeCard = outlinedCard(body);
    auto* typeColumn = new QVBoxLayout(m_typeCard);
    typeColumn->addWidget(PlainLabel::create(QStringLiteral("Type"), m_typeCard, QStringLiteral("formTypeCaption")));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(6);
    for (qsizetype i = 0; i < movementTypes().size(); ++i) {
        // Icon over label: four tiles fit a phone's width.
        auto* tile = new QToolButton(m_typeCard);
        tile->setIcon(AppIcons::icon(movementTypeIcons()[i], theme.primary));
        tile->setText(movementTypeLabels()[i]);
        tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tile->setObjectName(QStringLiteral("typeTile_") + movementTypes()[i]);
        tile->setCheckable(true);
        tile->setMinimumWidth(0);
        // The Ignored policy drops the width the label asks for, and the equal stretch then shares
        // the row evenly, so a long label does not widen its own tile.
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        const QString type = movementTypes()[i];
        // A checkable button toggles itself before clicked is emitted, so a press on the active
        // tile unchecks it. setMovementType() ends in refresh(), which sets the checked state of
        // the tiles from m_movementType again and undoes that.
        connect(tile, &QToolButton::clicked, this, [this, type] {
            setMovementType(type);
            if (drawsOnCash()) refreshAvailableCashBalance();
        });
        tiles->addWidget(tile, 1);
        m_tiles << tile;
    }
    typeColumn->addLayout(tiles);
    column->addWidget(m_typeCard);

    QFrame* fields = outlinedCard(body);
    auto* form = new QVBoxLayout(fields);
    form->setSpacing(6);
    const auto caption = [&](const QString& text, const QString& name) {
        QLabel* l = PlainLabel::create(text, fields, name);
        form->addWidget(l);
        return l;
    };

    m_registerLine = PlainLabel::create(QString(), fields, QStringLiteral("formRegisterLine"));
    m_registerLine->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
    form->addWidget(m_registerLine);
    m_register = new QComboBox(fields);
    m_register->setObjectName(QStringLiteral("formRegister"));
    form->addWidget(m_register);
    m_registerError = errorLabel(QStringLiteral("formRegisterError"), fields);
    form->addWidget(m_registerError);
    // activated is emitted for the person's choice only, not for setCurrentIndex(). That is what
    // lets refresh() refill the combos without the handlers writing back to the members;
    // currentIndexChanged would clear m_sourceRegister as soon as the combo is emptied.
    connect(m_register, &QComboBox::activated, this, [this] {
        m_sourceRegister = comboValue(m_register);
        refreshBalanceLines();
    });

    // Transfer selectors.
    m_transferBox = new QWidget(fields);
    auto* transfer = new QVBoxLayout(m_transferBox);
    transfer->setContentsMargins(0, 0, 0, 0);
    transfer->addWidget(
        PlainLabel::create(QStringLiteral("Sens du transfert"), m_transferBox, QStringLiteral("formDirectionLabel")));
    m_direction = new QComboBox(m_transferBox);
    m_direction->setObjectName(QStringLiteral("formDirection"));
    for (const QString& d : transferDirections()) m_direction->addItem(treasuryTransferTypeLabel(d), d);
    connect(m_direction, &QComboBox::activated, this, [this] {
        if (const std::optional<QString> v = comboValue(m_direction)) setTransferDirection(*v);
    });
    transfer->addWidget(m_direction);
    m_sourceLabel = PlainLabel::create(QString(), m_transferBox, QStringLiteral("formSourceLabel"));
    transfer->addWidget(m_sourceLabel);
    const auto combo = [&](const QString& name) {
        auto* c = new QComboBox(m_transferBox);
        c->setObjectName(name);
        transfer->addWidget(c);
        return c;
    };
    // Each end has a register combo and an account combo with a member of its own, and refresh()
    // shows one of the two. Switching the direction and back therefore finds the earlier choice
    // again.
    m_sourceRegisterCombo = combo(QStringLiteral("formSourceRegister"));
    m_sourceAccountCombo = combo(QStringLiteral("formSourceAccount"));
    m_sourceError = errorLabel(QStringLiteral("formSourceError"), m_transferBox);
    transfer->addWidget(m_sourceError);
    m_destLabel = PlainLabel::create(QString(), m_transferBox, QStringLiteral("formDestLabel"));
    transfer->addWidget(m_destLabel);
    m_destRegisterCombo = combo(QStringLiteral("formDestRegister"));
    m_destAccountCombo = combo(QStringLiteral("formDestAccount"));
    m_destError = errorLabel(QStringLiteral("formDestError"), m_transferBox);
    transfer->addWidget(m_destError);
    connect(m_sourceRegisterCombo, &QComboBox::activated, this, [this] {
        m_sourceRegister = comboValue(m_sourceRegisterCombo);
        refreshBalanceLines();
    });
    connect(m_sourceAccountCombo, &QComboBox::activated, this, [this] {
        m_sourceAccount = comboValue(m_sourceAccountCombo);
        refreshBalanceLines();
    });
    // The destination has no balance line and sets no bound, so nothing is repainted here, unlike
    // for the source.
    connect(m_destRegisterCombo, &QComboBox::activated, this,
            [this] { m_destRegister = comboValue(m_destRegisterCombo); });
    connect(m_destAccountCombo, &QComboBox::activated, this,
            [this] { m_destAccount = comboValue(m_destAccountCombo); });
    form->addWidget(m_transferBox);

    m_titleLabel = caption(QStringLiteral("Titre"), QStringLiteral("formTitleLabel"));
    m_titleField = new QLineEdit(fields);
    m_titleField->setObjectName(QStringLiteral("formTitleField"));
    m_titleField->setPlaceholderText(QStringLiteral("Ex. Achat fournitures"));
    // A longer title stays whole, refused with its bound, never cut unseen.
    TextBounds::keepWhole(m_titleField);
    form->addWidget(m_titleField);
    m_titleError = errorLabel(QStringLiteral("formTitleError"), fields);
    form->addWidget(m_titleError);

    caption(QStringLiteral("Montant"), QStringLiteral("formAmountLabel"));
    m_amount = new QLineEdit(fields);
    m_amount->setObjectName(QStringLiteral("formAmount"));
    m_amount->setPlaceholderText(QStringLiteral("0"));
    // Digits, a decimal mark and the grouping blanks of "1 500,50"; the bounds of the movement
    // (what the register holds, what remains of a credit) are named by amountError.
    NumericField::attach(m_amount, NumericSpec::positiveAmount());
    form->addWidget(m_amount);
    m_amountError = errorLabel(QStringLiteral("formAmountError"), fields);
    form->addWidget(m_amountError);
    // A text that is not an amount is said on the field's own error line as it is typed.
    NumericField::showMessagesWith(m_amount, [this](const QString& message) { showError(m_amountError, message); });

    m_currencyLabelText = caption(QStringLiteral("Devise"), QStringLiteral("formCurrencyLabel"));
    m_currency = new QComboBox(fields);
    m_currency->setObjectName(QStringLiteral("formCurrency"));
    // A currency without an API uuid cannot be sent and is left out. Positions in the combo may
    // then differ from those in the list, which is why refresh() selects by data and not by index.
    for (const CurrencyModel& c : m_inputs.currencies)
        if (const std::optional<QString> id = c.apiUuid())
            m_currency->addItem(c.code + QStringLiteral(" · ") + c.title, *id);
    connect(m_currency, &QComboBox::activated, this, [this] {
        m_currencyId = comboValue(m_currency);
        refreshBalanceLines();
        // The cash balance is read per currency, so a credit or a cash-out needs the figure again
        // for the new one.
        if (drawsOnCash()) refreshAvailableCashBalance();
    });
    form->addWidget(m_currency);
    m_currencyError = errorLabel(QStringLiteral("formCurrencyError"), fields);
    form->addWidget(m_currencyError);

    const QString accent = QStringLiteral("color: %1; font-weight: 600;").arg(theme.primary.name());
    m_sourceBalance = PlainLabel::create(QString(), fields, QStringLiteral("formSourceBalance"));
    m_sourceBalance->setStyleSheet(accent);
    form->addWidget(m_sourceBalance);
    m_cashBalance = PlainLabel::create(QString(), fields, QStringLiteral("formCashBalance"));
    m_cashBalance->setStyleSheet(accent);
    form->addWidget(m_cashBalance);

    m_agentLabel = caption(QStringLiteral("Agent"), QStringLiteral("formAgentLabel"));
    m_agent = new QComboBox(fields);
    m_agent->setObjectName(QStringLiteral("formAgent"));
    {
        QList<std::pair<QString, QString>> items;
        for (const JsonObject& a : m_inputs.agents)
            if (const std::optional<QString> id = TreasuryAgentUtils::agentRouteIdFromAssignment(a))
                items.append({*id, TreasuryAgentUtils::agentDisplayName(a)});
        // An edited credit's agent that is not among them is shown as its id.
        if (m_agentUserId &&
            std::none_of(items.cbegin(), items.cend(), [&](const auto& i) { return i.first == *m_agentUserId; }))
            items.append({*m_agentUserId, *m_agentUserId});
        // Filled once, since the agents do not change while the form is open; refresh() only shows
        // or hides this combo, whereas it refills those of the registers and accounts.
        fillCombo(m_agent, items, m_agentUserId);
    }
    connect(m_agent, &QComboBox::activated, this, [this] { m_agentUserId = comboValue(m_agent); });
    form->addWidget(m_agent);
    m_agentError = errorLabel(QStringLiteral("formAgentError"), fields);
    form->addWidget(m_agentError);
    m_dueDate = new QPushButton(AppIcons::icon(QStringLiteral("calendar_today"), theme.primary), QString(), fields);
    m_dueDate->setObjectName(QStringLiteral("formDueDate"));
    connect(m_dueDate, &QPushButton::clicked, this, [this] { pickDueDate(); });
    form->addWidget(m_dueDate);

    m_beneficiaryLabel = caption(QStringLiteral("Bénéficiaire (optionnel)"), QStringLiteral("formBeneficiaryLabel"));
    m_beneficiary = new QLineEdit(fields);
    m_beneficiary->setObjectName(QStringLiteral("formBeneficiary"));
    form->addWidget(m_beneficiary);

    m_reasonLabel = caption(QString(), QStringLiteral("formReasonLabel"));
    m_reason = new QPlainTextEdit(fields);
    m_reason->setObjectName(QStringLiteral("formReason"));
    // Tab moves on to the next field instead of typing a tab character, so the buttons can be
    // reached from the keyboard.
    m_reason->setTabChangesFocus(true);
    // Room for two lines of text and 16 pixels more: a line spacing of 18 gives 18 * 2 + 16 = 52
    // pixels. A longer reason scrolls inside the field.
    m_reason->setFixedHeight(m_reason->fontMetrics().lineSpacing() * 2 + 16);
    form->addWidget(m_reason);
    m_reasonError = errorLabel(QStringLiteral("formReasonError"), fields);
    form->addWidget(m_reasonError);

    m_maximum = PlainLabel::create(QString(), fields, QStringLiteral("formMaximum"));
    m_maximum->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme.secondaryText.name()));
    form->addWidget(m_maximum);
    column->addWidget(fields);

    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(QStringLiteral("Annuler"), body);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setObjectName(QStringLiteral("formCancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_submitting && onCancel) onCancel();
    });
    m_submit = new QPushButton(body);
    m_submit->setObjectName(QStringLiteral("formSubmit"));
    m_submit->setDefault(true);
    m_submitRing = new BusyButtonRing(m_submit);
    // The task is not awaited: it starts at once and carries on by itself after its first wait. It
    // may thus outlive the form, hence the QPointer tests in submit().
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    NumericField::gate(m_submit, {m_amount});
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_submit, 1);
    column->addLayout(buttons);
    column->addStretch(1);

    // Fields filled from the session.
    const TreasuryMovementFormSession& s = m_inputs.session;
    // Only the first matching kind is filled, in the same order as in hydrateFromSession(), so
    // that the type and the fields come from the same record.
    if (s.editCashIn) {
        m_amount->setText(twoDecimals(s.editCashIn->amount));
        if (!amountOnly()) {
            m_titleField->setText(s.editCashIn->title);
            m_reason->setPlainText(s.editCashIn->reason.value_or(QString()));
        }
    } else if (s.editCashOut) {
        m_titleField->setText(s.editCashOut->title);
        m_amount->setText(twoDecimals(s.editCashOut->amount));
        m_reason->setPlainText(s.editCashOut->reason.value_or(QString()));
        m_beneficiary->setText(s.editCashOut->beneficiary.value_or(QString()));
    } else if (s.editLoan) {
        m_titleField->setText(s.editLoan->title);
        m_amount->setText(twoDecimals(s.editLoan->amount));
        m_reason->setPlainText(s.editLoan->reason.value_or(QString()));
    }
    // What an edit compares with: the movement as the form was filled from it.
    m_edit.setLabels({{QStringLiteral("title"), QStringLiteral("Titre")},
                      {QStringLiteral("amount"), QStringLiteral("Montant")},
                      {QStringLiteral("reason"), QStringLiteral("Motif")},
                      {QStringLiteral("beneficiary"), QStringLiteral("Bénéficiaire")},
                      {QStringLiteral("user_id"), QStringLiteral("Agent")},
                      {QStringLiteral("repayment_date"), QStringLiteral("Date de remboursement")}});
    // The record is reduced with the same amountOnly() that send() uses, so that both bodies hold
    // the same keys.
    if (s.editCashIn) m_edit.load(bodyOf(*s.editCashIn, amountOnly()));
    if (s.editCashOut) m_edit.load(bodyOf(*s.editCashOut));
    if (s.editLoan) m_edit.load(bodyOf(*s.editLoan));
}

// Selects by data. A missing value, or one that is not among the items, leaves the combo with no
// selection (index -1); the member behind the combo is not changed.
void TreasuryMovementFormPage::fillCombo(QComboBox* combo, const QList<std::pair<QString, QString>>& items,
                                         const std::optional<QString>& value) {
    combo->clear();
    for (const auto& [v, text] : items) combo->addItem(text, v);
    combo->setCurrentIndex(value ? combo->findData(*value) : -1);
}

QString TreasuryMovementFormPage::pageTitle() const {
    const TreasuryMovementFormSession& s = m_inputs.session;
    // Tested first because a repayment is edited as a cash-in too: after the next test it would
    // get the title of an ordinary cash-in.
    if (amountOnly()) return QStringLiteral("Modifier le remboursement");
    if (s.editCashIn) return QStringLiteral("Modifier l'entrée");
    if (s.editCashOut) return QStringLiteral("Modifier la sortie");
    if (s.editLoan) return QStringLiteral("Modifier le crédit");
    return QStringLiteral("Nouveau mouvement");
}

QString TreasuryMovementFormPage::pageSubtitle() const {
    if (isEdit()) return QStringLiteral("Mettez à jour puis enregistrez.");
    if (m_movementType == QLatin1String("transfer"))
        return QStringLiteral("Transfert entre caisses et comptes — validation requise.");
    return QStringLiteral("Soumis à validation par la direction.");
}

// Ignored during an edit, where the movement itself fixes the type, and for a type that is not in
// movementTypes(). refresh() has to follow the assignment, as the visible fields, the texts and
// the checked tile are all derived from the member.
void TreasuryMovementFormPage::setMovementType(const QString& type) {
    if (isEdit() || !movementTypes().contains(type)) return;
    m_movementType = type;
    refresh();
}

// An unlisted direction is ignored and the current one kept. refresh() then swaps the register and
// account combos of both ends and repaints the source balance.
void TreasuryMovementFormPage::setTransferDirection(const QString& direction) {
    if (!transferDirections().contains(direction)) return;
    m_transferDirection = direction;
    refresh();
}

// Gives a pointer into m_inputs.currencies, valid as long as that list is not changed. Without a
// chosen id or without currencies it is null; an id that is not in the list gives the first
// currency. The label and send() both go through here, so the currency shown is the one sent.
const CurrencyModel* TreasuryMovementFormPage::selectedCurrency() const {
    if (!nonEmpty(m_currencyId) || m_inputs.currencies.isEmpty()) return nullptr;
    for (const CurrencyModel& c : m_inputs.currencies)
        if (c.apiUuid() == m_currencyId) return &c;
    return &m_inputs.currencies.first();
}

QString TreasuryMovementFormPage::currencyLabel() const {
    // An edit does not preset m_currencyId, so its amounts are shown without a label rather than
    // with that of some other currency.
    const CurrencyModel* c = isEdit() ? nullptr : selectedCurrency();
    if (!c) return QString();
    if (c->symbol && !c->symbol->isEmpty()) return *c->symbol;
    return c->code;
}

QString TreasuryMovementFormPage::money(MoneyCents amount) const { return amount.format() + u' ' + currencyLabel(); }

// Reads the lists the form was opened with and sends no request. The direction says whether the
// source is the chosen register or the chosen account. A source that is not found, or that has no
// balance in the currency, counts as zero, and amountError() then refuses any positive amount.
MoneyCents TreasuryMovementFormPage::sourceAvailableBalance() const {
    const bool fromRegister = m_transferDirection == QLatin1String("caisse_to_compte") ||
                              m_transferDirection == QLatin1String("caisse_to_caisse");
    if (fromRegister) {
        // r.uuid is tested for a value first because two empty optionals compare equal: without
        // that test a register that has no uuid would match a source that is not chosen.
        for (const CashRegisterModel& r : m_inputs.cashRegisters)
            if (r.uuid && r.uuid == m_sourceRegister) return r.balanceForCurrency(m_currencyId).value_or(MoneyCents());
        return MoneyCents();
    }
    for (const TreasuryAccountModel& a : m_inputs.treasuryAccounts)
        if (a.uuid && a.uuid == m_sourceAccount) return a.balanceForCurrency(m_currencyId).value_or(MoneyCents());
    return MoneyCents();
}

// Only new credits and new cash-outs are bounded by the cash balance. For an edit this is false,
// so no balance is read, shown or compared.
bool TreasuryMovementFormPage::drawsOnCash() const {
    return !isEdit() && (m_movementType == QLatin1String("loan") || m_movementType == QLatin1String("cash_out"));
}

// No value means that no cash bound applies, which is not the same as a bound of zero: a register
// holding 0.00 refuses any positive amount, whereas no value skips the test. A credit is bounded
// by the cash figure of the dashboard, a cash-out by the register it leaves.
std::optional<MoneyCents> TreasuryMovementFormPage::cashLimit() const {
    if (!drawsOnCash()) return std::nullopt;
    if (m_movementType == QLatin1String("loan")) return m_availableCashBalance;
    // A cash-out leaves the register it is recorded in: that register's balance in the currency.
    const std::optional<QString>& context = m_inputs.session.contextCashRegisterId;
    const std::optional<QString> registerId = nonEmpty(context) ? context : m_sourceRegister;
    if (!nonEmpty(registerId)) return std::nullopt;
    // The dashboard figure is asked for the context's register, so it stands only for that one.
    // With 500.00 from the dashboard and 450.00 in the list, the context's register allows 500.00;
    // a register picked in the form uses its listed balance.
    if (registerId == context && m_availableCashBalance) return m_availableCashBalance;
    for (const CashRegisterModel& r : m_inputs.cashRegisters)
        if (r.uuid && r.uuid == registerId) return r.balanceForCurrency(m_currencyId);
    return std::nullopt;
}

// Changing a repayment first gives its old amount back to the credit, so the bound is the old
// amount plus what remains due. A repayment of 300.00 on a credit with 200.00 remaining may become
// at most 500.00. When the repaid credit is not supplied, the bound is the old amount alone.
std::optional<MoneyCents> TreasuryMovementFormPage::maxRepaymentAmount() const {
    if (!amountOnly()) return std::nullopt;
    MoneyCents bound = m_inputs.session.editCashIn->amount.value_or(MoneyCents());
    if (m_inputs.session.repaidLoan) bound += m_inputs.session.repaidLoan->remainingAmount.value_or(MoneyCents());
    return bound;
}

// Gives the message of the first rule that fails, or an empty text. The text has to be readable
// first, then come the bounds of a repayment, of the cash balance and of a transfer's source. The
// bounds are inclusive: with a balance of 100.00, 100.00 passes and 100.01 gives "Max.".
QString TreasuryMovementFormPage::amountError(const QString& text) const {
    const NumberRead read = NumberInput::read(NumericSpec::positiveAmount(), text);
    if (read.fault == NumberFault::aboveMax) return read.error;
    if (read.fault == NumberFault::unreadable) return read.error;
    // The lines below dereference the amount, so a read that is not ok has to stop here.
    if (!read.ok()) return QStringLiteral("Montant invalide");
    const std::optional<MoneyCents> amount = read.money;
    if (const std::optional<MoneyCents> max = maxRepaymentAmount(); max && *amount > *max)
        return QStringLiteral("Max. ") + max->format();
    if (const std::optional<MoneyCents> cash = cashLimit(); cash && *amount > *cash)
        return QStringLiteral("Max. ") + cash->format();
    if (isTransfer()) {
        const MoneyCents balance = sourceAvailableBalance();
        if (*amount > balance) return QStringLiteral("Max. ") + balance.format();
    }
    return QString();
}

// Derives the visible fields, texts and selections from the members, so it can be called after any
// change to them. It leaves the typed title, amount, beneficiary and reason alone, even when their
// fields become hidden: they are still there when the person returns to the earlier type.
void TreasuryMovementFormPage::refresh() {
    const bool edit = isEdit();
    const bool only = amountOnly();
    const QString& type = m_movementType;
    const bool transfer = isTransfer();
    m_title->setText(pageTitle());
    m_subtitle->setText(pageSubtitle());
    m_typeCard->setVisible(!edit);
    const QColor primary = AppTheme::current().primary;
    QColor faint = primary;
    // The tint is written with HexArgb in the style sheet; the default colour name leaves the
    // alpha out and would paint the tile in the full primary colour.
    faint.setAlphaF(0.08f);
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const bool on = movementTypes()[i] == type;
        m_tiles[i]->setChecked(on);
        m_tiles[i]->setStyleSheet(
            on ? QStringLiteral("QToolButton { color: %1; font-weight: bold; background: %2; border: 1px solid %1; "
                                "border-radius: 10px; padding: 6px 2px; }")
                     .arg(primary.name(), faint.name(QColor::HexArgb))
               : QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 10px; padding: 6px 2px; }")
                     .arg(AppTheme::current().divider.name()));
    }

    const bool inOut = !edit && (type == QLatin1String("cash_in") || type == QLatin1String("cash_out"));
    const TreasuryMovementFormSession& s = m_inputs.session;
    const QString contextLabel = s.contextCashRegisterLabel.value_or(QString()).trimmed();
    m_registerLine->setVisible(inOut);
    m_registerLine->setText(contextLabel.isEmpty() ? QStringLiteral("Choisissez une caisse")
                                                   : QStringLiteral("Caisse : ") + contextLabel);
    // With a register in the context there is nothing to pick: send() records the movement in that
    // one. Its name is then shown on the line above the place of the combo.
    const bool registerPicker = inOut && !nonEmpty(s.contextCashRegisterId);
    m_register->setVisible(registerPicker);
    if (!registerPicker) m_registerError->hide();
    QList<std::pair<QString, QString>> registers;
    for (const CashRegisterModel& r : m_inputs.cashRegisters)
        if (nonEmpty(r.uuid)) registers.append({*r.uuid, r.name});
    QList<std::pair<QString, QString>> accounts;
    for (const TreasuryAccountModel& a : m_inputs.treasuryAccounts)
        if (nonEmpty(a.uuid)) accounts.append({*a.uuid, a.name});
    fillCombo(m_register, registers, m_sourceRegister);

    m_transferBox->setVisible(transfer);
    m_direction->setCurrentIndex(m_direction->findData(m_transferDirection));
    const bool srcRegister = m_transferDirection == QLatin1String("caisse_to_compte") ||
                             m_transferDirection == QLatin1String("caisse_to_caisse");
    const bool dstRegister = m_transferDirection == QLatin1String("compte_to_caisse") ||
                             m_transferDirection == QLatin1String("caisse_to_caisse");
    m_sourceLabel->setText(srcRegister ? QStringLiteral("Caisse source") : QStringLiteral("Compte source"));
    m_destLabel->setText(dstRegister ? QStringLiteral("Caisse destination") : QStringLiteral("Compte destination"));
    // validate() finds out which end is a register from the visibility of these combos, so exactly
    // one of the two has to be shown at each end.
    m_sourceRegisterCombo->setVisible(srcRegister);
    m_sourceAccountCombo->setVisible(!srcRegister);
    m_destRegisterCombo->setVisible(dstRegister);
    m_destAccountCombo->setVisible(!dstRegister);
    fillCombo(m_sourceRegisterCombo, registers, m_sourceRegister);
    fillCombo(m_sourceAccountCombo, accounts, m_sourceAccount);
    fillCombo(m_destRegisterCombo, registers, m_destRegister);
    fillCombo(m_destAccountCombo, accounts, m_destAccount);

    // A transfer has no title: sendTransfer() sends the reason as its note instead, and validate()
    // skips the title when its field is hidden.
    const bool titleShown = !only && (edit || type != QLatin1String("transfer"));
    m_titleLabel->setVisible(titleShown);
    m_titleField->setVisible(titleShown);
    if (!titleShown) m_titleError->hide();

    // With a single currency there is no choice to make, as hydrateFromSession() has already taken
    // it. The combo is filled all the same.
    const bool currencyShown = !edit && m_inputs.currencies.size() > 1;
    m_currencyLabelText->setVisible(currencyShown);
    m_currency->setVisible(currencyShown);
    m_currency->setCurrentIndex(m_currencyId ? m_currency->findData(*m_currencyId) : -1);

    const bool loan = type == QLatin1String("loan");
    m_agentLabel->setVisible(loan);
    m_agent->setVisible(loan);
    if (!loan) m_agentError->hide();
    m_dueDate->setVisible(loan);
    m_dueDate->setText(QStringLiteral("Échéance : ") + m_repaymentDate.toString(QStringLiteral("dd/MM/yyyy")));

    const bool beneficiary = type == QLatin1String("cash_out") && !only;
    m_beneficiaryLabel->setVisible(beneficiary);
    m_beneficiary->setVisible(beneficiary);
    m_reasonLabel->setVisible(!only);
    m_reason->setVisible(!only);
    m_reasonLabel->setText(transfer ? QStringLiteral("Motif du transfert") : QStringLiteral("Motif (optionnel)"));
    // The reason is required for a transfer only, so its error must not stay on screen after a
    // switch to another type.
    if (only || !transfer) m_reasonError->hide();

    m_submit->setText(edit       ? QStringLiteral("Enregistrer")
                      : transfer ? QStringLiteral("Transférer")
                                 : QStringLiteral("Créer"));
    // The three buttons are blocked together while a submission runs. The text fields stay
    // editable, which is why submit() reads the amount again after its first wait.
    m_submitRing->setBusy(m_submitting);
    m_submit->setEnabled(!m_submitting);
    m_cancel->setEnabled(!m_submitting);
    m_close->setEnabled(!m_submitting);
    refreshBalanceLines();
}

// Kept apart from refresh() so that a new source, a new currency or a balance that has just
// arrived repaints only these labels and does not refill the combos. An unknown cash limit is
// shown as zero.
void TreasuryMovementFormPage::refreshBalanceLines() {
    const bool transfer = isTransfer();
    m_sourceBalance->setVisible(transfer);
    if (transfer) m_sourceBalance->setText(QStringLiteral("Solde source : ") + money(sourceAvailableBalance()));
    const bool cash = drawsOnCash();
    m_cashBalance->setVisible(cash);
    if (cash)
        m_cashBalance->setText(m_loadingBalance ? QStringLiteral("Calcul du solde caisse...")
                                                : QStringLiteral("Solde caisse : ") +
                                                      money(cashLimit().value_or(MoneyCents())));
    const std::optional<MoneyCents> max = maxRepaymentAmount();
    m_maximum->setVisible(max.has_value());
    if (max) m_maximum->setText(QStringLiteral("Maximum : ") + money(*max));
}

// Offers the days from today to 3650 days ahead and starts on the current due date. When the
// picker returns no date nothing changes, and nothing is touched either if the form was destroyed
// while the picker was open.
QCoro::Task<> TreasuryMovementFormPage::pickDueDate() {
    QPointer self(this);
    const QDate today = QDate::currentDate();
    const QString title = QStringLiteral("Échéance");
    const QDate initial = m_repaymentDate;
    const QDate last = today.addDays(3650);
    const std::optional<QDate> picked = co_await DatePicker::pick(this, title, initial, today, last);
    if (!self || !picked) co_return;
    m_repaymentDate = *picked;
    refresh();
}

// Reads the cash balance for the context's register and the chosen currency. Type and currency
// changes may start a read while another one waits, so each takes a number and only the latest may
// write: after two quick currency changes, answer 1 finds m_balanceRequest at 2 and is dropped.
QCoro::Task<> TreasuryMovementFormPage::refreshAvailableCashBalance() {
    QPointer self(this);
    const int request = ++m_balanceRequest;
    const QPointer<QWidget> context(this);
    const std::optional<QString> section = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(context);
    if (!self || request != m_balanceRequest || !section || section->isEmpty()) co_return;
    if (!nonEmpty(m_currencyId)) co_return;
    // Raised only after the exits above, because none of them lowers it again and the label would
    // stay on "Calcul du solde caisse...".
    m_loadingBalance = true;
    refreshBalanceLines();
    // The request works on copies held by the coroutine: the form may be destroyed during the
    // wait, and references into its members would then dangle.
    const TreasuryRemoteDataSource remote = m_remote;
    const QString sectionId = *section;
    const std::optional<QString> registerId = m_inputs.session.contextCashRegisterId;
    const std::optional<QString> currency = m_currencyId;
    try {
        const FinancialDashboardModel dashboard =
            co_await remote.getFinancialDashboard(sectionId, registerId, currency);
        if (!self || request != m_balanceRequest) co_return;
        m_availableCashBalance = dashboard.cashBalance;
    } catch (...) {
        // A failed read shows no message and keeps the last known figure, at first the one given
        // in the inputs.
        if (!self || request != m_balanceRequest) co_return;
    }
    m_loadingBalance = false;
    refreshBalanceLines();
}

// Runs all the checks that apply instead of stopping at the first failure, so that the person sees
// the wrong fields together. Each check also clears its own line when it passes. Bounds on the
// amount come from amountError(), and submit() tests them again before it sends.
bool TreasuryMovementFormPage::validate() {
    bool ok = true;
    const auto check = [&](QLabel* label, bool shown, const QString& message) {
        const QString text = shown ? message : QString();
        showError(label, text);
        if (!text.isEmpty()) ok = false;
    };
    const bool edit = isEdit();
    const bool inOut =
        !edit && (m_movementType == QLatin1String("cash_in") || m_movementType == QLatin1String("cash_out"));
    // isVisibleTo(this) tells whether the field would show once the form is shown. isVisible()
    // would be false for all the fields while the form itself is hidden, and the checks would be
    // skipped.
    check(m_registerError, inOut && m_register->isVisibleTo(this) && !nonEmpty(m_sourceRegister),
          QStringLiteral("Caisse requise"));
    if (isTransfer()) {
        const bool srcRegister = m_sourceRegisterCombo->isVisibleTo(this);
        const bool dstRegister = m_destRegisterCombo->isVisibleTo(this);
        // Only the presence of both ends is checked here; sendTransfer() checks that they differ.
        check(m_sourceError, !nonEmpty(srcRegister ? m_sourceRegister : m_sourceAccount), QStringLiteral("Requis"));
        check(m_destError, !nonEmpty(dstRegister ? m_destRegister : m_destAccount), QStringLiteral("Requis"));
    }
    const QString title = m_titleField->text().trimmed();
    // A hidden title is not checked. The test for an empty title comes before the one for its
    // length, and an empty result means that the title is accepted.
    const QString titleMessage = !m_titleField->isVisibleTo(this) ? QString()
                                 : title.isEmpty()                 ? QStringLiteral("Titre requis")
                                                                   : TextBounds::overBound(title);
    check(m_titleError, !titleMessage.isEmpty(), titleMessage);
    const QString amountMessage = amountError(m_amount->text());
    check(m_amountError, !amountMessage.isEmpty(), amountMessage);
    check(m_currencyError, m_currency->isVisibleTo(this) && !nonEmpty(m_currencyId), QStringLiteral("Devise requise"));
    check(m_agentError, m_movementType == QLatin1String("loan") && !m_agentUserId, QStringLiteral("Agent requis"));
    // Blanks around the reason do not count: " ab " has two characters left and is refused, "abc"
    // passes.
    check(m_reasonError, isTransfer() && m_reason->toPlainText().trimmed().size() < 3,
          QStringLiteral("Motif requis (3 caractères min.)"));
    return ok;
}

QCoro::Task<> TreasuryMovementFormPage::submit() {
    // Busy at once: a second press while the section is looked up sends nothing.
    if (m_submitting) co_return;
    QPointer self(this);
    m_submitting = true;
    refresh();
    // Gives the buttons back after a submission that did not succeed. It works on the form through
    // this, so a caller that comes back from a wait has to test self first.
    const auto finish = [this] {
        m_submitting = false;
        refresh();
    };
    if (!validate()) {
        finish();
        co_return;
    }
    const QPointer<QWidget> context(this);
    const std::optional<QString> section = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(context);
    if (!self) co_return;
    // Read only after the section lookup, since the field may have been edited during that wait.
    const std::optional<MoneyCents> amount = MoneyCents::parse(m_amount->text());
    if (!section || section->isEmpty() || !amount || *amount <= MoneyCents()) {
        finish();
        co_return;
    }
    // validate() has tested this bound and the next ones already, but the amount may have been
    // edited and a new cash balance may have arrived while the section was looked up. The values
    // that are about to be sent are therefore tested again.
    if (const std::optional<MoneyCents> max = maxRepaymentAmount(); max && *amount > *max) {
        SnackBar::validation(this, QStringLiteral("Montant trop élevé"));
        finish();
        co_return;
    }
    if (const std::optional<MoneyCents> cash = cashLimit(); cash && *amount > *cash) {
        const QString what = m_movementType == QLatin1String("loan") ? QStringLiteral("Le crédit")
                                                                      : QStringLiteral("La sortie");
        SnackBar::validation(this, what + QStringLiteral(" ne peut pas dépasser le solde caisse (") + money(*cash) +
                                       QStringLiteral(")."));
        finish();
        co_return;
    }
    if (isTransfer()) {
        const MoneyCents balance = sourceAvailableBalance();
        if (*amount > balance) {
            SnackBar::validation(this, QStringLiteral("Montant supérieur au solde disponible (") + money(balance) +
                                           QStringLiteral(")."));
            finish();
            co_return;
        }
        if (m_reason->toPlainText().trimmed().size() < 3) {
            SnackBar::validation(this, QStringLiteral("Indiquez un motif (au moins 3 caractères)"));
            finish();
            co_return;
        }
    }
    // Taken before the request, because the success message has to describe what was sent and not
    // what the form shows afterwards.
    const bool newTransfer = isTransfer();
    const bool edit = isEdit();
    try {
        const QString sectionId = *section;
        const MoneyCents value = *amount;
        // Declared outside the block below so that the write is marked as finished before the
        // result is handled: onSaved() may close the form.
        bool sent = false;
        {
            // Not closed while the server works (the page's back action asks): the next form
            // would draw another uuid and record the movement twice.
            const WriteInFlight busy(this);
            sent = co_await send(sectionId, value);
        }
        if (!self) co_return;
        if (sent) {
            // This movement is recorded, so its uuid is used up: the same fields submitted again
            // are a new movement and need a new one.
            m_submissionUuid.reset();
            m_submissionBody.reset();
            SnackBar::success(this, savedText(edit, newTransfer));
            // Lowered by hand and not through finish(): onSaved() may destroy the form, so nothing
            // may touch it after that call.
            m_submitting = false;
            if (onSaved) onSaved();
            co_return;
        }
    } catch (...) {
        if (!self) co_return;
        // The fields and the submission uuid are kept after a failure, so a second press with the
        // same content repeats the same creation.
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
        // The movement changed state on the server since the list was read: the page shows it as it is.
        if (m_stale && *m_stale && onStale) {
            m_submitting = false;
            onStale();
            co_return;
        }
    }
    // Reached when send() gave false, or when it failed for a reason other than a stale movement:
    // the form stays open for another try.
    if (self) finish();
}

// Gives a creation a uuid that lasts as long as its content. A first try with an amount of 1500
// draws one; when it fails and the person presses again, the same uuid goes out and the repeat can
// be recognised. With the amount changed to 1600 the body differs and a new uuid is drawn.
JsonObject TreasuryMovementFormPage::withSubmissionUuid(JsonObject body) {
    if (!m_submissionBody || *m_submissionBody != body || !m_submissionUuid) {
        m_submissionUuid = UuidHelper::v4();
        // The body is stored before the uuid is added. Stored with it, it would differ from the
        // next body, which has none yet, and each try would draw a new uuid.
        m_submissionBody = body;
    }
    body["uuid"] = textJson(*m_submissionUuid);
    return body;
}

// Sends the form as an edit when the session holds a movement, else as a creation of the chosen
// type. True means that it was recorded; false makes submit() give the form back without a
// message; a refusal is thrown, and submit() shows its text. The fields are read into locals
// first, so that an edit made during a wait does not mix into the request.
QCoro::Task<bool> TreasuryMovementFormPage::send(QString section, MoneyCents amount) {
    const TreasuryRemoteDataSource remote = m_remote;
    const TreasuryMovementFormSession s = m_inputs.session;
    const QString title = m_titleField->text().trimmed();
    const QString reason = m_reason->toPlainText().trimmed();
    const QString beneficiary = m_beneficiary->text().trimmed();
    const QString dueDate = m_repaymentDate.toString(QStringLiteral("yyyy-MM-dd"));
    const Json amountJson(amount.toDouble());

    // An edit sends only what the person changed, checked against the movement as the server holds it now.
    const auto put = [remote](auto update, QString id) -> EditedRecord::Put {
        // The update method is passed as a member pointer, so one lambda serves the three kinds of
        // edit. It holds a copy of the data source and of the id, and does not depend on the form.
        return [remote, update, id](JsonObject body) -> QCoro::Task<> { co_await (remote.*update)(id, std::move(body)); };
    };
    // A new flag for each send: a mark left by an earlier try cannot make this one look stale.
    m_stale = std::make_shared<bool>(false);
    if (s.editCashIn) {
        if (!amountOnly() && title.isEmpty()) co_return false;
        const QString id = s.editCashIn->routeId();
        // Copied to a local so that the lambda below captures a plain bool and not the form.
        const bool only = amountOnly();
        const EditedRecord::Reread reread = rereadIn<CashInModel>(
            [remote, section] { return remote.getCashInsByDegreeSchool(section); }, id, s.editCashIn->isApproved(),
            [only](const CashInModel& c) { return bodyOf(c, only); }, m_stale);
        const QString url = ApiEndpoints::cashInDetail(id);
        const JsonObject mine = cashInBody(amount, title, reason, only);
        co_return co_await m_edit.save(this, url, mine, reread, put(&TreasuryRemoteDataSource::updateCashIn, id));
    }
    if (s.editCashOut) {
        if (title.isEmpty()) co_return false;
        const QString id = s.editCashOut->routeId();
        const EditedRecord::Reread reread = rereadIn<CashOutModel>(
            [remote, section] { return remote.getCashOutsByDegreeSchool(section); }, id, s.editCashOut->isApproved(),
            [](const CashOutModel& c) { return bodyOf(c); }, m_stale);
        const QString url = ApiEndpoints::cashOutDetail(id);
        const JsonObject mine = cashOutBody(amount, title, reason, beneficiary);
        co_return co_await m_edit.save(this, url, mine, reread, put(&TreasuryRemoteDataSource::updateCashOut, id));
    }
    if (s.editLoan) {
        if (title.isEmpty()) co_return false;
        if (!m_agentUserId) throw ApiException(QStringLiteral("Sélectionnez un agent"));
        const QString id = s.editLoan->routeId();
        const EditedRecord::Reread reread = rereadIn<LoanModel>(
            [remote, section] { return remote.getLoansByDegreeSchool(section); }, id, s.editLoan->isApproved(),
            [](const LoanModel& l) { return bodyOf(l); }, m_stale);
        const QString url = ApiEndpoints::loanDetail(id);
        const JsonObject mine = loanBody(amount, title, reason, *m_agentUserId, dueDate);
        co_return co_await m_edit.save(this, url, mine, reread, put(&TreasuryRemoteDataSource::updateLoan, id));
    }
    const CurrencyModel* currency = selectedCurrency();
    std::optional<QString> currencyUuid;
    if (currency) currencyUuid = currency->apiUuid();
    // Thrown rather than returned as false, because submit() shows the text of an exception and
    // says nothing for false.
    if (!nonEmpty(currencyUuid)) throw ApiException(QStringLiteral("Devise requise"));
    if (m_movementType == QLatin1String("transfer")) {
        const QString currencyId = *currencyUuid;
        co_return co_await sendTransfer(currencyId, amount);
    }
    if (m_movementType == QLatin1String("cash_in") || m_movementType == QLatin1String("cash_out")) {
        // The context's register wins over the picked one, as in cashLimit(), so the register that
        // was checked is the one the movement is recorded in.
        std::optional<QString> reg = m_sourceRegister;
        if (nonEmpty(s.contextCashRegisterId)) reg = s.contextCashRegisterId;
        if (!nonEmpty(reg)) throw ApiException(QStringLiteral("Choisissez une caisse."));
        JsonObject body;
        body["title"] = textJson(title);
        body["amount"] = amountJson;
        body["reason"] = orNull(reason);
        if (m_movementType == QLatin1String("cash_in")) {
            body["entry_type"] = "other";
        } else {
            body["exit_type"] = "cash_out";
            body["beneficiary"] = orNull(beneficiary);
        }
        body["degree_school_id"] = textJson(section);
        body["currency_id"] = textJson(*currencyUuid);
        body["cash_register_id"] = textJson(*reg);
        // Called once the body is complete, since a field added afterwards would not take part in
        // the comparison that decides on a new uuid. entry_type and exit_type do take part:
        // changing a cash-in into a cash-out with the same texts draws a new one.
        const JsonObject fields = withSubmissionUuid(body);
        if (m_movementType == QLatin1String("cash_in"))
            co_await remote.createCashIn(fields);
        else
            co_await remote.createCashOut(fields);
        co_return true;
    }
    // Only a credit gets this far, as the other types have returned above. Its agent is required,
    // since user_id is always part of the body.
    if (!m_agentUserId) throw ApiException(QStringLiteral("Sélectionnez un agent"));
    JsonObject body;
    body["title"] = textJson(title);
    body["amount"] = amountJson;
    body["reason"] = orNull(reason);
    body["repayment_date"] = textJson(dueDate);
    body["degree_school_id"] = textJson(section);
    body["currency_id"] = textJson(*currencyUuid);
    body["user_id"] = textJson(*m_agentUserId);
    const JsonObject fields = withSubmissionUuid(body);
    co_await remote.createLoan(fields);
    co_return true;
}

// Builds the request for the chosen direction, sends it and, when no answer comes, looks in the
// reloaded transfers to see whether it was recorded after all. True means recorded, an exception
// carries the text to show, and false is given only when the form has gone.
QCoro::Task<bool> TreasuryMovementFormPage::sendTransfer(QString currencyUuid, MoneyCents amount) {
    QPointer self(this);
    TreasuryTransferRequest request;
    request.currencyId = currencyUuid;
    request.note = m_reason->toPlainText().trimmed();
    request.type = m_transferDirection;
    request.amount = amount;
    const QString& d = m_transferDirection;
    const auto need = [](const std::optional<QString>& a, const std::optional<QString>& b, const char* message) {
        if (!nonEmpty(a) || !nonEmpty(b)) throw ApiException(QString::fromUtf8(message));
    };
    // cashRegisterId and treasuryAccountId are not tied to one end: compte_to_caisse puts its
    // destination in cashRegisterId, caisse_to_caisse its source. fromTreasuryAccountId always
    // names a source account and toCashRegisterId the second register, so each branch has to fill
    // exactly its own pair.
    if (d == QLatin1String("caisse_to_compte")) {
        need(m_sourceRegister, m_destAccount, "Caisse et compte requis");
        request.cashRegisterId = m_sourceRegister;
        request.treasuryAccountId = m_destAccount;
    } else if (d == QLatin1String("compte_to_caisse")) {
        need(m_sourceAccount, m_destRegister, "Compte et caisse requis");
        request.fromTreasuryAccountId = m_sourceAccount;
        request.cashRegisterId = m_destRegister;
    } else if (d == QLatin1String("caisse_to_caisse")) {
        need(m_sourceRegister, m_destRegister, "Deux caisses sont requises");
        request.cashRegisterId = m_sourceRegister;
        request.toCashRegisterId = m_destRegister;
    } else {
        need(m_sourceAccount, m_destAccount, "Deux comptes sont requis");
        request.fromTreasuryAccountId = m_sourceAccount;
        request.treasuryAccountId = m_destAccount;
    }
    // Money moved from a register or an account to itself is no transfer.
    if ((d == QLatin1String("caisse_to_caisse") && m_sourceRegister == m_destRegister) ||
        (d == QLatin1String("compte_to_compte") && m_sourceAccount == m_destAccount))
        throw ApiException(QStringLiteral("La source et la destination doivent être différentes."));

    // The uuids known before the request are noted so that an older transfer with the same places
    // and amount is not taken for this one.
    QSet<QString> known;
    if (knownTransfers)
        for (const TreasuryTransferModel& t : knownTransfers())
            if (t.uuid) known.insert(*t.uuid);
    const TreasuryRemoteDataSource remote = m_remote;
    std::optional<QString> unanswered;
    try {
        co_await remote.createTreasuryTransfer(request);
        co_return true;
    } catch (const ApiException& e) {
        // Without an answer the server may have recorded it, and a transfer carries no uuid
        // that would make a second send the same one: the transfers are read again first.
        if (e.statusCode() || !reloadTransfers || !self) throw;
        // co_await is not allowed inside a catch block, so the text is kept and the transfers are
        // read again after it.
        unanswered = UserFacingError::message(e);
    }
    QList<TreasuryTransferModel> now;
    try {
        QList<TreasuryTransferModel> reloaded = co_await reloadTransfers();
        now = std::move(reloaded);
    } catch (...) {
    }
    // submit() tests its own pointer after this call and stops there, so the value given here is
    // not used once the form is gone.
    if (!self) co_return false;
    // A transfer counts as this one when it has a uuid, was not known before and matches the
    // request. With A and B known and A, B and C listed now, a matching C means that the request
    // was recorded, and the form ends as after a normal answer.
    if (std::any_of(now.cbegin(), now.cend(), [&](const TreasuryTransferModel& t) {
            return t.uuid && !known.contains(*t.uuid) && TreasurySetupHub::isTransferOf(t, request);
        }))
        co_return true;
    throw ApiException(*unanswered + QStringLiteral(" Le transfert n'a pas été enregistré : vous pouvez réessayer."));
}
