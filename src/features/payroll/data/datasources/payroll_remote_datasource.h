// The one client of the payroll endpoints: the set-up of a degree school's payroll (catalogues,
// salary components and their rules, formula versions, settings, profiles, payment channels,
// advances and loans) and the monthly payroll (periods, pay runs, confirmations, disbursements and
// the server's PDF documents). Records are handed back as JSON maps; the class keeps no state.
//
// An answer is accepted only when "success" is the boolean true and "data" has the expected shape;
// anything else throws an ApiException with the server's message, else the call's French text.
// Transport and HTTP failures come through as the client's ApiException unchanged; only GETs are
// tried again by the client, so a creation or a confirmation is never sent twice.
//
// Ids that this class puts in queries and bodies (degree_school_id, user_id, payroll_period_id) are
// sent trimmed; ids in paths go as given (percent-encoded as one segment by ApiEndpoints); field
// maps built by the screens are sent as they are.
#pragma once

#include "core/network/api_client.h"
#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class PayrollRemoteDataSource {
public:
    explicit PayrollRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    // --- Catalogue: grades, functions, staff categories, component groups, salary components.
    // List: GET ?degree_school_id=…; create: POST degree_school_id + fields; update: PUT fields;
    // delete: DELETE, refused unless the body says success true.
    QCoro::Task<QList<JsonObject>> getGrades(QString degreeSchoolId) const;
    QCoro::Task<JsonObject> createGrade(JsonObject fields, QString degreeSchoolId) const;
    QCoro::Task<JsonObject> updateGrade(QString id, JsonObject fields) const;
    QCoro::Task<> deleteGrade(QString id) const;

    QCoro::Task<QList<JsonObject>> getFunctions(QString degreeSchoolId) const;
    QCoro::Task<JsonObject> createFunction(JsonObject fields, QString degreeSchoolId) const;
    QCoro::Task<JsonObject> updateFunction(QString id, JsonObject fields) const;
    QCoro::Task<> deleteFunction(QString id) const;

    QCoro::Task<QList<JsonObject>> getStaffCategories(QString degreeSchoolId) const;
    QCoro::Task<JsonObject> createStaffCategory(JsonObject fields, QString degreeSchoolId) const;
    QCoro::Task<JsonObject> updateStaffCategory(QString id, JsonObject fields) const;
    QCoro::Task<> deleteStaffCategory(QString id) const;

    QCoro::Task<QList<JsonObject>> getComponentCategories(QString degreeSchoolId) const;
    QCoro::Task<JsonObject> createComponentCategory(JsonObject fields, QString degreeSchoolId) const;
    QCoro::Task<JsonObject> updateComponentCategory(QString id, JsonObject fields) const;
    QCoro::Task<> deleteComponentCategory(QString id) const;

    QCoro::Task<QList<JsonObject>> getComponents(QString degreeSchoolId) const;
    QCoro::Task<JsonObject> createComponent(JsonObject fields, QString degreeSchoolId) const;
    QCoro::Task<JsonObject> updateComponent(QString id, JsonObject fields) const;
    QCoro::Task<> deleteComponent(QString id) const;

    // --- Rules and formula versions of a component.
    QCoro::Task<QList<JsonObject>> listComponentRules(QString componentId) const;
    QCoro::Task<JsonObject> createComponentRule(QString componentId, JsonObject rule) const;
    QCoro::Task<JsonObject> updateComponentRule(QString ruleId, JsonObject rule) const;
    // Refused like every other delete when the body does not say success true: a deletion the
    // server declined is never shown as done.
    QCoro::Task<> deleteComponentRule(QString ruleId) const;
    // expression, effective_from "2000-01-01", is_active true.
    QCoro::Task<JsonObject> createFormulaVersion(QString componentId, QString expression) const;

    // --- Settings, bootstrap, profiles.
    QCoro::Task<JsonObject> getPayrollSettings(QString degreeSchoolId) const;
    QCoro::Task<JsonObject> updatePayrollSettings(QString degreeSchoolId, Json payrollCurrencyId) const;
    // POST /payroll/bootstrap/{degreeSchoolId}, no body: the section's payroll record.
    QCoro::Task<JsonObject> bootstrap(QString degreeSchoolId) const;
    QCoro::Task<QList<JsonObject>> getProfiles(QString degreeSchoolId) const;
    // POST /payroll/profiles/sync: user_id, degree_school_id, then the fields (which win on a clash).
    QCoro::Task<JsonObject> syncProfile(JsonObject fields, QString degreeSchoolId, QString userId) const;

    // --- Payment channels: the section's active bank and mobile-money treasury accounts.
    QCoro::Task<QList<JsonObject>> getTreasuryPaymentChannels(QString degreeSchoolId) const;
    static QList<JsonObject> paymentChannelsOf(const QList<JsonObject>& accounts);

    // --- Advances and loans of an agent.
    QCoro::Task<QList<JsonObject>> getAdvances(QString degreeSchoolId, QString userId) const;
    QCoro::Task<QList<JsonObject>> getEmployeeLoans(QString degreeSchoolId, QString userId) const;
    QCoro::Task<JsonObject> createAdvance(JsonObject fields, QString degreeSchoolId) const;
    QCoro::Task<JsonObject> createEmployeeLoan(JsonObject fields, QString degreeSchoolId) const;
    QCoro::Task<> deleteAdvance(QString id) const;
    QCoro::Task<> deleteEmployeeLoan(QString id) const;

    // One agent's pay run for a period; `inputs` (component code → amount) only when not empty.
    QCoro::Task<JsonObject> calculateOne(JsonObject inputs, QString periodId, QString userId) const;

    // --- Periods.
    QCoro::Task<QList<JsonObject>> getPeriods(QString degreeSchoolId) const;
    QCoro::Task<JsonObject> createPeriod(QString degreeSchoolId, int month, int year) const;
    QCoro::Task<> deletePeriod(QString periodId) const;
    QCoro::Task<JsonObject> cancelPeriod(QString periodId) const;
    QCoro::Task<JsonObject> closePeriod(QString periodId) const;
    QCoro::Task<JsonObject> validatePeriod(QString periodId) const;
    QCoro::Task<JsonObject> unvalidatePeriod(QString periodId) const;
    QCoro::Task<JsonObject> getPeriodConfirmations(QString periodId) const;
    QCoro::Task<JsonObject> calculateAll(QString periodId) const;
    QCoro::Task<JsonObject> getDeductionsState(QString periodId, int page, int perPage) const;

    // --- Pay runs.
    QCoro::Task<QList<JsonObject>> getRuns(QString periodId, bool withItems = false) const;
    QCoro::Task<JsonObject> getRun(QString runId) const;
    QCoro::Task<JsonObject> validateRun(QString runId) const;
    QCoro::Task<JsonObject> unvalidateRun(QString runId) const;

    // --- Confirmations and disbursements. The returned record's "message" is the text to show.
    QCoro::Task<QList<JsonObject>> getPayrollConfirmations(QString degreeSchoolId, bool includeCompleted = false) const;
    // `value` only when `mode` is not "full"; `motif` trimmed, only when not blank.
    QCoro::Task<JsonObject> confirmDestination(QString periodId, Json destinationId, QString destinationType,
                                               QString mode, QString motif, std::optional<double> value) const;
    QCoro::Task<JsonObject> revertPayment(QString paymentId, QString reason) const;
    QCoro::Task<JsonObject> settlePayment(QString paymentId) const;
    QCoro::Task<JsonObject> notifyRemaining(QString periodId, std::optional<Json> destinationId,
                                            std::optional<QString> destinationType, QString message) const;

    // --- Server documents: the PDF bytes (the client checks the "%PDF" start and error bodies).
    QCoro::Task<QByteArray> downloadPayslipPdf(QString runId) const;
    QCoro::Task<QByteArray> downloadPaymentJustificationPdf(QString periodId) const;
    QCoro::Task<QByteArray> downloadGeneralStatePdf(QString periodId) const;
    QCoro::Task<QByteArray> downloadDeductionsStatePdf(QString periodId) const;
    QCoro::Task<QByteArray> downloadWithdrawalSlipPdf(std::optional<QString> cashOutId,
                                                      std::optional<QString> disbursementId,
                                                      std::optional<QString> paymentId) const;
    // The local time zone's offset from UTC now, in whole minutes (truncated toward zero).
    static int currentTzOffsetMinutes();

    // The shared reply rules: the object elements of "data"; "data" as an object; the same with
    // the body's message copied into the record when it has none of its own.
    static QList<JsonObject> unwrapList(const Json& body, const QString& fallback);
    static JsonObject unwrapMap(const Json& body, const QString& fallback);
    static JsonObject unwrapMapWithMessage(const Json& body, const QString& fallback);

private:
    ApiClient m_client;
};
