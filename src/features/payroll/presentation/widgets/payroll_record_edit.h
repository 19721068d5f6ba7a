// The save of an edit of a payroll catalogue record (grade, function, staff category, component
// category, component, a component's rule): only the fields changed since the record was loaded
// go, checked against the record found again in its list. The records are kept as the server
// sends them and the forms name their fields as the records do, so both sides are compared in the
// record's own shape.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class QWidget;

namespace PayrollRecordEdit {

enum class Family { grade, function, staffCategory, componentCategory, component, componentRule };

// `scope`: the degree school of a catalogue, the component of a rule (what its list is read by).
// The server's answer to the update; none, and nothing sent, when the person went back to the form.
QCoro::Task<std::optional<JsonObject>> save(QWidget* form, PayrollRemoteDataSource remote, Family family,
                                            QString scope, QString id, JsonObject stored, JsonObject fields);

}  // namespace PayrollRecordEdit
