#include "core/utils/class_labels.h"

#include <QStringList>

namespace ClassLabels {

QString compose(const QString& level, const QString& option, const QString& title, const QString& separator) {
    const QString own = title.trimmed();
    QStringList parts;
    for (const QString& part : {level.trimmed(), option.trimmed()})
        if (!part.isEmpty() && !own.contains(part, Qt::CaseInsensitive)) parts << part;
    if (!own.isEmpty()) parts << own;
    return parts.join(separator);
}

}  // namespace ClassLabels
