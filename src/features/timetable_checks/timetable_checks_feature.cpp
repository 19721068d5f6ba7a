/*
 * Registers with the shell one factory for each of the four planning views. A factory runs when
 * the page asks for its view: it turns the request's JSON into models through recordsOf, passes
 * the page's callbacks on and returns the new widget. In the other direction, teacherRow turns a
 * teacher model back into JSON for the page's agent callback.
 */
#include "features/timetable_checks/timetable_checks_feature.h"

#include "features/timetable_checks/presentation/pages/schedule_availability_check_view.h"
#include "features/timetable_checks/presentation/pages/teacher_schedule_priority_view.h"
#include "features/timetable_checks/presentation/pages/teachers_weekly_hours_view.h"
#include "features/timetable_checks/presentation/pages/tronc_commun_view.h"
#include "shell/timetable_page_views.h"

#include "core/utils/json.h"
#include "core/utils/log.h"

namespace {

// The page's records as their server JSON: an item that does not read is left out.
template <typename Model>
QList<Model> recordsOf(const QByteArray& text) {
    // Text that is empty, does not parse or is not an array gives an empty list, so a view opens
    // without days or hours rather than failing. Each item has its own try block: in an array of
    // three where the second throws, the first and third are kept, in order.
    QList<Model> out;
    if (text.isEmpty()) return out;
    const std::optional<Json> parsed = JsonText::parse(text);
    if (!parsed || !parsed->is_array()) return out;
    for (const Json& item : parsed->get_array()) {
        try {
            out << Model::fromJson(item);
        } catch (const std::exception& e) {
            Log::info(QStringLiteral("[Horaire] enregistrement ignoré : ") + QString::fromUtf8(e.what()));
        }
    }
    return out;
}

// What the agent record needs of a weekly-hours row.
QByteArray teacherRow(const TeacherWeeklyHoursModel& teacher) {
    // The id and name are written twice, at the top of the row and inside a nested user object,
    // where the id is called uuid. Without an email the key is left out of both rather than
    // written as null.
    JsonObject user;
    user["uuid"] = JsonValue::fromQString(teacher.id);
    user["name"] = JsonValue::fromQString(teacher.name);
    JsonObject row;
    row["user_id"] = JsonValue::fromQString(teacher.id);
    row["name"] = JsonValue::fromQString(teacher.name);
    if (teacher.email) {
        row["email"] = JsonValue::fromQString(*teacher.email);
        user["email"] = JsonValue::fromQString(*teacher.email);
    }
    // The user object is moved into the row, so its fields, the email included, have to be set
    // before this line.
    row["user"] = std::move(user);
    return JsonText::toBytes(Json(std::move(row)));
}

}  // namespace

namespace TimetableChecksFeature {

void registerAll() {
    TimetablePageViews::registerView(
        TimetablePageView::availabilityCheck, [](const TimetablePageViewRequest& r, QWidget* parent) -> QWidget* {
            // The braces fill the view's inputs by position, so the order here has to follow that
            // type's own.
            return new ScheduleAvailabilityCheckView({r.degreeSchoolId, recordsOf<StudyDayModel>(r.studyDays),
                                                      recordsOf<StudyHourModel>(r.studyHours), r.onClose},
                                                     parent);
        });
    TimetablePageViews::registerView(
        TimetablePageView::teacherWeeklyHours, [](const TimetablePageViewRequest& r, QWidget* parent) -> QWidget* {
            TeachersWeeklyHoursView::Inputs inputs;
            inputs.onBack = r.onClose;
            // An unset callback stays unset; wrapped in a lambda it would look set to the view.
            // The lambda keeps its own copy because r is only a reference to the request, while
            // the user may click long after the factory has returned.
            if (r.onOpenAgent)
                inputs.onOpenAgent = [open = r.onOpenAgent](const TeacherWeeklyHoursModel& t) { open(teacherRow(t)); };
            inputs.onOpenPriority = r.onOpenPriority;
            inputs.studyDays = recordsOf<StudyDayModel>(r.studyDays);
            inputs.studyHours = recordsOf<StudyHourModel>(r.studyHours);
            auto* view = new TeachersWeeklyHoursView(std::move(inputs), parent);
            view->setReloadCounter(r.revision);
            return view;
        });
    TimetablePageViews::registerView(
        TimetablePageView::teacherPriority, [](const TimetablePageViewRequest& r, QWidget* parent) -> QWidget* {
            return new TeacherSchedulePriorityView({r.degreeSchoolId, r.onClose, r.onChanged}, parent);
        });
    // The only one of the four that also passes a level, an option and a class, which become the
    // view's starting selection.
    TimetablePageViews::registerView(TimetablePageView::troncCommun,
                                     [](const TimetablePageViewRequest& r, QWidget* parent) -> QWidget* {
                                         TroncCommunView::Inputs inputs;
                                         inputs.degreeSchoolId = r.degreeSchoolId;
                                         inputs.initialLevel = r.levelId;
                                         inputs.initialOption = r.optionId;
                                         inputs.initialClass = r.classRoomId;
                                         inputs.onChanged = r.onChanged;
                                         inputs.onClose = r.onClose;
                                         return new TroncCommunView(std::move(inputs), parent);
                                     });
}

}  // namespace TimetableChecksFeature
