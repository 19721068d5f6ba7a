// The recovery rows on a phone: one painted card per row (number, name, status badge; matricule,
// paid and remaining amounts), a stripe in the status colour on its left edge. A list view over a
// model, so a class of hundreds costs no widget per row.
#pragma once

#include "features/class_workspace/domain/recovery_rows.h"

#include <QAbstractListModel>
#include <QListView>

class RecoveryCardsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { StatusRole = Qt::UserRole + 1, MatriculeRole, PaidRole, RemainingRole, NumberRole };

    explicit RecoveryCardsModel(QObject* parent = nullptr);
    void setRows(const QList<RecoveryRow>& rows, const QString& currency);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<RecoveryRow> m_rows;
    QString m_currency;
};

class RecoveryCardsView : public QListView {
    Q_OBJECT
public:
    explicit RecoveryCardsView(QWidget* parent = nullptr);
    RecoveryCardsModel* cardsModel() const { return m_model; }
    // The height that shows every card (the view sits inside a scrolled page).
    int fullHeight() const;

private:
    RecoveryCardsModel* m_model;
};
