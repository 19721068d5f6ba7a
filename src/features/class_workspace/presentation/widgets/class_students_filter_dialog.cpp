/*
 * Builds a small modal form for two student filters, seeds it from the caller's current values and
 * lets the caller read the result back. The dialog applies nothing itself: the caller opens it,
 * waits for accepted, then calls the two getters. Reset only changes the fields, so its effect
 * reaches the caller only through a later accept.
 */
#include "features/class_workspace/presentation/widgets/class_students_filter_dialog.h"

#include "core/theme/app_icons.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ClassStudentsFilterDialog::ClassStudentsFilterDialog(QString matricule, std::optional<QString> gender, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("studentsFilterDialog"));
    setWindowTitle(QStringLiteral("Filtrer les élèves"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Filtrer les élèves"), this);
    title->setProperty("role", "titleMedium");
    layout->addWidget(title);
    auto* form = new QFormLayout;
    m_matricule = new QLineEdit(matricule, this);
    m_matricule->setObjectName(QStringLiteral("filterMatricule"));
    m_matricule->setPlaceholderText(QStringLiteral("Rechercher par matricule..."));
    m_matricule->addAction(AppIcons::icon(QStringLiteral("badge")), QLineEdit::LeadingPosition);
    form->addRow(QStringLiteral("Matricule"), m_matricule);
    m_gender = new QComboBox(this);
    m_gender->setObjectName(QStringLiteral("filterGender"));
    // "Tous" carries an empty string as its data, which gender() turns into "no filter".
    m_gender->addItem(QStringLiteral("Tous"), QString());
    m_gender->addItem(QStringLiteral("Masculin"), QStringLiteral("male"));
    m_gender->addItem(QStringLiteral("Féminin"), QStringLiteral("female"));
    // findData() gives -1 for a value the list lacks, and the clamp turns that into 0, "Tous". For
    // example "female" selects index 2, while no gender or an unknown one selects 0.
    m_gender->setCurrentIndex(gender ? std::max(0, m_gender->findData(*gender)) : 0);
    form->addRow(QStringLiteral("Sexe"), m_gender);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Réinitialiser"), this);
    reset->setObjectName(QStringLiteral("filterReset"));
    // Inside a QDialog a push button is auto-default, so Enter would press it when focused;
    // turning that off here and on cancel leaves Enter to "Appliquer".
    reset->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setProperty("variant", QStringLiteral("text"));
    cancel->setObjectName(QStringLiteral("filterCancel"));
    cancel->setAutoDefault(false);
    auto* apply = new QPushButton(QStringLiteral("Appliquer"), this);
    apply->setObjectName(QStringLiteral("filterApply"));
    apply->setDefault(true);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    layout->addLayout(buttons);
    // Not connected to accept or reject, so the dialog stays open with emptied fields.
    connect(reset, &QPushButton::clicked, this, [this] {
        m_matricule->clear();
        m_gender->setCurrentIndex(0);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
}

QString ClassStudentsFilterDialog::matricule() const { return m_matricule->text(); }

// Returns nullopt rather than an empty string for "Tous", so callers test a single form of "no
// gender".
std::optional<QString> ClassStudentsFilterDialog::gender() const {
    const QString value = m_gender->currentData().toString();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}
