// The amounts grid of one tranche: a header row per level, then one row per class of that level
// with its amount field. Texts stay as typed; amounts set by a load, a fill or a copy show with
// two decimals. A text that does not read as an amount (letters, a negative number) is marked and
// counts as unreadable until corrected: it is never taken as 0.
#pragma once

#include "features/fees/presentation/utils/fee_class_combinations.h"

#include "core/utils/number_input.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class FeeAmountsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { LabelColumn = 0, AmountColumn = 1 };
    enum Role { IsHeaderRole = Qt::UserRole + 1, KeyRole, LevelIdRole, InvalidRole };

    explicit FeeAmountsModel(QObject* parent = nullptr);

    // Rows for these classes, grouped by level; typed texts of keys that remain are kept.
    void setCombinations(QList<FeeClassCombination> combinations);
    const QList<FeeClassCombination>& combinations() const { return m_combinations; }
    // Every field shows `amounts` (key to amount; missing keys empty), as loaded or copied.
    void setAmounts(const QHash<QString, double>& amounts);
    void clearAmounts() { setAmounts({}); }
    // A fill: each key takes `amount` (0 empties the field).
    void applyAmount(const QStringList& keys, double amount);
    // What the user typed in the field of `key`; false for an unknown key or in read-only use.
    bool setText(const QString& key, const QString& text);
    void setReadOnly(bool readOnly);
    void setCurrencyCode(const QString& code);

    QString text(const QString& key) const { return m_texts.value(key); }
    // The amount of a readable field; 0 for an empty one.
    double amount(const QString& key) const { return m_amounts.value(key, 0.0); }
    bool isInvalid(const QString& key) const { return m_invalid.contains(key); }
    int invalidCount() const { return int(m_invalid.size()); }
    // Classes with an amount above 0 (unsaved changes included).
    int configuredCount() const;
    QStringList keysOfLevel(qint64 levelId) const;
    QStringList allKeys() const;
    // The row of a class (-1 for none) and of a level's header.
    int rowOfKey(const QString& key) const;
    int headerRowOfLevel(qint64 levelId) const;
    bool isHeaderRow(int row) const;

    // The text a field shows for an amount: two decimals above 0, else nothing.
    static QString textForm(double amount);
    // What an amount cell takes: an amount of money, 0 or more, within the money type's bound.
    static NumericSpec amountSpec();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // After any change of an amount or of its readability.
    void amountsChanged();

private:
    struct Row {
        bool header = false;
        int combination = -1;  // index in m_combinations for a class row
        qint64 levelId = 0;
        QString title;         // the level's title for a header row
    };
    void store(const QString& key, const QString& text);
    void emitAmountChanged(const QString& key);

    QList<FeeClassCombination> m_combinations;
    QList<Row> m_rows;
    QHash<QString, int> m_rowOfKey;
    QHash<QString, QString> m_texts;
    QHash<QString, double> m_amounts;
    QSet<QString> m_invalid;
    QString m_currencyCode;
    bool m_readOnly = false;
};
