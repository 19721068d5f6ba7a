// The super admin's section list as the section choosers read it, by order: the stored copy first,
// then the server's.
#pragma once

#include "features/academic/data/models/degree_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace SectionsStoredFirst {

// Hands the stored copy (when there is a non-empty one) to `showStored` while the server is asked,
// then answers the server's list. Once `owner` is gone nothing is shown and nothing comes back.
// Throws what the server's request throws.
QCoro::Task<std::optional<QList<DegreeModel>>> read(QPointer<QObject> owner,
                                                    std::function<void(QList<DegreeModel>)> showStored);

QList<DegreeModel> sorted(QList<DegreeModel> sections);

}  // namespace SectionsStoredFirst
