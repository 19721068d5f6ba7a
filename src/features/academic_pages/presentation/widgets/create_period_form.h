// The inline card that creates or edits a period of one term of the selected section: title,
// abbreviation, term, two days picked inside the term, and an optional number of evaluations.
// Saving checks the days against the term and the term's other periods.
//
// Children: "periodFormTitle", "periodFormClose", "periodTitleField", "periodAbbreviationField",
// "periodTermCombo", "periodTermError", "periodStartButton", "periodEndButton",
// "periodEvaluationsField", "periodFormCancel", "periodFormSave", "periodFormSpinner".
#pragma once

#include "features/academic/data/models/degree_model.h"
#include "features/academic/data/models/period_model.h"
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

class CreatePeriodForm : public QFrame {
    Q_OBJECT
public:
    CreatePeriodForm(std::optional<PeriodModel> period, QList<TermModel> terms, QList<PeriodModel> allPeriods,
                     std::function<void()> onSaved, std::function<void()> onCancel, QWidget* parent = nullptr);

    static QString keyFor(const std::optional<PeriodModel>& period);
    QString key() const { return keyFor(m_period); }
    // The page's latest lists (terms of a new section, periods after a reload).
    void setLists(QList<TermModel> terms, QList<PeriodModel> allPeriods);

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

    std::optional<PeriodModel> m_period;
    QList<TermModel> m_terms;
    QList<PeriodModel> m_allPeriods;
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
