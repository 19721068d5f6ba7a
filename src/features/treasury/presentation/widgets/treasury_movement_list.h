// The list frame of the finance page's movement tabs: the treasury toolbar above a list of
// movement cards, and the strips of tabs with their count badges.
//
// A list of 10,000 movements is one model and one delegate painting the cards (rows of one
// height), never a widget per row. The frame keeps its query's rows and recomputes them only when
// the query, the rows or the configuration change, and only once it is on screen; a recompute
// keeps the scroll position. A row whose request runs is busy: its buttons are dimmed and do
// nothing until the answer.
//
// Children of a frame: the "treasuryListToolbar" (see TreasuryListToolbar), "movementList" (its
// viewport paints the rows), "movementEmpty" (the empty or "no result" text); the actions menu
// "movementMenu" with "movementMenu_approve", "movementMenu_reject", "movementMenu_repay",
// "movementMenu_edit", "movementMenu_delete" or the disabled "movementMenu_hint".
#pragma once

#include "core/utils/qt_fwd.h"
#include "core/widgets/wheel_pull.h"
#include "features/treasury/presentation/utils/treasury_movement_rows.h"

#include <qcoro/qcorotask.h>

#include <QAbstractListModel>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class TreasuryListToolbar;

class TreasuryMovementListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int RowRole = Qt::UserRole + 1;  // the TreasuryMovementRow, as a const pointer
    static constexpr int BusyRole = Qt::UserRole + 2;
    static constexpr int LastRole = Qt::UserRole + 3;  // the last row draws no divider

    using QAbstractListModel::QAbstractListModel;
    void setRows(QList<TreasuryMovementEntry> rows);
    void setBusyKeys(QSet<QString> keys);
    const QList<TreasuryMovementEntry>& rows() const { return m_rows; }
    const TreasuryMovementRow* rowAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<TreasuryMovementEntry> m_rows;
    QSet<QString> m_busy;
};

// Paints one movement card: icon, title and status pill, second line, note, stamps, amount and
// its caption, the print and "more" buttons.
class TreasuryMovementCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 112;  // a row whose card is not known (yet)
    static constexpr int kButton = 36;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Where a card's buttons are inside its row (empty when it has none).
    static QRect moreButtonRect(const QRect& row, const TreasuryMovementCardData& card);
    static QRect printButtonRect(const QRect& row, const TreasuryMovementCardData& card);
    // The height of a card `rowWidth` wide: its lines (the note on one or two), at least its
    // buttons' and its amount's.
    static int rowHeight(const TreasuryMovementCardData& card, const QFont& font, int rowWidth);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void actionsRequested(const QModelIndex& index, const QPoint& globalPos);
    void printRequested(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

// A list that refreshes when pulled past its top (wheel) or on F5.
class TreasuryMovementListView : public QListView {
    Q_OBJECT
public:
    explicit TreasuryMovementListView(QWidget* parent = nullptr);
    std::function<void()> onPull;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    WheelPull m_pull;
};

class TreasuryMovementListFrame : public QWidget {
    Q_OBJECT
public:
    TreasuryMovementListFrame(TreasuryListToolbarConfig config, QString emptyText, bool loans,
                              QWidget* parent = nullptr);

    // The tab's query function: the owner stores the query and gives it back with setQuery().
    std::function<void(TreasuryListQuery)> onQueryChanged;
    // A menu entry chosen on a row ("approve", "reject", "repay", "edit", "delete").
    std::function<void(TreasuryMovementRowPtr row, QString action)> onAction;
    std::function<void(TreasuryMovementRowPtr row)> onPrint;
    // The page's reload, run by a pull.
    std::function<QCoro::Task<>()> onRefresh;

    void setConfig(TreasuryListToolbarConfig config);
    void setEntries(QList<TreasuryMovementEntry> entries, std::optional<QString> currencyLabel);
    void setQuery(const TreasuryListQuery& query);
    void setEmptyText(QString text);
    void setBusyKeys(const QSet<QString>& keys);

    // The rows shown, in their order.
    const QList<TreasuryMovementEntry>& shownRows() const;
    int totalCount() const { return int(m_entries.size()); }
    TreasuryListToolbar* toolbar() const { return m_toolbar; }
    TreasuryMovementListView* listView() const { return m_view; }
    QLabel* emptyLabel() const { return m_empty; }
    // Opens the actions menu of a shown row, as its "more" button does; nullptr without one.
    QMenu* openActions(int row, QPoint globalPos = QPoint());
    void print(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void markDirty();
    void recompute();
    void pull();

    TreasuryListToolbarConfig m_config;
    QString m_emptyText;
    bool m_loans;
    QList<TreasuryMovementEntry> m_entries;
    std::optional<QString> m_symbol;
    TreasuryListQuery m_query;
    bool m_dirty = true;

    TreasuryListToolbar* m_toolbar;
    QStackedWidget* m_stack;
    TreasuryMovementListView* m_view;
    TreasuryMovementListModel* m_model;
    QLabel* m_empty;
};

// A scrollable strip of tabs over the views they show; a tab's badge shows a count above 0.
// `capAt99`: "99+" from 100 on (the page's tabs); otherwise the count in full (sub-tabs).
// Children: "tabStrip" (the bar) and a "tabBadge" label per tab with a badge.
class TreasuryTabStrip : public QWidget {
    Q_OBJECT
public:
    TreasuryTabStrip(bool capAt99, QWidget* parent = nullptr);

    int addTab(const QString& label, QWidget* view);
    void setBadge(int index, int count);
    QString badgeText(int index) const;  // empty when hidden
    void setTabVisible(int index, bool visible);
    void setCurrentIndex(int index);
    int currentIndex() const;
    int count() const;
    QTabBar* bar() const { return m_bar; }
    QWidget* view(int index) const;
    std::function<void(int)> onCurrentChanged;

    static QString badgeTextFor(int count, bool capAt99);

private:
    QLabel* makeBadge();

    bool m_cap;
    QTabBar* m_bar;
    QStackedWidget* m_views;
    QList<QLabel*> m_badges;
};
