/*
 * Turns the lines of the bulk form into drafts with codes not yet in use. collect goes through the
 * lines in order, finds their level and option, leaves out incomplete and repeated ones and asks
 * generateUniqueClassRoomCode for a code; the shared taken set grows on the way, so two lines
 * cannot get the same one.
 */
#include "features/classes_page/presentation/utils/class_room_codes.h"

#include "features/classes_page/presentation/utils/class_form_choices.h"

QString ClassRoomCodes::sanitizeCodePart(const QString& text) {
    const QString upper = text.trimmed().toUpper();
    QString out;
    out.reserve(upper.size());
    // Accented letters are dropped, not replaced: "3ème A" becomes "3ÈME A", then "3MEA".
    for (const QChar c : upper)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out += c;
    return out;
}

QString ClassRoomCodes::codePartFromLevel(const LevelModel& level) {
    return sanitizeCodePart(level.abbreviation ? *level.abbreviation : level.title);
}

QString ClassRoomCodes::codePartFromOption(const OptionModel& option) {
    return sanitizeCodePart(option.abbreviation ? *option.abbreviation : option.title);
}

QString ClassRoomCodes::generateUniqueClassRoomCode(const LevelModel& level, const OptionModel& option,
                                                    QSet<QString>& taken, const QString& name) {
    const QString base = codePartFromLevel(level) + codePartFromOption(option) + sanitizeCodePart(name);
    if (base.isEmpty()) return {};
    QString candidate = base;
    // With "1REA" and "1REA2" taken, the loop passes both and stops at "1REA3".
    for (int suffix = 2; taken.contains(candidate); ++suffix) candidate = base + QString::number(suffix);
    taken.insert(candidate);
    return candidate;
}

QList<ClassRoomDraft> ClassRoomDrafts::collect(const QList<ClassRoomFormRowValues>& rows,
                                               const QList<LevelModel>& levels, const QList<OptionModel>& options,
                                               const QSet<QString>& takenCodes) {
    // A copy, so counting the drafts again and again uses up no code of the caller's set.
    QSet<QString> taken = takenCodes;
    QSet<QString> seen;
    QList<ClassRoomDraft> drafts;
    for (int i = 0; i < rows.size(); ++i) {
        const ClassRoomFormRowValues& row = rows[i];
        const LevelModel* level = ClassFormChoices::findLevelById(row.levelId, levels);
        const OptionModel* option = ClassFormChoices::findOptionById(row.optionId, options);
        const QString name = row.name.trimmed();
        if (!level || !option || name.isEmpty()) continue;
        const QString key = QString::number(level->id) + QLatin1Char('|') + QString::number(option->id) +
                            QLatin1Char('|') + name.toUpper();
        // Tested before a code is made, so a repeated line takes no suffix.
        if (seen.contains(key)) continue;
        seen.insert(key);
        const QString code = ClassRoomCodes::generateUniqueClassRoomCode(*level, *option, taken, name);
        if (code.isEmpty()) continue;
        drafts << ClassRoomDraft{*level, *option, code, name, row.titular, i};
    }
    return drafts;
}
