/*
 * Builds a modal form from a list of field specs and hands its trimmed texts out through
 * `submitted`. The constructor makes one editor per spec and stores it with its key in `m_fields`,
 * the list that `values` reads and `setBusy` switches on or off. Submitting does not close the
 * dialog: the caller holds it with `setBusy(true)` during the save and must release it with
 * `setBusy(false)` for another try.
 */
#include "features/payroll/presentation/widgets/payroll_simple_form_dialog.h"

#include "features/payroll/presentation/widgets/payroll_text_styles.h"
#include "features/payroll/presentation/widgets/payroll_widget_parts.h"

#include "core/widgets/plain_label.h"
#include "core/widgets/save_cancel_row.h"

#include <QHBoxLayout>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

PayrollSimpleFormDialog::PayrollSimpleFormDialog(const QString& title, const QList<PayrollFieldSpec>& fields,
                                                 const QMap<QString, QString>& initial, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("payrollSimpleForm"));
    setWindowTitle(title);
    setModal(true);
    setMaximumWidth(420);
    auto* layout = new QVBoxLayout(this);
    QLabel* heading = PlainLabel::create(title, this, QStringLiteral("payrollSimpleFormTitle"));
    PayrollTextStyles::setRole(heading, AppTheme::TextRole::titleMedium, true);
    layout->addWidget(heading);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    for (const PayrollFieldSpec& field : fields) {
        column->addWidget(PlainLabel::create(field.label, body));
        const QString value = initial.value(field.key);
        QWidget* editor = nullptr;
        // `noteEdit` gets an empty name because both kinds of editor are named below: key "code"
        // gives "field_code".
        if (field.lines > 1) {
            editor = PayrollWidgetParts::noteEdit(body, QString(), value, field.lines);
        } else {
            auto* edit = new QLineEdit(body);
            edit->setText(value);
            editor = edit;
        }
        editor->setObjectName(QStringLiteral("field_%1").arg(field.key));
        column->addWidget(editor);
        m_fields.append({field.key, editor});
    }
    column->addStretch(1);
    // QScrollArea needs the layout in place before `setWidget`, which also takes ownership of
    // `body` and so of the editors `m_fields` points to.
    scroll->setWidget(body);
    // The fields show whole (the app's style sheet makes them taller), up to a reasonable height.
    body->ensurePolished();
    // A body hinting 300 px gets a minimum of 300; one hinting 700 gets 480 and can scroll.
    scroll->setMinimumHeight(std::min(body->sizeHint().height(), 480));
    layout->addWidget(scroll, 1);

    const SaveCancelRow row = addSaveCancelRow(
        layout, this, {QStringLiteral("payrollSimpleFormCancel"), QStringLiteral("payrollSimpleFormSave")});
    m_cancel = row.cancel;
    m_save = row.save;
    PayrollTextStyles::setTextButton(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] {
        const QMap<QString, QString> v = values();
        // The texts are already trimmed, so a code made of spaces counts as empty and the click
        // does nothing. A missing key reads as empty too: the specs must include "code" and "name"
        // for the form to submit.
        if (v.value(QStringLiteral("code")).isEmpty() || v.value(QStringLiteral("name")).isEmpty()) return;
        emit submitted(v);
    });
    resize(420, sizeHint().height());
}

QMap<QString, QString> PayrollSimpleFormDialog::values() const {
    QMap<QString, QString> out;
    for (const auto& [key, editor] : m_fields) {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            out.insert(key, line->text().trimmed());
        else if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
            out.insert(key, text->toPlainText().trimmed());
    }
    return out;
}

// Escape and the window's close button also arrive here through QDialog, so this one test covers
// them along with the cancel button.
void PayrollSimpleFormDialog::reject() {
    if (!m_busy) QDialog::reject();
}

void PayrollSimpleFormDialog::setBusy(bool busy) {
    m_busy = busy;
    for (const auto& [key, editor] : m_fields) editor->setEnabled(!busy);
    m_save->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
}
