/*
 * Presents fee amounts as a two-column table in which a heading row for each level is followed by
 * its classes. The state is kept by combination key, not by row: the text as typed, the number
 * read from it, and the set of keys whose text is unreadable. Edits pass from setData through
 * setText to store, which keeps the three in step, while setAmounts and applyAmount write numbers
 * directly. setCombinations has to come first, because keys without a row are ignored.
 */
#include "features/fees/presentation/widgets/fee_amounts_model.h"

#include "core/theme/app_theme.h"
#include "core/utils/money_format.h"
#include "core/utils/static_text.h"
#include "core/widgets/numeric_field.h"

#include <QColor>
#include <QFont>

#include <algorithm>

namespace {
constexpr StaticText kUnreadable = u"Montant illisible : saisissez un nombre positif, par exemple 1 500 ou 12,5";
}  // namespace

FeeAmountsModel::FeeAmountsModel(QObject* parent) : QAbstractTableModel(parent) {}

// Used both to read a text and to word its error, so the two follow the same rules.
NumericSpec FeeAmountsModel::amountSpec() { return NumericSpec::amount(); }

// Two decimals with a point: 1500 gives "1500.00". Zero and negative amounts give an empty text,
// the same as a cell left blank.
QString FeeAmountsModel::textForm(double amount) { return amount > 0 ? QString::number(amount, 'f', 2) : QString(); }

// Rebuilds the rows but keeps what was entered for keys that are still present, so a changed
// choice of classes does not lose the other amounts.
void FeeAmountsModel::setCombinations(QList<FeeClassCombination> combinations) {
    beginResetModel();
    m_combinations = std::move(combinations);
    m_rows.clear();
    m_rowOfKey.clear();
    // Groups by level id in the combinations' order; the groups themselves by level order.
    QList<qint64> levelOrder;
    QHash<qint64, QList<int>> members;
    // Points into m_combinations, which must not be resized or replaced while these pointers are
    // in use. The first combination seen for a level supplies its title and order.
    QHash<qint64, const LevelModel*> levels;
    for (int i = 0; i < m_combinations.size(); ++i) {
        const LevelModel& level = m_combinations[i].level;
        if (!members.contains(level.id)) {
            levelOrder << level.id;
            levels.insert(level.id, &level);
        }
        members[level.id] << i;
    }
    // Stable, so levels that compare equal stay in the order in which they first appeared.
    std::stable_sort(levelOrder.begin(), levelOrder.end(), [&levels](qint64 a, qint64 b) {
        return FeeClassCombinations::levelBefore(*levels.value(a), *levels.value(b));
    });
    QSet<QString> keys;
    for (qint64 levelId : levelOrder) {
        // A heading carries -1 as its combination, so that index must not be used before the row
        // is known to be a class.
        m_rows.append({true, -1, levelId, levels.value(levelId)->title});
        for (int i : members.value(levelId)) {
            // The size before the append is the index the new row will get. For a first level with
            // two classes, the heading is row 0, the classes are 1 and 2, and the next heading is
            // 3.
            m_rowOfKey.insert(m_combinations[i].key, int(m_rows.size()));
            m_rows.append({false, i, levelId, QString()});
            keys.insert(m_combinations[i].key);
        }
    }
    // Entries of classes no longer listed are removed from the three stores; otherwise
    // configuredCount would go on counting them.
    m_texts.removeIf([&keys](const auto& text) { return !keys.contains(text.key()); });
    m_amounts.removeIf([&keys](const auto& amount) { return !keys.contains(amount.key()); });
    m_invalid.intersect(keys);
    endResetModel();
    emit amountsChanged();
}

// Replaces what was entered, unreadable texts included. Classes missing from `amounts`, or given 0
// or less, end up blank.
void FeeAmountsModel::setAmounts(const QHash<QString, double>& amounts) {
    m_texts.clear();
    m_amounts.clear();
    m_invalid.clear();
    for (auto it = amounts.begin(); it != amounts.end(); ++it) {
        if (!m_rowOfKey.contains(it.key()) || it.value() <= 0) continue;
        m_amounts.insert(it.key(), it.value());
        m_texts.insert(it.key(), textForm(it.value()));
    }
    if (!m_rows.isEmpty()) emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, AmountColumn));
    emit amountsChanged();
}

// Fills several classes with one number, clearing their errors. A negative amount is stored as 0
// with an empty text. Read-only mode is not checked here, unlike in setText, and amountsChanged is
// sent once after the loop rather than per class.
void FeeAmountsModel::applyAmount(const QStringList& keys, double amount) {
    for (const QString& key : keys) {
        if (!m_rowOfKey.contains(key)) continue;
        m_invalid.remove(key);
        m_amounts.insert(key, std::max(amount, 0.0));
        m_texts.insert(key, textForm(amount));
        emitAmountChanged(key);
    }
    emit amountsChanged();
}

// Leaves a key in one of three states. A blank text is valid and stores 0; a readable one such as
// "12,5" stores 12.5; an unreadable one is marked invalid and loses its number, so that an earlier
// amount does not linger behind it. The text itself is kept in each case, so the user can correct
// it.
void FeeAmountsModel::store(const QString& key, const QString& text) {
    m_texts.insert(key, text);
    if (text.trimmed().isEmpty()) {
        m_invalid.remove(key);
        m_amounts.insert(key, 0.0);
        return;
    }
    const std::optional<double> value = NumberInput::read(amountSpec(), text).value;
    if (!value) {
        m_invalid.insert(key);
        m_amounts.remove(key);
    } else {
        m_invalid.remove(key);
        m_amounts.insert(key, *value);
    }
}

// Returns false, changing nothing, in read-only mode or for a key without a row. Otherwise the
// edit is accepted even when the text is unreadable: the error then shows through data.
bool FeeAmountsModel::setText(const QString& key, const QString& text) {
    if (m_readOnly || !m_rowOfKey.contains(key)) return false;
    store(key, text);
    emitAmountChanged(key);
    emit amountsChanged();
    return true;
}

void FeeAmountsModel::emitAmountChanged(const QString& key) {
    const int row = m_rowOfKey.value(key, -1);
    // Covers the label column too, because InvalidRole answers for both cells of the row.
    if (row >= 0) emit dataChanged(index(row, 0), index(row, AmountColumn));
}

void FeeAmountsModel::setReadOnly(bool readOnly) {
    if (m_readOnly == readOnly) return;
    // The mode changes the flags and the "Remplir" cells throughout the table, so a reset makes
    // the views ask for everything again. It also clears their selection and closes open editors.
    beginResetModel();
    m_readOnly = readOnly;
    endResetModel();
}

// The code appears just in the column heading, but the amount cells are announced as changed as
// well.
void FeeAmountsModel::setCurrencyCode(const QString& code) {
    if (m_currencyCode == code) return;
    m_currencyCode = code;
    emit headerDataChanged(Qt::Horizontal, AmountColumn, AmountColumn);
    if (!m_rows.isEmpty()) emit dataChanged(index(0, AmountColumn), index(int(m_rows.size()) - 1, AmountColumn));
}

// Counts values above 0 instead of taking the size, since blank cells can be stored as 0.
int FeeAmountsModel::configuredCount() const {
    int n = 0;
    for (auto it = m_amounts.begin(); it != m_amounts.end(); ++it) n += it.value() > 0 ? 1 : 0;
    return n;
}

QStringList FeeAmountsModel::keysOfLevel(qint64 levelId) const {
    QStringList keys;
    for (const FeeClassCombination& c : m_combinations)
        if (c.level.id == levelId) keys << c.key;
    return keys;
}

QStringList FeeAmountsModel::allKeys() const {
    QStringList keys;
    for (const FeeClassCombination& c : m_combinations) keys << c.key;
    return keys;
}

int FeeAmountsModel::rowOfKey(const QString& key) const { return m_rowOfKey.value(key, -1); }

// Returns the row of the level's heading, or -1 when the level has no row.
int FeeAmountsModel::headerRowOfLevel(qint64 levelId) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].header && m_rows[i].levelId == levelId) return i;
    return -1;
}

bool FeeAmountsModel::isHeaderRow(int row) const { return row >= 0 && row < m_rows.size() && m_rows[row].header; }

// A table has no child rows, so a valid parent gets 0 here and in columnCount.
int FeeAmountsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int FeeAmountsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant FeeAmountsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Row& row = m_rows[index.row()];
    const AppTheme& theme = AppTheme::current();
    // These two roles are answered before the split, so a view can ask them of headings and
    // classes alike.
    if (role == IsHeaderRole) return row.header;
    if (role == LevelIdRole) return row.levelId;
    if (row.header) {
        switch (role) {
            case Qt::DisplayRole:
                if (index.column() == LabelColumn) return row.title;
                // The amount cell of a heading carries the fill action's text and stays empty in
                // read-only mode.
                return m_readOnly ? QVariant() : QVariant(QStringLiteral("Remplir"));
            case Qt::FontRole: {
                QFont font;
                font.setBold(true);
                return font;
            }
            case Qt::ForegroundRole:
                return index.column() == AmountColumn ? theme.primary : theme.onSurface;
            case Qt::BackgroundRole: {
                QColor tint = theme.primary;
                tint.setAlphaF(0.08);
                return tint;
            }
            case Qt::TextAlignmentRole:
                return index.column() == AmountColumn ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                      : int(Qt::AlignLeft | Qt::AlignVCenter);
            default:
                return {};
        }
    }
    // Headings have returned by now, so row.combination is a real index and not -1.
    const FeeClassCombination& combination = m_combinations[row.combination];
    const bool invalid = m_invalid.contains(combination.key);
    switch (role) {
        case KeyRole:
            return combination.key;
        case InvalidRole:
            return invalid;
        case NumericField::ErrorRole:
            // The message is worked out from the stored text on each request, so there is no
            // second copy to keep up to date.
            return index.column() == AmountColumn && invalid
                       ? QVariant(NumberInput::error(amountSpec(), m_texts.value(combination.key)))
                       : QVariant();
        case Qt::DisplayRole:
            if (index.column() == LabelColumn) return combination.label;
            // Shows the text as typed rather than the number, which keeps an unreadable entry
            // visible; EditRole does the same, so an editor reopens on it.
            return m_texts.value(combination.key);
        case Qt::EditRole:
            return index.column() == AmountColumn ? QVariant(m_texts.value(combination.key)) : QVariant();
        case Qt::ToolTipRole:
            return index.column() == AmountColumn && invalid ? QVariant(kUnreadable) : QVariant();
        case Qt::ForegroundRole:
            return invalid && index.column() == AmountColumn ? QVariant(theme.error) : QVariant();
        case Qt::BackgroundRole:
            if (invalid && index.column() == AmountColumn) {
                QColor tint = theme.error;
                tint.setAlphaF(0.12);
                return tint;
            }
            return {};
        case Qt::TextAlignmentRole:
            return index.column() == AmountColumn ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                  : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

bool FeeAmountsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Refusing heading rows also protects the lookup below, which would otherwise index
    // m_combinations with -1.
    if (role != Qt::EditRole || !index.isValid() || index.column() != AmountColumn || isHeaderRow(index.row()))
        return false;
    return setText(m_combinations[m_rows[index.row()].combination].key, value.toString());
}

Qt::ItemFlags FeeAmountsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Read-only amount cells are disabled altogether, while labels stay enabled but cannot be
    // selected.
    if (m_readOnly) return index.column() == LabelColumn ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == AmountColumn && !isHeaderRow(index.row())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant FeeAmountsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == LabelColumn) return QStringLiteral("Classe");
    return m_currencyCode.isEmpty() ? QStringLiteral("Montant") : QStringLiteral("Montant (%1)").arg(m_currencyCode);
}
