// The colour of a common-core group, the same for one colour index on every screen and document.
#pragma once

#include <QColor>

class TroncCommunColors {
public:
    TroncCommunColors() = delete;
    static QColor at(int index);
};
