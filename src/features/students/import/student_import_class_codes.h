// How the class codes of an import file (CODE_CLASSE) meet the classes of the degree school the
// import runs in (called the section on screen): the comparable form of a code, which classes
// belong to the section, the index of its classes by code, and the French texts for a code that
// names no class. Shared by the import, its guide and its dialog so all three speak of the same codes.
#pragma once

#include "features/auth/data/models/degree_school_model.h"
#include "features/classes/data/models/class_room_model.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Normalised code → class, in the order codes were first met in the class list.
struct StudentImportClassIndex {
    QStringList keys;
    QHash<QString, ClassRoomModel> rooms;
    // Codes that two classes of the section share once normalised: a row naming one cannot be
    // placed in a class without guessing, so it is refused.
    QSet<QString> ambiguous;

    bool isEmpty() const { return keys.isEmpty(); }
    bool contains(const QString& normalizedCode) const { return rooms.contains(normalizedCode); }
    const ClassRoomModel* find(const QString& normalizedCode) const;
};

class StudentImportClassCodes {
public:
    StudentImportClassCodes() = delete;

    // Trimmed, upper-cased, every run of white space removed: " 6e a " → "6EA".
    static QString normalize(const QString& code);
    static bool belongsToSection(const ClassRoomModel& classRoom, const DegreeSchoolModel& section);
    // A later class with the same code replaces the earlier one (the key keeps its place) and the
    // code is marked ambiguous.
    static StudentImportClassIndex indexForSection(const QList<ClassRoomModel>& classRooms,
                                                   const DegreeSchoolModel& section);
    // The index's codes sorted by character codes (digits before letters).
    static QStringList validCodesForSection(const QList<ClassRoomModel>& classRooms, const DegreeSchoolModel& section);
    // "<school> — <title>", else the title, else "cette section".
    static QString sectionLabel(const DegreeSchoolModel& section);
    // None when `code` (trimmed, as read) names exactly one class of the section; else why not.
    static std::optional<QString> resolveError(const QList<ClassRoomModel>& classRooms,
                                               const DegreeSchoolModel& section, const StudentImportClassIndex& index,
                                               const QString& code);
    // "A, B, C", at most `max` codes, then "… (+n)"; "aucun code disponible (contactez l'administration)".
    static QString formatValidCodes(const QStringList& codes, int max = 12);
};
