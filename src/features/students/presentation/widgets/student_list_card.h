// One student as a card of the students list on mobile-width windows: the position as a badge,
// the upper-case name, then "Matricule", "Sexe" and "Classe" where they have a value.
#pragma once

#include "features/students/data/models/student_model.h"

#include "core/widgets/mobile_list_card.h"

#include <QString>

#include <functional>
#include <optional>

class StudentListCard : public MobileListCard {
    Q_OBJECT
public:
    struct Fields {
        int position = 0;
        QString name;
        QString matricule;
        QString genderLabel;
        std::optional<QString> classLabel;
    };

    StudentListCard(Fields fields, std::function<void()> onTap, QWidget* parent = nullptr);
    static StudentListCard* fromStudent(const StudentModel& student, int position, std::function<void()> onTap = {},
                                        QWidget* parent = nullptr);

    // The card's fields for `student`; the list table shows the same texts.
    static Fields fieldsOf(const StudentModel& student, int position);
    // Last, first and middle names upper-cased, empty ones left out; the display name when none.
    static QString nameOf(const StudentModel& student);
    // "M" for "M"/"male", "F" for "F"/"female", "Autre" for "other", else empty.
    static QString genderLabel(const StudentModel& student);
    // The title label of the first registration's class, when that registration has a class.
    static std::optional<QString> classLabelOf(const StudentModel& student);

    const Fields& fields() const { return m_fields; }

private:
    Fields m_fields;
};
