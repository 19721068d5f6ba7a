/*
 * Turns the JSON text of a student record into a StudentModel, giving nothing unless it parses to
 * an object.
 */
#include "features/students/presentation/utils/student_tab_record.h"

#include "core/utils/json.h"

namespace StudentTabRecord {

std::optional<StudentModel> read(const QByteArray& record) {
    const std::optional<Json> json = JsonText::parse(record);
    if (!json || !json->is_object()) return std::nullopt;
    return StudentModel::fromJson(json->as_object());
}

}  // namespace StudentTabRecord
