/*
 * Builds a dialog that gathers one set of payroll changes and keeps "leave alone" apart from a
 * real value. A list does so with an entry that carries no data, a count by not reading as a
 * number, and the hire date and both flags with a separate tick box. refresh() derives what is
 * visible from the tick boxes and m_hireDate, so the date is changed through setHireDate(). The
 * apply button checks the input before accepting. changes() turns the controls into JSON and
 * setValues() does the reverse with the same keys, so the two must be kept in step.
 */
#include "features/payroll/presentation/widgets/payroll_bulk_edit_dialog.h"

#include "features/payroll/domain/payroll_personnel.h"
#include "features/payroll/presentation/widgets/payroll_text_styles.h"
#include "features/payroll/presentation/widgets/payroll_widget_parts.h"

#include "core/theme/app_icons.h"
#include "core/utils/json_parse.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using PayrollWidgetParts::labelled;

// The entry added here is at index 0, so a new list starts on it, and the real entries must be
// added after it.
QComboBox* unchangedCombo(QWidget* parent, const QString& name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    // With ClickFocus, neither Tab nor the mouse wheel gives the list the focus.
    combo->setFocusPolicy(Qt::ClickFocus);
    // The width follows the 12-character minimum and not the longest entry. The scroll area has no
    // horizontal bar, so a list widened by a long grade name would be cut off.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    // The invalid QVariant is what changes() recognises as "unchanged"; any valid data here would
    // be sent as a value.
    combo->addItem(QStringLiteral("— Ne pas modifier —"), QVariant());
    return combo;
}

// Children and spouses are counted 0 to 99, as on an agent's own payroll details; anything
// else is refused with its message (an empty field changes nothing).
constexpr int kMaxCount = 99;
// Returns nullopt for a field that does not read as a number, which makes changes() leave its key
// out. A field holding "3" gives 3.
std::optional<int> countOf(const QLineEdit* edit) {
    const NumberRead read = NumericField::read(edit);
    return read.ok() ? std::optional(int(*read.value)) : std::nullopt;
}

}  // namespace

// Creates every control before the final refresh(), which dereferences the hire row and the flag
// boxes. The fields sit in a scroll area, while the message and the buttons stay outside it and
// remain in view.
PayrollBulkEditDialog::PayrollBulkEditDialog(int agentCount, const QList<JsonObject>& grades,
                                             const QList<JsonObject>& functions,
                                             const QList<JsonObject>& staffCategories, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("payrollBulkEditDialog"));
    const QString title = QStringLiteral("Infos paie — %1 agent(s)").arg(agentCount);
    setWindowTitle(title);
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    QLabel* heading = PlainLabel::create(title, content, QStringLiteral("bulkTitle"));
    PayrollTextStyles::setRole(heading, AppTheme::TextRole::titleMedium, true);
    column->addWidget(heading);
    column->addWidget(PlainLabel::create(
        QStringLiteral("Les valeurs ci-dessous seront appliquées à tous les agents sélectionnés."), content));
    // The text is shown and the reference is kept as the item's data, which is what changes()
    // sends. An entry without a reference is left out, since choosing it would give nothing to
    // send.
    const auto fill = [](QComboBox* combo, const QList<JsonObject>& list) {
        for (const JsonObject& entry : list) {
            const std::optional<QString> ref = PayrollPersonnel::referenceOf(entry);
            if (ref) combo->addItem(PayrollPersonnel::listTextOf(entry), *ref);
        }
    };
    m_grade = unchangedCombo(content, QStringLiteral("bulkGrade"));
    fill(m_grade, grades);
    column->addWidget(labelled(content, QStringLiteral("Grade"), m_grade));
    m_function = unchangedCombo(content, QStringLiteral("bulkFunction"));
    fill(m_function, functions);
    column->addWidget(labelled(content, QStringLiteral("Fonction"), m_function));
    m_category = unchangedCombo(content, QStringLiteral("bulkCategory"));
    fill(m_category, staffCategories);
    column->addWidget(labelled(content, QStringLiteral("Catégorie"), m_category));
    m_family = unchangedCombo(content, QStringLiteral("bulkFamily"));
    // The code is stored as data beside its French label, so a change of wording does not alter
    // what is sent.
    for (const char* code : {"single", "married", "divorced", "widowed"})
        m_family->addItem(PayrollPersonnel::familyLabel(QString::fromLatin1(code), true), QString::fromLatin1(code));
    column->addWidget(labelled(content, QStringLiteral("État civil"), m_family));

    m_changeHire = new QCheckBox(QStringLiteral("Modifier la date d’engagement"), content);
    m_changeHire->setObjectName(QStringLiteral("bulkChangeHire"));
    column->addWidget(m_changeHire);
    QLabel* hireHint =
        PlainLabel::create(QStringLiteral("Applique la même date à toute la sélection (ancienneté)."), content);
    PayrollTextStyles::setRole(hireHint, AppTheme::TextRole::bodySmall);
    column->addWidget(hireHint);
    m_hireRow = new QWidget(content);
    auto* hireLine = new QHBoxLayout(m_hireRow);
    hireLine->setContentsMargins(0, 0, 0, 0);
    m_hireText = PlainLabel::create(QString(), m_hireRow, QStringLiteral("bulkHireDate"));
    hireLine->addWidget(m_hireText, 1);
    m_hireClear = new QToolButton(m_hireRow);
    m_hireClear->setObjectName(QStringLiteral("bulkHireClear"));
    m_hireClear->setIcon(AppIcons::icon(QStringLiteral("clear")));
    m_hireClear->setToolTip(QStringLiteral("Effacer"));
    m_hireClear->setAutoRaise(true);
    connect(m_hireClear, &QToolButton::clicked, this, [this] { setHireDate(std::nullopt); });
    hireLine->addWidget(m_hireClear);
    auto* pick = new QToolButton(m_hireRow);
    pick->setObjectName(QStringLiteral("bulkHirePick"));
    pick->setIcon(AppIcons::icon(QStringLiteral("calendar_today")));
    pick->setToolTip(QStringLiteral("Choisir"));
    pick->setAutoRaise(true);
    connect(pick, &QToolButton::clicked, this, [this] { pickHireDate(); });
    hireLine->addWidget(pick);
    column->addWidget(labelled(content, QStringLiteral("Date d’engagement"), m_hireRow));
    // labelled() puts the row in a wrapper together with its caption, so the row's parent is that
    // wrapper from here on. refresh() hides the same parent, which takes the caption away with the
    // row.
    m_hireRow->parentWidget()->setObjectName(QStringLiteral("bulkHireField"));

    m_children = new QLineEdit(content);
    m_children->setObjectName(QStringLiteral("bulkChildren"));
    NumericField::attach(m_children, NumericSpec::count(kMaxCount));
    column->addWidget(labelled(content, QStringLiteral("Enfants à charge (appliquer à tous)"), m_children));
    m_spouses = new QLineEdit(content);
    m_spouses->setObjectName(QStringLiteral("bulkSpouses"));
    NumericField::attach(m_spouses, NumericSpec::count(kMaxCount));
    column->addWidget(labelled(content, QStringLiteral("Conjoint(s) (appliquer à tous)"), m_spouses));
    m_changeAligned = new QCheckBox(QStringLiteral("Modifier Aligné"), content);
    m_changeAligned->setObjectName(QStringLiteral("bulkChangeAligned"));
    column->addWidget(m_changeAligned);
    m_aligned = new QCheckBox(QStringLiteral("Aligné"), content);
    m_aligned->setObjectName(QStringLiteral("bulkAligned"));
    // Ticked beforehand, so ticking only "Modifier Aligné" asks for true. The value counts for
    // nothing until that other box is ticked.
    m_aligned->setChecked(true);
    column->addWidget(m_aligned);
    m_changeEligible = new QCheckBox(QStringLiteral("Modifier Inclus dans la paie"), content);
    m_changeEligible->setObjectName(QStringLiteral("bulkChangeEligible"));
    column->addWidget(m_changeEligible);
    m_eligible = new QCheckBox(QStringLiteral("Inclus dans la paie"), content);
    m_eligible->setObjectName(QStringLiteral("bulkEligible"));
    m_eligible->setChecked(true);
    column->addWidget(m_eligible);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setProperty("variant", QStringLiteral("text"));
    cancel->setObjectName(QStringLiteral("bulkCancel"));
    PayrollTextStyles::setTextButton(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* apply = new QPushButton(QStringLiteral("Appliquer à la sélection"), this);
    apply->setObjectName(QStringLiteral("bulkApply"));
    // Both count fields must exist by now, as their pointers are handed over here.
    NumericField::gate(apply, {m_children, m_spouses});
    m_message = PlainLabel::create(QString(), this, QStringLiteral("bulkMessage"));
    PayrollTextStyles::setTone(m_message, "error");
    m_message->hide();
    outer->addWidget(m_message);
    connect(apply, &QPushButton::clicked, this, [this] {
        // A ticked box without a date keeps the dialog open; accepting would drop the hire date
        // from changes() although the user asked for it.
        if (m_changeHire->isChecked() && !m_hireDate) return;
        // Stops at the first field in error, children before spouses, and puts the focus there, so
        // one message is shown at a time.
        for (QLineEdit* count : {m_children, m_spouses}) {
            if (const QString error = NumericField::error(count); !error.isEmpty()) {
                m_message->setText(error);
                m_message->show();
                count->setFocus();
                return;
            }
        }
        accept();
    });
    buttons->addWidget(apply);
    outer->addLayout(buttons);

    for (QCheckBox* box : {m_changeHire, m_changeAligned, m_changeEligible})
        connect(box, &QCheckBox::toggled, this, [this] { refresh(); });
    resize(460, 620);
    // No box has been toggled since the connections were made, so this call is what hides the hire
    // row and the two flag boxes at the start.
    refresh();
}

// Passing nullopt clears the date. The "Modifier" box is left as it is, so a date set while it is
// unticked is kept but not sent.
void PayrollBulkEditDialog::setHireDate(std::optional<QDate> date) {
    m_hireDate = date;
    refresh();
}

void PayrollBulkEditDialog::pickHireDate() {
    QPointer self(this);
    const QDate today = QDate::currentDate();
    // Opens on the date already chosen, or else one year back: on 15 March 2024 that is 15 March
    // 2023. The picker is given 1 January 1970 to today as its range.
    const QDate initial = m_hireDate ? *m_hireDate : today.addYears(-1);
    // The dialog is the context of the connection, so the callback is dropped if the dialog is
    // destroyed while the picker is still open.
    QCoro::connect(DatePicker::pick(this, QStringLiteral("Date d’engagement"), initial, QDate(1970, 1, 1), today), this,
                   [this](const std::optional<QDate>& picked) {
                       // Closing the picker without a choice keeps the earlier date; clearing it
                       // is left to the "Effacer" button.
                       if (picked) setHireDate(*picked);
                   });
}

// Changes only texts and visibility, never a value: a flag box that is hidden and shown again
// still has its tick.
void PayrollBulkEditDialog::refresh() {
    m_hireRow->parentWidget()->setVisible(m_changeHire->isChecked());
    m_hireText->setText(PayrollPersonnel::formatHire(m_hireDate));
    m_hireClear->setVisible(m_hireDate.has_value());
    m_aligned->setVisible(m_changeAligned->isChecked());
    m_eligible->setVisible(m_changeEligible->isChecked());
}

// A key that is absent leaves its control untouched and resets nothing, so the result mirrors the
// changes only on a dialog that is still in its initial state.
void PayrollBulkEditDialog::setValues(const JsonObject& changes) {
    const auto text = [&](std::string_view key) { return JsonParse::asText(changes, key); };
    const auto select = [](QComboBox* combo, const std::optional<QString>& value) {
        // findData() gives -1 for a reference that is not in the list, for instance a grade that
        // is no longer offered. The list then keeps its current entry.
        const int index = value ? combo->findData(*value) : -1;
        if (index >= 0) combo->setCurrentIndex(index);
    };
    select(m_grade, text("payroll_grade_id"));
    select(m_function, text("payroll_function_id"));
    select(m_category, text("payroll_staff_category_id"));
    select(m_family, text("family_status"));
    if (const auto hire = text("hire_date")) {
        m_changeHire->setChecked(true);
        setHireDate(QDate::fromString(*hire, Qt::ISODate));
    }
    if (const auto children = text("children_count")) m_children->setText(*children);
    if (const auto spouses = text("spouse_count")) m_spouses->setText(*spouses);
    const auto flag = [&](std::string_view key, QCheckBox* change, QCheckBox* value) {
        const Json& v = JsonParse::field(changes, key);
        // A missing key must not tick the "Modifier" box. A stored false does tick it and unticks
        // the value, because false is a change like any other.
        if (!v.is_bool()) return;
        change->setChecked(true);
        value->setChecked(v.get_bool());
    };
    flag("is_aligned", m_changeAligned, m_aligned);
    flag("is_payroll_eligible", m_changeEligible, m_eligible);
    refresh();
}

// With grade "g1", children "2", "Modifier Aligné" ticked and "Aligné" unticked, the result is
// payroll_grade_id "g1", children_count 2 and is_aligned false, with no other key.
JsonObject PayrollBulkEditDialog::changes() const {
    JsonObject out;
    const auto chosen = [](const QComboBox* combo) -> std::optional<QString> {
        const QVariant v = combo->currentData();
        // Tests whether there is data, not whether the text is empty, since only the first entry
        // has none.
        return v.isValid() ? std::optional(v.toString()) : std::nullopt;
    };
    if (auto grade = chosen(m_grade)) out["payroll_grade_id"] = JsonValue::fromQString(*grade);
    if (auto function = chosen(m_function)) out["payroll_function_id"] = JsonValue::fromQString(*function);
    if (auto category = chosen(m_category)) out["payroll_staff_category_id"] = JsonValue::fromQString(*category);
    if (auto family = chosen(m_family)) out["family_status"] = JsonValue::fromQString(*family);
    // Both tests are needed: m_hireDate survives unticking the box, and the box can be ticked
    // before a date is chosen. The format written is the ISO form that setValues() parses.
    if (m_changeHire->isChecked() && m_hireDate)
        out["hire_date"] = JsonValue::fromQString(m_hireDate->toString(QStringLiteral("yyyy-MM-dd")));
    // The test is on the optional and not on the number, so a typed 0 is sent and sets the count
    // to zero.
    if (auto children = countOf(m_children)) out["children_count"] = *children;
    if (auto spouses = countOf(m_spouses)) out["spouse_count"] = *spouses;
    if (m_changeAligned->isChecked()) out["is_aligned"] = m_aligned->isChecked();
    if (m_changeEligible->isChecked()) out["is_payroll_eligible"] = m_eligible->isChecked();
    return out;
}
