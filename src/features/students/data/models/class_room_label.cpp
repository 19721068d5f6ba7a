#include "features/students/data/models/class_room_label.h"

#include "core/utils/json_parse.h"

#include <QStringList>

namespace {
QString trimmedTitle(const JsonObject* object) {
    if (!object) return QString();
    return JsonParse::asText(JsonParse::field(*object, "title")).value_or(QString()).trimmed();
}
}  // namespace

namespace ClassRoomLabel {

QString displayClassLabel(const JsonObject& classRoom) {
    QStringList parts;
    for (const QString& part :
         {trimmedTitle(JsonParse::field(classRoom, "level").if_object()),
          trimmedTitle(JsonParse::field(classRoom, "option").if_object()), trimmedTitle(&classRoom)})
        if (!part.isEmpty()) parts << part;
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(u' ');
}

}  // namespace ClassRoomLabel
