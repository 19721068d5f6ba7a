/*
 * Builds the form that creates or edits one salary component and runs the requests that store it.
 * The constructor fills the fields from the given component, or with defaults when there is none,
 * then relayout() places the cells and refresh() matches the widgets to the calculation mode, the
 * currency and the saving state. Typed values live partly in widgets and partly in members such as
 * the type, group, mode and formula; save() reads both. A save checks the input, locks the form,
 * writes the component, then its formula version or fixed amount when there is one. Success
 * reports to the owner through the saved and close callbacks, while a failure unlocks the form
 * with its content kept.
 */
#include "features/payroll/presentation/widgets/payroll_component_form_page.h"
#include "features/payroll/presentation/widgets/payroll_record_edit.h"

#include "features/payroll/presentation/widgets/payroll_text_styles.h"

#include "features/payroll/domain/payroll_amounts.h"
#include "features/payroll/domain/payroll_records.h"
#include "features/payroll/domain/payroll_rules.h"
#include "features/payroll/presentation/widgets/payroll_formula_builder.h"
#include "features/payroll/presentation/widgets/payroll_loads.h"
#include "features/payroll/presentation/widgets/payroll_widget_parts.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/network/unanswered_create.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/first_show.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/widget_tones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using PayrollWidgetParts::labelled;
using PayrollWidgetParts::mutedLabel;

using namespace PayrollRecords;

// Page width in pixels from which the cells stand two to a row: 560 gives two columns, 559 gives
// one.
constexpr int kWideBreak = 560;

// Starts hidden; save() shows or hides it depending on whether the field above it is empty.
QLabel* errorLabel(QWidget* parent, const QString& name) {
    QLabel* label = PlainLabel::create(QStringLiteral("Requis"), parent, name);
    PayrollTextStyles::setTone(label, "error");
    PayrollTextStyles::setRole(label, AppTheme::TextRole::bodySmall);
    label->hide();
    return label;
}

// Returns the framed box and hands its column layout back through `body`, so the caller adds its
// rows under the title. `body` must not be null.
QFrame* panel(QWidget* parent, const QString& title, const QString& subtitle, QVBoxLayout** body) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("componentFormPanel"));
    // The selector names the object because QLabel is itself a QFrame: a plain QFrame rule would
    // draw the border around the labels inside too.
    frame->setStyleSheet(
        QStringLiteral("QFrame#componentFormPanel { border: 1px solid %1; border-radius: 12px; }")
            .arg(WidgetTones::css(WidgetTones::withOpacity(WidgetTones::outline(AppTheme::current()), 0.2))));
    auto* column = new QVBoxLayout(frame);
    auto* head = new QHBoxLayout;
    QLabel* t = PlainLabel::create(title, frame, QString(), false);
    PayrollTextStyles::setRole(t, AppTheme::TextRole::titleSmall, true);
    head->addWidget(t);
    QLabel* s = mutedLabel(subtitle, frame);
    head->addWidget(s, 1);
    column->addLayout(head);
    *body = column;
    return frame;
}

}  // namespace

// The expression of the first listed version wins. The component's own "formula" field is the
// fallback when the list is missing or empty, or when its first entry is no object or has no
// expression. Without a component the result is empty.
QString PayrollComponentFormPage::readFormula(const std::optional<JsonObject>& component) {
    if (!component) return {};
    if (const JsonArray* versions = JsonParse::asListOrNull(JsonParse::field(*component, "formula_versions"));
        versions && !versions->empty()) {
        if (const JsonObject* first = versions->front().if_object()) {
            if (auto expression = JsonParse::asText(*first, "expression")) return *expression;
        }
    }
    return text(*component, "formula");
}

// Whether a component was given decides between creating and editing for the life of the form.
// `m_isCreate` tests the member, since the parameter has been moved from by then; members are
// initialised in declaration order, so it must stay declared after `m_component`.
PayrollComponentFormPage::PayrollComponentFormPage(QString degreeSchoolId, PayrollRemoteDataSource dataSource,
                                                   std::function<void()> onClose, std::function<void()> onSaved,
                                                   std::optional<JsonObject> component,
                                                   QList<PayrollFormulaVariableOption> formulaVariables,
                                                   QList<JsonObject> componentGroups,
                                                   std::optional<QString> payrollCurrencyLabel, QWidget* parent)
    : QWidget(parent),
      m_degreeSchoolId(std::move(degreeSchoolId)),
      m_dataSource(std::move(dataSource)),
      m_onClose(std::move(onClose)),
      m_onSaved(std::move(onSaved)),
      m_component(std::move(component)),
      m_formulaVariables(std::move(formulaVariables)),
      m_componentGroups(std::move(componentGroups)),
      m_isCreate(!m_component) {
    setObjectName(QStringLiteral("payrollComponentForm"));
    const JsonObject c = m_component.value_or(JsonObject{});
    m_type = m_isCreate ? QStringLiteral("earning") : text(c, "type");
    // A stored component without a type is shown as an earning, as a new one is.
    if (m_type.isEmpty()) m_type = QStringLiteral("earning");
    const QString category = text(c, "category");
    if (!category.isEmpty()) m_category = category;
    // For a new component `c` is an empty object, so the starting mode is whatever
    // calculationModeOf() gives for a record without fields.
    switch (calculationModeOf(c)) {
        case CalculationMode::formula:
            m_calculationType = QStringLiteral("formula");
            break;
        case CalculationMode::input:
            m_calculationType = QStringLiteral("input");
            break;
        case CalculationMode::fixed:
            m_calculationType = QStringLiteral("fixed");
            break;
    }
    m_initialCalculationType = m_calculationType;
    m_formula = readFormula(m_component);
    // A label passed in spares the request: loadPayrollCurrency() returns at once when the
    // currency is not missing. A blank label counts as none.
    if (payrollCurrencyLabel && !payrollCurrencyLabel->trimmed().isEmpty()) {
        m_payrollCurrencyLabel = payrollCurrencyLabel->trimmed();
        m_currencyMissing = false;
    }

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Header bar.
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    m_back = new QPushButton(AppIcons::icon(QStringLiteral("arrow_back")), QString(), header);
    m_back->setObjectName(QStringLiteral("componentFormBack"));
    PayrollTextStyles::setTextButton(m_back);
    m_back->setToolTip(QStringLiteral("Retour"));
    connect(m_back, &QPushButton::clicked, this, [this] { m_onClose(); });
    headerRow->addWidget(m_back);
    QLabel* title =
        PlainLabel::create(m_isCreate ? QStringLiteral("Nouveau composant") : QStringLiteral("Modifier le composant"),
                           header, QStringLiteral("componentFormTitle"));
    PayrollTextStyles::setRole(title, AppTheme::TextRole::titleMedium, true);
    headerRow->addWidget(title, 1);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), header);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setObjectName(QStringLiteral("componentFormCancel"));
    PayrollTextStyles::setTextButton(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_onClose(); });
    headerRow->addWidget(m_cancel);
    m_headerSave = new QPushButton(m_isCreate ? QStringLiteral("Créer") : QStringLiteral("Enregistrer"), header);
    m_headerSave->setObjectName(QStringLiteral("componentFormSave"));
    m_headerRing = new BusyButtonRing(m_headerSave, 16, 2);
    // The coroutine starts at once and runs on even if the page is destroyed meanwhile, which is
    // why save() watches the page through a QPointer. The empty callback is there because save()
    // does its own follow-up.
    connect(m_headerSave, &QPushButton::clicked, this, [this] { QCoro::connect(save(), this, [] {}); });
    headerRow->addWidget(m_headerSave);
    root->addWidget(header);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setProperty("divider", true);
    root->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("componentFormScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QWidget(scroll);
    auto* outerRow = new QHBoxLayout(outer);
    auto* body = new QWidget(outer);
    // Keeps the fields readable on a wide window: the body stops growing at 880 pixels.
    body->setMaximumWidth(880);
    outerRow->addWidget(body, 1);
    auto* column = new QVBoxLayout(body);
    column->setSpacing(12);

    // Identity.
    QVBoxLayout* identity = nullptr;
    column->addWidget(panel(body, QStringLiteral("Identité"), QStringLiteral("Code, libellé, type"), &identity));
    m_code = new QLineEdit(body);
    m_code->setObjectName(QStringLiteral("componentCode"));
    m_code->setPlaceholderText(QStringLiteral("SB, QPO…"));
    m_code->setInputMethodHints(Qt::ImhUppercaseOnly);
    m_code->setText(text(c, "code"));
    // The code can be typed only for a new component; an edit never sends it. refresh() applies
    // the same rule with two more conditions.
    m_code->setEnabled(m_isCreate);
    m_codeError = errorLabel(body, QStringLiteral("componentCodeError"));
    m_name = new QLineEdit(body);
    m_name->setObjectName(QStringLiteral("componentName"));
    m_name->setText(text(c, "name"));
    m_nameError = errorLabel(body, QStringLiteral("componentNameError"));
    m_typeCombo = new QComboBox(body);
    // A wheel turned over the field scrolls the form; it never changes the value.
    m_typeCombo->setFocusPolicy(Qt::StrongFocus);
    m_typeCombo->setObjectName(QStringLiteral("componentType"));
    for (const auto& [label, value] : QList<std::pair<QString, QString>>{
             {"Gain", "earning"}, {"Retenue", "deduction"}, {"Charge employeur", "employer_contribution"}})
        m_typeCombo->addItem(label, value);
    m_typeCombo->setCurrentIndex(m_typeCombo->findData(m_type));  // an unknown stored type shows nothing
    // `activated` fires on a choice made by the person, not on setCurrentIndex(). An unknown
    // stored type therefore stays in `m_type` and is sent back unchanged until another one is
    // picked.
    connect(m_typeCombo, &QComboBox::activated, this,
            [this](int index) { m_type = m_typeCombo->itemData(index).toString(); });
    // An empty choice arrives as nullopt, which save() sends as a null category.
    m_groupCombo =
        PayrollWidgetParts::groupCombo(body, QStringLiteral("componentGroup"), m_componentGroups, m_category,
                                       [this](std::optional<QString> group) { m_category = std::move(group); });
    // The order is the reading order, as relayout() places the cells by index: code and name share
    // the first wide row, type and group the second.
    m_identityCells = {labelled(body, QStringLiteral("Code *"), m_code, m_codeError),
                       labelled(body, QStringLiteral("Libellé *"), m_name, m_nameError),
                       labelled(body, QStringLiteral("Type *"), m_typeCombo),
                       labelled(body, QStringLiteral("Regroupement"), m_groupCombo)};
    m_identityGrid = new QGridLayout;
    m_identityGrid->setHorizontalSpacing(12);
    identity->addLayout(m_identityGrid);
    m_description =
        PayrollWidgetParts::noteEdit(body, QStringLiteral("componentDescription"), text(c, "description"), 2);
    m_description->setPlaceholderText(QStringLiteral("Optionnel"));
    identity->addWidget(labelled(body, QStringLiteral("Description"), m_description));

    // Calculation.
    QVBoxLayout* calc = nullptr;
    column->addWidget(
        panel(body, QStringLiteral("Calcul"), QStringLiteral("Fixe, formule ou saisie par agent"), &calc));
    m_modeCombo = new QComboBox(body);
    // A wheel turned over the field scrolls the form; it never changes the value.
    m_modeCombo->setFocusPolicy(Qt::StrongFocus);
    m_modeCombo->setObjectName(QStringLiteral("componentMode"));
    for (const auto& [label, value] : QList<std::pair<QString, QString>>{
             {"Montant fixe", "fixed"}, {"Formule", "formula"}, {"Saisie manuelle", "input"}})
        m_modeCombo->addItem(label, value);
    m_modeCombo->setCurrentIndex(m_modeCombo->findData(m_calculationType));
    // Only the mode is switched here. The amount and formula already typed stay, so going back to
    // the earlier mode finds them again.
    connect(m_modeCombo, &QComboBox::activated, this, [this](int index) {
        m_calculationType = m_modeCombo->itemData(index).toString();
        refresh();
    });
    calc->addWidget(labelled(body, QStringLiteral("Mode de calcul *"), m_modeCombo));
    m_inputNote = mutedLabel(QStringLiteral("Le montant se saisit pour chaque agent au moment du calcul / bulletin."),
                             body, QStringLiteral("componentInputNote"));
    calc->addWidget(m_inputNote);
    m_fixedBox = new QWidget(body);
    auto* fixed = new QVBoxLayout(m_fixedBox);
    fixed->setContentsMargins(0, 0, 0, 0);
    m_amountLabel = PlainLabel::create(QString(), m_fixedBox, QStringLiteral("componentAmountLabel"));
    m_amount = new QLineEdit(m_fixedBox);
    m_amount->setObjectName(QStringLiteral("componentAmount"));
    m_amount->setPlaceholderText(QStringLiteral("Ex. 50000"));
    NumericField::attach(m_amount, NumericSpec::amount());
    m_amountNote = mutedLabel(QString(), m_fixedBox, QStringLiteral("componentAmountNote"));
    fixed->addWidget(m_amountLabel);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(m_amount, 1);
    m_amountSuffix = PlainLabel::create(QString(), m_fixedBox, QStringLiteral("componentAmountSuffix"), false);
    amountRow->addWidget(m_amountSuffix);
    fixed->addLayout(amountRow);
    fixed->addWidget(m_amountNote);
    // Editing: the amount is not prefilled; a typed one replaces the global amount.
    m_amountKeepNote = mutedLabel(QStringLiteral("Laissez vide pour garder le montant actuel. Les montants par grade "
                                                 "ou fonction se modifient dans le détail du composant."),
                                  m_fixedBox, QStringLiteral("componentAmountKeepNote"));
    m_amountKeepNote->setVisible(!m_isCreate);
    fixed->addWidget(m_amountKeepNote);
    calc->addWidget(m_fixedBox);
    // Left empty here; refresh() puts the formula builder in it the first time the formula mode is
    // shown.
    m_formulaBox = new QWidget(body);
    auto* formulaLayout = new QVBoxLayout(m_formulaBox);
    formulaLayout->setContentsMargins(0, 0, 0, 0);
    calc->addWidget(m_formulaBox);

    // Payslip options.
    QVBoxLayout* options = nullptr;
    column->addWidget(panel(body, QStringLiteral("Options bulletin"), QStringLiteral("Brut, net, assiette"), &options));
    m_switchGrid = new QGridLayout;
    options->addLayout(m_switchGrid);
    // Reads a stored flag with a default for a missing or non-boolean value. With `whenAbsent`
    // true only an explicit false turns it off; with false only an explicit true turns it on. A
    // component without "is_active" thus shows as active, and one without "is_taxable" as not
    // taxable.
    const auto flag = [&](std::string_view key, bool whenAbsent) {
        const Json& v = JsonParse::field(c, key);
        if (whenAbsent) return !(v.is_bool() && !v.get_bool());
        return v.is_bool() && v.get_bool();
    };
    // save() addresses the switches by position, 0 for "is_active" up to 4 for "is_assiette". A
    // switch added, removed or moved here needs the same change in its putFlag() calls. A new
    // component starts active and counted in gross and net, with the other two off.
    const QList<std::tuple<QString, QString, QString, bool>> switches{
        {"Actif", "Inclus au calcul", "componentIsActive", m_isCreate || flag("is_active", true)},
        {"Imposable", "", "componentIsTaxable", !m_isCreate && flag("is_taxable", false)},
        {"Compte dans le brut", "", "componentGross", m_isCreate || flag("counts_toward_gross", true)},
        {"Compte dans le net", "", "componentNet", m_isCreate || flag("counts_toward_net", true)},
        {"Assiette", "Ex. base imposable", "componentAssiette", !m_isCreate && flag("is_assiette", false)},
    };
    for (const auto& [label, subtitle, name, on] : switches) {
        auto* box = new QCheckBox(subtitle.isEmpty() ? label : label + u'\n' + subtitle, body);
        box->setObjectName(name);
        box->setChecked(on);
        m_switches << box;
        // Remembers each box as first shown, defaults included, so that save() can tell a change
        // by the person from a default that was merely displayed.
        m_initialSwitches << on;
    }

    auto* bottomRow = new QHBoxLayout;
    bottomRow->addStretch(1);
    m_bottomSave =
        new QPushButton(m_isCreate ? QStringLiteral("Créer le composant") : QStringLiteral("Enregistrer"), body);
    m_bottomSave->setObjectName(QStringLiteral("componentFormSaveBottom"));
    connect(m_bottomSave, &QPushButton::clicked, this, [this] { QCoro::connect(save(), this, [] {}); });
    NumericField::gate(m_headerSave, {m_amount});
    NumericField::gate(m_bottomSave, {m_amount});
    bottomRow->addWidget(m_bottomSave);
    column->addLayout(bottomRow);
    column->addStretch(1);
    scroll->setWidget(outer);
    root->addWidget(scroll, 1);

    // The first placement has to be asked for: resizeEvent() lays out again only when the width
    // crosses the break, so a page that opens narrow might otherwise never place its cells.
    relayout();
    refresh();
    // The currency is asked for only once the page is really shown, and after the current event
    // has been handled. The timer is bound to the page, so nothing runs if the page is destroyed
    // first.
    FirstShow::call(
        this, [this] { QTimer::singleShot(0, this, [this] { QCoro::connect(loadPayrollCurrency(), this, [] {}); }); });
}

void PayrollComponentFormPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= kWideBreak;
    // Cells move only when the break is crossed, as from 559 to 560; other resizes leave the grids
    // alone.
    if (wide != m_wide) {
        m_wide = wide;
        relayout();
    }
}

// Takes the cells out of both grids and puts them back in one or two columns. removeWidget() only
// detaches from the layout: the widgets keep their parent, their values and their connections.
// With two columns index 3 lands in row 1, column 1, and the fifth switch, index 4, stands alone
// at the start of row 2.
void PayrollComponentFormPage::relayout() {
    for (QWidget* cell : m_identityCells) m_identityGrid->removeWidget(cell);
    for (int i = 0; i < m_identityCells.size(); ++i) {
        if (m_wide)
            m_identityGrid->addWidget(m_identityCells[i], i / 2, i % 2);
        else
            m_identityGrid->addWidget(m_identityCells[i], i, 0);
    }
    for (QCheckBox* box : m_switches) m_switchGrid->removeWidget(box);
    for (int i = 0; i < m_switches.size(); ++i) {
        if (m_wide)
            m_switchGrid->addWidget(m_switches[i], i / 2, i % 2);
        else
            m_switchGrid->addWidget(m_switches[i], i, 0);
    }
}

// Brings the widgets in line with the mode, the currency and the saving state. It can be repeated
// freely, and must be called after a change to any of these members, as none of them updates the
// screen by itself.
void PayrollComponentFormPage::refresh() {
    const bool formula = m_calculationType == u"formula";
    m_inputNote->setVisible(m_calculationType == u"input");
    m_fixedBox->setVisible(m_calculationType == u"fixed");
    m_formulaBox->setVisible(formula);
    // Built once, on first need, and then only hidden, so the expression being edited survives a
    // visit to another mode. `m_formula` seeds it and afterwards follows it through the signal;
    // save() reads the member, never the builder.
    if (formula && !m_builder) {
        m_builder = new PayrollFormulaBuilder(m_formula, m_formulaVariables, true, m_formulaBox);
        connect(m_builder, &PayrollFormulaBuilder::changed, this, [this](const QString& t) { m_formula = t; });
        connect(m_builder, &PayrollFormulaBuilder::validationChanged, this,
                [this](const PayrollFormulaValidation& v) { m_formulaValid = v.isValid; });
        m_formulaBox->layout()->addWidget(m_builder);
    }
    const QString label = m_payrollCurrencyLabel.value_or(QString());
    m_amountLabel->setText(m_payrollCurrencyLabel ? QStringLiteral("Montant fixe (%1)").arg(label)
                                                  : QStringLiteral("Montant fixe"));
    m_amountSuffix->setText(label);
    m_amountSuffix->setVisible(m_payrollCurrencyLabel.has_value());
    m_amountNote->setText(m_currencyMissing
                              ? QStringLiteral("Configure la devise de paie dans Config RH")
                              : QStringLiteral("Même montant pour tous les agents (devise de paie : %1)").arg(label));
    // The code is also locked once the server has created the component but its amount rule
    // failed: the next save only adds the rule to that component, so a different code would never
    // be sent.
    m_code->setEnabled(m_isCreate && !m_createdId && !m_saving);
    // Leaving through the two header buttons is blocked while requests run, so the outcome of a
    // save can still be shown here.
    const bool idle = !m_saving;
    m_back->setEnabled(idle);
    m_cancel->setEnabled(idle);
    m_headerRing->setBusy(m_saving);
    m_bottomSave->setEnabled(idle);
}

// Fills in the currency label when the constructor got none. If the server has none either, the
// amount note keeps asking for the currency to be configured.
QCoro::Task<> PayrollComponentFormPage::loadPayrollCurrency() {
    if (!m_currencyMissing) co_return;
    QPointer self(this);
    std::optional<QString> label = co_await PayrollLoads::payrollCurrencyLabel(m_dataSource, m_degreeSchoolId);
    // The page may have been closed during the request; no member may be touched before this test.
    if (!self) co_return;
    m_payrollCurrencyLabel = std::move(label);
    m_currencyMissing = !m_payrollCurrencyLabel;
    refresh();
}

void PayrollComponentFormPage::toast(const QString& text) {
    // A message is dropped when the page is no longer on screen, for example when its owner has
    // hidden it during a save.
    if (isVisible()) SnackBar::show(this, text);
}

// Checks the input, locks the form, builds the fields, sends them, then calls the owner back.
// Nothing is sent before the last check has passed, and each path out after the lock unlocks the
// form if it still exists.
QCoro::Task<> PayrollComponentFormPage::save() {
    // Two buttons start a save. `m_saving` is set before the first wait, so a second click during
    // a running save ends here.
    if (m_saving) co_return;
    const QString code = m_code->text().trimmed();
    const QString name = m_name->text().trimmed();
    // Both marks are set before returning, so two empty fields are reported together and a
    // corrected one loses its mark.
    m_codeError->setVisible(code.isEmpty());
    m_nameError->setVisible(name.isEmpty());
    if (code.isEmpty() || name.isEmpty()) co_return;

    const QString formula = m_formula.trimmed();
    const bool formulaMode = m_calculationType == u"formula";
    const bool fixedMode = m_calculationType == u"fixed";
    const QString typedAmount = m_amount->text().trimmed();
    const NumberRead typed = NumericField::read(m_amount);
    // An amount left in the field counts only in fixed mode; in the other modes it is ignored.
    const std::optional<Json> amount = fixedMode ? NumberInput::json(typed) : std::nullopt;
    // An empty formula passes: the component is then saved without sending any expression, and an
    // edit adds no version.
    if (formulaMode && !formula.isEmpty() && !m_formulaValid) {
        toast(QStringLiteral("Corrigez la formule avant d’enregistrer."));
        co_return;
    }
    // A new fixed component needs its amount; an edit may leave it empty (the stored one stays),
    // but a typed amount that does not read is never dropped.
    if (fixedMode && !typed.error.isEmpty()) {
        toast(typed.error);
        co_return;
    }
    if (fixedMode && !amount && (m_isCreate || !typedAmount.isEmpty())) {
        toast(QStringLiteral("Indiquez un montant fixe."));
        co_return;
    }

    // From here on the page can disappear at each wait, so members are used only after testing
    // `self`.
    QPointer self(this);
    m_saving = true;
    refresh();
    const JsonObject stored = m_component.value_or(JsonObject{});
    const auto on = [this](int i) { return m_switches[i]->isChecked(); };
    const auto flag = [&](int i, std::string_view key) -> Json {
        if (m_isCreate) return on(i);
        return flagToSend(stored, key, on(i), m_initialSwitches[i]);
    };
    JsonObject fields;
    // An edit leaves out a field the component lacks and the person left as the form showed it:
    // its default was never theirs to write.
    const auto put = [&](std::string_view key, Json value, bool touched) {
        // With no stored "counts_toward_gross" the box shows on: left alone, the field is not
        // sent; switched off, it goes as a change. A field that is stored goes in any case.
        if (m_isCreate || touched || !JsonParse::field(stored, key).is_null()) fields[key] = std::move(value);
    };
    const auto putFlag = [&](int i, std::string_view key) { put(key, flag(i, key), on(i) != m_initialSwitches[i]); };
    if (m_isCreate) fields["code"] = JsonValue::fromQString(code);
    fields["name"] = JsonValue::fromQString(name);
    const QString description = m_description->toPlainText().trimmed();
    // A component without a description shows an empty box, so any text there was typed. Clearing
    // a stored description still sends the empty text, because the stored field is not null.
    put("description", JsonValue::fromQString(description), !description.isEmpty());
    fields["type"] = JsonValue::fromQString(m_type);
    fields["category"] = m_category ? Json(JsonValue::fromQString(*m_category)) : Json(nullptr);
    // A new component starts with empty lists of categories, grades and functions. An edit does
    // not send these fields, so the form cannot overwrite them.
    if (m_isCreate) {
        fields["applies_mode"] = "include";
        fields["applies_to_staff_category_codes"] = JsonArray{};
        fields["applies_to_grade_codes"] = JsonArray{};
        fields["applies_to_function_codes"] = JsonArray{};
    }
    // The mode goes when the person chose another: a stored one read as the same stays as it is.
    if (m_isCreate || m_calculationType != calculationModeText(stored))
        fields["calculation_type"] =
            JsonValue::fromQString(m_isCreate ? m_calculationType : calculationTypeToSend(stored, m_calculationType));
    if (m_isCreate) fields["amount_source"] = nullptr;
    putFlag(0, "is_active");
    putFlag(1, "is_taxable");
    putFlag(2, "counts_toward_gross");
    putFlag(3, "counts_toward_net");
    putFlag(4, "is_assiette");
    // On creation the formula travels with the component; on an edit it goes separately, as a new
    // version, after the fields are saved.
    if (m_isCreate && formulaMode && !formula.isEmpty()) fields["formula"] = JsonValue::fromQString(formula);

    // Copies for the rest of the coroutine: the requests below must still work after the page, and
    // its members with it, are gone.
    const PayrollRemoteDataSource remote = m_dataSource;
    const QString school = m_degreeSchoolId;
    const bool isCreate = m_isCreate;
    const std::optional<JsonObject> component = m_component;
    std::optional<QString> createdId = m_createdId;
    try {
        if (isCreate) {
            QString id;
            if (createdId) {
                id = *createdId;  // created by an earlier save whose rule failed: only the rule is missing
            } else {
                // No client uuid on a component: after a lost answer the list is read again and
                // the code looked for, so that a second save adds the rule instead of a duplicate.
                const std::function<QCoro::Task<JsonObject>()> create = [remote, fields,
                                                                         school]() -> QCoro::Task<JsonObject> {
                    co_return co_await remote.createComponent(fields, school);
                };
                // The stored code is trimmed and then compared exactly, case included: " SB "
                // matches "SB", but "sb" does not. Without a match the result is nullopt.
                const std::function<QCoro::Task<std::optional<JsonObject>>()> lookUp =
                    [remote, school, code]() -> QCoro::Task<std::optional<JsonObject>> {
                    const QList<JsonObject> rows = co_await remote.getComponents(school);
                    for (const JsonObject& row : rows)
                        if (text(row, "code").trimmed() == code) co_return row;
                    co_return std::nullopt;
                };
                const JsonObject created = co_await UnansweredCreate::send(create, lookUp);
                const std::optional<QString> newId = idOf(created);
                // Without an id no amount rule can be attached, so this goes the way of a failed
                // request and the form stays open.
                if (!newId) throw ApiException(QStringLiteral("Composant créé sans identifiant"));
                id = *newId;
            }
            if (fixedMode && amount) {
                // Kept before the rule is requested, so that a failure there is remembered. With
                // "SB" at 50000, if the component is created and the rule fails, the next save
                // finds the id and sends only the rule. A closed page does not stop the rule, or
                // the component would be left without its amount.
                if (self) m_createdId = id;
                const JsonObject rule = fixedAmountRule(*amount);
                co_await remote.createComponentRule(id, rule);
            }
            // Everything is stored, so there is no half-finished creation left to resume.
            if (self) m_createdId.reset();
        } else {
            const std::optional<QString> id = idOf(*component);
            if (!id) throw ApiException(QStringLiteral("Identifiant manquant"));
            const QString componentId = *id;
            // Only what the person changed goes, checked against the component as the server holds it now.
            const JsonObject stored = *component;
            if (!self) co_return;
            QWidget* form = self.data();
            // The fields go first, and the formula version and amount follow only if they were
            // saved. If one of those fails, the saved fields stay on the server and the form
            // reports the error.
            const std::optional<JsonObject> saved = co_await PayrollRecordEdit::save(
                form, remote, PayrollRecordEdit::Family::component, school, componentId, stored, fields);
            if (!self) co_return;
            // No result means the edit did not go through: the form is unlocked with its input
            // kept, neither formula nor amount is sent, and the callbacks are not called.
            if (!saved) {
                m_saving = false;
                refresh();
                co_return;
            }
            // Compared in their written-back form, so a difference of spacing alone adds no version.
            const QString before = serializeFormulaTokens(parseFormulaExpression(readFormula(component).trimmed()));
            const QString edited = serializeFormulaTokens(parseFormulaExpression(formula));
            if (formulaMode && !formula.isEmpty() && edited != before)
                co_await remote.createFormulaVersion(componentId, formula);
            // Skipped when the amount was left empty, so the rules already stored keep theirs.
            if (fixedMode && amount) co_await setGlobalFixedAmount(remote, componentId, *amount);
        }
    } catch (const std::exception& e) {
        // Any failed step above ends here. The page stays open for another try, and an id kept in
        // `m_createdId` stays with it.
        if (!self) co_return;
        toast(UserFacingError::message(e));
        m_saving = false;
        refresh();
        co_return;
    }
    if (!self) co_return;
    toast(isCreate ? QStringLiteral("Composant créé") : QStringLiteral("Composant mis à jour"));
    m_saving = false;
    refresh();
    // Either callback may destroy the page, so both are copied out of it first and no member is
    // read afterwards. The owner hears of the change before the form is closed.
    const auto onSaved = m_onSaved;
    const auto onClose = m_onClose;
    onSaved();
    onClose();
}

// The rule that carries a fixed amount for everyone. Its global scope and empty conditions are
// what setGlobalFixedAmount() looks for, so an amount of 50000 set at creation is found and
// changed by a later edit instead of getting a second rule beside it.
JsonObject PayrollComponentFormPage::fixedAmountRule(const Json& amount) {
    JsonObject rule;
    rule["name"] = "Montant fixe";
    rule["scope"] = "global";
    rule["priority"] = 100;
    rule["value_type"] = "amount";
    rule["amount"] = amount;
    rule["is_active"] = true;
    rule["conditions"] = JsonArray{};
    return rule;
}

// Changes the amount of the first matching rule, or creates the rule when none matches. The
// arguments come by value because the coroutine needs its own copies across the waits.
QCoro::Task<> PayrollComponentFormPage::setGlobalFixedAmount(PayrollRemoteDataSource remote, QString componentId,
                                                             Json amount) {
    // Taken before the first wait, so it turns null if the page goes while the rules are being
    // read.
    const QPointer<QWidget> form(this);
    // The global rule is the one without conditions on the whole staff; only its amount changes.
    const QList<JsonObject> rules = co_await remote.listComponentRules(componentId);
    for (const JsonObject& rule : rules) {
        // A global rule matches with "conditions" missing, null or empty. One with a single
        // condition is passed over, as is any other scope, so amounts set for a grade or function
        // stay as they are.
        if (text(rule, "scope") != u"global") continue;
        const JsonArray* conditions = JsonParse::asListOrNull(JsonParse::field(rule, "conditions"));
        if (conditions && !conditions->empty()) continue;
        const std::optional<QString> ruleId = idOf(rule);
        // A rule without an id cannot be addressed for an update; the search goes on.
        if (!ruleId) continue;
        const JsonObject body =
            PayrollRules::updatedRule(rule, QStringLiteral("amount"), QStringLiteral("amount"), amount);
        const QString id = *ruleId;
        // Only the amount goes when it changed, checked against the rule as the server holds it now.
        co_await PayrollRecordEdit::save(form, remote, PayrollRecordEdit::Family::componentRule, componentId, id, rule,
                                         body);
        // Stops at the first match: further global rules are left untouched, and no new one is
        // created.
        co_return;
    }
    // Reached when a component has no such rule yet, for instance one just switched from formula
    // to fixed; it gets the same rule as a new component.
    const JsonObject rule = fixedAmountRule(amount);
    co_await remote.createComponentRule(componentId, rule);
}
