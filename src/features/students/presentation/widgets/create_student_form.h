// The card in which staff register a new student and enrol him or her in a class of the working
// degree school, laid out like the paper identification sheet. When the matricule belongs to a
// student the server knows, the card switches to that student and, once confirmed, enrols him or
// her in the chosen class instead of creating a second record. Creation goes through the
// local-first source: without the server it is kept and queued when the sync mode allows it.
//
// Children: "createCloseButton", "matriculeField", "matriculeLookupButton", "matriculeLookupBusy",
// "existingStudentNotice", text fields "createLastName", "createMiddleName", "createFirstName",
// "createBirthPlace", "createNationality", "createProvince", "createDistrict", "createTerritory",
// "createSector", "createVillage", "createLanguages", "createPreviousSchool", "createFatherName",
// "createFatherProfession", "createMotherName", "createMotherProfession", "createGuardianName",
// "createGuardianProfession", "createAddress", "createPhone"; "createBirthDateButton",
// "createGenderCombo", the class cascade, "createSaveButton", "createCancelButton"; the
// confirmation "existingStudentDialog" with "existingNoButton" / "existingYesButton".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/students/data/models/student_model.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QWidget>

#include <functional>
#include <optional>

class IdentificationSheetRow;
class StudentClassCascade;

class CreateStudentForm : public QWidget {
    Q_OBJECT
public:
    CreateStudentForm(std::function<void()> onCreated, std::function<void()> onCancel, QWidget* parent = nullptr);
    ~CreateStudentForm() override;

    QCoro::Task<> createStudent();
    QCoro::Task<> lookupMatricule();
    void resetForm();
    void setBirthDate(std::optional<QDate> date);

    bool isSubmitting() const { return m_submitting; }
    bool isLookingUp() const { return m_lookingUp; }
    const std::optional<StudentModel>& existingStudent() const { return m_existingStudent; }
    std::optional<QDate> birthDate() const { return m_birthDate; }
    StudentClassCascade* cascade() const { return m_cascade; }

    // "Matricule : …" and "Naissance : … à …" of a found student's card.
    static QStringList profileLines(const StudentModel& student);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* addTextRow(const QString& name, const QString& label, bool required, QWidget* parent,
                          QVBoxLayout* column);
    bool validate();
    // Scrolls to the highest refused row and focuses its field.
    void revealFirstError();
    QCoro::Task<> enrollExistingStudent(ClassRoomModel classRoom);
    QCoro::Task<bool> confirmExistingStudent(StudentModel student);
    QCoro::Task<> selectBirthDate();
    QCoro::Task<> loadCurrentSchoolYear();
    void onMatriculeChanged();
    void onDegreeSchoolChanged();
    void refresh();
    void refreshNotice();

    std::function<void()> m_onCreated;
    std::function<void()> m_onCancel;
    bool m_submitting = false;
    bool m_lookingUp = false;
    std::optional<QString> m_gender;
    std::optional<QDate> m_birthDate;
    std::optional<StudentModel> m_existingStudent;
    // The number the server last said no student holds: the creation need not ask it again.
    QString m_numberAbsentOnServer;
    std::optional<SchoolYearModel> m_currentSchoolYear;
    QMetaObject::Connection m_degreeSchoolConnection;

    QHash<QString, QLineEdit*> m_fields;
    QList<QPair<IdentificationSheetRow*, bool>> m_rows;  // row, shown only for a new student
    IdentificationSheetRow* m_matriculeRow;
    QLineEdit* m_matricule;
    QStackedWidget* m_lookupStack;
    QToolButton* m_lookupButton;
    QWidget* m_notice;
    QVBoxLayout* m_noticeLayout;
    QPushButton* m_birthDateButton;
    QComboBox* m_genderCombo;
    StudentClassCascade* m_cascade;
    QLabel* m_parentsHeading;
    QBoxLayout* m_actions;
    QLabel* m_title;
    QPushButton* m_saveButton;
    QPushButton* m_cancelButton;
    QToolButton* m_closeButton;
};
