// The payments on the server: the paged list of the payments page, the payments of one class
// installment or of one student, and the creation, correction and deletion of a payment.
//
// Every call accepts a lenient "success" (true, 1, "1", "true" in any case) and a body that
// arrived as JSON text. A refusal throws ApiException with the server's message, else the French
// text of the call; the client's ApiException reaches the caller unchanged; a misshapen answer
// becomes an ApiException with its text.
#pragma once

#include "features/fees/data/models/payment_model.h"

#include "core/network/api_client.h"
#include "core/utils/paginated_result.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// The optional filters and paging of a payments list.
struct PaymentsListOptions {
    std::optional<QString> classInstallmentId;
    std::optional<int> page;
    std::optional<QString> search;  // left out when empty
    std::optional<QString> sortBy;
    std::optional<QString> sortDirection;
};

class PaymentsRemoteDataSource {
public:
    explicit PaymentsRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    // "meta" is none when the server answered a bare list.
    QCoro::Task<PaginatedResult<PaymentModel>> getPayments(std::optional<QString> degreeSchoolId, int perPage,
                                                           std::optional<QString> schoolYearId, QString withRelations,
                                                           PaymentsListOptions options = {}) const;
    QCoro::Task<QList<PaymentModel>> getPaymentsByClassInstallment(QString classInstallmentId) const;
    // `receiveTimeout`, when given, bounds the wait for the answer (the remaining-amount check).
    QCoro::Task<QList<PaymentModel>> getPaymentsByStudent(
        QString studentId, std::optional<std::chrono::milliseconds> receiveTimeout = std::nullopt) const;
    // `uuid` is the client id of the record: a form keeps one per submission so that a retry after
    // a lost answer is the same payment on the server; a new one is made when none is given.
    QCoro::Task<PaymentModel> createPayment(double amount, QString classInstallmentId, QString degreeSchoolId,
                                            QString schoolYearId, QString studentId,
                                            std::optional<QString> withRelations = std::nullopt,
                                            std::optional<QString> uuid = std::nullopt) const;
    QCoro::Task<PaymentModel> updatePayment(double amount, QString classInstallmentId,
                                            std::optional<QString> degreeSchoolId, QString id,
                                            std::optional<QString> schoolYearId, QString studentId) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<PaymentModel> updatePayment(QString id, JsonObject body) const;
    static JsonObject updateBody(double amount, const QString& classInstallmentId,
                                 const std::optional<QString>& degreeSchoolId,
                                 const std::optional<QString>& schoolYearId, const QString& studentId);
    QCoro::Task<> deletePayment(QString id) const;

    // The lenient test of "success" shared with the class-installment reads.
    static bool isSuccessResponse(const Json& success);

    static inline const QString kListError = QStringLiteral("Erreur lors de la récupération des paiements");
    static inline const QString kByInstallmentError =
        QStringLiteral("Erreur lors de la récupération des paiements de l'échéance de classe");
    static inline const QString kByStudentError =
        QStringLiteral("Erreur lors de la récupération des paiements de l'étudiant");
    static inline const QString kCreateError = QStringLiteral("Erreur lors de la création du paiement");
    static inline const QString kUpdateError = QStringLiteral("Erreur lors de la mise à jour du paiement");
    static inline const QString kDeleteError = QStringLiteral("Erreur lors de la suppression du paiement");

    // What the payments page asks with each list page: the student with its registrations, the
    // tranche with its currency and fee type, the degree school with its addresses, the year.
    static const QString& pageRelations();

private:
    ApiClient m_client;
};
