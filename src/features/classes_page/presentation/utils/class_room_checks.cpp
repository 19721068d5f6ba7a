/*
 * Compares a class about to be saved with those already placed and words the French message for a
 * match. Both lookups skip the entry keyed selfKey, so an edited class does not meet itself;
 * whether a match stops the save or only asks is up to the caller.
 */
#include "features/classes_page/presentation/utils/class_room_checks.h"

namespace ClassRoomChecks {

namespace {

QString quoted(const QString& text) { return QStringLiteral("« ") + text.trimmed() + QStringLiteral(" »"); }

}  // namespace

const Placed* namesake(const QList<Placed>& classes, qint64 levelId, qint64 optionId, const QString& title,
                       const QString& selfKey) {
    const QString name = title.trimmed();
    if (name.isEmpty()) return nullptr;
    // "b " typed against a listed "B" of the same level and option is a match: both titles are
    // trimmed and case is ignored.
    for (const Placed& c : classes)
        if (c.key != selfKey && c.levelId == levelId && c.optionId == optionId &&
            c.title.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList titularOf(const QList<Placed>& classes, const QString& teacher, const QString& selfKey) {
    QStringList titles;
    if (teacher.isEmpty()) return titles;
    for (const Placed& c : classes)
        if (c.key != selfKey && c.titular && *c.titular == teacher) titles << c.title.trimmed();
    return titles;
}

QString namesakeMessage(const QString& title) {
    return QStringLiteral("La classe ") + quoted(title) +
           QStringLiteral(" existe déjà pour ce niveau et cette option.");
}

QString titularQuestion(const QString& teacherName, const QStringList& elsewhere, const QString& title) {
    QStringList classes;
    for (const QString& c : elsewhere) classes << quoted(c);
    // Needs at least one title: "B" gives "de la classe « B »", "B" and "C" give "des classes « B
    // », « C »".
    const QString where = classes.size() == 1 ? QStringLiteral("de la classe ") + classes.first()
                                              : QStringLiteral("des classes ") + classes.join(QStringLiteral(", "));
    return quoted(teacherName) + QStringLiteral(" est déjà titulaire ") + where +
           QStringLiteral(". Le désigner aussi titulaire de ") + quoted(title) + QStringLiteral(" ?");
}

}  // namespace ClassRoomChecks
