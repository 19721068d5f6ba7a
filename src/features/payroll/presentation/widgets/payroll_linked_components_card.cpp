/*
 * Shows the components linked to one grade or function as tiles and lets the user set a value of
 * their own for each. load() reads the components and their rules, keeps those that concern this
 * code, and hands them to refresh(), which rebuilds the tiles from m_linked. A tile's button opens
 * the override dialog, and its submission runs saveOverride(), which sends the rule, loads the
 * list again and then calls the owner's callback. Because the card may be destroyed while a
 * request is pending, the coroutines work on local copies and check a QPointer before they touch
 * members again.
 */
#include "features/payroll/presentation/widgets/payroll_linked_components_card.h"
#include "features/payroll/presentation/widgets/payroll_record_edit.h"

#include "features/payroll/presentation/widgets/payroll_text_styles.h"

#include "features/payroll/domain/payroll_rules.h"
#include "features/payroll/presentation/widgets/payroll_rule_dialogs.h"
#include "features/payroll/presentation/widgets/payroll_widget_parts.h"

#include "core/network/api_exception.h"
#include "core/navigation/snack_bar.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/widget_tones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>

namespace {

using PayrollRecords::text;

// Wraps typed rows as a JSON array, so that rules fetched separately have the same shape as rules
// that arrive inside a component.
JsonArray arrayOf(const QList<JsonObject>& rows) {
    JsonArray out;
    out.reserve(std::size_t(rows.size()));
    for (const JsonObject& row : rows) out.push_back(row);
    return out;
}

}  // namespace

// Builds the frame and draws the empty state; no request is sent from here, so the list fills only
// once load() is called.
PayrollLinkedComponentsCard::PayrollLinkedComponentsCard(PayrollConfigKind kind, const JsonObject& record,
                                                         QString degreeSchoolId, PayrollRemoteDataSource dataSource,
                                                         std::function<void()> onSaved, QWidget* parent)
    : QWidget(parent),
      m_isGrade(kind == PayrollConfigKind::grade),
      m_code(text(record, "code").trimmed()),
      m_degreeSchoolId(std::move(degreeSchoolId)),
      m_dataSource(std::move(dataSource)),
      m_onSaved(std::move(onSaved)) {
    setObjectName(QStringLiteral("linkedComponentsCard"));
    // A plain QWidget subclass paints the border from its style sheet only with this attribute
    // set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#linkedComponentsCard { border: 1px solid %1; border-radius: 12px; }")
                      .arg(WidgetTones::css(WidgetTones::withOpacity(WidgetTones::outline(AppTheme::current()), 0.2))));
    auto* column = new QVBoxLayout(this);
    QLabel* title = PlainLabel::create(
        m_isGrade ? QStringLiteral("Composants liés à ce grade") : QStringLiteral("Composants liés à cette fonction"),
        this, QStringLiteral("linkedTitle"));
    PayrollTextStyles::setRole(title, AppTheme::TextRole::titleSmall, true);
    column->addWidget(title);
    QLabel* hint =
        PlainLabel::create(m_isGrade ? QStringLiteral("Modifiez le montant ou le taux pour ce grade uniquement.")
                                     : QStringLiteral("Modifiez le montant ou le taux pour cette fonction uniquement."),
                           this);
    PayrollTextStyles::setRole(hint, AppTheme::TextRole::bodySmall);
    column->addWidget(hint);
    m_spinner = new LoadingIndicator(this);
    m_spinner->setObjectName(QStringLiteral("linkedLoading"));
    column->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_empty =
        PlainLabel::create(QStringLiteral("Aucun composant lié. Créez un composant avec liaison Grade ou Fonction "
                                          "(éventuellement avec un montant par défaut)."),
                           this, QStringLiteral("linkedEmpty"));
    column->addWidget(m_empty);
    m_tiles = new QVBoxLayout;
    m_tiles->setSpacing(2);
    column->addLayout(m_tiles);
    // m_loading is still false and m_linked empty at this point, so the first drawing is that of
    // an empty list.
    refresh();
}

// The currency label can arrive after the tiles are drawn, so a changed label redraws them; an
// equal one costs nothing.
void PayrollLinkedComponentsCard::setPayrollCurrencyLabel(const std::optional<QString>& label) {
    if (label == m_currencyLabel) return;
    m_currencyLabel = label;
    refresh();
}

// Collects the entries in locals and replaces m_linked only at the end, so a load that fails or is
// overtaken leaves the shown list as it was.
QCoro::Task<> PayrollLinkedComponentsCard::load() {
    if (m_code.isEmpty()) co_return;
    QPointer self(this);
    // Numbers this load. If a second load starts while the first waits, the counter goes from 1 to
    // 2, and the first finds its 1 outdated and leaves m_linked and m_loading to the second.
    const int request = ++m_loadCounter;
    m_loading = true;
    refresh();
    // These copies live in the coroutine's frame, so the requests can go on without reading a card
    // that may be gone.
    const PayrollRemoteDataSource remote = m_dataSource;
    const QString school = m_degreeSchoolId;
    const QString code = m_code;
    const QString word = m_isGrade ? QStringLiteral("grade") : QStringLiteral("function");
    const QString field = m_isGrade ? QStringLiteral("grade_code") : QStringLiteral("function_code");
    try {
        const QList<JsonObject> components = co_await remote.getComponents(school);
        // The rules of each component: sent with it, else asked for (a few requests at a time,
        // each awaited in list order), else none.
        QList<std::optional<JsonArray>> rules(components.size());
        // Indexes into components, which also index rules. A component with neither a rule list
        // nor an id is not asked for and keeps an empty optional.
        QList<int> toAsk;
        for (int i = 0; i < components.size(); ++i) {
            if (const JsonArray* list = JsonParse::asListOrNull(JsonParse::field(components[i], "rules")))
                rules[i] = *list;
            else if (PayrollRecords::idOf(components[i]))
                toAsk << i;
        }
        std::deque<std::pair<int, QCoro::Task<QList<JsonObject>>>> inFlight;
        int next = 0;
        // Tops the queue up to kRulesInFlight. With 8 components to ask for, 6 requests start at
        // once; the seventh starts when the first answer has been taken, the eighth after the
        // second.
        const auto launch = [&] {
            while (next < toAsk.size() && int(inFlight.size()) < kRulesInFlight) {
                const int index = toAsk[next++];
                const QString id = *PayrollRecords::idOf(components[index]);
                inFlight.emplace_back(index, remote.listComponentRules(id));
            }
        };
        launch();
        while (!inFlight.empty()) {
            const int index = inFlight.front().first;
            // The task is moved out and its slot removed before the wait, so the launch() that
            // follows the answer sees one free place.
            QCoro::Task<QList<JsonObject>> task = std::move(inFlight.front().second);
            inFlight.pop_front();
            const QList<JsonObject> answer = co_await std::move(task);
            rules[index] = arrayOf(answer);
            launch();
        }
        QList<PayrollLinkedEntry> entries;
        for (int i = 0; i < components.size(); ++i) {
            // A component without known rules can still be listed through its link; it then has no
            // rule and its button offers to define one.
            const std::optional<JsonObject> rule =
                rules[i] ? PayrollRules::matchingRule(*rules[i], field, code) : std::nullopt;
            // Either reason is enough: the component is linked to this kind, or it holds a rule
            // for this very code.
            if (PayrollRules::normalizeLink(components[i]) == word || rule) entries.append({components[i], rule});
        }
        // Codes compare as text, so "C10" comes before "C2"; components with equal codes keep the
        // order in which they were received.
        std::stable_sort(entries.begin(), entries.end(), [](const PayrollLinkedEntry& a, const PayrollLinkedEntry& b) {
            return text(a.component, "code") < text(b.component, "code");
        });
        // The card is tested first, since reading m_loadCounter needs it alive.
        if (!self || request != m_loadCounter) co_return;
        m_linked = std::move(entries);
    } catch (const std::exception&) {
        // The previous entries stay; the card shows no message for a failed load.
        if (!self || request != m_loadCounter) co_return;
    }
    m_loading = false;
    refresh();
}

// Redraws everything from m_loading, m_linked and m_currencyLabel, so whoever changes one of them
// calls this afterwards.
void PayrollLinkedComponentsCard::refresh() {
    if (!PayrollWidgetParts::resetTiles(m_spinner, m_empty, m_tiles, m_loading, m_linked.isEmpty())) return;
    for (const PayrollLinkedEntry& entry : m_linked) {
        auto* edit = new QPushButton(entry.rule ? QStringLiteral("Modifier") : QStringLiteral("Définir"));
        edit->setObjectName(QStringLiteral("linkedEdit"));
        PayrollTextStyles::setTextButton(edit);
        // The click handler holds its own copies, because load() may replace m_linked while the
        // button still exists.
        const JsonObject component = entry.component;
        const std::optional<JsonObject> rule = entry.rule;
        connect(edit, &QPushButton::clicked, this, [this, component, rule] { editLinkedComponent(component, rule); });
        const QString code = text(entry.component, "code");
        const QString name = text(entry.component, "name");
        m_tiles->addWidget(PayrollWidgetParts::ruleTile(
            this, QStringLiteral("linkedTile"),
            {code.isEmpty() ? name : QStringLiteral("%1 — %2").arg(code, name), QStringLiteral("linkedTileTitle")},
            {PayrollRules::linkedValueText(entry.rule, m_currencyLabel), QStringLiteral("linkedTileValue")}, edit));
    }
}

// Opens the dialog without blocking and returns; the rest happens when it is submitted. A
// component without an id is ignored, as a rule could not be attached to it.
void PayrollLinkedComponentsCard::editLinkedComponent(const JsonObject& component,
                                                      const std::optional<JsonObject>& rule) {
    const std::optional<QString> componentId = PayrollRecords::idOf(component);
    if (!componentId) return;
    QString valueType = rule ? text(*rule, "value_type") : QString();
    // With no rule the type is empty and becomes "amount"; an unknown type in a stored rule does
    // too.
    if (valueType != u"amount" && valueType != u"rate" && valueType != u"formula") valueType = QStringLiteral("amount");
    const auto initial = [&](std::string_view key) { return rule ? text(*rule, key) : QString(); };
    const QString kindName = m_isGrade ? QStringLiteral("Grade") : QStringLiteral("Fonction");
    auto* dialog = new PayrollOverrideDialog(
        QStringLiteral("%1 — %2").arg(text(component, "code"), text(component, "name")),
        QStringLiteral("Personnalisation pour %1 %2").arg(kindName, m_code), valueType, initial("amount"),
        initial("rate"), initial("formula_expression"), m_currencyLabel, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog deletes itself on close, so the handler keeps a guarded pointer that turns null
    // instead of dangling.
    QPointer<PayrollOverrideDialog> guard(dialog);
    const QString id = *componentId;
    connect(dialog, &PayrollRuleDialog::submitted, this,
            [this, guard, id, rule] { QCoro::connect(saveOverride(guard, id, rule), this, [] {}); });
    dialog->open();
}

// The arguments are taken by value because they must outlive the click that started the coroutine.
QCoro::Task<> PayrollLinkedComponentsCard::saveOverride(QPointer<PayrollOverrideDialog> dialog, QString componentId,
                                                        std::optional<JsonObject> rule) {
    if (!dialog) co_return;
    const std::optional<std::pair<QString, Json>> value = dialog->value();
    // Without a value nothing is sent and the dialog stays open.
    if (!value) co_return;
    const QString valueType = dialog->valueType();
    // The id decides between the two requests: a rule with an id is edited, while a missing rule,
    // or one without an id, leads to a new rule.
    const std::optional<QString> ruleId = rule ? PayrollRecords::idOf(*rule) : std::nullopt;
    // An existing rule keeps its conditions, name and priority: only its value changes.
    const JsonObject body =
        ruleId ? PayrollRules::updatedRule(*rule, valueType, value->first, value->second)
               : PayrollRules::overrideRule(m_isGrade ? QStringLiteral("grade") : QStringLiteral("function"), m_code,
                                            valueType, value->first, value->second);
    QPointer self(this);
    const PayrollRemoteDataSource remote = m_dataSource;
    // An edited rule sends only its value when it changed, checked against the rule as the server holds it now.
    const auto edit = [remote, componentId](QPointer<QWidget> form, QString id, JsonObject stored,
                                            JsonObject fields) -> QCoro::Task<JsonObject> {
        const std::optional<JsonObject> saved = co_await PayrollRecordEdit::save(
            form, remote, PayrollRecordEdit::Family::componentRule, componentId, id, stored, fields);
        // An edit that ends without a saved rule becomes an exception, so that it counts as a
        // failure just like a refused creation.
        if (!saved) throw ApiException(QStringLiteral("Modification non enregistrée."));
        co_return *saved;
    };
    // Both branches give the same task type, so one call below handles waiting and errors for
    // either.
    QCoro::Task<JsonObject> request =
        ruleId ? edit(QPointer<QWidget>(dialog.data()), *ruleId, *rule, body) : remote.createComponentRule(componentId, body);
    const bool saved = co_await PayrollRuleDialog::saveWhileBusy(dialog.data(), self.data(), std::move(request));
    if (!saved || !self) co_return;
    if (isVisible()) SnackBar::show(this, QStringLiteral("Valeur personnalisée enregistrée"));
    // The list is read again before the owner is told. The card may go during that wait, hence the
    // second check.
    co_await load();
    if (!self) co_return;
    // The callback is copied first, so the function being run survives even if it destroys this
    // card.
    const auto onSaved = m_onSaved;
    if (onSaved) onSaved();
}
