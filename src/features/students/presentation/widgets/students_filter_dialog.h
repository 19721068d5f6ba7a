// The students list's filter dialog: a class (of the working degree school) and a gender,
// pre-filled from the list state; "Appliquer" hands them to the list state, which reloads, and
// drops any level or option filter. Nothing reaches the list before "Appliquer".
//
// Children: "filterClassCombo", "filterGenderCombo", "filterResetButton", "filterApplyButton",
// "filterCloseButton", "filterError", "filterLoading".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/classes/data/models/class_room_model.h"

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class DegreeSchoolCubit;
class LoadingIndicator;
class StudentsCubit;

class StudentsFilterDialog : public QDialog {
    Q_OBJECT
public:
    // `students` is the list state to read and change; `degreeSchools` gives the working school
    // (none: only "Toutes les classes" is offered).
    StudentsFilterDialog(StudentsCubit* students, DegreeSchoolCubit* degreeSchools, QWidget* parent = nullptr);

    std::optional<qint64> selectedClass() const { return m_selectedClass; }
    std::optional<QString> selectedGender() const { return m_selectedGender; }
    bool isLoading() const { return m_loading; }
    const QList<ClassRoomModel>& classes() const { return m_classes; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initialise();
    QCoro::Task<> loadFilterData();
    void applyFilters();
    void clearFilters();
    void refresh();

    StudentsCubit* m_students;
    DegreeSchoolCubit* m_degreeSchools;
    std::optional<qint64> m_selectedClass;
    std::optional<QString> m_selectedGender;
    QList<ClassRoomModel> m_classes;
    bool m_loading = false;
    bool m_started = false;
    std::optional<QString> m_error;

    QLabel* m_errorBanner;
    LoadingIndicator* m_spinner;
    QWidget* m_fields;
    QComboBox* m_classCombo;
    QComboBox* m_genderCombo;
};
