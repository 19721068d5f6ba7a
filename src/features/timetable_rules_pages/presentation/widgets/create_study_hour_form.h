// The card that creates study hours of the selected section, several at once, or edits one.
// Bulk rows are sent one after the other in their order, each with a client id of its own kept
// until that row is created, so a retried save never doubles an hour. Rows that were created
// leave the card; rows that failed stay, with what was typed, and the card closes only when every
// row is created. Times are picked on a 24-hour clock and sent as "HH:MM:SS"; a row whose end is
// not after its start is refused without a request.
//
// Children: "studyHourFormTitle", "studyHourFormClose", "studyHourFormHelp"; edit mode:
// "studyHourTitleField", "studyHourAbbreviationField", "studyHourStartField", "studyHourEndField"
// (with "<name>Error" lines) and "studyHourKindCombo"; bulk mode: per row n (from 1)
// "studyHourRow_<n>" holding "rowTitle", "rowAbbreviation", "rowStart", "rowEnd", "rowKind",
// "rowRemove", and "studyHourRowsError" under the first title; "studyHourAddRow",
// "studyHourCounter"; "studyHourFormCancel", "studyHourFormSave".
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include <qcoro/qcorotask.h>

#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class BusyButtonRing;
class StudyHourRowWidget;

class CreateStudyHourForm : public QFrame {
    Q_OBJECT
public:
    CreateStudyHourForm(std::optional<StudyHourModel> hour, std::function<void()> onSaved,
                        std::function<void()> onCancel, QWidget* parent = nullptr);
    ~CreateStudyHourForm() override;

    // One complete bulk row ready to send.
    struct Draft {
        int row = 0;  // index among the rows on screen
        QString title;
        std::optional<QString> abbreviation;
        QString start;  // "HH:MM:SS" when readable, else the trimmed text
        QString end;
        QString slotKind;
    };
    // The complete rows in screen order, a title repeated (in any case) counted once.
    QList<Draft> collectBulkDrafts() const;

    // The edited hour's route id, "new" for the bulk card.
    static QString keyFor(const std::optional<StudyHourModel>& hour);
    QString key() const { return keyFor(m_hour); }
    bool isSaving() const { return m_saving; }
    int rowCount() const { return int(m_rows.size()); }

    void addRow();
    QCoro::Task<> save();
    // Heard when a bulk save created some rows but not all (the card stays open): the list reloads.
    void setOnSomeCreated(std::function<void()> onSomeCreated) { m_onSomeCreated = std::move(onSomeCreated); }

    // "45 min", "1 h 30 min", "2 h"; "N/A" when a time is missing, unreadable or reversed.
    static QString duration(const std::optional<QString>& start, const std::optional<QString>& end);

private:
    static JsonObject bodyOf(const StudyHourModel& hour);
    JsonObject editBodyNow() const;
    EditedRecord m_edit;  // the hour edited, as it was loaded
    void removeRow(StudyHourRowWidget* row);
    void refresh();
    QCoro::Task<> pickTime(QLineEdit* field, QString label);
    QCoro::Task<> saveEdit(QString degreeSchoolId);
    QCoro::Task<> saveBulk(QString degreeSchoolId);
    bool validateEdit();
    std::optional<QString> selectedDegreeSchoolId() const;

    std::optional<StudyHourModel> m_hour;
    std::function<void()> m_onSaved;
    std::function<void()> m_onCancel;
    std::function<void()> m_onSomeCreated;
    bool m_saving = false;

    // Edit mode.
    QLineEdit* m_title = nullptr;
    QLineEdit* m_abbreviation = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    QComboBox* m_kind = nullptr;
    QLabel* m_titleError = nullptr;
    QLabel* m_startError = nullptr;
    QLabel* m_endError = nullptr;

    // Bulk mode.
    QList<StudyHourRowWidget*> m_rows;
    QVBoxLayout* m_rowsLayout = nullptr;
    QLabel* m_rowsError = nullptr;
    QPushButton* m_addRow = nullptr;
    QLabel* m_counter = nullptr;

    QPushButton* m_cancel;
    QPushButton* m_save;
    BusyButtonRing* m_ring;
};
