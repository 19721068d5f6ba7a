// Confirms that one or more students leave their class and collects the motif and a note (a
// note is required for "autre"). It only collects the answer; the caller deactivates the
// registrations with it.
//
// Children: "deactivationMotif", "deactivationNote", "deactivationNoteLabel", "deactivationNoteError",
// "deactivationNames", "deactivationCancel", "deactivationConfirm".
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

struct StudentRegistrationDeactivationResult {
    QString motif;               // "abandon", "maladie", "exclusion" or "autre"
    std::optional<QString> note;  // trimmed; none when empty

    bool operator==(const StudentRegistrationDeactivationResult&) const = default;
};

class StudentRegistrationDeactivationDialog : public QDialog {
    Q_OBJECT
public:
    StudentRegistrationDeactivationDialog(int count, QStringList names, QWidget* parent = nullptr);

    static inline const QStringList kMotifs = {QStringLiteral("abandon"), QStringLiteral("maladie"),
                                               QStringLiteral("exclusion"), QStringLiteral("autre")};

    // Set once "Confirmer" passed the checks.
    const std::optional<StudentRegistrationDeactivationResult>& result() const { return m_result; }
    QString motif() const { return m_motif; }
    bool noteRequired() const { return m_motif == QLatin1String("autre"); }

    // The bullet lines of the names box: the first five non-blank names, then "… et n autre(s)".
    static QStringList nameLines(const QStringList& names);

private:
    void submit();
    void refreshNote();

    QString m_motif = QStringLiteral("abandon");
    std::optional<StudentRegistrationDeactivationResult> m_result;
    QComboBox* m_motifCombo;
    QLabel* m_noteLabel;
    QPlainTextEdit* m_note;
    QLabel* m_noteError;
};

// Opens the dialog window-modal; the answer, or none when it is cancelled or dismissed.
QCoro::Task<std::optional<StudentRegistrationDeactivationResult>> showStudentRegistrationDeactivationDialog(
    QWidget* parent, int count, QStringList names);
