/*
 * Builds a class's display name by comparing whole words: compose asks holdsWords whether the
 * title already contains a part before joining that part in front.
 */
#include "core/utils/class_labels.h"

#include <QStringList>

namespace ClassLabels {

bool holdsWords(const QString& title, const QString& part) {
    const QStringList words = title.split(u' ', Qt::SkipEmptyParts);
    const QStringList wanted = part.split(u' ', Qt::SkipEmptyParts);
    // An empty run would match at start 0, because the inner loop would compare nothing and leave
    // `all` true.
    if (wanted.isEmpty()) return false;
    for (qsizetype start = 0; start + wanted.size() <= words.size(); ++start) {
        bool all = true;
        for (qsizetype i = 0; all && i < wanted.size(); ++i)
            all = words[start + i].compare(wanted[i], Qt::CaseInsensitive) == 0;
        if (all) return true;
    }
    return false;
}

QString compose(const QString& level, const QString& option, const QString& title, const QString& separator) {
    const QString own = title.trimmed();
    QStringList parts;
    for (const QString& part : {level.trimmed(), option.trimmed()})
        if (!part.isEmpty() && !holdsWords(own, part)) parts << part;
    if (!own.isEmpty()) parts << own;
    return parts.join(separator);
}

}  // namespace ClassLabels
