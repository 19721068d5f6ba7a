/*
 * Shows an agent's payment accounts and the percentage of the net pay that goes to each active
 * one, with the rest going to the main caisse. The accounts, channels and percentages live in
 * m_state, and the widgets are only a picture of it: an action changes m_state, then rebuild()
 * recreates the rows from it. Typing a percentage is the exception: it updates m_state and the
 * totals through refreshSplitState(), so the field in use is not destroyed. The body appears once
 * loadChannels() has fetched the treasury channels and the payroll settings. Nothing here writes
 * to the server; the owner calls validate() and reads toPayload() when it saves.
 */
#include "features/payroll/presentation/widgets/payroll_person_payment_section.h"

#include "features/payroll/domain/payroll_amounts.h"
#include "features/payroll/presentation/widgets/payroll_text_styles.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/save_cancel_row.h"
#include "core/widgets/widget_tones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

using State = PayrollPersonPaymentSectionState;

namespace {

// A missing value and an empty one both come back as an empty string, so callers test isEmpty()
// and cannot tell the two apart.
QString textOf(const JsonObject& record, std::string_view key) {
    return JsonParse::asText(record, key).value_or(QString());
}

// Strict on the type: a JSON true counts, while the number 1, the text "true", null or a missing
// key all give false.
bool isTrue(const JsonObject& record, std::string_view key) {
    const Json& v = JsonParse::field(record, key);
    return v.is_bool() && v.get_bool();
}

// Builds the text of one entry in the channel list. Type "mobile_money", name "Paie" and provider
// "Réseau" give "MM — Paie (Réseau)"; without a provider the brackets are left out. Any other
// type, a missing one included, reads as "Banque".
QString channelItemText(const JsonObject& channel) {
    QString text = textOf(channel, "type") == u"mobile_money" ? QStringLiteral("MM") : QStringLiteral("Banque");
    text += QStringLiteral(" — ") + textOf(channel, "name");
    if (const QString provider = textOf(channel, "provider"); !provider.isEmpty())
        text += QStringLiteral(" (%1)").arg(provider);
    return text;
}

QLabel* heading(const QString& text, QWidget* parent) {
    QLabel* label = PlainLabel::create(text, parent);
    PayrollTextStyles::setRole(label, AppTheme::TextRole::titleSmall, true);
    return label;
}

}  // namespace

PayrollPersonPaymentSection::PayrollPersonPaymentSection(QString degreeSchoolId, PayrollRemoteDataSource dataSource,
                                                         std::optional<JsonObject> profile, bool editing,
                                                         QWidget* parent)
    : QWidget(parent),
      m_degreeSchoolId(std::move(degreeSchoolId)),
      m_dataSource(std::move(dataSource)),
      m_profile(std::move(profile)),
      m_editing(editing) {
    setObjectName(QStringLiteral("payrollPaymentSection"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    root->addWidget(m_stack);
    // The order of the addWidget calls on m_stack fixes the page numbers: 0 is loading, 1 the
    // error text, 2 the body. rebuild() selects the body by the number 2, so a page added before
    // it would shift what is shown.
    m_stack->addWidget(LoadStatePages::loading(m_stack));
    m_loadErrorLabel = PlainLabel::create(QString(), m_stack, QStringLiteral("paymentLoadError"));
    PayrollTextStyles::setTone(m_loadErrorLabel, "error");
    m_stack->addWidget(m_loadErrorLabel);

    auto* body = new QWidget(m_stack);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(heading(QStringLiteral("Modes de paiement"), body));
    QLabel* help = PlainLabel::create(
        QStringLiteral(
            "Par défaut : 100 % caisse principale. Lie des comptes banque / mobile money déjà enregistrés en "
            "Trésorerie et répartis le net en pourcentages. Le reste revient toujours à la caisse principale. "
            "Un seul compte agent actif par canal trésorerie."),
        body);
    PayrollTextStyles::setRole(help, AppTheme::TextRole::bodySmall);
    PayrollTextStyles::setTone(help, "secondary");
    column->addWidget(help);
    m_currencyLabel = PlainLabel::create(QString(), body, QStringLiteral("paymentCurrency"));
    m_currencyLabel->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600;").arg(WidgetTones::css(AppTheme::current().primary)));
    column->addWidget(m_currencyLabel);
    auto* accountsHead = new QHBoxLayout;
    accountsHead->addWidget(heading(QStringLiteral("Comptes"), body), 1);
    m_add = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter"), body);
    m_add->setObjectName(QStringLiteral("paymentAddAccount"));
    PayrollTextStyles::setTextButton(m_add);
    // An index of -1 asks for a new account. The call can be direct, unlike those of the row
    // buttons, because rebuild() shows or hides this button but never deletes it.
    connect(m_add, &QPushButton::clicked, this, [this] { QCoro::connect(editAccount(-1), this, [] {}); });
    accountsHead->addWidget(m_add);
    column->addLayout(accountsHead);
    // The box and its column stay for the life of the section; rebuild() empties and refills the
    // column. The split box below works the same way.
    m_accountsBox = new QWidget(body);
    m_accountsColumn = new QVBoxLayout(m_accountsBox);
    m_accountsColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_accountsBox);
    column->addWidget(heading(QStringLiteral("Répartition du net (%)"), body));
    QLabel* note = PlainLabel::create(
        QStringLiteral("La caisse principale reçoit automatiquement le reste pour totaliser 100 %."), body);
    PayrollTextStyles::setRole(note, AppTheme::TextRole::bodySmall);
    PayrollTextStyles::setTone(note, "secondary");
    column->addWidget(note);
    m_splitBox = new QWidget(body);
    m_splitColumn = new QVBoxLayout(m_splitBox);
    m_splitColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_splitBox);
    auto* caisse = new QHBoxLayout;
    auto* caisseIcon = new QLabel(body);
    caisseIcon->setPixmap(AppIcons::icon(QStringLiteral("point_of_sale")).pixmap(20, 20));
    caisse->addWidget(caisseIcon);
    m_caisseName = PlainLabel::create(QString(), body, QStringLiteral("paymentCaisseName"));
    caisse->addWidget(m_caisseName, 1);
    m_caisseValue = PlainLabel::create(QString(), body, QStringLiteral("paymentCaisseValue"), false);
    caisse->addWidget(m_caisseValue);
    column->addLayout(caisse);
    m_splitErrorLabel = PlainLabel::create(QString(), body, QStringLiteral("paymentSplitError"));
    PayrollTextStyles::setTone(m_splitErrorLabel, "error");
    column->addWidget(m_splitErrorLabel);
    m_stack->addWidget(body);

    // The state is filled before the first rebuild() so that the rows have data to draw from, and
    // both come after the widgets, which rebuild() uses without null checks.
    hydrateFromProfile();
    rebuild();
    // Started last because a QCoro task runs at once up to its first suspension, and that stretch
    // already calls rebuild() on the finished widgets.
    QCoro::connect(loadChannels(), this, [] {});
}

PayrollPersonPaymentSection::~PayrollPersonPaymentSection() = default;

// Loads what the account dialog and the labels need, and moves the section from loading to the
// body or to the error page. The widget can be destroyed during a wait, so members are touched
// again only after self has been checked, on the success path and in the catch alike.
QCoro::Task<> PayrollPersonPaymentSection::loadChannels() {
    QPointer self(this);
    // Copies held by the coroutine itself: the requests then do not depend on members of a widget
    // that may go away before the answers come.
    const PayrollRemoteDataSource source = m_dataSource;
    const QString school = m_degreeSchoolId;
    m_loading = true;
    m_loadError.reset();
    rebuild();
    try {
        // Both requests are started before either is awaited, so they run side by side and the
        // wait is about that of the slower one, not the sum.
        auto channelsTask = source.getTreasuryPaymentChannels(school);
        auto settingsTask = source.getPayrollSettings(school);
        QList<JsonObject> channels = co_await std::move(channelsTask);
        const JsonObject settings = co_await std::move(settingsTask);
        if (!self) co_return;
        std::optional<JsonObject> currency;
        // if_object() gives null when the setting is absent or is not an object, which leaves the
        // currency unset. The object is copied because the pointer refers into settings, a local
        // of this block.
        if (const JsonObject* c = JsonParse::field(settings, "payroll_currency").if_object()) currency = *c;
        m_state.setChannels(std::move(channels), std::move(currency));
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_loadError = UserFacingError::message(e);
    }
    // Cleared after success and failure alike; rebuild() would otherwise stay on the loading page.
    m_loading = false;
    rebuild();
}

// Takes a newer profile from the owner. The revision number tells whether it is new, so repeated
// calls with the same one cost nothing and leave the state alone.
void PayrollPersonPaymentSection::setProfile(std::optional<JsonObject> profile, int revision) {
    if (revision == m_revision) return;
    // Returns before m_revision is stored, so a refused profile can be offered again. If revision
    // 4 arrives during editing, m_revision stays at 3, and the same call made after
    // setEditing(false) is applied.
    if (m_editing) return;  // what is being edited stays
    m_revision = revision;
    m_profile = std::move(profile);
    hydrateFromProfile();
    rebuild();
}

// Changes only how the rows are drawn, with or without buttons and fields. Unsaved changes stay in
// m_state when editing ends; rehydrate() is what drops them.
void PayrollPersonPaymentSection::setEditing(bool editing) {
    if (m_editing == editing) return;
    m_editing = editing;
    rebuild();
}

// Refills the state from the last accepted profile, whatever the mode. It does not ask the server
// for anything, so it can only go back to what setProfile() or the constructor stored.
void PayrollPersonPaymentSection::rehydrate() {
    hydrateFromProfile();
    rebuild();
}

// Returns the message for the caller and also redraws the split line, since the validation may
// have changed the split error that refreshSplitState() reads from m_state.
std::optional<QString> PayrollPersonPaymentSection::validate() {
    const std::optional<QString> message = m_state.validate();
    refreshSplitState();
    return message;
}

JsonObject PayrollPersonPaymentSection::toPayload() const { return m_state.toPayload(); }
double PayrollPersonPaymentSection::caissePercent() const { return m_state.caissePercent(); }
// Counts the inactive accounts too; activeAccounts() is the list limited to the active ones.
int PayrollPersonPaymentSection::accountCount() const { return int(m_state.accounts().size()); }
std::optional<QString> PayrollPersonPaymentSection::splitError() const { return m_state.splitError(); }

void PayrollPersonPaymentSection::hydrateFromProfile() { m_state.hydrateFromProfile(m_profile); }

// The state decides whether the switch is allowed. On a refusal the user gets a message and the
// rows are left as they are, since nothing changed.
void PayrollPersonPaymentSection::toggleAccount(int index) {
    if (!m_state.toggle(index)) {
        SnackBar::show(this, QStringLiteral("Un compte actif existe déjà pour ce canal. Désactivez-le d’abord."));
        return;
    }
    rebuild();
}

// Adds an account, or edits the one at index, through a dialog. The choices are worked out first,
// the dialog is awaited, and the result goes into m_state as a whole record; cancelling leaves the
// state untouched.
QCoro::Task<> PayrollPersonPaymentSection::editAccount(int index) {
    QPointer self(this);
    // An index outside the list is treated as a new account and brought to -1, so the code below
    // has a single value for "adding".
    const bool editing = index >= 0 && index < m_state.accounts().size();
    if (!editing) index = -1;
    QList<JsonObject> options = m_state.availableChannelsForAdd(index);
    // A copy, not a reference: the account list can change while the dialog is open, and the uuid
    // and the primary mark are read from this record afterwards.
    const JsonObject existing = editing ? m_state.accounts()[index].data : JsonObject();
    const std::optional<QString> ownChannel = editing ? State::treasuryAccountIdOf(existing) : std::nullopt;
    // The account's own channel has to be among the choices, otherwise the list would start on its
    // first entry, which is another channel. When the state did not offer it, it is added here,
    // provided the channel is active.
    if (editing && ownChannel) {
        bool listed = false;
        for (const JsonObject& o : options) listed = listed || State::channelIdOf(o) == ownChannel;
        if (!listed)
            for (const JsonObject& channel : m_state.channels())
                if (State::isActive(channel) && State::channelIdOf(channel) == ownChannel) {
                    options << channel;
                    break;
                }
    }
    // Two reasons for having nothing to offer, each with its own advice: active channels exist but
    // are taken, or no active channel has been set up in the treasury yet.
    if (options.isEmpty()) {
        bool anyActive = false;
        for (const JsonObject& channel : m_state.channels()) anyActive = anyActive || State::isActive(channel);
        SnackBar::show(this, anyActive ? QStringLiteral("Tous les comptes trésorerie ont déjà un compte agent actif. "
                                                        "Désactivez un compte existant pour en ajouter un autre sur le "
                                                        "même canal.")
                                       : QStringLiteral("Ajoute d’abord des comptes banque / mobile money dans "
                                                        "Trésorerie (Configuration trésorerie), puis reviens sur cette "
                                                        "fiche."));
        co_return;
    }

    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("paymentAccountDialog"));
    dialog->setWindowTitle(editing ? QStringLiteral("Modifier le compte") : QStringLiteral("Ajouter un compte"));
    auto* column = new QVBoxLayout(dialog);
    auto* content = new QWidget(dialog);
    // 420 px of content, less on a narrow window.
    content->setMinimumWidth(260);
    content->setMaximumWidth(420);
    dialog->resize(444, dialog->sizeHint().height());
    auto* fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, 0, 0, 0);
    QLabel* title = PlainLabel::create(dialog->windowTitle(), content);
    PayrollTextStyles::setRole(title, AppTheme::TextRole::titleMedium, true);
    fields->addWidget(title);
    fields->addWidget(PlainLabel::create(QStringLiteral("Compte trésorerie *"), content));
    auto* combo = new QComboBox(content);
    combo->setObjectName(QStringLiteral("accountChannel"));
    // The entry shows the readable text and carries the channel id as its data. A channel without
    // an id carries an empty string, which selected() below turns into "nothing chosen".
    for (const JsonObject& o : options) combo->addItem(channelItemText(o), State::channelIdOf(o).value_or(QString()));
    int preselect = ownChannel ? combo->findData(*ownChannel) : -1;
    combo->setCurrentIndex(preselect >= 0 ? preselect : 0);
    fields->addWidget(combo);
    const std::optional<QString> currency = m_state.payrollCurrencyLabel();
    QLabel* channelHint = PlainLabel::create(
        currency
            ? QStringLiteral("Un seul compte agent actif par compte trésorerie. Devise de paie : %1.").arg(*currency)
            : QStringLiteral("Un seul compte agent actif par compte trésorerie."),
        content);
    PayrollTextStyles::setRole(channelHint, AppTheme::TextRole::bodySmall);
    fields->addWidget(channelHint);
    QLabel* numberLabel = PlainLabel::create(QString(), content, QStringLiteral("accountNumberLabel"));
    fields->addWidget(numberLabel);
    auto* number = new QLineEdit(textOf(existing, "account_number"), content);
    number->setObjectName(QStringLiteral("accountNumber"));
    fields->addWidget(number);
    fields->addWidget(PlainLabel::create(QStringLiteral("Libellé (titulaire) *"), content));
    auto* holder = new QLineEdit(textOf(existing, "account_name"), content);
    holder->setObjectName(QStringLiteral("accountHolder"));
    fields->addWidget(holder);
    auto* active = new QCheckBox(QStringLiteral("Actif"), content);
    active->setObjectName(QStringLiteral("accountActive"));
    active->setChecked(editing ? State::isActive(existing) : true);
    fields->addWidget(active);
    QLabel* error = PlainLabel::create(QString(), content, QStringLiteral("accountError"));
    PayrollTextStyles::setTone(error, "error");
    error->hide();
    fields->addWidget(error);
    column->addWidget(content);
    const SaveCancelRow row = addSaveCancelRow(
        column, dialog,
        {QStringLiteral("accountCancel"), QStringLiteral("accountSave"), QStringLiteral("Enregistrer"), false});
    QPushButton* cancel = row.cancel;
    QPushButton* save = row.save;
    PayrollTextStyles::setTextButton(cancel);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    const auto selected = [combo]() -> std::optional<QString> {
        const QString id = combo->currentData().toString();
        return combo->currentIndex() < 0 || id.isEmpty() ? std::nullopt : std::optional(id);
    };
    // The label and the keyboard hint depend on the kind of channel: a phone number for mobile
    // money, an account number otherwise. The hint helps on-screen keyboards and does not restrict
    // what can be typed.
    const auto followChannel = [this, numberLabel, number, selected] {
        const bool mobile = m_state.channelIsMobile(selected());
        numberLabel->setText(mobile ? QStringLiteral("Numéro de téléphone *") : QStringLiteral("N° de compte *"));
        number->setInputMethodHints(mobile ? Qt::ImhDialableCharactersOnly : Qt::ImhNone);
    };
    // Called once by hand because the initial choice was made before the signal is connected; the
    // label would otherwise stay empty until the user picked another channel.
    followChannel();
    connect(combo, &QComboBox::currentIndexChanged, dialog, followChannel);
    const QString taken =
        QStringLiteral("Un compte actif existe déjà pour ce canal trésorerie. Désactivez-le d’abord.");
    // Early warning when the user ticks "Actif" on a channel that already has an active account.
    // It runs on the tick alone, not on a change of channel, so the save handler repeats the test.
    connect(active, &QCheckBox::toggled, dialog, [this, error, selected, index, taken](bool on) {
        error->hide();
        if (const auto id = selected(); on && id && m_state.usedActiveTreasuryIds(index).contains(*id)) {
            error->setText(taken);
            error->show();
        }
    });
    // The dialog closes as accepted only through these tests: a chosen channel, a number and a
    // holder that are not just spaces, and no second active account on the channel. An inactive
    // account may share a channel with an active one.
    connect(save, &QPushButton::clicked, dialog, [this, dialog, number, holder, active, error, selected, index, taken] {
        const auto id = selected();
        if (!id || number->text().trimmed().isEmpty() || holder->text().trimmed().isEmpty()) return;
        if (active->isChecked() && m_state.usedActiveTreasuryIds(index).contains(*id)) {
            error->setText(taken);
            error->show();
            return;
        }
        dialog->accept();
    });

    const int result = co_await Dialogs::open(dialog);
    // The dialog is a child of this section and is destroyed with it, so this test must come
    // before any of its fields is read.
    if (!self) co_return;
    const std::optional<QString> chosen = selected();
    const QString numberText = number->text().trimmed();
    const QString holderText = holder->text().trimmed();
    const bool isOn = active->isChecked();
    if (result != QDialog::Accepted || !chosen) co_return;
    // The list may have become shorter during the wait; the index is checked again so that the
    // edit does not land past its end.
    if (editing && index >= m_state.accounts().size()) co_return;

    // The record is built afresh. From the old account it keeps only the uuid, when there is one,
    // and the primary mark; any other key must be added here to survive an edit. A new account has
    // no uuid and is not primary.
    JsonObject record;
    if (editing && !JsonParse::field(existing, "uuid").is_null()) record["uuid"] = JsonParse::field(existing, "uuid");
    record["treasury_account_id"] = JsonValue::fromQString(*chosen);
    record["account_number"] = JsonValue::fromQString(numberText);
    record["account_name"] = holderText.isEmpty() ? Json(nullptr) : Json(JsonValue::fromQString(holderText));
    record["is_active"] = isOn;
    record["is_primary"] = editing && isTrue(existing, "is_primary");
    // The whole channel is nested beside its id, so the record describes its channel without
    // another lookup. The key is left out when no loaded channel has the chosen id.
    for (const JsonObject& channel : m_state.channels())
        if (State::channelIdOf(channel) == chosen) {
            record["treasury_account"] = channel;
            break;
        }
    m_state.putAccount(editing ? index : -1, record);
    rebuild();
}

// Brings the caisse line and the split error up to date without creating or deleting a widget,
// which makes it fit to run on every keystroke in a percentage field.
void PayrollPersonPaymentSection::refreshSplitState() {
    const std::optional<QString> currency = m_state.payrollCurrencyLabel();
    m_caisseName->setText(currency ? QStringLiteral("Caisse principale · %1").arg(*currency)
                                   : QStringLiteral("Caisse principale"));
    // With no active account there is nothing to share out, so the caisse shows the full 100 %
    // without asking the state for the remainder.
    m_caisseValue->setText(m_state.activeAccounts().isEmpty()
                               ? QStringLiteral("100 %")
                               : State::formatPercent(m_state.caissePercent()) + QStringLiteral(" %"));
    const std::optional<QString>& error = m_state.splitError();
    // An empty style sheet removes the error colour again once the split is right.
    m_caisseValue->setStyleSheet(
        error ? QStringLiteral("color: %1;").arg(WidgetTones::css(AppTheme::current().error)) : QString());
    m_splitErrorLabel->setVisible(error.has_value());
    m_splitErrorLabel->setText(error.value_or(QString()));
}

// Redraws the section from m_state. While the channels are loading, or after a failure, it stops
// at that page and leaves the rows as they were; the call at the end of loadChannels() catches up
// with any change made meanwhile.
void PayrollPersonPaymentSection::rebuild() {
    if (LoadStatePages::showLoadingOrFailed(m_stack, m_loading, m_loadError, m_loadErrorLabel)) return;
    m_stack->setCurrentIndex(2);
    const std::optional<QString> currency = m_state.payrollCurrencyLabel();
    m_currencyLabel->setVisible(currency.has_value());
    m_currencyLabel->setText(currency ? QStringLiteral("Devise de paie : %1").arg(*currency) : QString());
    m_add->setVisible(m_editing);
    // Rows are deleted immediately, not later, so rebuild() must not be reached from inside a
    // signal of a widget in these two columns. takeAt() hands over the layout item, which is why
    // it is deleted as well.
    const auto clear = [](QVBoxLayout* layout) {
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item->layout();
            delete item;
        }
    };
    clear(m_accountsColumn);
    clear(m_splitColumn);
    const auto iconFor = [this](const JsonObject& account, QWidget* parent) {
        auto* icon = new QLabel(parent);
        icon->setPixmap(AppIcons::icon(m_state.channelIsMobile(State::treasuryAccountIdOf(account))
                                           ? QStringLiteral("phone_android")
                                           : QStringLiteral("account_balance"))
                            .pixmap(20, 20));
        return icon;
    };
    const QList<State::Account>& accounts = m_state.accounts();
    if (accounts.isEmpty())
        m_accountsColumn->addWidget(
            PlainLabel::create(QStringLiteral("Aucun compte — tout le net ira à la caisse principale."), m_accountsBox,
                               QStringLiteral("paymentNoAccount")));
    // The buttons of a row capture i, the position of the account in the list. Any change to the
    // list must therefore be followed by rebuild(), or a button would act on another account.
    for (int i = 0; i < accounts.size(); ++i) {
        auto* row = new QWidget(m_accountsBox);
        row->setObjectName(QStringLiteral("paymentAccountRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->addWidget(iconFor(accounts[i].data, row));
        line->addWidget(
            PlainLabel::create(m_state.accountLabel(accounts[i].data), row, QStringLiteral("paymentAccountLabel")), 1);
        if (m_editing) {
            auto* edit = new QToolButton(row);
            edit->setObjectName(QStringLiteral("paymentAccountEdit"));
            edit->setIcon(AppIcons::icon(QStringLiteral("edit")));
            edit->setToolTip(QStringLiteral("Modifier"));
            edit->setAutoRaise(true);
            // The row is rebuilt by what the button starts: the press is handled first.
            connect(edit, &QToolButton::clicked, this, [this, i] {
                QTimer::singleShot(0, this, [this, i] { QCoro::connect(editAccount(i), this, [] {}); });
            });
            line->addWidget(edit);
            auto* toggle = new QToolButton(row);
            toggle->setObjectName(QStringLiteral("paymentAccountToggle"));
            toggle->setIcon(AppIcons::icon(QStringLiteral("block")));
            toggle->setToolTip(State::isActive(accounts[i].data) ? QStringLiteral("Désactiver")
                                                            : QStringLiteral("Réactiver"));
            toggle->setAutoRaise(true);
            // toggleAccount() rebuilds straight away and would delete this very button during its
            // own click; the zero timer lets the click finish first. With this as the context, the
            // call is dropped if the section is destroyed before it runs.
            connect(toggle, &QToolButton::clicked, this,
                    [this, i] { QTimer::singleShot(0, this, [this, i] { toggleAccount(i); }); });
            line->addWidget(toggle);
        }
        m_accountsColumn->addWidget(row);
        // A child created under a parent that is already visible starts hidden, so the row is
        // shown explicitly.
        row->show();
    }
    // activeAccounts() gives positions in the full account list, not records, so i indexes
    // accounts here as well. Inactive accounts have a row above but none in the split.
    for (int i : m_state.activeAccounts()) {
        // The percentage is looked up by this key and not by position, so the field's handler does
        // not depend on where the account stands in the list.
        const QString key = m_state.accountKey(accounts[i]);
        auto* row = new QWidget(m_splitBox);
        row->setObjectName(QStringLiteral("paymentSplitRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->addWidget(iconFor(accounts[i].data, row));
        QLabel* label =
            PlainLabel::create(m_state.accountLabel(accounts[i].data), row, QStringLiteral("paymentSplitLabel"));
        // Caps the label at two lines of text plus 4 px: with a line spacing of 16 px that is 16 *
        // 2 + 4 = 36 px.
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 4);
        line->addWidget(label, 1);
        if (m_editing) {
            // Filled with the text kept in the state, not with a formatted number, so what the
            // user has typed comes back as it was when a rebuild replaces the field.
            auto* percent = new QLineEdit(m_state.percentText(key), row);
            percent->setObjectName(QStringLiteral("paymentPercent"));
            percent->setFixedWidth(96);
            NumericField::attach(percent, State::percentSpec());
            NumericField::gate(m_saveAction, {percent});
            auto* suffix = new QLabel(QStringLiteral("%"), row);
            // textEdited fires for the user's typing and not for setText(). The handler stops at
            // refreshSplitState(): a full rebuild() would delete the field while it is still
            // sending the signal, and take the cursor with it.
            connect(percent, &QLineEdit::textEdited, this, [this, key](const QString& text) {
                m_state.setPercent(key, text);
                refreshSplitState();
            });
            line->addWidget(percent);
            line->addWidget(suffix);
        } else {
            // Outside editing the kept text is parsed and formatted again, so the value is shown
            // in the same form as the caisse percentage.
            line->addWidget(
                PlainLabel::create(State::formatPercent(State::parsePercent(m_state.percentText(key))) + QStringLiteral(" %"), row,
                                   QStringLiteral("paymentPercentValue"), false));
        }
        m_splitColumn->addWidget(row);
        row->show();
    }
    // The accounts or the mode may have changed, so the caisse share and the error are refreshed
    // along with the rows.
    refreshSplitState();
}
