// One introduction slide: its title, its description and the name of its icon.
#pragma once

#include <QString>

struct OnboardingItem {
    QString title;
    QString description;
    QString iconName;
    bool operator==(const OnboardingItem&) const = default;
};
