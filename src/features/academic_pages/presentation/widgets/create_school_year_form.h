// The inline card that creates or edits a school year: a title and two days picked in calendars.
// While the last day lies before the first one the card says so and does not save.
//
// Children: "schoolYearFormTitle", "schoolYearFormClose", "schoolYearTitleField",
// "schoolYearStartButton", "schoolYearEndButton", "schoolYearDatesError", "schoolYearFormCancel",
// "schoolYearFormSave", "schoolYearFormSpinner".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/school_year_model.h"

#include "core/forms/edited_record.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QFrame>

#include <functional>
#include <optional>

class CustomTextField;
class FormSaveButtons;

class CreateSchoolYearForm : public QFrame {
    Q_OBJECT
public:
    CreateSchoolYearForm(std::optional<SchoolYearModel> year, std::function<void()> onSaved,
                         std::function<void()> onCancel, QWidget* parent = nullptr);

    static QString keyFor(const std::optional<SchoolYearModel>& year);
    QString key() const { return keyFor(m_year); }
    std::optional<QDate> startDay() const { return m_start; }
    std::optional<QDate> endDay() const { return m_end; }

    QCoro::Task<> selectStartDate();
    QCoro::Task<> selectEndDate();
    QCoro::Task<> save();

private:
    // What a save of `year` as the card shows it sends.
    static JsonObject bodyOf(const SchoolYearModel& year);
    bool datesReversed() const { return m_start && m_end && *m_end < *m_start; }
    void refresh();

    std::optional<SchoolYearModel> m_year;
    std::function<void()> m_onSaved;
    std::function<void()> m_onCancel;
    std::optional<QDate> m_start;
    std::optional<QDate> m_end;
    EditedRecord m_edit;  // the year edited, as it was loaded
    std::optional<QString> m_clientUuid;

    CustomTextField* m_title;
    QPushButton* m_startButton;
    QPushButton* m_endButton;
    QLabel* m_datesError;
    FormSaveButtons* m_buttons = nullptr;
};
