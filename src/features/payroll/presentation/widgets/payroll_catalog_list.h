// The rows of a catalogue pane painted by one list view: headings, group headers, short notes
// and record tiles (a card with an optional icon, a title, one or two subtitle lines and its
// action icons). The catalogue lists hundreds of components; one widget per tile would take
// a second to build.
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QMetaType>
#include <QString>

struct PayrollCatalogRow {
    enum class Kind { heading, groupHeader, note, tile };
    enum Action { detail = 1, edit = 2, remove = 4 };

    Kind kind = Kind::tile;
    QString title;      // the tile's title, or the heading, header or note text
    QStringList lines;  // the tile's subtitle lines (one or two), cut with an ellipsis
    QString icon;       // a tile's leading icon, none when empty
    bool dimIcon = false;
    int actions = 0;  // Action flags, in this order at the tile's end
    int record = -1;  // index of the record the tile stands for
};
Q_DECLARE_METATYPE(PayrollCatalogRow)

class PayrollCatalogListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RowRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;
    void setRows(QList<PayrollCatalogRow> rows);
    const QList<PayrollCatalogRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<PayrollCatalogRow> m_rows;
};

class PayrollCatalogList : public QListView {
    Q_OBJECT
public:
    explicit PayrollCatalogList(const QString& objectName, QWidget* parent = nullptr);

    // The view takes the height of all its rows: the pane around it scrolls.
    void setRows(QList<PayrollCatalogRow> rows);
    const QList<PayrollCatalogRow>& rows() const { return m_model->rows(); }
    PayrollCatalogListModel* listModel() const { return m_model; }
    // Where an action icon of a row is drawn, in the viewport's coordinates (empty when absent).
    QRect actionRect(int row, PayrollCatalogRow::Action action) const;
    static int rowHeight(const PayrollCatalogRow& row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A tap on a tile outside its action icons.
    void tileActivated(int record);
    void actionTriggered(int record, PayrollCatalogRow::Action action);

protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    PayrollCatalogListModel* m_model;
};
