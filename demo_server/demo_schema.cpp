/*
 * Holds the data model's declarations as static tables and answers questions about them: which
 * record names which, what is validated, unique or numbered, which collection a route addresses
 * and which school owns a row. Lookups go by collection name, and several build on one another:
 * paramCollection uses routeTarget and keyCollection, while ownersOf and sectionOf follow the
 * references marked as owner. The tables are built on first use and stay constant, so the pointers
 * and references handed out remain valid while the program runs. Their order matters, since the
 * searches take the first entry that fits. Rows are only read here; the one call that may change
 * the store is nextNumber, which draws from a stored counter.
 */
#include "demo_server/demo_schema.h"

#include "demo_server/demo_api.h"
#include "demo_server/demo_ledger.h"
#include "demo_server/demo_store.h"

#include <QRegularExpression>

#include <boost/json.hpp>

#include <algorithm>

namespace DemoSchema {

namespace {

using Delete = OnDelete;

// The predicates below compare this text exactly, case included: "approved" counts as validated,
// "Approved" would not.
QString statusOf(const JsonObject& row) { return DemoJson::text(row, "status"); }
// True only for a JSON boolean that is present and true. A missing key, the number 1 or the string
// "true" all give false, so as_bool is reached only once the type is known.
bool flagged(const JsonObject& row, const char* key) {
    const Json* v = row.if_contains(key);
    return v && v->is_bool() && v->as_bool();
}

// --- which rows count -------------------------------------------------------------------------------

bool enrolled(const JsonObject& registration) { return statusOf(registration) != QLatin1String("inactive"); }

// --- validated records --------------------------------------------------------------------------------

bool movementValidated(const JsonObject& row) {
    // Shared by cash-ins, cash-outs and transfers in validations(), so a status added here changes
    // what is locked for all three.
    const QString s = statusOf(row);
    return s == QLatin1String("approved") || s == QLatin1String("completed");
}
bool loanValidated(const JsonObject& row) {
    // A credit still counts as validated once it is "closed", so repaying it in full does not
    // unlock it.
    const QString s = statusOf(row);
    return s == QLatin1String("open") || s == QLatin1String("closed") || s == QLatin1String("approved");
}
bool payslipValidated(const JsonObject& row) {
    // A payslip is validated from "validated" onwards: the two payment states come after it and
    // must be listed too, or paying a payslip would unlock it.
    const QString s = statusOf(row);
    return s == QLatin1String("validated") || s == QLatin1String("partially_paid") || s == QLatin1String("paid");
}
// A payroll month locks in the same states as a payslip and in one more, "closed", which payslips
// do not have. A state added to payslipValidated therefore reaches months as well.
bool monthValidated(const JsonObject& row) { return payslipValidated(row) || statusOf(row) == QLatin1String("closed"); }
// A proclamation has no draft state, so the row is not looked at; the unused parameter keeps the
// signature that the validations() table expects.
bool proclaimed(const JsonObject&) { return true; }
// The prefix alone marks the repayment; whatever follows the colon is not read here. The
// comparison is case-sensitive, so the writer of "source" has to use this exact spelling.
bool loanRepayment(const JsonObject& row) {
    return DemoJson::text(row, "source").startsWith(QLatin1String("loan_repayment:"));
}
// Both conditions are needed: a payroll tranche still pending is not caught, nor is an approved
// cash-out that has nothing to do with payroll.
bool payrollWithdrawalPaid(const JsonObject& row) {
    return flagged(row, "is_payroll_tranche") && movementValidated(row);
}

// --- what a record still holds ---------------------------------------------------------------------------

std::optional<QString> registerHolds(const DemoStore& store, const JsonObject& row) {
    // The ledger decides whether money is left and words it; this only sets it in the sentence.
    // The collection name goes along because the ledger function serves both cash registers and
    // accounts. No value means that money does not stand in the way, while references such as past
    // payments can still refuse the deletion.
    if (const auto money = DemoLedger::placeHoldsMoney(store, QStringLiteral("cash_registers"), row))
        return QStringLiteral("Cette caisse détient encore %1 : transférez-les avant de la supprimer.").arg(*money);
    return std::nullopt;
}
// Same check as registerHolds for the other kind of place. The collection name and the row must
// agree, as the ledger receives nothing else that tells it which kind of place it is looking at.
std::optional<QString> accountHolds(const DemoStore& store, const JsonObject& row) {
    if (const auto money = DemoLedger::placeHoldsMoney(store, QStringLiteral("treasury_accounts"), row))
        return QStringLiteral("Ce compte détient encore %1 : transférez-les avant de le supprimer.").arg(*money);
    return std::nullopt;
}
// Unlike the two checks above, the ledger's text is passed on as it is, so it has to be a full
// sentence for the user.
std::optional<QString> currencyHolds(const DemoStore& store, const JsonObject& row) {
    return DemoLedger::currencyInUse(store, row);
}

// --- bounds ---------------------------------------------------------------------------------------------

std::optional<Broken> broken(const char* key, const std::optional<QString>& reason) {
    // Ties a ledger refusal to the field at fault. No reason means the bound is kept and stays "no
    // value", so a caller tests the optional and not the text.
    if (!reason) return std::nullopt;
    return Broken{QString::fromLatin1(key), *reason};
}
// `row` is the payment being written and `held` is handed to the ledger untouched, here and in the
// two bounds below. The refusal lands on "amount", the field the user can correct.
std::optional<Broken> paymentBound(const DemoStore& store, const JsonObject& row, const JsonObject* held) {
    return broken("amount", DemoLedger::trancheOverpaid(store, row, held));
}
// Attached to cash-ins, because a credit is repaid through a cash-in. Which cash-ins are
// repayments is left to the ledger, as this runs without looking at the row's source.
std::optional<Broken> repaymentBound(const DemoStore& store, const JsonObject& row, const JsonObject* held) {
    return broken("amount", DemoLedger::loanOverrepaid(store, row, held));
}
// The bounds in collections() are plain functions of store, row and held, with no room for a
// collection name. Making the name a template argument gives one function per collection:
// leavingBound<kLoans> passes "loans" to the ledger, leavingBound<kTransfers> passes
// "treasury_transfers".
template <const char* collection>
std::optional<Broken> leavingBound(const DemoStore& store, const JsonObject& row, const JsonObject* held) {
    return broken("amount", DemoLedger::sourceOverdrawn(store, QString::fromLatin1(collection), row, held));
}
// Named arrays and not literals, because C++ does not accept a string literal as a template
// argument. Their text must match the collection names used in the tables.
constexpr char kCashOuts[] = "cash_outs";
constexpr char kLoans[] = "loans";
constexpr char kTransfers[] = "treasury_transfers";

}  // namespace

// Each entry says that `key` in a record of `from` names a record of `to`, and what happens to the
// first when the second is deleted. Callers keep pointers into this table, which is sound because
// it is constant and never grows after its first use.
const std::vector<Reference>& references() {
    // Entries that refuse carry a sentence with a %1 gap and a noun in singular and plural; those
    // that cascade, clear or keep leave them blank or out. A row filter narrows what counts:
    // `enrolled` leaves inactive registrations out of a class. The boolean after the filter marks
    // an owner, a parent through which owners() and sectionOf() may trace the row. They try
    // parents in table order, so moving an entry marked as owner can change the answer.
    // levels.option_ids is the one key that holds a list of ids.
    static const std::vector<Reference> table{
        // --- schools, sections and the catalogue --------------------------------------------------
        {"degree_schools", "school_id", "schools", Delete::refuse,
         "Cette école organise %1 : supprimez-les avant de la supprimer.", "section", "sections", nullptr, true},
        {"degree_schools", "degree_id", "degrees", Delete::refuse,
         "Ce degré est organisé par %1 : il ne peut pas être supprimé.", "section", "sections"},
        {"levels", "degree_id", "degrees", Delete::refuse, "Ce degré compte %1 : supprimez-les avant de le supprimer.",
         "niveau", "niveaux"},
        {"options", "degree_id", "degrees", Delete::refuse, "Ce degré compte %1 : supprimez-les avant de le supprimer.",
         "option", "options"},
        {"terms", "degree_id", "degrees", Delete::refuse, "Ce degré compte %1 : supprimez-les avant de le supprimer.",
         "trimestre", "trimestres"},
        {"periods", "term_id", "terms", Delete::refuse, "Ce trimestre compte %1 : supprimez-les avant de le supprimer.",
         "période", "périodes"},
        {"exams", "term_id", "terms", Delete::refuse, "Ce trimestre compte %1 : supprimez-les avant de le supprimer.",
         "examen", "examens"},
        {"class_rooms", "level_id", "levels", Delete::refuse,
         "Ce niveau compte %1 : supprimez-les ou changez leur niveau avant de le supprimer.", "classe", "classes"},
        {"courses", "level_id", "levels", Delete::refuse, "Ce niveau compte %1 : supprimez-les avant de le supprimer.",
         "cours", "cours"},
        {"class_installments", "level_id", "levels", Delete::cascade},
        {"class_rooms", "option_id", "options", Delete::refuse,
         "Cette option est utilisée par %1 : changez leur option avant de la supprimer.", "classe", "classes"},
        {"courses", "option_id", "options", Delete::refuse,
         "Cette option est utilisée par %1 : supprimez-les avant de la supprimer.", "cours", "cours"},
        {"option_degree_schools", "option_id", "options", Delete::refuse,
         "Cette option est organisée par %1 : retirez-la de leurs options avant de la supprimer.", "section",
         "sections"},
        {"class_installments", "option_id", "options", Delete::cascade},
        {"levels", "option_ids", "options", Delete::clear, "", "", "", nullptr, false, Delete::keep, true},
        {"option_degree_schools", "degree_school_id", "degree_schools", Delete::cascade, "", "", "", nullptr, true},
        {"class_rooms", "degree_school_id", "degree_schools", Delete::refuse,
         "Cette section compte %1 : supprimez-les avant de la supprimer.", "classe", "classes", nullptr, true},
        {"courses", "degree_school_id", "degree_schools", Delete::refuse,
         "Cette section compte %1 : supprimez-les avant de la supprimer.", "cours", "cours", nullptr, true},
        {"cash_registers", "degree_school_id", "degree_schools", Delete::refuse,
         "Cette section a %1 : supprimez-les avant de la supprimer.", "caisse", "caisses", nullptr, true},
        {"treasury_accounts", "degree_school_id", "degree_schools", Delete::refuse,
         "Cette section a %1 : supprimez-les avant de la supprimer.", "compte", "comptes", nullptr, true},
        {"fee_types", "degree_school_id", "degree_schools", Delete::refuse,
         "Cette section a %1 : supprimez-les avant de la supprimer.", "frais scolaire", "frais scolaires", nullptr,
         true},
        {"degree_assignments", "degree_school_id", "degree_schools", Delete::cascade, "", "", "", nullptr, true},
        {"study_days", "degree_school_id", "degree_schools", Delete::cascade, "", "", "", nullptr, true},
        {"study_hours", "degree_school_id", "degree_schools", Delete::cascade, "", "", "", nullptr, true},
        {"registrations", "school_year_id", "school_years", Delete::refuse,
         "Cette année scolaire compte %1 : elle ne peut plus être supprimée.", "inscription", "inscriptions"},
        {"class_rooms", "school_year_id", "school_years", Delete::refuse,
         "Cette année scolaire compte %1 : elle ne peut plus être supprimée.", "classe", "classes"},

        // --- classes, their students and the staff ------------------------------------------------
        {"registrations", "class_room_id", "class_rooms", Delete::refuse,
         "Cette classe compte %1 : déplacez-les avant de la supprimer", "élève", "élèves", enrolled, true},
        // A student who left keeps no class that is gone.
        {"students", "class_room_id", "class_rooms", Delete::clear, "", "", "", nullptr, true},
        {"registrations", "student_id", "students", Delete::keep, "", "", "", nullptr, true},
        {"course_holders", "class_room_id", "class_rooms", Delete::cascade, "", "", "", nullptr, true},
        {"schedules", "class_room_id", "class_rooms", Delete::cascade, "", "", "", nullptr, true},
        {"class_installments", "class_room_id", "class_rooms", Delete::cascade},
        {"attendance_sessions", "class_room_id", "class_rooms", Delete::refuse,
         "Cette classe a %1 : elle ne peut plus être supprimée.", "appel", "appels", nullptr, true},
        {"period_evaluations", "class_room_id", "class_rooms", Delete::refuse,
         "Cette classe a %1 : elle ne peut plus être supprimée.", "évaluation", "évaluations", nullptr, true},
        {"exam_evaluations", "class_room_id", "class_rooms", Delete::refuse,
         "Cette classe a %1 : elle ne peut plus être supprimée.", "évaluation d'examen", "évaluations d'examen",
         nullptr, true},
        {"proclamations", "class_room_id", "class_rooms", Delete::refuse,
         "Cette classe a %1 : elle ne peut plus être supprimée.", "proclamation", "proclamations", nullptr, true},
        // An agent who leaves a section is no longer the titular of its classes nor holds its courses.
        {"class_rooms", "user_id", "users", Delete::keep, "", "", "", nullptr, false, Delete::clear},
        {"course_holders", "user_id", "users", Delete::keep, "", "", "", nullptr, false, Delete::end},
        {"notifications", "user_id", "users", Delete::keep, "", "", "", nullptr, true},

        // --- teaching ------------------------------------------------------------------------------
        {"course_holders", "course_id", "courses", Delete::cascade, "", "", "", nullptr, true},
        {"max_periods", "course_id", "courses", Delete::cascade, "", "", "", nullptr, true},
        {"max_exams", "course_id", "courses", Delete::cascade, "", "", "", nullptr, true},
        {"schedules", "course_id", "courses", Delete::cascade, "", "", "", nullptr, true},
        {"period_evaluations", "course_id", "courses", Delete::refuse, "Ce cours a %1 : il ne peut plus être supprimé.",
         "évaluation", "évaluations", nullptr, true},
        {"exam_evaluations", "course_id", "courses", Delete::refuse, "Ce cours a %1 : il ne peut plus être supprimé.",
         "évaluation d'examen", "évaluations d'examen", nullptr, true},
        {"course_materials", "course_id", "courses", Delete::refuse,
         "Ce cours a %1 : supprimez-les avant de le supprimer.", "support de cours", "supports de cours", nullptr,
         true},
        {"attendance_sessions", "course_id", "courses", Delete::refuse,
         "Ce cours a %1 : il ne peut plus être supprimé.", "appel", "appels", nullptr, true},
        {"ai_conversations", "course_id", "courses", Delete::cascade, "", "", "", nullptr, true},
        {"period_evaluations", "max_period_id", "max_periods", Delete::refuse,
         "Ce maximum est celui de %1 : il ne peut plus être supprimé.", "évaluation", "évaluations", nullptr, true},
        {"exam_evaluations", "max_exam_id", "max_exams", Delete::refuse,
         "Ce maximum est celui de %1 : il ne peut plus être supprimé.", "évaluation d'examen", "évaluations d'examen",
         nullptr, true},
        {"period_evaluation_scores", "period_evaluation_id", "period_evaluations", Delete::cascade, "", "", "", nullptr,
         true},
        {"exam_evaluation_scores", "exam_evaluation_id", "exam_evaluations", Delete::cascade, "", "", "", nullptr,
         true},
        {"max_periods", "period_id", "periods", Delete::refuse,
         "Cette période a %1 : elle ne peut plus être supprimée.", "maximum", "maxima"},
        {"period_evaluations", "period_id", "periods", Delete::refuse,
         "Cette période a %1 : elle ne peut plus être supprimée.", "évaluation", "évaluations"},
        {"proclamations", "period_id", "periods", Delete::refuse,
         "Cette période a %1 : elle ne peut plus être supprimée.", "proclamation", "proclamations"},
        {"max_exams", "exam_id", "exams", Delete::refuse, "Cet examen a %1 : il ne peut plus être supprimé.", "maximum",
         "maxima"},
        {"exam_evaluations", "exam_id", "exams", Delete::refuse, "Cet examen a %1 : il ne peut plus être supprimé.",
         "évaluation", "évaluations"},
        {"study_sub_domains", "study_domain_id", "study_domains", Delete::cascade},
        {"courses", "study_domain_id", "study_domains", Delete::refuse,
         "Ce domaine regroupe %1 : il ne peut pas être supprimé.", "cours", "cours"},
        {"courses", "study_sub_domain_id", "study_sub_domains", Delete::refuse,
         "Ce sous-domaine regroupe %1 : il ne peut pas être supprimé.", "cours", "cours"},
        {"schedules", "study_day_id", "study_days", Delete::refuse, "Ce jour est utilisé par %1 de l'emploi du temps.",
         "leçon", "leçons"},
        {"schedules", "study_hour_id", "study_hours", Delete::refuse,
         "Cette heure est utilisée par %1 de l'emploi du temps.", "leçon", "leçons"},

        // --- fees and payments -----------------------------------------------------------------------
        {"payment_installments", "fee_type_id", "fee_types", Delete::refuse,
         "Ce frais a %1 : supprimez-les avant de le supprimer.", "tranche", "tranches", nullptr, true},
        {"class_installments", "payment_installment_id", "payment_installments", Delete::cascade, "", "", "", nullptr,
         true},
        {"payments", "class_installment_id", "class_installments", Delete::refuse,
         "Cette tranche a %1 : elle ne peut plus être supprimée.", "paiement", "paiements", nullptr, true},
        {"payments", "student_id", "students", Delete::refuse, "Cet élève a %1 : il ne peut pas être supprimé.",
         "paiement", "paiements", nullptr, true},
        {"payments", "cash_register_id", "cash_registers", Delete::refuse,
         "Cette caisse a reçu %1 : elle ne peut plus être supprimée.", "paiement", "paiements"},

        // --- treasury ----------------------------------------------------------------------------------
        {"cash_ins", "cash_register_id", "cash_registers", Delete::refuse,
         "Cette caisse a enregistré %1 : elle ne peut plus être supprimée.", "entrée", "entrées"},
        {"cash_outs", "cash_register_id", "cash_registers", Delete::refuse,
         "Cette caisse a enregistré %1 : elle ne peut plus être supprimée.", "sortie", "sorties"},
        {"loans", "cash_register_id", "cash_registers", Delete::refuse,
         "Cette caisse a enregistré %1 : elle ne peut plus être supprimée.", "crédit", "crédits"},
        {"treasury_transfers", "cash_register_id", "cash_registers", Delete::refuse,
         "Cette caisse a enregistré %1 : elle ne peut plus être supprimée.", "transfert", "transferts"},
        {"treasury_transfers", "to_cash_register_id", "cash_registers", Delete::refuse,
         "Cette caisse a enregistré %1 : elle ne peut plus être supprimée.", "transfert", "transferts"},
        {"cash_ins", "treasury_account_id", "treasury_accounts", Delete::refuse,
         "Ce compte a enregistré %1 : il ne peut plus être supprimé.", "entrée", "entrées"},
        {"cash_outs", "treasury_account_id", "treasury_accounts", Delete::refuse,
         "Ce compte a enregistré %1 : il ne peut plus être supprimé.", "sortie", "sorties"},
        {"treasury_transfers", "treasury_account_id", "treasury_accounts", Delete::refuse,
         "Ce compte a enregistré %1 : il ne peut plus être supprimé.", "transfert", "transferts"},
        {"treasury_transfers", "from_treasury_account_id", "treasury_accounts", Delete::refuse,
         "Ce compte a enregistré %1 : il ne peut plus être supprimé.", "transfert", "transferts"},
        // A credit's cash-out goes with it (its route takes its repayments too).
        {"cash_outs", "loan_id", "loans", Delete::cascade},

        // --- payroll ---------------------------------------------------------------------------------
        {"payroll_runs", "payroll_period_id", "payroll_periods", Delete::cascade, "", "", "", nullptr, true},
        {"payroll_disbursements", "payroll_period_id", "payroll_periods", Delete::keep, "", "", "", nullptr, true},
        {"payroll_profiles", "payroll_grade_id", "payroll_grades", Delete::refuse,
         "Ce grade est celui de %1 : il ne peut pas être supprimé.", "agent", "agents"},
        {"payroll_profiles", "payroll_function_id", "payroll_functions", Delete::refuse,
         "Cette fonction est celle de %1 : elle ne peut pas être supprimée.", "agent", "agents"},
        {"payroll_profiles", "payroll_staff_category_id", "payroll_staff_categories", Delete::refuse,
         "Cette catégorie compte %1 : elle ne peut pas être supprimée.", "agent", "agents"},
        {"payroll_rules", "component_id", "payroll_components", Delete::cascade, "", "", "", nullptr, true},
    };
    return table;
}

// Scans the whole table and keeps its order, on which keyCollection, owners and sectionOf rely. A
// collection that names nothing, or an unknown or empty name, gives an empty list and not an
// error.
std::vector<const Reference*> referencesFrom(const QString& collection) {
    std::vector<const Reference*> out;
    for (const Reference& r : references())
        if (collection == QLatin1String(r.from)) out.push_back(&r);
    return out;
}

// The register of known collections. A name absent from it has no route in routeTarget, and
// keyCollection will not guess it from a key's plural, so a new collection has to be added here as
// well as in references().
const std::vector<Collection>& collections() {
    // Lets an entry list its paths as plain literals. A "*" in a path stands for a route parameter
    // and is compared as a literal segment by routeTarget, so it must be written as the route
    // patterns write it.
    const auto paths = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* p : list) out << QString::fromLatin1(p);
        return out;
    };
    // After name and paths comes the sentence for a chosen record that is gone, then the shared
    // flag, set for the catalogue entries: owners() gives such rows no school. The functions at
    // the end are the deletion check and the bounds defined above. "users" has no path, so
    // routeTarget never returns it, yet it must be listed for "user_id" to resolve to it by its
    // plural.
    static const std::vector<Collection> table{
        // The platform's catalogue.
        {"degrees", paths({"/degrees"}), "Le degré choisi n'existe plus.", true},
        {"school_years", paths({"/school-years"}), "L'année scolaire choisie n'existe plus.", true},
        {"levels", paths({"/levels"}), "Le niveau choisi n'existe plus.", true},
        {"options", paths({"/options"}), "L'option choisie n'existe plus.", true},
        {"terms", paths({"/terms"}), "Le trimestre choisi n'existe plus.", true},
        {"periods", paths({"/periods"}), "La période choisie n'existe plus.", true},
        {"exams", paths({"/exams"}), "L'examen choisi n'existe plus.", true},
        {"regimes", paths({"/regimes"}), "Le régime choisi n'existe plus.", true},
        {"study_domains", paths({"/study-domains", "/study-domains/with-sub-domains"}),
         "Le domaine d'étude choisi n'existe plus.", true},
        {"study_sub_domains", paths({"/study-sub-domains"}), "Le sous-domaine choisi n'existe plus.", true},
        {"countries", paths({"/countries"}), "Le pays choisi n'existe plus.", true},
        {"provinces", paths({"/provinces"}), "La province choisie n'existe plus.", true},
        {"cities", paths({"/cities"}), "La ville choisie n'existe plus.", true},
        {"app_releases", paths({"/app-releases"}), "", true},
        {"registration_alert_emails", paths({"/registration-alert-emails"}), "", true},
        {"customer_support_settings", paths({"/customer-support"}), "", true},
        // A school's own.
        {"schools", paths({"/schools"}), "L'école choisie n'existe plus."},
        {"degree_schools", paths({"/degree-schools"}), "La section choisie n'existe plus."},
        {"users", paths({}), "La personne choisie n'existe plus."},
        {"degree_assignments", paths({"/user-degree-assignments"}), ""},
        {"option_degree_schools", paths({"/option-degree-schools"}), ""},
        {"study_days", paths({"/study-days"}), "Le jour d'étude choisi n'existe plus."},
        {"study_hours", paths({"/study-hours"}), "L'heure d'étude choisie n'existe plus."},
        {"school_year_events", paths({"/school-year-events"}), "", false, true},
        {"class_rooms", paths({"/class-rooms"}), "La classe choisie n'existe plus."},
        {"students", paths({"/students"}), "L'élève choisi n'existe plus."},
        {"registrations", paths({"/registrations", "/registrations/existing-student"}),
         "L'inscription choisie n'existe plus."},
        {"courses", paths({"/courses"}), "Le cours choisi n'existe plus.", false, true},
        {"course_materials", paths({"/courses/*/materials"}), "", false, true},
        {"ai_conversations", paths({"/courses/*/ai/conversations"}), ""},
        {"course_holders", paths({"/course-holders"}), ""},
        {"max_periods", paths({"/max-periods"}), "Le maximum choisi n'existe plus.", false, true},
        {"max_exams", paths({"/max-exams"}), "Le maximum choisi n'existe plus.", false, true},
        {"period_evaluations", paths({"/period-evaluations"}), "L'évaluation choisie n'existe plus."},
        {"exam_evaluations", paths({"/exam-evaluations"}), "L'évaluation choisie n'existe plus."},
        {"period_evaluation_scores", paths({"/period-evaluation-scores"}), ""},
        {"exam_evaluation_scores", paths({"/exam-evaluation-scores"}), ""},
        {"proclamations", paths({"/proclamations"}), ""},
        {"attendance_sessions", paths({"/attendance-sessions"}), ""},
        {"schedules", paths({"/schedules"}), ""},
        {"tronc_commun_groups", paths({"/schedules/tronc-commun"}), ""},
        {"announcements", paths({"/announcements"}), ""},
        {"notifications", paths({"/notifications"}), ""},
        {"activities", paths({"/activities"}), ""},
        {"timetable_generations", paths({"/timetables/generations"}), ""},
        {"fee_types", paths({"/fee-types"}), "Le frais choisi n'existe plus."},
        {"payment_installments", paths({"/payment-installments"}), "La tranche choisie n'existe plus."},
        {"class_installments", paths({"/class-installments"}), "La tranche choisie n'existe plus."},
        {"payments", paths({"/payments"}), "", false, false, nullptr, {paymentBound}},
        {"currencies", paths({"/currencies"}), "La devise choisie n'existe plus.", false, false, currencyHolds},
        {"cash_registers", paths({"/cash-registers"}), "La caisse choisie n'existe plus.", false, false, registerHolds},
        {"treasury_accounts", paths({"/treasury-accounts"}), "Le compte choisi n'existe plus.", false, false,
         accountHolds},
        {"cash_ins", paths({"/cash-ins"}), "", false, false, nullptr, {repaymentBound}},
        {"cash_outs", paths({"/cash-outs"}), "", false, false, nullptr, {leavingBound<kCashOuts>}},
        {"loans", paths({"/loans"}), "Le crédit choisi n'existe plus.", false, false, nullptr, {leavingBound<kLoans>}},
        {"treasury_transfers", paths({"/treasury-transfers"}), "", false, false, nullptr, {leavingBound<kTransfers>}},
        {"payroll_component_categories", paths({"/payroll/component-categories"}), ""},
        {"payroll_components", paths({"/payroll/components"}), "La rubrique choisie n'existe plus."},
        {"payroll_rules", paths({"/payroll/rules"}), ""},
        {"payroll_functions", paths({"/payroll/functions"}), "La fonction choisie n'existe plus."},
        {"payroll_grades", paths({"/payroll/grades"}), "Le grade choisi n'existe plus."},
        {"payroll_staff_categories", paths({"/payroll/staff-categories"}), "La catégorie choisie n'existe plus."},
        {"payroll_advances", paths({"/payroll/advances"}), ""},
        {"payroll_loans", paths({"/payroll/loans"}), ""},
        {"payroll_periods", paths({"/payroll/periods"}), "Le mois de paie choisi n'existe plus."},
        {"payroll_runs", paths({"/payroll/runs"}), ""},
        {"payroll_profiles", paths({"/payroll/profiles"}), ""},
        {"payroll_confirmations", paths({"/payroll/confirmations"}), ""},
        {"payroll_disbursements", paths({"/payroll/disbursement-payments"}), ""},
        {"payroll_settings", paths({"/payroll/settings"}), ""},
    };
    return table;
}

// Returns a null pointer for an unknown name, which callers use as a test for existence. The
// pointer leads into the static table and must not be freed.
const Collection* collection(const QString& name) {
    for (const Collection& c : collections())
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

// One entry per collection: the predicate that tells a validated row, the administrator's right to
// delete and then to edit, and the predicates for the two exceptions. An approved cash-out flagged
// as a payroll tranche satisfies both movementValidated and payrollWithdrawalPaid, so the
// exception has to be looked at besides the general right to edit.
const std::vector<Validation>& validations() {
    static const std::vector<Validation> table{
        // A movement validated: only the school's administrator may still delete it (and edit a
        // cash-out); a credit's repayment keeps its edits within what the credit owes; a payroll
        // withdrawal paid out stays as it was paid.
        {"cash_ins", movementValidated, true, false, loanRepayment, nullptr},
        {"cash_outs", movementValidated, true, true, nullptr, payrollWithdrawalPaid},
        {"loans", loanValidated, true, false, nullptr, nullptr},
        {"treasury_transfers", movementValidated, true, false, nullptr, nullptr},
        // Unvalidated by their own routes, before anything changes.
        {"payroll_periods", monthValidated, false, false, nullptr, nullptr},
        {"payroll_runs", payslipValidated, false, false, nullptr, nullptr},
        {"proclamations", proclaimed, false, false, nullptr, nullptr},
    };
    return table;
}

// A null pointer means that the collection has no validated state at all, which differs from an
// entry whose predicate is false for the row at hand.
const Validation* validation(const QString& name) {
    for (const Validation& v : validations())
        if (name == QLatin1String(v.collection)) return &v;
    return nullptr;
}

// The fields of an entry form one key together, followed by the field the message is about. For
// classes, "A" may exist in two options of the same level, because option_id is part of the key.
const std::vector<UniqueKey>& uniqueKeys() {
    static const std::vector<UniqueKey> table{
        {"currencies", {QStringLiteral("code")}, "code", "Cette devise existe déjà dans l'école."},
        {"students", {QStringLiteral("registration_number")}, "registration_number", "Ce matricule est déjà utilisé"},
        // "1re année a" is "1re année A": a class's name is its own within its level and option.
        {"class_rooms",
         {QStringLiteral("degree_school_id"), QStringLiteral("level_id"), QStringLiteral("option_id"),
          QStringLiteral("title")},
         "title",
         "Une classe porte déjà ce nom pour ce niveau et cette option."},
        {"attendance_sessions",
         {QStringLiteral("class_room_id"), QStringLiteral("course_id"), QStringLiteral("attendance_date"),
          QStringLiteral("study_hour_id")},
         "attendance_date",
         "Un appel existe déjà pour ce cours, dans cette classe, ce jour et à cette heure.",
         false},
    };
    return table;
}

// Flags that a single record holds at a time, here the default currency. It is kept apart from
// uniqueKeys() because many records share the value false without clashing.
const std::vector<OnlyOne>& onlyOnes() {
    static const std::vector<OnlyOne> table{{"currencies", "is_default"}};
    return table;
}

// Prefix and width shape the number: width 6 turns 42 into "REC-000042", and width 4 turns 7 into
// "DEMO-0007". The last value is false for withdrawal slips, which get their number at printing
// and not on creation.
const std::vector<Sequence>& sequences() {
    static const std::vector<Sequence> table{
        {"payments", "reference", "REC-", 6},
        {"students", "registration_number", "DEMO-", 4},
        // A payout's withdrawal slip, numbered when it is first printed (its cash-out or its share).
        {"cash_outs", "slip_number", "BR-", 6, false},
    };
    return table;
}

// Finds a sequence by both names, since a collection may number more than one field. An unknown
// pair gives a static empty sequence, so the returned reference is valid even then; an empty
// collection name tells that nothing was found.
const Sequence& sequence(const char* collection, const char* field) {
    for (const Sequence& s : sequences())
        if (qstrcmp(s.collection, collection) == 0 && qstrcmp(s.field, field) == 0) return s;
    static const Sequence none{"", "", "", 0, false};
    return none;
}

// Reads the numbers already held to find a starting point, then lets the store draw the number
// from a counter named after collection and field, such as "payments.reference". With "REC-000041"
// and "rec-000007" held, highest is 41 and 42 is handed to the store; if it answers 42, the result
// is "REC-000042". With no numbered row the starting point is 1.
QString nextNumber(DemoStore& store, const Sequence& sequence) {
    const QString prefix = QString::fromLatin1(sequence.prefix);
    const QString collection = QString::fromLatin1(sequence.collection);
    // Above every number held, whoever gave it (the seed, a client, an earlier sequence).
    qint64 highest = 0;
    // count() serves as a plain loop here: the callback returns false for each row and the total
    // is ignored. The same idiom is used in usersSchools.
    store.count(collection, [&](const JsonObject& row) {
        const QString held = DemoJson::text(row, sequence.field);
        // Ignoring case lets a number typed by hand as "rec-000050" count, so that a later one
        // does not repeat it in capitals.
        if (held.startsWith(prefix, Qt::CaseInsensitive)) {
            bool ok = false;
            // The whole remainder must be a number that fits 64 bits: "REC-12B" or an overlong run
            // of digits leaves ok false and is passed over. Leading zeros do no harm, as the
            // default base is 10.
            const qint64 n = held.mid(prefix.size()).toLongLong(&ok);
            if (ok) highest = std::max(highest, n);
        }
        return false;
    });
    const qint64 n = store.nextNumber(collection + u'.' + QString::fromLatin1(sequence.field), highest + 1);
    // The width is a minimum. Once numbers outgrow it they get longer and are not cut: 1234567
    // with width 6 gives "REC-1234567". From then on, sorting by text no longer follows the order
    // of the numbers.
    return prefix + QStringLiteral("%1").arg(n, sequence.width, 10, QLatin1Char('0'));
}

// --- routes ----------------------------------------------------------------------------------------------

std::optional<RouteTarget> routeTarget(const QString& pattern) {
    // Empty parts are dropped, so a leading, trailing or doubled slash does not change the match.
    const QStringList segments = pattern.split(u'/', Qt::SkipEmptyParts);
    RouteTarget best;
    // The longest matching path wins. "/registrations/existing-student" matches two paths of
    // registrations, and only the longer one shows it to be the collection itself and not
    // "/registrations" followed by an unknown word. Starting at -1 lets the first match in,
    // whatever its length.
    qsizetype bestLength = -1;
    for (const Collection& c : collections())
        for (const QString& path : c.paths) {
            const QStringList base = path.split(u'/', Qt::SkipEmptyParts);
            // Paths longer than the pattern are dropped first, because the comparison on the next
            // line reads as many segments as the path has and would run past the end. Skipping
            // equal lengths means that the first entry in the table wins a tie.
            if (base.size() > segments.size() || base.size() <= bestLength) continue;
            // Whole segments are compared, so "/exams" does not match "/exam-evaluations", and a
            // "*" in a path matches only a "*" in the pattern.
            if (!std::equal(base.begin(), base.end(), segments.begin())) continue;
            RouteTarget t;
            t.collection = &c;
            const qsizetype rest = segments.size() - base.size();
            if (rest == 0) {
                t.kind = RouteTarget::Kind::collection;
            } else if (segments[base.size()] == QLatin1String("*")) {
                t.kind = rest == 1 ? RouteTarget::Kind::record : RouteTarget::Kind::action;
                t.param = int(base.count(QStringLiteral("*")));
            }
            best = t;
            bestLength = base.size();
        }
    if (!best.collection) return std::nullopt;
    return best;
}

// Tells which collection the parameter at a zero-based index names, trying three sources from
// surest to loosest: the route's own record, a shorter path ending at that parameter, then the
// word before it. An empty string means that none could tell.
QString paramCollection(const QString& pattern, int index) {
    if (const auto target = routeTarget(pattern); target && target->param == index)
        return QString::fromLatin1(target->collection->name);
    const QStringList segments = pattern.split(u'/', Qt::SkipEmptyParts);
    // Starts at -1 so that the first "*" brings it to 0. In the loop the increment sits behind the
    // || and runs only for a "*" segment; plain words are skipped without being counted.
    int seen = -1;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (segments[i] != QLatin1String("*") || ++seen != index) continue;
        // The record of a collection's own path ("/courses/*/materials/*": the first is a course).
        if (const auto owner = routeTarget(QLatin1Char('/') + segments.mid(0, i + 1).join(u'/'));
            owner && owner->kind == RouteTarget::Kind::record)
            return QString::fromLatin1(owner->collection->name);
        // Else the word before it names it ("/payments/student/*", "/study-domains/level/*").
        if (i == 0) return {};
        // Turns the word into a key and has keyCollection resolve it: "student" becomes
        // "student_id" and then "students", and "school-year" becomes "school_year_id". No source
        // collection is given, so the declared references are not consulted. The word is copied
        // first because replace() changes its string in place.
        return keyCollection(QString(), QString(segments[i - 1]).replace(u'-', u'_') + QStringLiteral("_id"));
    }
    // Reached when the pattern has fewer parameters than the index asks for.
    return {};
}

// Resolves a key in three steps: the references declared for `from`, the spelled-out exceptions,
// then the plural of the key. An empty result means that the key names no known collection. Keys
// ending in "_ids" lose their last letter and are resolved once more, so a list of ids follows the
// same steps.
QString keyCollection(const QString& from, const QString& key) {
    // A list of ids ("degree_school_ids") names records of the collection its one id would.
    if (key.endsWith(QLatin1String("_ids"))) return keyCollection(from, key.chopped(1));
    // Keeps ordinary fields such as "title" or "amount", and the record's own "id", from being
    // taken for the name of another record.
    if (!key.endsWith(QLatin1String("_id")) || key == QLatin1String("id")) return {};
    // Declared references come first because they are exact for the collection at hand and need
    // not follow the plural rule: "component_id" of payroll_rules leads to payroll_components.
    for (const Reference* r : referencesFrom(from))
        if (key == QLatin1String(r->key)) return QString::fromLatin1(r->to);
    // Used when no reference of `from` declares the key or when `from` is empty. Most entries
    // stand for keys whose plural is not a collection: "teacher_id" would give "teachers". An
    // empty value ends the search at once, so "category_id" names no collection here.
    static const QHash<QString, QString> spelled{
        {QStringLiteral("teacher_id"), QStringLiteral("users")},
        {QStringLiteral("teaches_user_id"), QStringLiteral("users")},
        {QStringLiteral("component_id"), QStringLiteral("payroll_components")},
        {QStringLiteral("to_cash_register_id"), QStringLiteral("cash_registers")},
        {QStringLiteral("from_treasury_account_id"), QStringLiteral("treasury_accounts")},
        {QStringLiteral("payment_installment_id"), QStringLiteral("payment_installments")},
        {QStringLiteral("class_installment_id"), QStringLiteral("class_installments")},
        {QStringLiteral("category_id"), QString()},
    };
    if (const auto it = spelled.constFind(key); it != spelled.cend()) return *it;
    // "school_year_id" names a record of "school_years", "class_room_id" one of "class_rooms".
    const QString plural = key.chopped(3) + u's';
    // The plural is only a guess and counts only if such a collection exists: "owner_id" would
    // give "owners", which is not one, so the result is empty.
    return collection(plural) ? plural : QString();
}

// --- owners ----------------------------------------------------------------------------------------------

namespace {

// The schools of the sections a row names: its own, or those of its list of sections.
QSet<qint64> schoolsOfSections(const DemoStore& store, const JsonObject& row) {
    // A set, because several sections may belong to the same school, which should then appear
    // once.
    QSet<qint64> out;
    // Resolves one section key to its school. An empty key, "0", a section that is not found or
    // one without a school adds nothing, so an unusable key shows only as a missing school and not
    // as an error.
    const auto add = [&](const QString& key) {
        if (key.isEmpty() || key == QLatin1String("0")) return;
        if (const auto section = store.find(QStringLiteral("degree_schools"), key))
            if (const qint64 school = DemoJson::id(*section, "school_id")) out.insert(school);
    };
    add(DemoJson::text(row, "degree_school_id"));
    // Read in addition to the single key, so a row with both gives the schools of both. A value
    // that is not an array is ignored. Elements may be strings or numbers; strings are unwrapped
    // on their own path and the others turned into text, since find() is given its key as text.
    if (const Json* list = row.if_contains("degree_school_ids"); list && list->is_array())
        for (const Json& v : list->as_array())
            add(v.is_string() ? JsonValue::toQString(v.get_string()) : JsonText::toString(v));
    return out;
}

// A user can belong to schools in three ways: through assignments to sections, by owning a school,
// or through the student record the account is linked to. The results are joined, so someone who
// owns one school and teaches in another gets both.
QSet<qint64> usersSchools(const DemoStore& store, const JsonObject& user) {
    const qint64 id = DemoJson::id(user);
    // Section ids are gathered first and resolved at the end, so a section found through both an
    // assignment and the student record is looked up once.
    QSet<qint64> sections, out;
    store.count(QStringLiteral("degree_assignments"), [&](const JsonObject& a) {
        if (DemoJson::id(a, "user_id") == id) sections.insert(DemoJson::id(a, "degree_school_id"));
        return false;
    });
    store.count(QStringLiteral("schools"), [&](const JsonObject& s) {
        if (DemoJson::id(s, "owner_id") == id) out.insert(DemoJson::id(s));
        return false;
    });
    // Accounts without a student have 0 here and skip the lookup. A linked student contributes the
    // section on the student record itself; the class is not followed.
    if (const qint64 student = DemoJson::id(user, "student_id"))
        if (const auto s = store.findById(QStringLiteral("students"), student))
            sections.insert(DemoJson::id(*s, "degree_school_id"));
    // std::as_const keeps the loop on the constant iterators; a range loop over a non-const Qt
    // container may detach it, which means a needless copy when it is shared.
    for (const qint64 ds : std::as_const(sections))
        if (const auto section = store.findById(QStringLiteral("degree_schools"), ds))
            if (const qint64 school = DemoJson::id(*section, "school_id")) out.insert(school);
    return out;
}

// Looks for the schools a row belongs to, from the most direct evidence to the least: the sections
// it names, its own school_id, then its parents. The first step that gives a result ends the
// search, so parents are not consulted for a row that already names a section with a school.
QSet<qint64> owners(const DemoStore& store, const QString& collection, const JsonObject& row, int depth) {
    // A school owns itself. This has to come before the general steps, which look for a school_id
    // naming another record.
    if (collection == QLatin1String("schools")) return {DemoJson::id(row)};
    if (collection == QLatin1String("users")) return usersSchools(store, row);
    // Rows of a shared collection belong to no school in particular and give an empty set. The
    // function is written with its namespace because the parameter named `collection` hides it
    // here.
    if (const Collection* c = DemoSchema::collection(collection); c && c->shared) return {};
    QSet<qint64> out = schoolsOfSections(store, row);
    if (!out.isEmpty()) return out;
    if (const qint64 school = DemoJson::id(row, "school_id")) return {school};
    // Placed after the row's own section and school, so a parent reached at depth 0 is still read
    // and only its own parents are left alone. It also ends the recursion if records ever name
    // each other in a circle.
    if (depth <= 0) return {};
    for (const Reference* r : referencesFrom(collection)) {
        // Other references lead to records that do not tell the school, such as a catalogue
        // period. Lists are left out because their key holds several ids and the lookup below
        // takes one.
        if (!r->owner || r->list) continue;
        const QString key = DemoJson::text(row, r->key);
        if (key.isEmpty() || key == QLatin1String("0")) continue;
        if (const auto parent = store.find(QString::fromLatin1(r->to), key)) {
            // The first parent that leads to a school decides, and results of several parents are
            // not joined. A parent that is missing or leads nowhere lets the next one be tried: a
            // payment goes through its class instalment first and through its student if that
            // fails.
            out = owners(store, QString::fromLatin1(r->to), *parent, depth - 1);
            if (!out.isEmpty()) return out;
        }
    }
    return {};
}

}  // namespace

// Three steps up are allowed, which is what the longest fee chain needs: a payment leads to its
// class instalment, that to the payment instalment, that to the fee type, whose section gives the
// school. A longer chain of owners would need a larger number. An empty set can mean a shared
// record as well as one whose school was not found, so callers cannot tell the two apart by it.
QSet<qint64> ownersOf(const DemoStore& store, const QString& collection, const JsonObject& row) {
    return owners(store, collection, row, 3);
}

// Finds the one section of a row, its own first and else that of a parent. It climbs a single
// step, unlike ownersOf, and does not read lists of sections.
qint64 sectionOf(const DemoStore& store, const QString& collection, const JsonObject& row) {
    // The section must exist: if the id leads to no record, the search goes on with the parents
    // instead of returning an id that names nothing.
    if (const QString ds = DemoJson::text(row, "degree_school_id"); !ds.isEmpty())
        if (const auto section = store.find(QStringLiteral("degree_schools"), ds)) return DemoJson::id(*section);
    for (const Reference* r : referencesFrom(collection)) {
        if (!r->owner || r->list) continue;
        const QString key = DemoJson::text(row, r->key);
        if (key.isEmpty() || key == QLatin1String("0")) continue;
        // Takes the section written on the parent without looking the section up. A parent that
        // has none is passed over: a payment whose class instalment carries no section takes the
        // one of its student.
        if (const auto parent = store.find(QString::fromLatin1(r->to), key))
            if (const qint64 ds = DemoJson::id(*parent, "degree_school_id")) return ds;
    }
    // 0 means that no section was found, so callers have to test for it before using the result as
    // an id.
    return 0;
}

}  // namespace DemoSchema
