/*
 * Sets up one DemoApi in two stages: the relations between tables first, then the routes of each
 * area, one register call per area. A relation is written as the key a row holds, the name its
 * nested record takes, and the table that record comes from. The result is held by the DemoApi
 * passed in by reference, since nothing is stored here. Tables and keys are plain strings, so the
 * compiler does not catch a misspelt one.
 */
#include "demo_server/demo_routes.h"

#include "demo_server/demo_api.h"

namespace DemoRoutes {

namespace {

// The records nested beside their foreign keys, as the app reads them.
void relateAll(DemoApi& api) {
    // For example, a school with owner_id 7 shows the users record 7 under "owner", beside the key
    // itself. The second name is free to differ from the table's, and the app reads that name.
    api.relate(QStringLiteral("schools"), {{"owner_id", "owner", "users"}, {"regime_id", "regime", "regimes"}});
    api.relate(QStringLiteral("degree_schools"), {{"school_id", "school", "schools"}, {"degree_id", "degree", "degrees"}});
    // The school and the degree are not keys of an assignment: they belong to the degree_schools
    // row it points to, which has its own relations above.
    api.relate(QStringLiteral("degree_assignments"),
               {{"user_id", "user", "users"}, {"degree_school_id", "degree_school", "degree_schools"}});
    api.relate(QStringLiteral("provinces"), {{"country_id", "country", "countries"}});
    api.relate(QStringLiteral("cities"), {{"province_id", "province", "provinces"}});
    api.relate(QStringLiteral("terms"), {{"degree_id", "degree", "degrees"}});
    // The degree comes from the row's own degree_id, not through its term, although terms have a
    // degree_id too. Both keys must name the same degree for the nested records to agree; exams
    // follow the same pattern.
    api.relate(QStringLiteral("periods"), {{"term_id", "term", "terms"}, {"degree_id", "degree", "degrees"}});
    api.relate(QStringLiteral("exams"), {{"term_id", "term", "terms"}, {"degree_id", "degree", "degrees"}});
    // Here the key is plural, option_ids, and so is the nested name. It is the one relation in
    // this function that sets the two trailing flags; the others leave them at their defaults.
    api.relate(QStringLiteral("levels"), {{"degree_id", "degree", "degrees"}, {"option_ids", "options", "options", false, true}});
    api.relate(QStringLiteral("options"), {{"degree_id", "degree", "degrees"}});
    api.relate(QStringLiteral("option_degree_schools"), {{"option_id", "option", "options"},
                                                         {"degree_school_id", "degree_school", "degree_schools"},
                                                         {"school_year_id", "school_year", "school_years"}});
    // The users record is nested as "teacher" here, while students and payments nest theirs as
    // "user". The key is user_id in each case, so the nested name alone tells the roles apart.
    api.relate(QStringLiteral("class_rooms"), {{"degree_school_id", "degree_school", "degree_schools"},
                                               {"level_id", "level", "levels"},
                                               {"option_id", "option", "options"},
                                               {"user_id", "teacher", "users"}});
    api.relate(QStringLiteral("students"), {{"user_id", "user", "users"}, {"class_room_id", "class_room", "class_rooms"}});
    // A registration has its own class_room_id besides the one on the student's row, so the class
    // of a given school year is read from here and not from the student.
    api.relate(QStringLiteral("registrations"), {{"school_year_id", "school_year", "school_years"},
                                                 {"class_room_id", "class_room", "class_rooms"},
                                                 {"student_id", "student", "students"}});
    api.relate(QStringLiteral("study_sub_domains"), {{"study_domain_id", "study_domain", "study_domains"}});
    api.relate(QStringLiteral("courses"), {{"level_id", "level", "levels"},
                                           {"option_id", "option", "options"},
                                           {"study_domain_id", "study_domain", "study_domains"},
                                           {"study_sub_domain_id", "study_sub_domain", "study_sub_domains"}});
    // One key is declared twice on purpose: with user_id 5, the same users record appears under
    // both "user" and "teacher". Removing either entry takes that name away from its readers.
    api.relate(QStringLiteral("course_holders"), {{"course_id", "course", "courses"},
                                                  {"user_id", "user", "users"},
                                                  {"user_id", "teacher", "users"},
                                                  {"class_room_id", "class_room", "class_rooms"}});
    api.relate(QStringLiteral("max_periods"), {{"course_id", "course", "courses"}, {"period_id", "period", "periods"},
                                               {"school_year_id", "school_year", "school_years"}});
    api.relate(QStringLiteral("max_exams"), {{"course_id", "course", "courses"}, {"exam_id", "exam", "exams"},
                                             {"school_year_id", "school_year", "school_years"}});
    // The evaluation names its course and period directly and also points to a max_periods row
    // that has its own course_id and period_id. A write that changes one side has to keep the
    // other in step.
    api.relate(QStringLiteral("period_evaluations"), {{"course_id", "course", "courses"}, {"period_id", "period", "periods"},
                                                      {"max_period_id", "max_period", "max_periods"},
                                                      {"class_room_id", "class_room", "class_rooms"}});
    api.relate(QStringLiteral("exam_evaluations"), {{"course_id", "course", "courses"}, {"exam_id", "exam", "exams"},
                                                    {"max_exam_id", "max_exam", "max_exams"},
                                                    {"class_room_id", "class_room", "class_rooms"}});
    // A course's roll call names its course as the class's attendance tab heads the call with it.
    api.relate(QStringLiteral("attendance_sessions"), {{"course_id", "course", "courses"}});
    // A score nests its evaluation alone; the course, the period and the class are keys of that
    // evaluation, not of the score.
    api.relate(QStringLiteral("period_evaluation_scores"), {{"period_evaluation_id", "period_evaluation", "period_evaluations"}});
    api.relate(QStringLiteral("exam_evaluation_scores"), {{"exam_evaluation_id", "exam_evaluation", "exam_evaluations"}});
    api.relate(QStringLiteral("fee_types"), {{"degree_school_id", "degree_school", "degree_schools"},
                                             {"school_year_id", "school_year", "school_years"}});
    api.relate(QStringLiteral("payment_installments"), {{"currency_id", "currency", "currencies"},
                                                        {"fee_type_id", "fee_type", "fee_types"},
                                                        {"degree_school_id", "degree_school", "degree_schools"}});
    api.relate(QStringLiteral("class_installments"), {{"payment_installment_id", "payment_installment", "payment_installments"},
                                                      {"school_year_id", "school_year", "school_years"},
                                                      {"level_id", "level", "levels"},
                                                      {"option_id", "option", "options"},
                                                      {"class_room_id", "class_room", "class_rooms"}});
    // student_id points to students and user_id to users, so the two ids are not interchangeable:
    // the student's own account is the user_id of his students row.
    api.relate(QStringLiteral("payments"), {{"student_id", "student", "students"},
                                            {"class_installment_id", "class_installment", "class_installments"},
                                            {"degree_school_id", "degree_school", "degree_schools"},
                                            {"school_year_id", "school_year", "school_years"},
                                            {"currency_id", "currency", "currencies"},
                                            {"user_id", "user", "users"}});
    api.relate(QStringLiteral("schedules"), {{"class_room_id", "class_room", "class_rooms"},
                                             {"course_id", "course", "courses"},
                                             {"user_id", "teacher", "users"},
                                             {"study_day_id", "study_day", "study_days"},
                                             {"study_hour_id", "study_hour", "study_hours"}});
    // The six money tables share one set of relations, so an entry added here reaches all of them,
    // cash_registers included. The table name is a variable in this loop, which is why it goes
    // through fromLatin1: QStringLiteral accepts only a literal.
    for (const char* money : {"cash_registers", "treasury_accounts", "cash_ins", "cash_outs", "loans", "treasury_transfers"})
        api.relate(QString::fromLatin1(money), {{"currency_id", "currency", "currencies"},
                                                {"cash_register_id", "cash_register", "cash_registers"},
                                                {"user_id", "user", "users"}});
    api.relate(QStringLiteral("announcements"),
               {{"user_id", "author", "users"}, {"degree_school_id", "degree_school", "degree_schools"}});
}

}  // namespace

// Relations are in place before the first route is registered. A new area needs its own call here,
// or its routes are never added by this function.
void registerAll(DemoApi& api) {
    relateAll(api);
    registerSession(api);
    registerStructure(api);
    registerPeople(api);
    registerTeaching(api);
    registerFinance(api);
    registerSchedule(api);
    registerPlanning(api);
    registerProposal(api);
    registerCourseSpace(api);
    registerDocuments(api);
}

}  // namespace DemoRoutes
