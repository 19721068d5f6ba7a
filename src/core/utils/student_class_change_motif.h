// The motive given to a student's old registration when the student changes class.
#pragma once

#include <QString>

#include <cstddef>

class StudentClassChangeMotif {
public:
    StudentClassChangeMotif() = delete;

    // "transfert" with two registrations or more, else "annuler".
    static QString forClassChange(qsizetype registrationCount) {
        return registrationCount >= 2 ? QStringLiteral("transfert") : QStringLiteral("annuler");
    }
    static QString forClassChange(std::nullptr_t) { return forClassChange(qsizetype(0)); }
    // Any list of registrations; none counts as an empty list.
    template <class List>
    static QString forClassChange(const List* registrations) {
        return forClassChange(registrations ? qsizetype(registrations->size()) : 0);
    }
};
