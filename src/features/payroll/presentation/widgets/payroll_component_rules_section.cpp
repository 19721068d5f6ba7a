/*
 * Shows the rules of one component as tiles and sends additions and deletions to the server.
 * load() fetches the list, and refresh() redraws the spinner, the empty text and the tiles from
 * m_rules and m_loading. m_rules is replaced only by load(), so a successful add or delete goes
 * through it again. The constructor fetches nothing: the list stays empty until load() is called.
 * The coroutines hold a QPointer to the widget, which may be gone when an answer arrives.
 */
#include "features/payroll/presentation/widgets/payroll_component_rules_section.h"

#include "features/payroll/presentation/widgets/payroll_text_styles.h"

#include "features/payroll/domain/payroll_records.h"
#include "features/payroll/domain/payroll_rules.h"
#include "features/payroll/presentation/widgets/payroll_rule_dialogs.h"
#include "features/payroll/presentation/widgets/payroll_widget_parts.h"

#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

PayrollComponentRulesSection::PayrollComponentRulesSection(const JsonObject& component,
                                                           PayrollRemoteDataSource dataSource, QWidget* parent)
    : QWidget(parent),
      m_componentId(PayrollRecords::idOf(component)),
      m_link(PayrollRules::normalizeLink(component)),
      m_dataSource(std::move(dataSource)) {
    setObjectName(QStringLiteral("componentRulesSection"));
    // An empty id counts as none: load() and addAssociationRule() then return at once and no
    // request is made with an empty key.
    if (m_componentId && m_componentId->isEmpty()) m_componentId.reset();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    QLabel* title = PlainLabel::create(QStringLiteral("Associations grade / fonction"), this);
    PayrollTextStyles::setRole(title, AppTheme::TextRole::titleSmall, true);
    head->addWidget(title, 1);
    auto* add = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Associer"), this);
    add->setObjectName(QStringLiteral("rulesAdd"));
    PayrollTextStyles::setTextButton(add);
    connect(add, &QPushButton::clicked, this, &PayrollComponentRulesSection::addAssociationRule);
    head->addWidget(add);
    column->addLayout(head);
    m_spinner = new CircularSpinner(18, 2, this);
    m_spinner->setObjectName(QStringLiteral("rulesLoading"));
    column->addWidget(m_spinner, 0, Qt::AlignLeft);
    m_empty = PlainLabel::create(
        QStringLiteral("Aucune association. Ajoutez un montant ou un taux lié à un grade / une fonction."), this,
        QStringLiteral("rulesEmpty"));
    column->addWidget(m_empty);
    m_tiles = new QVBoxLayout;
    m_tiles->setSpacing(2);
    column->addLayout(m_tiles);
    refresh();
}

QCoro::Task<> PayrollComponentRulesSection::load() {
    if (!m_componentId) co_return;
    QPointer self(this);
    // Numbers the requests so that only the latest may write. If load() runs twice, request 1
    // finds the counter at 2 when it returns and leaves m_rules and m_loading alone, since both
    // now belong to request 2.
    const int request = ++m_loadCounter;
    m_loading = true;
    refresh();
    // Locals live in the coroutine's frame, so the request does not depend on members of a widget
    // that may be destroyed meanwhile.
    const PayrollRemoteDataSource remote = m_dataSource;
    const QString id = *m_componentId;
    try {
        QList<JsonObject> rules = co_await remote.listComponentRules(id);
        if (!self || request != m_loadCounter) co_return;
        m_rules = std::move(rules);
    } catch (const std::exception&) {
        // A stale failure must not switch off the spinner of the newer request. A current one
        // falls through to the lines below, with m_rules as it was.
        if (!self || request != m_loadCounter) co_return;
    }
    m_loading = false;
    refresh();
}

void PayrollComponentRulesSection::refresh() {
    if (!PayrollWidgetParts::resetTiles(m_spinner, m_empty, m_tiles, m_loading, m_rules.isEmpty())) return;
    for (const JsonObject& rule : m_rules) {
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("ruleDelete"));
        remove->setIcon(AppIcons::icon(QStringLiteral("delete_outline")));
        remove->setToolTip(QStringLiteral("Supprimer"));
        remove->setAutoRaise(true);
        // The rule is captured and passed on by value, so a running deletion does not depend on
        // m_rules, which a reload replaces.
        connect(remove, &QToolButton::clicked, this, [this, rule] { QCoro::connect(deleteRule(rule), this, [] {}); });
        const QString condition = PayrollRules::conditionLabel(rule);
        const QString name = PayrollRecords::text(rule, "name");
        m_tiles->addWidget(PayrollWidgetParts::ruleTile(
            this, QStringLiteral("ruleTile"), {name.isEmpty() ? condition : name, QStringLiteral("ruleTitle")},
            {condition + QStringLiteral(" · ") + PayrollRules::valueLabel(rule), QStringLiteral("ruleSubtitle")},
            remove));
    }
}

QCoro::Task<> PayrollComponentRulesSection::deleteRule(JsonObject rule) {
    const std::optional<QString> id = PayrollRecords::idOf(rule);
    // A rule without an id cannot be named to the server, so the click does nothing.
    if (!id) co_return;
    QPointer self(this);
    const PayrollRemoteDataSource remote = m_dataSource;
    const QString ruleId = *id;
    try {
        co_await remote.deleteComponentRule(ruleId);
    } catch (const std::exception& e) {
        // A deletion the server refused (an error status or success false) is said, never shown as done.
        if (self && isVisible()) SnackBar::error(this, UserFacingError::message(e));
        co_return;
    }
    if (!self) co_return;
    co_await load();
}

void PayrollComponentRulesSection::addAssociationRule() {
    if (!m_componentId) return;
    auto* dialog = new PayrollAssociationDialog(m_link, m_currencyLabel, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog deletes itself on close; the guard then turns null, which saveAssociation() tests
    // before reading it.
    QPointer<PayrollAssociationDialog> guard(dialog);
    connect(dialog, &PayrollRuleDialog::submitted, this,
            [this, guard] { QCoro::connect(saveAssociation(guard), this, [] {}); });
    dialog->open();
}

QCoro::Task<> PayrollComponentRulesSection::saveAssociation(QPointer<PayrollAssociationDialog> dialog) {
    if (!dialog || !m_componentId) co_return;
    const std::optional<std::pair<QString, Json>> value = dialog->value();
    if (!value) co_return;
    const JsonObject rule = PayrollRules::associationRule(dialog->scope(), dialog->code(), dialog->label(),
                                                          dialog->valueType(), value->first, value->second);
    QPointer self(this);
    const PayrollRemoteDataSource remote = m_dataSource;
    const QString id = *m_componentId;
    // A QCoro task starts when it is created, so the request is already under way when
    // saveWhileBusy receives it.
    QCoro::Task<JsonObject> request = remote.createComponentRule(id, rule);
    const bool saved = co_await PayrollRuleDialog::saveWhileBusy(dialog.data(), self.data(), std::move(request));
    if (!saved || !self) co_return;
    // The list is read again rather than extended by the rule just sent, so the new tile is built
    // from the server's own record, whose id deleteRule() needs.
    co_await load();
    if (self && isVisible()) SnackBar::show(this, QStringLiteral("Association enregistrée"));
}
