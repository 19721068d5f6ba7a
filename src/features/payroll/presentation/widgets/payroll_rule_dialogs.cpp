/*
 * Builds the two modal dialogs that enter a payroll rule's value, and the frame they share. Each
 * dialog puts its fields in body(), registers its numeric fields with gateSave() and ends its
 * constructor with refresh(). From then on a change of type or of a watched field goes through
 * refresh() to updateSave(), which takes the message from the dialog's refusal() and sets the Save
 * button. Save only emits submitted(); the request itself runs through saveWhileBusy(), which
 * locks the dialog meanwhile, closes it on success and leaves it open on failure.
 */
#include "features/payroll/presentation/widgets/payroll_rule_dialogs.h"

#include "features/payroll/presentation/widgets/payroll_text_styles.h"

#include "features/payroll/presentation/widgets/payroll_widget_parts.h"

#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_theme.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/save_cancel_row.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using PayrollWidgetParts::mutedLabel;

// Adding the label and the editor to the column makes the block their parent. The caller keeps the
// block to hide or show both together, as the dialogs do when the type changes.
QWidget* fieldBlock(QWidget* parent, QLabel* label, QWidget* editor) {
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(label);
    column->addWidget(editor);
    return block;
}

// The value type picker named `name` over `choices` (text, value); `onPick` hears the value the
// user picks. A wheel turned over the field scrolls the form; it never changes the value.
QComboBox* typePicker(QWidget* parent, const QString& name, const QList<std::pair<QString, QString>>& choices,
                      std::function<void(const QString&)> onPick) {
    auto* combo = new QComboBox(parent);
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->setObjectName(name);
    for (const auto& [text, value] : choices) combo->addItem(text, value);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex(), so a
    // constructor can preset the type without onPick running on a half-built dialog.
    QObject::connect(combo, &QComboBox::activated, combo, [combo, onPick = std::move(onPick)](int index) {
        const QString chosen = combo->itemData(index).toString();
        if (!chosen.isEmpty()) onPick(chosen);
    });
    return combo;
}

}  // namespace

NumericSpec payrollRuleAmountSpec() { return NumericSpec::amount(); }

// A rate of the pay (a contribution such as the QPO): a percentage, 1000 % at the most.
NumericSpec payrollRuleRateSpec() { return NumericSpec::decimal(0, 1000, 4); }

// The object names of the parts derive from objectName: "overrideAmount" gives
// "overrideAmountLabel", "overrideAmountSuffix" and "overrideAmountHelper". Without a currency
// label there is no suffix, and the helper text says where to configure the currency; the field
// can still be filled in.
PayrollAmountField payrollAmountField(QWidget* parent, const std::optional<QString>& currencyLabel,
                                      const QString& objectName) {
    PayrollAmountField field;
    field.block = new QWidget(parent);
    auto* column = new QVBoxLayout(field.block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(PlainLabel::create(
        currencyLabel ? QStringLiteral("Montant * (%1)").arg(*currencyLabel) : QStringLiteral("Montant *"), field.block,
        objectName + QStringLiteral("Label")));
    auto* row = new QHBoxLayout;
    field.edit = new QLineEdit(field.block);
    field.edit->setObjectName(objectName);
    NumericField::attach(field.edit, payrollRuleAmountSpec());
    row->addWidget(field.edit, 1);
    if (currencyLabel)
        row->addWidget(PlainLabel::create(*currencyLabel, field.block, objectName + QStringLiteral("Suffix"), false));
    column->addLayout(row);
    column->addWidget(mutedLabel(currencyLabel ? QStringLiteral("Saisie en devise de paie : %1").arg(*currencyLabel)
                                               : QStringLiteral("Configure la devise de paie dans Config RH"),
                                 field.block, objectName + QStringLiteral("Helper")));
    return field;
}

// --- Frame --------------------------------------------------------------------------------------

PayrollRuleDialog::PayrollRuleDialog(const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    setModal(true);
    setMaximumWidth(420);
    // This height is only a start, since the body is still empty; each dialog fits it again in
    // refresh().
    resize(420, sizeHint().height());
    auto* layout = new QVBoxLayout(this);
    QLabel* heading = PlainLabel::create(title, this, QStringLiteral("ruleDialogTitle"));
    PayrollTextStyles::setRole(heading, AppTheme::TextRole::titleMedium, true);
    layout->addWidget(heading);
    // The body takes its place in the layout now, so whatever a dialog adds to it later stays
    // above the message and the buttons.
    m_body = new QVBoxLayout;
    m_body->setSpacing(8);
    layout->addLayout(m_body);
    m_message = PlainLabel::create(QString(), this, QStringLiteral("ruleDialogMessage"));
    PayrollTextStyles::setTone(m_message, "error");
    m_message->hide();
    layout->addWidget(m_message);
    const SaveCancelRow row =
        addSaveCancelRow(layout, this, {QStringLiteral("ruleDialogCancel"), QStringLiteral("ruleDialogSave")});
    m_cancel = row.cancel;
    m_save = row.save;
    PayrollTextStyles::setTextButton(m_cancel);
    // reject() is virtual, so this click reaches the override below and is ignored while a save
    // runs.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog stays open after this signal; saveWhileBusy() closes it once the save has
    // succeeded.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (!m_busy) emit submitted();
    });
}

// Call this once the fields exist. The text handed to the message handler is dropped on purpose:
// updateSave() asks refusal() instead, which knows which field is in use. An unreadable rate
// therefore shows no message while the type is "amount".
void PayrollRuleDialog::gateSave(std::initializer_list<QLineEdit*> fields) {
    NumericField::gate(m_save, fields);
    for (QLineEdit* field : fields) NumericField::showMessagesWith(field, [this](const QString&) { updateSave(); });
}

// This depends on the derived dialog's refusal(), which reads that dialog's fields, so it must not
// run from the frame's constructor. The message line is hidden when there is nothing to say, so
// that it takes no room in the layout.
void PayrollRuleDialog::updateSave() {
    m_save->setEnabled(!m_busy && readable());
    const QString why = refusal();
    m_message->setText(why);
    m_message->setVisible(!why.isEmpty());
}

// Both pointers are guarded because the dialog or its owner may be deleted while the save is
// awaited. The result tells whether the save succeeded, whatever became of the dialog.
QCoro::Task<bool> PayrollRuleDialog::saveWhileBusy(QPointer<PayrollRuleDialog> dialog, QPointer<QWidget> owner,
                                                   QCoro::Task<JsonObject> save) {
    if (dialog) dialog->setBusy(true);
    try {
        co_await std::move(save);
    } catch (const std::exception& e) {
        // The dialog is unlocked but not closed, so the entered values remain and the person can
        // try again.
        if (dialog) dialog->setBusy(false);
        if (owner && owner->isVisible()) SnackBar::error(owner, UserFacingError::message(e));
        co_return false;
    }
    // A dialog that is gone by now changes nothing about the outcome: the save went through, so
    // the result is still true.
    if (dialog) {
        dialog->setBusy(false);
        dialog->accept();
    }
    co_return true;
}

// m_busy is set first because updateSave() reads it at the end. Disabling the direct children is
// enough, since Qt disables their descendants with them. On release each direct child is enabled
// again, so a control meant to stay disabled has to sit deeper: the association's scope picker is
// inside the content widget and keeps its own disabled state.
void PayrollRuleDialog::setBusy(bool busy) {
    m_busy = busy;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != m_save && child != m_cancel) child->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    updateSave();
}

// Escape and the window's close button also arrive here, so none of the usual ways to dismiss the
// dialog works during a save.
void PayrollRuleDialog::reject() {
    if (!m_busy) QDialog::reject();
}

// --- Override of a linked component -------------------------------------------------------------

PayrollOverrideDialog::PayrollOverrideDialog(const QString& title, const QString& subtitle, const QString& valueType,
                                             const QString& amount, const QString& rate, const QString& formula,
                                             const std::optional<QString>& currencyLabel, QWidget* parent)
    : PayrollRuleDialog(title, parent), m_valueType(valueType) {
    setObjectName(QStringLiteral("payrollOverrideDialog"));
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(mutedLabel(subtitle, content, QStringLiteral("overrideSubtitle")));
    m_type = typePicker(content, QStringLiteral("overrideType"),
                        {{QStringLiteral("Montant"), QStringLiteral("amount")},
                         {QStringLiteral("Taux %"), QStringLiteral("rate")},
                         {QStringLiteral("Formule"), QStringLiteral("formula")}},
                        [this](const QString& chosen) {
                            m_valueType = chosen;
                            refresh();
                        });
    // A type that is not among the three gives index -1: the picker is blank and refresh() hides
    // all three blocks until the user picks one.
    m_type->setCurrentIndex(m_type->findData(m_valueType));
    column->addWidget(fieldBlock(content, PlainLabel::create(QStringLiteral("Type"), content), m_type));

    m_amount = payrollAmountField(content, currencyLabel, QStringLiteral("overrideAmount"));
    m_amount.edit->setText(amount);
    column->addWidget(m_amount.block);
    m_rate = new QLineEdit(content);
    m_rate->setObjectName(QStringLiteral("overrideRate"));
    NumericField::attach(m_rate, payrollRuleRateSpec());
    m_rate->setText(rate);
    m_rateBlock = fieldBlock(content, PlainLabel::create(QStringLiteral("Taux % *"), content), m_rate);
    column->addWidget(m_rateBlock);
    m_formula = PayrollWidgetParts::noteEdit(content, QStringLiteral("overrideFormula"), formula, 3);
    m_formulaBlock = fieldBlock(content, PlainLabel::create(QStringLiteral("Formule *"), content), m_formula);
    column->addWidget(m_formulaBlock);
    body()->addWidget(content);

    gateSave({m_amount.edit, m_rate});
    // These connections come after the stored texts are set and the three blocks exist. Made
    // earlier, a setText() above would call refresh(), which uses block pointers that are not set
    // yet.
    connect(m_amount.edit, &QLineEdit::textChanged, this, &PayrollOverrideDialog::refresh);
    connect(m_rate, &QLineEdit::textChanged, this, &PayrollOverrideDialog::refresh);
    connect(m_formula, &QPlainTextEdit::textChanged, this, &PayrollOverrideDialog::refresh);
    refresh();
}

// Only the field of the chosen type can give a message. A formula has none, even when empty;
// value() then simply has nothing to return.
QString PayrollOverrideDialog::refusal() const {
    if (m_valueType == u"rate") return NumericField::error(m_rate);
    if (m_valueType == u"amount") return NumericField::error(m_amount.edit);
    return {};
}

// Returns the record key and its value for the chosen type only. An amount typed before switching
// to "rate" stays in its hidden field but is not returned. The formula's key differs from its type
// name: type "formula" with the text "  base * 2 " gives "formula_expression" and "base * 2".
std::optional<std::pair<QString, Json>> PayrollOverrideDialog::value() const {
    if (m_valueType == u"rate") {
        if (auto rate = NumberInput::json(NumericField::read(m_rate))) return std::pair{QStringLiteral("rate"), *rate};
        return std::nullopt;
    }
    if (m_valueType == u"formula") {
        const QString formula = m_formula->toPlainText().trimmed();
        if (formula.isEmpty()) return std::nullopt;
        return std::pair{QStringLiteral("formula_expression"), Json(JsonValue::fromQString(formula))};
    }
    if (auto amount = NumberInput::json(NumericField::read(m_amount.edit)))
        return std::pair{QStringLiteral("amount"), *amount};
    return std::nullopt;
}

// The order matters: the blocks and the message line are shown or hidden first, so that the size
// hint counts only what is visible. ensurePolished() applies the style before measuring, because
// the first call comes from the constructor, before the dialog is shown. The width is kept and
// only the height follows the content.
void PayrollOverrideDialog::refresh() {
    m_amount.block->setVisible(m_valueType == u"amount");
    m_rateBlock->setVisible(m_valueType == u"rate");
    m_formulaBlock->setVisible(m_valueType == u"formula");
    updateSave();
    ensurePolished();
    resize(width(), sizeHint().height());
}

// --- New association of a component -------------------------------------------------------------

PayrollAssociationDialog::PayrollAssociationDialog(const QString& link, const std::optional<QString>& currencyLabel,
                                                   QWidget* parent)
    : PayrollRuleDialog(QStringLiteral("Associer une valeur"), parent),
      m_scope(link == u"function" ? QStringLiteral("function") : QStringLiteral("grade")) {
    setObjectName(QStringLiteral("payrollAssociationDialog"));
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);

    m_scopeCombo = new QComboBox(content);

    // A wheel turned over the field scrolls the form; it never changes the value.

    m_scopeCombo->setFocusPolicy(Qt::StrongFocus);
    m_scopeCombo->setObjectName(QStringLiteral("associationScope"));
    // An empty link lists both scopes and leaves the choice open, starting on grade. With "grade"
    // or "function" only that entry is listed and the picker is disabled, since the component
    // already fixes the scope.
    if (link.isEmpty() || link == u"grade") m_scopeCombo->addItem(QStringLiteral("Grade"), QStringLiteral("grade"));
    if (link.isEmpty() || link == u"function")
        m_scopeCombo->addItem(QStringLiteral("Fonction"), QStringLiteral("function"));
    m_scopeCombo->setCurrentIndex(m_scopeCombo->findData(m_scope));
    m_scopeCombo->setEnabled(link.isEmpty());
    connect(m_scopeCombo, &QComboBox::activated, this, [this](int index) {
        const QString chosen = m_scopeCombo->itemData(index).toString();
        if (chosen.isEmpty()) return;
        m_scope = chosen;
        refresh();
    });
    const QString scopeLabel = link == u"grade"      ? QStringLiteral("Lier à (grade — fixé par le composant)")
                               : link == u"function" ? QStringLiteral("Lier à (fonction — fixé par le composant)")
                                                     : QStringLiteral("Lier à (grade ou fonction)");
    column->addWidget(fieldBlock(content, PlainLabel::create(scopeLabel, content), m_scopeCombo));

    m_code = new QLineEdit(content);
    m_code->setObjectName(QStringLiteral("associationCode"));
    m_codeLabel = PlainLabel::create(QString(), content, QStringLiteral("associationCodeLabel"));
    column->addWidget(fieldBlock(content, m_codeLabel, m_code));

    // There is no formula here, so refusal() and value() can treat whatever is not "rate" as an
    // amount.
    m_type = typePicker(content, QStringLiteral("associationType"),
                        {{QStringLiteral("Montant"), QStringLiteral("amount")},
                         {QStringLiteral("Taux % (ex. QPO)"), QStringLiteral("rate")}},
                        [this](const QString& chosen) {
                            m_valueType = chosen;
                            refresh();
                        });
    column->addWidget(fieldBlock(content, PlainLabel::create(QStringLiteral("Type"), content), m_type));

    m_amount = payrollAmountField(content, currencyLabel, QStringLiteral("associationAmount"));
    column->addWidget(m_amount.block);
    m_rate = new QLineEdit(content);
    m_rate->setObjectName(QStringLiteral("associationRate"));
    NumericField::attach(m_rate, payrollRuleRateSpec());
    m_rateBlock = fieldBlock(content, PlainLabel::create(QStringLiteral("Taux % *"), content), m_rate);
    column->addWidget(m_rateBlock);
    m_label = new QLineEdit(content);
    m_label->setObjectName(QStringLiteral("associationLabel"));
    column->addWidget(fieldBlock(content, PlainLabel::create(QStringLiteral("Libellé (optionnel)"), content), m_label));
    body()->addWidget(content);

    gateSave({m_amount.edit, m_rate});
    // The code is watched although it is not numeric, because value() has no result while it is
    // empty. The label is optional and has no effect on value(), so it is left out.
    for (QLineEdit* edit : {m_code, m_amount.edit, m_rate})
        connect(edit, &QLineEdit::textChanged, this, &PayrollAssociationDialog::refresh);
    refresh();
}

// Surrounding spaces are dropped, so " PA " gives "PA" and a code made only of spaces counts as
// empty.
QString PayrollAssociationDialog::code() const { return m_code->text().trimmed(); }
QString PayrollAssociationDialog::label() const { return m_label->text().trimmed(); }

// This covers the numeric field in use only; a missing code gives no message, just no value.
QString PayrollAssociationDialog::refusal() const {
    return NumericField::error(m_valueType == u"rate" ? m_rate : m_amount.edit);
}

// The code is required but is not part of the pair, so the caller reads it separately through
// code(), as it does the label through label().
std::optional<std::pair<QString, Json>> PayrollAssociationDialog::value() const {
    if (code().isEmpty()) return std::nullopt;
    if (m_valueType == u"rate") {
        if (auto rate = NumberInput::json(NumericField::read(m_rate))) return std::pair{QStringLiteral("rate"), *rate};
        return std::nullopt;
    }
    if (auto amount = NumberInput::json(NumericField::read(m_amount.edit)))
        return std::pair{QStringLiteral("amount"), *amount};
    return std::nullopt;
}

// A change of scope rewrites the code's label and its example but keeps the text already typed:
// "PA" entered as a grade code stays there when the scope becomes function. The height is fitted
// last, once the visible blocks and the message are settled.
void PayrollAssociationDialog::refresh() {
    const bool function = m_scope == u"function";
    m_codeLabel->setText(function ? QStringLiteral("Code fonction *") : QStringLiteral("Code grade *"));
    m_code->setPlaceholderText(function ? QStringLiteral("ex: RECTRICE") : QStringLiteral("ex: P, PA"));
    m_amount.block->setVisible(m_valueType == u"amount");
    m_rateBlock->setVisible(m_valueType == u"rate");
    updateSave();
    ensurePolished();
    resize(width(), sizeHint().height());
}
