// The tranches of a fee type on the server: list, create, update, delete.
//
// Answers must carry "success" exactly true; a refusal throws ApiException with the server's
// message, else the French text of the call. The client's ApiException reaches the caller
// unchanged; a misshapen answer becomes an ApiException with its text.
#pragma once

#include "features/fees/data/models/payment_installment_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

// What a tranche is made of when it is created or changed; dates as "yyyy-MM-dd", ids as API ids.
struct PaymentInstallmentInput {
    QString title;
    QString startDate;
    QString endDate;
    QString currencyId;
};

class PaymentInstallmentsRemoteDataSource {
public:
    explicit PaymentInstallmentsRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    // In the server's order.
    QCoro::Task<QList<PaymentInstallmentModel>> getPaymentInstallmentsByFeeType(QString feeTypeId) const;
    // `uuid`: kept by the caller for one submission so that a retry names the same record.
    QCoro::Task<PaymentInstallmentModel> createPaymentInstallment(QString feeTypeId, QString degreeSchoolId,
                                                                  PaymentInstallmentInput input,
                                                                  std::optional<QString> uuid = std::nullopt) const;
    QCoro::Task<PaymentInstallmentModel> updatePaymentInstallment(QString id, PaymentInstallmentInput input) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<PaymentInstallmentModel> updatePaymentInstallmentBody(QString id, JsonObject body) const;
    static JsonObject updateBody(const PaymentInstallmentInput& input);
    QCoro::Task<> deletePaymentInstallment(QString id) const;

    static inline const QString kListError = QStringLiteral("Erreur lors de la récupération des échéances de paiement");
    static inline const QString kCreateError = QStringLiteral("Erreur lors de la création de l'échéance de paiement");
    static inline const QString kUpdateError =
        QStringLiteral("Erreur lors de la mise à jour de l'échéance de paiement");
    static inline const QString kDeleteError =
        QStringLiteral("Erreur lors de la suppression de l'échéance de paiement");

private:
    ApiClient m_client;
};
