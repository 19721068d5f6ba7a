/*
 * Builds a class room's display label by reading three titles from its JSON and joining them
 * through ClassLabels::compose.
 */
#include "features/students/data/models/class_room_label.h"

#include "core/utils/class_labels.h"
#include "core/utils/json_parse.h"

#include <QStringList>

namespace {
// A null object or a missing title gives empty text, so a class room without a level or option
// needs no special case.
QString trimmedTitle(const JsonObject* object) {
    if (!object) return QString();
    return JsonParse::asText(JsonParse::field(*object, "title")).value_or(QString()).trimmed();
}
}  // namespace

namespace ClassRoomLabel {

QString displayClassLabel(const JsonObject& classRoom) {
    const QString label = ClassLabels::compose(trimmedTitle(JsonParse::field(classRoom, "level").if_object()),
                                               trimmedTitle(JsonParse::field(classRoom, "option").if_object()),
                                               trimmedTitle(&classRoom));
    return label.isEmpty() ? QStringLiteral("-") : label;
}

}  // namespace ClassRoomLabel
