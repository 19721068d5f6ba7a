#include "features/onboarding/data/onboarding_data.h"

const QList<OnboardingItem>& OnboardingData::items() {
    static const QList<OnboardingItem> slides{
        {QStringLiteral("Bienvenue sur Veltra SCHOOL"),
         QStringLiteral("Découvrez une nouvelle façon d'apprendre et de gérer votre éducation avec simplicité et "
                        "efficacité."),
         QStringLiteral("school_rounded")},
        {QStringLiteral("Gestion Simplifiée"),
         QStringLiteral("Gérez facilement vos cours, vos étudiants et votre contenu éducatif en un seul endroit."),
         QStringLiteral("dashboard_customize_rounded")},
        {QStringLiteral("Commencez Maintenant"),
         QStringLiteral("Rejoignez des milliers d'éducateurs qui transforment leur façon d'enseigner."),
         QStringLiteral("rocket_launch_rounded")},
    };
    return slides;
}
