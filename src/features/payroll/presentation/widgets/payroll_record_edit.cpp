/*
 * Saves an edited payroll record by sending only the fields that changed. save() gives an
 * EditedRecord the stored values of the form's fields, the record's URL and a way to read the
 * record again from its list, then sends the body that the check hands back. Three helpers that
 * switch on the family pick the URL, the list call and the update call for it, and they have to
 * stay in step. Neither an abandoned check nor an unchanged form leads to an update request.
 */
#include "features/payroll/presentation/widgets/payroll_record_edit.h"

#include "core/forms/edited_record.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"

#include <QPointer>
#include <QWidget>

namespace PayrollRecordEdit {

namespace {

QString textOf(const JsonObject& row, std::string_view key) { return JsonParse::asText(row, key).value_or(QString()); }

// The componentRule case leaves the switch for the return below it, so each path has a value. A
// family added to the enum without its own case would be handled as a rule here, and likewise in
// listOf() and updateOf().
QString urlOf(Family family, const QString& id) {
    switch (family) {
        case Family::grade:
            return ApiEndpoints::payrollGradeDetail(id);
        case Family::function:
            return ApiEndpoints::payrollFunctionDetail(id);
        case Family::staffCategory:
            return ApiEndpoints::payrollStaffCategoryDetail(id);
        case Family::componentCategory:
            return ApiEndpoints::payrollComponentCategoryDetail(id);
        case Family::component:
            return ApiEndpoints::payrollComponentDetail(id);
        case Family::componentRule:
            break;
    }
    return ApiEndpoints::payrollRuleDetail(id);
}

// The parameters are taken by value because a coroutine keeps its own copies in its frame; a
// reference could dangle once the caller's temporaries are gone after a suspension.
QCoro::Task<QList<JsonObject>> listOf(PayrollRemoteDataSource remote, Family family, QString scope) {
    switch (family) {
        case Family::grade:
            co_return co_await remote.getGrades(scope);
        case Family::function:
            co_return co_await remote.getFunctions(scope);
        case Family::staffCategory:
            co_return co_await remote.getStaffCategories(scope);
        case Family::componentCategory:
            co_return co_await remote.getComponentCategories(scope);
        case Family::component:
            co_return co_await remote.getComponents(scope);
        case Family::componentRule:
            break;
    }
    co_return co_await remote.listComponentRules(scope);
}

QCoro::Task<JsonObject> updateOf(PayrollRemoteDataSource remote, Family family, QString id, JsonObject fields) {
    switch (family) {
        case Family::grade:
            co_return co_await remote.updateGrade(id, std::move(fields));
        case Family::function:
            co_return co_await remote.updateFunction(id, std::move(fields));
        case Family::staffCategory:
            co_return co_await remote.updateStaffCategory(id, std::move(fields));
        case Family::componentCategory:
            co_return co_await remote.updateComponentCategory(id, std::move(fields));
        case Family::component:
            co_return co_await remote.updateComponent(id, std::move(fields));
        case Family::componentRule:
            break;
    }
    co_return co_await remote.updateComponentRule(id, std::move(fields));
}

}  // namespace

QCoro::Task<std::optional<JsonObject>> save(QWidget* form, PayrollRemoteDataSource remote, Family family,
                                            QString scope, QString id, JsonObject stored, JsonObject fields) {
    // The form can be destroyed while a request is awaited; the guard then turns null instead of
    // dangling.
    const QPointer<QWidget> guard(form);
    EditedRecord edit({{QStringLiteral("name"), QStringLiteral("Nom")},
                       {QStringLiteral("code"), QStringLiteral("Code")},
                       {QStringLiteral("description"), QStringLiteral("Description")},
                       {QStringLiteral("type"), QStringLiteral("Type")},
                       {QStringLiteral("calculation_type"), QStringLiteral("Calcul")},
                       {QStringLiteral("category"), QStringLiteral("Catégorie")},
                       {QStringLiteral("is_active"), QStringLiteral("Actif")},
                       {QStringLiteral("amount"), QStringLiteral("Montant")},
                       {QStringLiteral("rate"), QStringLiteral("Taux")}});
    // The loaded record and the one read again are both projected on the same form fields, so the
    // two snapshots can be compared key by key.
    edit.load(EditedRecord::project(stored, fields), JsonParse::asText(stored, "updated_at"));
    // A coroutine lambda reads its captures through the closure, not from its own frame, so the
    // closure has to outlive the task. As a local of save(), reread stays alive until the check is
    // over.
    const EditedRecord::Reread reread = [remote, family, scope, id, fields]() -> QCoro::Task<EditedRecord::Snapshot> {
        const QList<JsonObject> rows = co_await listOf(remote, family, scope);
        for (const JsonObject& row : rows)
            if (textOf(row, "uuid") == id || textOf(row, "id") == id)
                co_return EditedRecord::snapshot(EditedRecord::project(row, fields), JsonParse::asText(row, "updated_at"));
        // A record gone from its list is an error, not an empty snapshot, which would look like a
        // record whose fields had all been cleared.
        throw ApiException(QStringLiteral("Cet enregistrement n'existe plus"));
    };
    const QString url = urlOf(family, id);
    QCoro::Task<std::optional<JsonObject>> checking = edit.check(guard, url, fields, reread);
    const std::optional<JsonObject> body = co_await std::move(checking);
    // No body means stop without writing. An empty body is a different answer: the caller then
    // gets the stored record back, as after a save.
    if (!body) co_return std::nullopt;
    if (body->empty()) co_return stored;  // nothing changed: nothing to write
    co_return co_await updateOf(remote, family, id, *body);
}

}  // namespace PayrollRecordEdit
