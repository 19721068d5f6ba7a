// What a class form checks against the classes the section already has before it sends anything:
// a name is its own among the classes of one level and option (in any case), and a teacher who is
// already the titular of another class is named titular of one more only when the user says so.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ClassRoomChecks {

// A class of the section as the checks see it.
struct Placed {
    QString key;  // its apiUuid, else its routeId
    qint64 levelId = 0;
    qint64 optionId = 0;
    QString title;
    std::optional<QString> titular;  // the titular's route id
};

// The class of that level and option named `title` (trimmed, in any case), other than `selfKey`.
const Placed* namesake(const QList<Placed>& classes, qint64 levelId, qint64 optionId, const QString& title,
                       const QString& selfKey = QString());
// The titles of the classes whose titular is `teacher`, other than `selfKey`.
QStringList titularOf(const QList<Placed>& classes, const QString& teacher, const QString& selfKey = QString());

// "La classe « A » existe déjà pour ce niveau et cette option."
QString namesakeMessage(const QString& title);
// "« Awa Kabila » est déjà titulaire de la classe « B ». Le désigner aussi titulaire de « A » ?"
QString titularQuestion(const QString& teacherName, const QStringList& elsewhere, const QString& title);

}  // namespace ClassRoomChecks
