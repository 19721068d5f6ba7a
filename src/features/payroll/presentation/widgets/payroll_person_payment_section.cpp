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
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace {

QString textOf(const JsonObject& record, std::string_view key) {
    return JsonParse::asText(record, key).value_or(QString());
}

bool isActive(const JsonObject& record) {
    const Json& v = JsonParse::field(record, "is_active");
    return !(v.is_bool() && !v.get_bool());
}

bool isTrue(const JsonObject& record, std::string_view key) {
    const Json& v = JsonParse::field(record, key);
    return v.is_bool() && v.get_bool();
}

std::optional<QString> channelIdOf(const JsonObject& channel) {
    if (auto uuid = JsonParse::asText(channel, "uuid")) return uuid;
    return JsonParse::asText(channel, "id");
}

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

QString PayrollPersonPaymentSection::formatPercent(double value) {
    if (value == std::trunc(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    if (ec != std::errc()) return QStringLiteral("0");
    QString text = QString::fromLatin1(buf, qsizetype(end - buf));
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    if (text == u"-0") text = QStringLiteral("0");
    return text;
}

double PayrollPersonPaymentSection::parsePercent(const QString& text) {
    QString s = text.trimmed();
    if (s.isEmpty()) return 0;
    s.replace(u',', u'.');
    return PayrollAmounts::decimal(s).value_or(0);
}

QString PayrollPersonPaymentSection::sumText(double value) { return JsonText::toString(Json(value)); }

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
    connect(m_add, &QPushButton::clicked, this, [this] { QCoro::connect(editAccount(-1), this, [] {}); });
    accountsHead->addWidget(m_add);
    column->addLayout(accountsHead);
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

    hydrateFromProfile();
    rebuild();
    QCoro::connect(loadChannels(), this, [] {});
}

PayrollPersonPaymentSection::~PayrollPersonPaymentSection() = default;

QCoro::Task<> PayrollPersonPaymentSection::loadChannels() {
    QPointer self(this);
    const PayrollRemoteDataSource source = m_dataSource;
    const QString school = m_degreeSchoolId;
    m_loading = true;
    m_loadError.reset();
    rebuild();
    try {
        auto channelsTask = source.getTreasuryPaymentChannels(school);
        auto settingsTask = source.getPayrollSettings(school);
        QList<JsonObject> channels = co_await std::move(channelsTask);
        const JsonObject settings = co_await std::move(settingsTask);
        if (!self) co_return;
        m_channels = std::move(channels);
        if (const JsonObject* c = JsonParse::field(settings, "payroll_currency").if_object())
            m_payrollCurrency = *c;
        else
            m_payrollCurrency.reset();
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_loadError = UserFacingError::message(e);
    }
    m_loading = false;
    rebuild();
}

void PayrollPersonPaymentSection::setProfile(std::optional<JsonObject> profile, int revision) {
    if (revision == m_revision) return;
    if (m_editing) return;  // what is being edited stays
    m_revision = revision;
    m_profile = std::move(profile);
    hydrateFromProfile();
    rebuild();
}

void PayrollPersonPaymentSection::setEditing(bool editing) {
    if (m_editing == editing) return;
    m_editing = editing;
    rebuild();
}

void PayrollPersonPaymentSection::rehydrate() {
    hydrateFromProfile();
    rebuild();
}

void PayrollPersonPaymentSection::hydrateFromProfile() {
    const JsonObject empty;
    const JsonObject& p = m_profile ? *m_profile : empty;
    m_accounts.clear();
    m_percents.clear();
    if (const JsonArray* list = JsonParse::field(p, "bank_accounts").if_array())
        for (const Json& element : *list)
            if (const JsonObject* account = element.if_object()) m_accounts.append({*account, m_nextSerial++});
    QMap<QString, double> byDestination;
    if (const JsonArray* splits = JsonParse::field(p, "payment_splits").if_array())
        for (const Json& element : *splits) {
            const JsonObject* line = element.if_object();
            if (!line) continue;
            const Json& active = JsonParse::field(*line, "is_active");
            if (active.is_bool() && !active.get_bool()) continue;
            if (textOf(*line, "allocation_type") != u"percent") continue;
            if (textOf(*line, "destination_type") != u"agent_bank_account") continue;
            const QString destination = textOf(*line, "destination_id");
            if (destination.isEmpty()) continue;
            const Json& value = JsonParse::field(*line, "value");
            double v = 0;
            if (value.is_number())
                v = value.to_number<double>();
            else
                v = PayrollAmounts::decimal(textOf(*line, "value").trimmed()).value_or(0);
            byDestination.insert(destination, v);
        }
    syncPercentControllers(byDestination);
    recomputeSplitError();
}

std::optional<QString> PayrollPersonPaymentSection::treasuryAccountIdOf(const JsonObject& account) {
    if (const QString id = textOf(account, "treasury_account_id"); !id.isEmpty()) return id;
    if (const JsonObject* channel = JsonParse::field(account, "treasury_account").if_object())
        if (auto id = channelIdOf(*channel)) return id;
    return std::nullopt;
}

QString PayrollPersonPaymentSection::accountKey(const Account& account) const {
    if (const QString uuid = textOf(account.data, "uuid"); !uuid.isEmpty()) return QStringLiteral("id:") + uuid;
    if (auto channel = treasuryAccountIdOf(account.data)) return QStringLiteral("ta:") + *channel;
    return QStringLiteral("ta:#%1").arg(account.serial);
}

QList<int> PayrollPersonPaymentSection::activeAccounts() const {
    QList<int> out;
    for (int i = 0; i < m_accounts.size(); ++i)
        if (isActive(m_accounts[i].data)) out << i;
    return out;
}

void PayrollPersonPaymentSection::syncPercentControllers(const std::optional<QMap<QString, double>>& fromProfile) {
    QSet<QString> kept;
    for (int i : activeAccounts()) {
        const Account& account = m_accounts[i];
        const QString key = accountKey(account);
        kept.insert(key);
        std::optional<double> percent;
        const QString uuid = textOf(account.data, "uuid");
        if (fromProfile && !uuid.isEmpty() && fromProfile->contains(uuid)) percent = fromProfile->value(uuid);
        if (!m_percents.contains(key))
            m_percents.insert(key, percent ? formatPercent(*percent) : QStringLiteral("0"));
        else if (percent)
            m_percents[key] = formatPercent(*percent);
    }
    for (auto it = m_percents.begin(); it != m_percents.end();) {
        if (kept.contains(it.key()))
            ++it;
        else
            it = m_percents.erase(it);
    }
}

double PayrollPersonPaymentSection::editablePercentSum() const {
    double sum = 0;
    for (int i : activeAccounts()) sum += parsePercent(m_percents.value(accountKey(m_accounts[i])));
    return sum;
}

double PayrollPersonPaymentSection::caissePercent() const { return std::max(0.0, 100.0 - editablePercentSum()); }

void PayrollPersonPaymentSection::recomputeSplitError() {
    for (int i : activeAccounts()) {
        const double p = parsePercent(m_percents.value(accountKey(m_accounts[i])));
        if (p < 0 || p > 100) {
            m_splitError = QStringLiteral("Chaque pourcentage doit être entre 0 et 100.");
            return;
        }
    }
    const double sum = editablePercentSum();
    if (sum > 100.0001) {
        m_splitError =
            QStringLiteral("La somme des pourcentages (%1 %) dépasse 100 %. Réduisez une ligne.").arg(sumText(sum));
        return;
    }
    m_splitError.reset();
}

std::optional<QString> PayrollPersonPaymentSection::validate() {
    recomputeSplitError();
    refreshSplitState();
    return m_splitError;
}

JsonObject PayrollPersonPaymentSection::toPayload() const {
    JsonArray accounts;
    for (const Account& account : m_accounts) {
        JsonObject a;
        const Json& uuid = JsonParse::field(account.data, "uuid");
        if (!uuid.is_null()) a["uuid"] = uuid;
        const std::optional<QString> channel = treasuryAccountIdOf(account.data);
        a["treasury_account_id"] = channel ? Json(JsonValue::fromQString(*channel)) : Json(nullptr);
        a["account_number"] = JsonParse::field(account.data, "account_number");
        a["account_name"] = JsonParse::field(account.data, "account_name");
        a["is_active"] = isActive(account.data);
        a["is_primary"] = isTrue(account.data, "is_primary");
        accounts.push_back(std::move(a));
    }
    JsonArray splits;
    int order = 0;
    for (int i : activeAccounts()) {
        const Account& account = m_accounts[i];
        const double percent = parsePercent(m_percents.value(accountKey(account)));
        if (!(percent > 0)) continue;
        JsonObject line;
        line["destination_type"] = "agent_bank_account";
        const QString uuid = textOf(account.data, "uuid");
        line["destination_id"] = uuid.isEmpty() ? Json(nullptr) : Json(JsonValue::fromQString(uuid));
        if (auto channel = treasuryAccountIdOf(account.data))
            line["treasury_account_id"] = JsonValue::fromQString(*channel);
        line["allocation_type"] = "percent";
        line["value"] = percent;
        line["sort_order"] = order++;
        line["is_active"] = true;
        splits.push_back(std::move(line));
    }
    JsonObject out;
    out["bank_accounts"] = std::move(accounts);
    out["payment_splits"] = std::move(splits);
    return out;
}

QString PayrollPersonPaymentSection::channelName(const std::optional<QString>& id) const {
    if (id)
        for (const JsonObject& channel : m_channels)
            if (channelIdOf(channel) == id) {
                QString name = textOf(channel, "name");
                if (name.isEmpty()) name = *id;
                if (const QString provider = textOf(channel, "provider"); !provider.isEmpty())
                    name += QStringLiteral(" (%1)").arg(provider);
                return name;
            }
    return id ? *id : QStringLiteral("—");
}

bool PayrollPersonPaymentSection::channelIsMobile(const std::optional<QString>& id) const {
    if (!id) return false;
    for (const JsonObject& channel : m_channels)
        if (channelIdOf(channel) == id) return textOf(channel, "type") == u"mobile_money";
    return false;
}

namespace {
QString currencyLabelOf(const JsonObject* currency) {
    if (!currency) return {};
    const Json& code = JsonParse::field(*currency, "code");
    const QString c = textOf(*currency, "code");
    const QString s = textOf(*currency, "symbol");
    if (!c.isEmpty() && !s.isEmpty()) return QStringLiteral("%1 (%2)").arg(c, s);
    if (!code.is_null()) return c;
    return s;
}
}  // namespace

std::optional<QString> PayrollPersonPaymentSection::payrollCurrencyLabel() const {
    if (const QString label = currencyLabelOf(m_payrollCurrency ? &*m_payrollCurrency : nullptr); !label.isEmpty())
        return label;
    if (m_profile)
        if (const QString label = currencyLabelOf(JsonParse::field(*m_profile, "currency").if_object());
            !label.isEmpty())
            return label;
    return std::nullopt;
}

QString PayrollPersonPaymentSection::accountLabel(const JsonObject& account) const {
    QStringList parts;
    QString channel;
    if (const JsonObject* nestedChannel = JsonParse::field(account, "treasury_account").if_object();
        nestedChannel && !textOf(*nestedChannel, "name").isEmpty()) {
        channel = textOf(*nestedChannel, "name");
        if (const QString provider = textOf(*nestedChannel, "provider"); !provider.isEmpty())
            channel += QStringLiteral(" (%1)").arg(provider);
    } else {
        channel = channelName(treasuryAccountIdOf(account));
    }
    if (!channel.isEmpty()) parts << channel;
    if (const QString number = textOf(account, "account_number"); !number.isEmpty()) parts << number;
    if (const QString holder = textOf(account, "account_name"); !holder.isEmpty())
        parts << QStringLiteral("(%1)").arg(holder);
    if (const auto currency = payrollCurrencyLabel()) parts << *currency;
    if (!isActive(account)) parts << QStringLiteral("inactif");
    return parts.join(QStringLiteral(" · "));
}

QSet<QString> PayrollPersonPaymentSection::usedActiveTreasuryIds(int exceptIndex) const {
    QSet<QString> out;
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (i == exceptIndex || !isActive(m_accounts[i].data)) continue;
        if (auto id = treasuryAccountIdOf(m_accounts[i].data); id && !id->isEmpty()) out.insert(*id);
    }
    return out;
}

QList<JsonObject> PayrollPersonPaymentSection::availableChannelsForAdd(int exceptIndex) const {
    const QSet<QString> used = usedActiveTreasuryIds(exceptIndex);
    QList<JsonObject> out;
    for (const JsonObject& channel : m_channels) {
        if (!isActive(channel)) continue;
        const std::optional<QString> id = channelIdOf(channel);
        if (!id || used.contains(*id)) continue;
        out << channel;
    }
    return out;
}

void PayrollPersonPaymentSection::toggleAccount(int index) {
    if (index < 0 || index >= m_accounts.size()) return;
    const bool activate = !isActive(m_accounts[index].data);
    const std::optional<QString> channel = treasuryAccountIdOf(m_accounts[index].data);
    if (activate && channel && usedActiveTreasuryIds(index).contains(*channel)) {
        SnackBar::show(this, QStringLiteral("Un compte actif existe déjà pour ce canal. Désactivez-le d’abord."));
        return;
    }
    m_accounts[index].data["is_active"] = activate;
    syncPercentControllers();
    recomputeSplitError();
    rebuild();
}

QCoro::Task<> PayrollPersonPaymentSection::editAccount(int index) {
    QPointer self(this);
    const bool editing = index >= 0 && index < m_accounts.size();
    if (!editing) index = -1;
    QList<JsonObject> options = availableChannelsForAdd(index);
    const JsonObject existing = editing ? m_accounts[index].data : JsonObject();
    const std::optional<QString> ownChannel = editing ? treasuryAccountIdOf(existing) : std::nullopt;
    if (editing && ownChannel) {
        bool listed = false;
        for (const JsonObject& o : options) listed = listed || channelIdOf(o) == ownChannel;
        if (!listed)
            for (const JsonObject& channel : m_channels)
                if (isActive(channel) && channelIdOf(channel) == ownChannel) {
                    options << channel;
                    break;
                }
    }
    if (options.isEmpty()) {
        bool anyActive = false;
        for (const JsonObject& channel : m_channels) anyActive = anyActive || isActive(channel);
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
    for (const JsonObject& o : options) combo->addItem(channelItemText(o), channelIdOf(o).value_or(QString()));
    int preselect = ownChannel ? combo->findData(*ownChannel) : -1;
    combo->setCurrentIndex(preselect >= 0 ? preselect : 0);
    fields->addWidget(combo);
    const std::optional<QString> currency = payrollCurrencyLabel();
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
    active->setChecked(editing ? isActive(existing) : true);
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
    const auto followChannel = [this, numberLabel, number, selected] {
        const bool mobile = channelIsMobile(selected());
        numberLabel->setText(mobile ? QStringLiteral("Numéro de téléphone *") : QStringLiteral("N° de compte *"));
        number->setInputMethodHints(mobile ? Qt::ImhDialableCharactersOnly : Qt::ImhNone);
    };
    followChannel();
    connect(combo, &QComboBox::currentIndexChanged, dialog, followChannel);
    const QString taken =
        QStringLiteral("Un compte actif existe déjà pour ce canal trésorerie. Désactivez-le d’abord.");
    connect(active, &QCheckBox::toggled, dialog, [this, error, selected, index, taken](bool on) {
        error->hide();
        if (const auto id = selected(); on && id && usedActiveTreasuryIds(index).contains(*id)) {
            error->setText(taken);
            error->show();
        }
    });
    connect(save, &QPushButton::clicked, dialog, [this, dialog, number, holder, active, error, selected, index, taken] {
        const auto id = selected();
        if (!id || number->text().trimmed().isEmpty() || holder->text().trimmed().isEmpty()) return;
        if (active->isChecked() && usedActiveTreasuryIds(index).contains(*id)) {
            error->setText(taken);
            error->show();
            return;
        }
        dialog->accept();
    });

    const int result = co_await Dialogs::open(dialog);
    if (!self) co_return;
    const std::optional<QString> chosen = selected();
    const QString numberText = number->text().trimmed();
    const QString holderText = holder->text().trimmed();
    const bool isOn = active->isChecked();
    if (result != QDialog::Accepted || !chosen) co_return;
    if (editing && index >= m_accounts.size()) co_return;

    std::optional<QString> oldPercent;
    if (editing) {
        const QString oldKey = accountKey(m_accounts[index]);
        if (m_percents.contains(oldKey)) oldPercent = m_percents.value(oldKey);
    }
    JsonObject record;
    if (editing && !JsonParse::field(existing, "uuid").is_null()) record["uuid"] = JsonParse::field(existing, "uuid");
    record["treasury_account_id"] = JsonValue::fromQString(*chosen);
    record["account_number"] = JsonValue::fromQString(numberText);
    record["account_name"] = holderText.isEmpty() ? Json(nullptr) : Json(JsonValue::fromQString(holderText));
    record["is_active"] = isOn;
    record["is_primary"] = editing && isTrue(existing, "is_primary");
    for (const JsonObject& channel : m_channels)
        if (channelIdOf(channel) == chosen) {
            record["treasury_account"] = channel;
            break;
        }
    if (editing)
        m_accounts[index].data = record;
    else
        m_accounts.append({record, m_nextSerial++});
    syncPercentControllers();
    if (oldPercent) {
        const QString newKey = accountKey(editing ? m_accounts[index] : m_accounts.last());
        if (m_percents.contains(newKey)) m_percents[newKey] = *oldPercent;
    }
    recomputeSplitError();
    rebuild();
}

void PayrollPersonPaymentSection::refreshSplitState() {
    const std::optional<QString> currency = payrollCurrencyLabel();
    m_caisseName->setText(currency ? QStringLiteral("Caisse principale · %1").arg(*currency)
                                   : QStringLiteral("Caisse principale"));
    m_caisseValue->setText(activeAccounts().isEmpty() ? QStringLiteral("100 %")
                                                      : formatPercent(caissePercent()) + QStringLiteral(" %"));
    m_caisseValue->setStyleSheet(
        m_splitError ? QStringLiteral("color: %1;").arg(WidgetTones::css(AppTheme::current().error)) : QString());
    m_splitErrorLabel->setVisible(m_splitError.has_value());
    m_splitErrorLabel->setText(m_splitError.value_or(QString()));
}

void PayrollPersonPaymentSection::rebuild() {
    if (LoadStatePages::showLoadingOrFailed(m_stack, m_loading, m_loadError, m_loadErrorLabel)) return;
    m_stack->setCurrentIndex(2);
    const std::optional<QString> currency = payrollCurrencyLabel();
    m_currencyLabel->setVisible(currency.has_value());
    m_currencyLabel->setText(currency ? QStringLiteral("Devise de paie : %1").arg(*currency) : QString());
    m_add->setVisible(m_editing);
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
        icon->setPixmap(AppIcons::icon(channelIsMobile(treasuryAccountIdOf(account))
                                           ? QStringLiteral("phone_android")
                                           : QStringLiteral("account_balance"))
                            .pixmap(20, 20));
        return icon;
    };
    if (m_accounts.isEmpty())
        m_accountsColumn->addWidget(
            PlainLabel::create(QStringLiteral("Aucun compte — tout le net ira à la caisse principale."), m_accountsBox,
                               QStringLiteral("paymentNoAccount")));
    for (int i = 0; i < m_accounts.size(); ++i) {
        auto* row = new QWidget(m_accountsBox);
        row->setObjectName(QStringLiteral("paymentAccountRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->addWidget(iconFor(m_accounts[i].data, row));
        line->addWidget(
            PlainLabel::create(accountLabel(m_accounts[i].data), row, QStringLiteral("paymentAccountLabel")), 1);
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
            toggle->setToolTip(isActive(m_accounts[i].data) ? QStringLiteral("Désactiver")
                                                            : QStringLiteral("Réactiver"));
            toggle->setAutoRaise(true);
            connect(toggle, &QToolButton::clicked, this,
                    [this, i] { QTimer::singleShot(0, this, [this, i] { toggleAccount(i); }); });
            line->addWidget(toggle);
        }
        m_accountsColumn->addWidget(row);
        row->show();
    }
    for (int i : activeAccounts()) {
        const QString key = accountKey(m_accounts[i]);
        auto* row = new QWidget(m_splitBox);
        row->setObjectName(QStringLiteral("paymentSplitRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->addWidget(iconFor(m_accounts[i].data, row));
        QLabel* label = PlainLabel::create(accountLabel(m_accounts[i].data), row, QStringLiteral("paymentSplitLabel"));
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 4);
        line->addWidget(label, 1);
        if (m_editing) {
            auto* percent = new QLineEdit(m_percents.value(key), row);
            percent->setObjectName(QStringLiteral("paymentPercent"));
            percent->setFixedWidth(96);
            percent->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), percent));
            percent->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            auto* suffix = new QLabel(QStringLiteral("%"), row);
            connect(percent, &QLineEdit::textEdited, this, [this, key](const QString& text) {
                m_percents[key] = text;
                recomputeSplitError();
                refreshSplitState();
            });
            line->addWidget(percent);
            line->addWidget(suffix);
        } else {
            line->addWidget(
                PlainLabel::create(formatPercent(parsePercent(m_percents.value(key))) + QStringLiteral(" %"), row,
                                   QStringLiteral("paymentPercentValue"), false));
        }
        m_splitColumn->addWidget(row);
        row->show();
    }
    refreshSplitState();
}
