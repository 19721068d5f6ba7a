// The inline card that creates or edits an exam of one term of the selected section: title,
// abbreviation, term, two days picked inside the term, and an optional number of evaluations.
// Saving checks the days against the term and the term's other exams (one shared day overlaps).
//
// Children: "examFormTitle", "examFormClose", "examTitleField", "examAbbreviationField",
// "examTermCombo", "examTermError", "examStartButton", "examEndButton",
// "examEvaluationsField", "examFormCancel", "examFormSave", "examFormSpinner".
#pragma once

#include "features/academic/data/models/degree_model.h"
#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/term_model.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QFrame>
#include <QList>

#include <functional>
#include <optional>

class CircularSpinner;
class CustomTextField;
class DateRangeFields;
class QComboBox;
class QLabel;
class QPushButton;

class CreateExamForm : public QFrame {
    Q_OBJECT
public:
    CreateExamForm(std::optional<ExamModel> exam, QList<TermModel> terms, QList<ExamModel> allExams,
                     std::function<void()> onSaved, std::function<void()> onCancel, QWidget* parent = nullptr);

    static QString keyFor(const std::optional<ExamModel>& exam);
    QString key() const { return keyFor(m_exam); }
    // The page's latest lists (terms of a new section, exams after a reload).
    void setLists(QList<TermModel> terms, QList<ExamModel> allExams);

    // The terms of the selected section (all of them without one).
    static QList<TermModel> termsForSection(const QList<TermModel>& terms, const std::optional<DegreeModel>& section);
    // The term a chosen id names: by apiUuid (else routeId), by uuid (else id), then by id.
    static std::optional<TermModel> findTerm(const QList<TermModel>& terms, const std::optional<QString>& termId);

    std::optional<QDate> startDay() const;
    std::optional<QDate> endDay() const;
    std::optional<QString> chosenTermId() const { return m_termId; }
    void chooseTerm(const QString& termId);

    QCoro::Task<> selectStartDate();
    QCoro::Task<> selectEndDate();
    QCoro::Task<> save();

private:
    std::optional<DegreeModel> section() const;
    std::optional<TermModel> selectedTerm() const;
    void clampDatesToTerm();
    void refresh();
    void refreshTerms();

    std::optional<ExamModel> m_exam;
    QList<TermModel> m_terms;
    QList<ExamModel> m_allExams;
    std::function<void()> m_onSaved;
    std::function<void()> m_onCancel;
    std::optional<QString> m_termId;
    bool m_saving = false;
    bool m_fillingTerms = false;
    std::optional<QString> m_clientUuid;

    CustomTextField* m_title;
    CustomTextField* m_abbreviation;
    QComboBox* m_termCombo;
    QLabel* m_termError;
    DateRangeFields* m_dates;
    CustomTextField* m_evaluations;
    QPushButton* m_cancel;
    QPushButton* m_save;
    CircularSpinner* m_spinner;
};
