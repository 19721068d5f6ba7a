// The "Informations" tab of a student's detail: the student's identification sheet, and, for staff
// who may edit, an edit mode whose save sends the identity to the server, enrols the student in
// another class when one was chosen, reads the student again and hands the fresh record back.
// A failed save keeps edit mode and what was typed; a save whose values the server did not keep
// shows what it holds and names those rows.
//
// Children: "infoEditButton", "infoCancelButton", "infoSaveButton", text fields "infoLastName",
// "infoMiddleName", "infoFirstName", "infoBirthPlace", "infoBirthDate", "infoNationality",
// "infoProvince", "infoDistrict", "infoTerritory", "infoSector", "infoVillage", "infoLanguages",
// "infoPreviousSchool", "infoFatherName", "infoFatherProfession", "infoMotherName",
// "infoMotherProfession", "infoGuardianName", "infoGuardianProfession", "infoAddress",
// "infoPhone"; "infoGenderView" / "infoGenderCombo", "infoClassView", the class cascade.
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/data/models/student_model.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class BusyButtonRing;
class IdentificationSheetRow;
class StudentClassCascade;

class StudentInfoTab : public QWidget {
    Q_OBJECT
public:
    using UpdatedCallback = std::function<void(const StudentModel&)>;

    StudentInfoTab(StudentModel student, UpdatedCallback onStudentUpdated, bool readOnly, QWidget* parent = nullptr);

    // The detail's newer record of the student: followed unless the user is editing.
    void setStudent(StudentModel student);
    const StudentModel& student() const { return m_student; }

    void startEditing();
    void cancelEditing();
    QCoro::Task<> saveChanges();

    bool isEditing() const { return m_editing; }
    bool isSaving() const { return m_saving; }
    bool isReadOnly() const { return m_readOnly; }
    StudentClassCascade* cascade() const { return m_cascade; }
    std::optional<qint64> recordedClass() const { return m_recordedClass; }
    // The labels of the rows in display order, as shown now.
    QStringList rowLabels() const;

    // The first active registration, else the first one; none without registrations.
    static std::optional<RegistrationModel> activeRegistration(const StudentModel& student);
    // The student's contact address, else the address record's avenue and commune.
    static QString contactAddressDisplay(const StudentModel& student);
    // Level, option and class of the active registration, joined by " - ".
    static QString classDisplayLabel(const StudentModel& student);
    // "male", "female" or "other" from what the person record holds; none otherwise.
    static std::optional<QString> genderValue(const StudentModel& student);
    // A birth date typed as "yyyy-MM-dd" or "dd/MM/yyyy"; none for any other text.
    static std::optional<QDate> parseBirthDate(const QString& text);
    // The texts of the sheet's rows for a student, by field name, as the sheet shows them.
    static QHash<QString, QString> rowTexts(const StudentModel& student);
    // What a save of these row texts and gender sends; none when the birth date does not read.
    static std::optional<StudentUpdateFields> fieldsFrom(const QHash<QString, QString>& texts,
                                                         std::optional<QString> gender);
    // The body a save of the sheet filled from `student` sends.
    static JsonObject bodyOf(const StudentModel& student);
    // What a save says when the server, read again, holds other values than those sent.
    static QString unkeptMessage(const QStringList& rowLabels);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TextRow {
        QString viewLabel;
        QString editLabel;
        QLineEdit* field = nullptr;
        IdentificationSheetRow* row = nullptr;
    };

    QLineEdit* addTextRow(const QString& name, const QString& viewLabel, const QString& editLabel, QWidget* parent);
    void syncControllersFromStudent(const StudentModel& student);
    bool validateEdit();
    // The message a row of the sheet shows for its value now, none when it is valid.
    static std::optional<QString> rowError(const QLineEdit* field);
    void clearRowErrors();
    void syncClassSelectionFromStudent(const StudentModel& student);
    QCoro::Task<> loadCurrentSchoolYear();
    QCoro::Task<std::optional<QString>> resolveSchoolYearApiRouteId(std::optional<RegistrationModel> registration);
    void refresh();

    StudentModel m_student;
    UpdatedCallback m_onStudentUpdated;
    bool m_readOnly;
    bool m_editing = false;
    bool m_saving = false;
    std::optional<QString> m_gender;
    std::optional<qint64> m_recordedClass;
    std::optional<SchoolYearModel> m_currentSchoolYear;
    EditedRecord m_edit;  // the sheet as it was filled, what a save compares with

    QList<TextRow> m_rows;
    QHash<QString, QLineEdit*> m_fields;
    QToolButton* m_editButton;
    QPushButton* m_cancelButton;
    QPushButton* m_saveButton;
    QBoxLayout* m_header = nullptr;  // the title, then the edit actions: beside it, or under it on a phone
    BusyButtonRing* m_saveRing;  // while the changes are saved
    QStackedWidget* m_genderStack;
    QLineEdit* m_genderView;
    QComboBox* m_genderCombo;
    IdentificationSheetRow* m_genderRow;
    IdentificationSheetRow* m_classViewRow;
    QLineEdit* m_classView;
    StudentClassCascade* m_cascade;
};
