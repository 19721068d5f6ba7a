// Class codes and the classes a bulk form's lines describe. A code is the level part, the option
// part and the class name, upper case, letters A–Z and digits only ("1ère" gives "1RE"), made
// unique with 2, 3, … against the codes already taken (every class of the degree school and the
// lines before it).
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace ClassRoomCodes {

QString sanitizeCodePart(const QString& text);
// The abbreviation when the record has one (an empty one counts), else the title.
QString codePartFromLevel(const LevelModel& level);
QString codePartFromOption(const OptionModel& option);
// The base code, or base + 2, base + 3, … while taken; the chosen code joins `taken`. An empty
// base gives "".
QString generateUniqueClassRoomCode(const LevelModel& level, const OptionModel& option, QSet<QString>& taken,
                                    const QString& name);

}  // namespace ClassRoomCodes

// One line of the bulk form.
struct ClassRoomFormRowValues {
    std::optional<qint64> levelId;
    std::optional<qint64> optionId;
    std::optional<QString> titular;  // a teacher's route id; none for "Aucun enseignant"
    QString name;
};

// One class ready to be created.
struct ClassRoomDraft {
    LevelModel level;
    OptionModel option;
    QString code;
    QString title;
    std::optional<QString> titular;
    int rowIndex = -1;  // the line it comes from
};

namespace ClassRoomDrafts {
// The complete lines, in order; a line repeating an earlier one (same level, option and name
// whatever its case) is left out, as is a line whose code comes out empty.
QList<ClassRoomDraft> collect(const QList<ClassRoomFormRowValues>& rows, const QList<LevelModel>& levels,
                              const QList<OptionModel>& options, const QSet<QString>& takenCodes);
}  // namespace ClassRoomDrafts
