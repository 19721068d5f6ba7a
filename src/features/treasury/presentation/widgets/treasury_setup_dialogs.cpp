/*
 * Builds the forms that create or edit a register and create an account, and runs their save. A
 * constructor lays out the fields, then calls addFooter for the message line and buttons, then
 * fitTo once the content is complete. A click on the save button goes to save, which asks canSave,
 * awaits runSave and either accepts the dialog or shows the refusal text. In these two dialogs
 * runSave collects values() and passes them to the submit function given by the holder, so nothing
 * here talks to the server directly.
 */
#include "features/treasury/presentation/widgets/treasury_setup_dialogs.h"

#include "core/theme/app_theme.h"
#include "core/widgets/plain_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLineEdit* lineEdit(const QString& objectName, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    edit->setMinimumWidth(200);
    return edit;
}

// Turns optional fields into a value or none: "   " gives none, " 0123 " gives "0123".
std::optional<QString> nonBlank(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

}  // namespace

TreasuryDialogScrollArea::TreasuryDialogScrollArea(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The width of the vertical bar is added even when the bar is hidden. Horizontal scrolling is off,
// so without that room the bar would cover or cut the fields when it appears. Content of 300 by
// 500 with no frame and a 16 px bar asks for 316 by 500.
QSize TreasuryDialogScrollArea::sizeHint() const {
    const int frame = 2 * frameWidth();
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    return {content.width() + frame + verticalScrollBar()->sizeHint().width(), content.height() + frame};
}

// Has to run in the constructor of a derived dialog, since save uses the three widgets made here.
// The prefix gives their object names: "register" yields "registerMessage", "registerCancel" and
// "registerSave".
void TreasurySaveDialog::addFooter(QVBoxLayout* column, const QString& prefix) {
    m_message = PlainLabel::create(QString(), this, prefix + QStringLiteral("Message"));
    m_message->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(AppTheme::current().error.name()));
    m_message->hide();
    column->addWidget(m_message);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setObjectName(prefix + QStringLiteral("Cancel"));
    m_save = new QPushButton(QStringLiteral("Enregistrer"), this);
    m_save->setObjectName(prefix + QStringLiteral("Save"));
    // As the default button it also answers the Enter key, which leads to the same save and its
    // checks.
    m_save->setDefault(true);
    row->addWidget(m_cancel);
    row->addWidget(m_save);
    column->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
}

// Call it last in a constructor, because it reads sizeHint. Over a 1000 by 700 window the height
// is capped at 676 and the width is at least 420; over a 360 px wide window the width wanted drops
// to 344. A larger size hint wins over both widths.
void TreasurySaveDialog::fitTo(QWidget* parent) {
    if (!parent) return;
    // As wide as the room allows up to 420 px, never taller than the window it opens over.
    const QSize room = parent->window()->size();
    // For a window 200 px high or less no cap is set, which would otherwise squeeze the form to
    // almost nothing. The cap comes before resize, which then respects it.
    if (room.height() > 200) setMaximumHeight(room.height() - 24);
    resize(std::max(sizeHint().width(), std::min(420, room.width() - 16)), sizeHint().height());
}

QCoro::Task<> TreasurySaveDialog::save() {
    // The m_saving flag keeps a second trigger from sending the same form twice while the first is
    // awaited.
    if (m_saving || !canSave()) co_return;
    QPointer self(this);
    m_saving = true;
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    m_message->hide();
    const std::optional<QString> refusal = co_await runSave();
    // The dialog can be destroyed during the wait; from here on its members are touched only if it
    // still exists.
    if (!self) co_return;
    m_saving = false;
    m_save->setEnabled(true);
    m_cancel->setEnabled(true);
    // No refusal means success, which closes the dialog with Accepted; the hub reads that result
    // to decide whether to reload.
    if (!refusal) {
        accept();
        co_return;
    }
    // An empty refusal: the person went back to the dialog, nothing to say.
    m_message->setText(*refusal);
    m_message->setVisible(!refusal->isEmpty());
}

// One form for two uses: without `existing` the fields start blank and both boxes unchecked, with
// it they are filled from the register and the title changes.
RegisterDialog::RegisterDialog(const std::optional<CashRegisterModel>& existing, Submit submit, QWidget* parent)
    : TreasuryValuesDialog(std::move(submit), parent) {
    setObjectName(QStringLiteral("registerDialog"));
    setWindowTitle(existing ? QStringLiteral("Modifier caisse") : QStringLiteral("Nouvelle caisse"));
    auto* column = new QVBoxLayout(this);
    auto* title = PlainLabel::create(windowTitle(), this, QStringLiteral("registerDialogTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    column->addWidget(title);
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    m_code = lineEdit(QStringLiteral("registerCode"), existing ? existing->code : QString(), this);
    m_name = lineEdit(QStringLiteral("registerName"), existing ? existing->name : QString(), this);
    form->addRow(QStringLiteral("Code *"), m_code);
    form->addRow(QStringLiteral("Nom *"), m_name);
    column->addLayout(form);
    m_receives = new QCheckBox(QStringLiteral("Réception paiements élèves"), this);
    m_receives->setObjectName(QStringLiteral("registerReceivesStudents"));
    m_receives->setChecked(existing && existing->receivesStudentPayments);
    column->addWidget(m_receives);
    m_primary = new QCheckBox(QStringLiteral("Caisse principale (paie)"), this);
    m_primary->setObjectName(QStringLiteral("registerPrimary"));
    m_primary->setChecked(existing && existing->isPrimary);
    column->addWidget(m_primary);
    auto* hint =
        PlainLabel::create(QStringLiteral("Caisse utilisée par défaut pour la part espèces des salaires"), this);
    hint->setStyleSheet(QStringLiteral("font-size: 12px; color: #666;"));
    column->addWidget(hint);
    addFooter(column, QStringLiteral("register"));
    fitTo(parent);
}

// The braces fill RegisterValues by position, so the order here must follow the order of its
// fields.
RegisterDialog::Values RegisterDialog::values() const {
    return {m_code->text().trimmed(), m_name->text().trimmed(), m_receives->isChecked(), m_primary->isChecked()};
}

// Trims as values() does, so a code made of spaces counts as blank and is not submitted.
bool RegisterDialog::canSave() const {
    return !m_code->text().trimmed().isEmpty() && !m_name->text().trimmed().isEmpty();
}

AccountDialog::AccountDialog(Submit submit, QWidget* parent) : TreasuryValuesDialog(std::move(submit), parent) {
    setObjectName(QStringLiteral("accountDialog"));
    setWindowTitle(QStringLiteral("Nouveau compte"));
    // The fields scroll when the window is too short for them; the buttons stay in view.
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new TreasuryDialogScrollArea(this);
    scroll->setObjectName(QStringLiteral("accountScroll"));
    // The fields below are created with the dialog as parent, but adding them to a layout
    // installed on body moves them into body, and so into the scrolled part.
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    auto* title = PlainLabel::create(windowTitle(), this, QStringLiteral("accountDialogTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    column->addWidget(title);
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("accountType"));
    // The second argument is the code that values() sends; the first is just the text shown.
    m_type->addItem(QStringLiteral("Compte bancaire"), QStringLiteral("bank"));
    m_type->addItem(QStringLiteral("Mobile Money"), QStringLiteral("mobile_money"));
    form->addRow(QStringLiteral("Type *"), m_type);
    m_name = lineEdit(QStringLiteral("accountName"), QString(), this);
    form->addRow(QStringLiteral("Nom *"), m_name);
    column->addLayout(form);
    auto* note = PlainLabel::create(
        QStringLiteral("Devises : celles déjà configurées pour la section (comme pour une caisse). Utilisez le "
                       "sélecteur de devise en haut du module Finances pour basculer."),
        this, QStringLiteral("accountCurrencyNote"));
    note->setStyleSheet(QStringLiteral("font-size: 12px; color: #666;"));
    note->setMaximumWidth(420);
    column->addWidget(note);
    auto* more = new QFormLayout;
    more->setRowWrapPolicy(QFormLayout::WrapLongRows);
    m_providerLabel = new QLabel(QStringLiteral("Banque"), this);
    m_providerLabel->setObjectName(QStringLiteral("accountProviderLabel"));
    m_provider = lineEdit(QStringLiteral("accountProvider"), QString(), this);
    more->addRow(m_providerLabel, m_provider);
    m_number = lineEdit(QStringLiteral("accountNumber"), QString(), this);
    more->addRow(QStringLiteral("N° compte / téléphone"), m_number);
    column->addLayout(more);
    // The signal fires on a change, not at start, so the label is created as "Banque" to match the
    // first item of the list.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        m_providerLabel->setText(m_type->currentData().toString() == QLatin1String("bank")
                                     ? QStringLiteral("Banque")
                                     : QStringLiteral("Opérateur"));
    });
    // The footer goes into outer and not into the scrolled column, which is what keeps the buttons
    // in view.
    addFooter(outer, QStringLiteral("account"));
    fitTo(parent);
}

// Filled by position in the order of AccountValues. Provider and number become none when blank,
// while the name is just trimmed because canSave has already refused a blank one.
AccountDialog::Values AccountDialog::values() const {
    return {m_type->currentData().toString(), m_name->text().trimmed(), nonBlank(m_provider->text()),
            nonBlank(m_number->text())};
}

bool AccountDialog::canSave() const { return !m_name->text().trimmed().isEmpty(); }
