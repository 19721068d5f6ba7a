/*
 * Asks for the motif of a deactivation and an optional or required note, and keeps the answer
 * until the awaiting caller has read it. The combo box writes m_motif, which decides through
 * noteRequired() how the note is labelled and whether submit() lets it stay empty. submit() fills
 * m_result before accepting, and the coroutine at the end opens the dialog and copies that result
 * out. Cancelling or dismissing leaves m_result unset and gives the caller no answer.
 */
#include "features/students/presentation/widgets/student_registration_deactivation_dialog.h"

#include "core/navigation/dialogs.h"
#include "core/theme/font_scale.h"
#include "core/utils/student_registration_labels.h"
#include "core/widgets/widget_tones.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kShownNames = 5;

QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Names are shown literally, even when they contain characters that Qt would otherwise read as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Blank names are neither listed nor counted among the others. Seven usable names give five
// bullets and "… et 2 autres"; six give five bullets and "… et 1 autre", without the plural s.
QStringList StudentRegistrationDeactivationDialog::nameLines(const QStringList& names) {
    QStringList shown;
    int others = 0;
    for (const QString& name : names) {
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty()) continue;
        if (shown.size() < kShownNames)
            shown << QStringLiteral("• ") + trimmed;
        else
            ++others;
    }
    if (others > 0)
        shown << QStringLiteral("… et %1 autre%2").arg(others).arg(others >= 2 ? QStringLiteral("s") : QString());
    return shown;
}

StudentRegistrationDeactivationDialog::StudentRegistrationDeactivationDialog(int count, QStringList names,
                                                                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("registrationDeactivationDialog"));
    // The wording follows count, not the number of names, so the texts stay right when names is
    // shorter or empty.
    const bool one = count == 1;
    setWindowTitle(one ? QStringLiteral("Déclarer un abandon") : QStringLiteral("Déclarer des abandons"));
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    // Lets the body follow the width of the scroll area, so that the wrapped labels reflow instead
    // of keeping their first size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    body->setMinimumWidth(420);
    // The dialog is as wide as its body, which scrolls only up and down.
    scroll->setMinimumWidth(420 + scroll->verticalScrollBar()->sizeHint().width());
    auto* column = new QVBoxLayout(body);

    auto* title = wrapped(windowTitle(), body);
    QFont bold = title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    title->setFont(bold);
    column->addWidget(title);
    auto* explanation = wrapped(
        one ? QStringLiteral("Cet élève ne sera plus compté dans la classe. Ses évaluations ne seront plus prises en "
                             "compte.")
            : QString::number(count) + QStringLiteral(" élèves ne seront plus comptés dans la classe. Leurs "
                                                      "évaluations ne seront plus prises en compte."),
        body);
    explanation->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(WidgetTones::readableMutedCss()));
    column->addWidget(explanation);

    // With no usable name the box is left out entirely, rather than shown as an empty grey area.
    const QStringList lines = nameLines(names);
    if (!lines.isEmpty()) {
        auto* box = wrapped(lines.join(u'\n'), body);
        box->setObjectName(QStringLiteral("deactivationNames"));
        box->setStyleSheet(QStringLiteral("QLabel{background:rgba(127,127,127,0.10);border-radius:8px;padding:8px;}"));
        column->addWidget(box);
    }

    column->addWidget(new QLabel(QStringLiteral("Motif"), body));
    m_motifCombo = new QComboBox(body);
    m_motifCombo->setObjectName(QStringLiteral("deactivationMotif"));
    // The item data holds the raw motif that ends up in the result; the label is for display only.
    // The first entry is the one the combo box shows at the start, so it must stay equal to the
    // initial m_motif, "abandon".
    for (const QString& motif : kMotifs)
        m_motifCombo->addItem(StudentRegistrationLabels::deactivationMotifLabel(motif), motif);
    // activated reports choices made by the user, not changes made by code, so filling the combo
    // box above does not pass through here.
    connect(m_motifCombo, &QComboBox::activated, this, [this] {
        const QString chosen = m_motifCombo->currentData().toString();
        if (chosen.isEmpty()) return;
        m_motif = chosen;
        refreshNote();
    });
    column->addWidget(m_motifCombo);

    m_noteLabel = new QLabel(body);
    m_noteLabel->setObjectName(QStringLiteral("deactivationNoteLabel"));
    column->addWidget(m_noteLabel);
    m_note = new QPlainTextEdit(body);
    m_note->setObjectName(QStringLiteral("deactivationNote"));
    // Room for three lines of text plus 16 pixels: a line spacing of 15 gives a height of 61.
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 3 + 16);
    column->addWidget(m_note);
    m_noteError = wrapped(QString(), body);
    m_noteError->setObjectName(QStringLiteral("deactivationNoteError"));
    m_noteError->setStyleSheet(QStringLiteral("color:#B3261E;font-size:12px;"));
    // Hidden until submit() finds a required note missing, so it takes no space in the column
    // before that.
    m_noteError->hide();
    column->addWidget(m_noteError);
    column->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("deactivationCancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* confirm = new QPushButton(one ? QStringLiteral("Confirmer")
                                        : QStringLiteral("Confirmer (%1)").arg(count),
                                    this);
    confirm->setObjectName(QStringLiteral("deactivationConfirm"));
    // Return confirms from the other fields, while in the note it still starts a new line.
    confirm->setDefault(true);
    connect(confirm, &QPushButton::clicked, this, &StudentRegistrationDeactivationDialog::submit);
    buttons->addWidget(confirm);
    outer->addLayout(buttons);
    // Must come after m_noteLabel and m_note are created, since it writes to both; it gives them
    // their texts for the initial motif.
    refreshNote();
}

void StudentRegistrationDeactivationDialog::refreshNote() {
    m_noteLabel->setText(noteRequired() ? QStringLiteral("Précision (obligatoire)")
                                        : QStringLiteral("Précision (optionnelle)"));
    m_note->setPlaceholderText(noteRequired() ? QStringLiteral("Décrivez le motif…")
                                              : QStringLiteral("Commentaire complémentaire…"));
}

// A required note made only of blanks counts as missing: the error appears and the dialog stays
// open with m_result untouched.
void StudentRegistrationDeactivationDialog::submit() {
    const QString note = m_note->toPlainText().trimmed();
    if (noteRequired() && note.isEmpty()) {
        m_noteError->setText(QStringLiteral("Précisez le motif"));
        m_noteError->show();
        return;
    }
    m_noteError->hide();
    // Stored before accept(), so the answer is already there when the code waiting for the dialog
    // resumes. An empty note becomes nullopt instead of an empty string.
    m_result = StudentRegistrationDeactivationResult{m_motif, note.isEmpty() ? std::nullopt : std::optional(note)};
    accept();
}

QCoro::Task<std::optional<StudentRegistrationDeactivationResult>> showStudentRegistrationDeactivationDialog(
    QWidget* parent, int count, QStringList names) {
    // The dialog can be destroyed while the coroutine is suspended, for example together with its
    // parent; the QPointer then turns null and the check below returns no answer.
    QPointer dialog(new StudentRegistrationDeactivationDialog(count, std::move(names), parent));
    const int code = co_await Dialogs::open(dialog);
    // Dialogs::open deletes the dialog later: its answer is read at once.
    if (code != QDialog::Accepted || !dialog) co_return std::nullopt;
    // The dialog's own result() hides QDialog::result(), so this is the collected answer and not
    // the integer code. It is copied into the returned value, which therefore outlives the dialog.
    co_return dialog->result();
}
