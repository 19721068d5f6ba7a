// Labels of a student's registrations: the one-line summary and the deactivation motives.
#pragma once

#include <QString>

#include <optional>

// What the summary line shows of one registration; the students feature fills it from its
// registration record (the class label is the class room's display label).
struct RegistrationLineParts {
    QString schoolName;
    std::optional<QString> classLabel;  // none when the registration has no class
    QString schoolYearTitle;
    std::optional<QString> status;  // none counts as "active"
    QString deactivationMotif;
    QString deactivationNote;
};

class StudentRegistrationLabels {
public:
    StudentRegistrationLabels() = delete;

    // "École : … · Classe : … · Année : … · Statut : active", with the motive and its note for a
    // deactivated registration.
    static QString registrationLine(const RegistrationLineParts& registration);
    // "maladie" -> "Maladie", …; an unknown code is its own label.
    static QString deactivationMotifLabel(const QString& code);
};
