// The three introduction slides shown on first use, in order.
#pragma once

#include "features/onboarding/data/models/onboarding_item.h"

#include <QList>

namespace OnboardingData {
const QList<OnboardingItem>& items();
}
