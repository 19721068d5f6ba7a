// The views of a person who already has an account, shown by the create-agent form before it
// gives them roles here: who they are, the schools and roles they hold, and the confirmation.
// Children of the confirmation: "existingPersonDialog", "existingPersonNo", "existingPersonYes";
// of the cards: "existingPersonName", "existingInfo_<label>", "existingAssignmentCard".
#pragma once

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <QString>

namespace ExistingPersonViews {

QWidget* profileCard(const JsonObject& user, QWidget* parent = nullptr);
QWidget* assignmentCard(const JsonObject& assignment, QWidget* parent = nullptr);
// The assignments already held, as listed by the look-up ("existing_assignments").
QList<JsonObject> existingAssignments(const JsonObject& user);
// "Personne déjà enregistrée": accepted by "Oui, affecter", rejected otherwise.
QDialog* confirmDialog(const JsonObject& user, bool mobile, QWidget* parent);

}  // namespace ExistingPersonViews
