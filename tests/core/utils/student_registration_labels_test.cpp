/*
 * Pins the French wording shown for a student's registration and the motive code chosen when the
 * class changes. registrationLine joins its labelled parts with a middle dot and leaves out those
 * that do not apply. The codes that forClassChange returns, annuler and transfert, are both in the
 * table behind deactivationMotifLabel.
 */
#include "core/utils/student_registration_labels.h"
#include "core/utils/student_class_change_motif.h"

#include <gtest/gtest.h>

#include <QList>

// With nothing filled in, school and year are left out, but the class keeps its place with a dash
// and an empty status reads as active.
TEST(StudentRegistrationLabels, RegistrationLine_ActiveWithoutDetails_ClassDashAndStatus) {
    EXPECT_EQ(StudentRegistrationLabels::registrationLine({}), QStringLiteral("Classe : — · Statut : active"));
}

// The texts are trimmed, and a motive and note left on an active registration must not show.
TEST(StudentRegistrationLabels, RegistrationLine_FullActive_AllPartsInOrder) {
    RegistrationLineParts r;
    r.schoolName = QStringLiteral("  Complexe Scolaire Éveil ");
    r.classLabel = QStringLiteral("1ère A");
    r.schoolYearTitle = QStringLiteral(" 2024-2025 ");
    r.status = QStringLiteral("active");
    r.deactivationMotif = QStringLiteral("autre");
    r.deactivationNote = QStringLiteral("ignoré");
    EXPECT_EQ(
        StudentRegistrationLabels::registrationLine(r),
        QStringLiteral("École : Complexe Scolaire Éveil · Classe : 1ère A · Année : 2024-2025 · Statut : active"));
}

// The same parts are changed step by step and the note stays set throughout: it shows only beside
// the motive "autre", and without a motive neither appears.
TEST(StudentRegistrationLabels, RegistrationLine_DeactivatedOther_MotiveAndNote) {
    RegistrationLineParts r;
    r.status = QStringLiteral("inactive");
    r.deactivationMotif = QStringLiteral("autre");
    r.deactivationNote = QStringLiteral("  Déménagement  ");
    EXPECT_EQ(StudentRegistrationLabels::registrationLine(r),
              QStringLiteral("Classe : — · Statut : désactivée · Motif : Autre · Précision : Déménagement"));
    r.deactivationMotif = QStringLiteral("maladie");
    EXPECT_EQ(StudentRegistrationLabels::registrationLine(r),
              QStringLiteral("Classe : — · Statut : désactivée · Motif : Maladie"));
    r.deactivationMotif.clear();
    EXPECT_EQ(StudentRegistrationLabels::registrationLine(r), QStringLiteral("Classe : — · Statut : désactivée"));
}

// A code that is not in the table, here "décès", is returned as its own label.
TEST(StudentRegistrationLabels, DeactivationMotifLabel_TableOrTheCode) {
    const std::pair<const char*, const char*> cases[] = {{"maladie", "Maladie"},
                                                         {"abandon", "Abandon"},
                                                         {"exclusion", "Exclusion"},
                                                         {"transfert", "Transfert (nouvelle inscription)"},
                                                         {"annuler", "Changement de classe (annulé)"},
                                                         {"autre", "Autre"},
                                                         {"décès", "décès"}};
    for (const auto& [code, label] : cases)
        EXPECT_EQ(StudentRegistrationLabels::deactivationMotifLabel(QString::fromUtf8(code)), QString::fromUtf8(label));
}

// No list and a single registration both give annuler; from the two registrations tested here the
// change counts as a transfert.
TEST(StudentClassChangeMotif, ForClassChange_CountsRegistrations) {
    const QList<int> one{1};
    const QList<int> two{1, 2};
    EXPECT_EQ(StudentClassChangeMotif::forClassChange(nullptr), QStringLiteral("annuler"));
    EXPECT_EQ(StudentClassChangeMotif::forClassChange(&one), QStringLiteral("annuler"));
    EXPECT_EQ(StudentClassChangeMotif::forClassChange(&two), QStringLiteral("transfert"));
}
