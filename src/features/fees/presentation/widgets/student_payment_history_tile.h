// One payment in a student's history: the amount with its currency, the tranche it paid, the
// date and a button that opens its receipt.
//
// Children: "historyAmount", "historyTitle", "historyDate" (only with a date),
// "viewReceiptButton" (tooltip "Voir le reçu").
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class StudentPaymentHistoryTile : public QWidget {
    Q_OBJECT
public:
    StudentPaymentHistoryTile(QString title, double amount, QString currencyLabel, std::optional<QString> createdAt,
                              std::function<void()> onViewReceipt, QWidget* parent = nullptr);

    // "dd/MM/yyyy · HH:mm" of the text read as a date and time, without changing its time zone;
    // a text that does not read is given back unchanged.
    static QString dateLine(const QString& createdAt);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QString m_title;
    double m_amount;
    QString m_currencyLabel;
    std::optional<QString> m_createdAt;
    std::function<void()> m_onViewReceipt;
    QWidget* m_body = nullptr;
};
