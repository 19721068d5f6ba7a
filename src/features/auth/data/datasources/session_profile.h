// The profile a sign-in (or the session check) has just read, offered to the first screens. The
// sign-in asks "/auth/me" once with every relation those screens read; the school flow, the
// header's sections and the student's enrolment then take that answer instead of asking again
// with a part of the same relations. An offer holds for the session (server and token) it came
// in, for the relations it was asked with, for one reader and for a minute: whoever reads later
// (a retry, a refresh, another screen) asks the server.
#pragma once

#include "features/auth/data/models/user_model.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace SessionProfile {

// Relations as the "with" query names them, "a.b,c": a relation also covers every relation it
// leads through ("a.b" covers "a").
bool covers(const QStringList& asked, const QStringList& offered);
QStringList relationsOf(const std::optional<QString>& withRelations);

void offer(const UserModel& user, const std::optional<QString>& withRelations);
// The offered user when it came in this session with at least the relations asked; taken.
std::optional<UserModel> take(const std::optional<QString>& withRelations);
void clear();

}  // namespace SessionProfile
