#include "features/payroll_runs/presentation/widgets/payroll_confirm_table_kit.h"

#include "features/payroll_runs/presentation/widgets/payroll_plain_tip.h"

#include "core/theme/app_theme.h"
#include "core/widgets/flow_layout.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

std::pair<QColor, QString> pcPayoutStatus(double madeAvailable, double pendingWithdrawal, double remaining,
                                          const std::optional<QString>& status) {
    if (status == QStringLiteral("cancelled")) return {QColor(0xFF616161), QStringLiteral("Annulée")};
    if (madeAvailable <= 0) return {QColor(0xFFEF6C00), QStringLiteral("En attente")};
    if (pendingWithdrawal > 0) return {QColor(0xFF7E57C2), QStringLiteral("Disponible")};
    if (remaining > 0) return {QColor(0xFF1976D2), QStringLiteral("Partielle")};
    return {QColor(0xFF388E3C), QStringLiteral("Payée")};
}

QList<int> pcProportionalWidths(const QList<int>& natural, const QList<int>& weights, int available) {
    QList<int> out;
    qint64 sum = 0;
    for (int w : weights) sum += std::max(1, w);
    for (int i = 0; i < natural.size(); ++i) {
        const int weight = std::max(1, i < weights.size() ? weights[i] : 1);
        const int share = sum > 0 ? int(qint64(available) * weight / sum) : 0;
        out << std::max(natural[i], share);
    }
    return out;
}

// --- Badge ----------------------------------------------------------------------------------------

PcStatusBadge::PcStatusBadge(const QString& label, const QColor& colour, const QString& toolTip, QWidget* parent)
    : QLabel(parent) {
    setObjectName(QStringLiteral("pcStatusBadge"));
    setTextFormat(Qt::PlainText);
    setText(label);
    setWordWrap(false);
    QColor bg = colour, border = colour;
    bg.setAlphaF(0.12);
    border.setAlphaF(0.45);
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 9px; "
                                 "padding: 2px 7px; font-size: 10.5pt; font-weight: 700; }")
                      .arg(colour.name(QColor::HexArgb), bg.name(QColor::HexArgb), border.name(QColor::HexArgb)));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    const QString tip = toolTip.trimmed();
    if (!tip.isEmpty() && tip != label) setToolTip(PayrollPlainTip::of(tip));
}

// --- Vertical header --------------------------------------------------------------------------------

PcVerticalHeader::PcVerticalHeader(const QString& text, QWidget* parent, int boxWidth, int maxLines)
    : QWidget(parent), m_text(text), m_boxWidth(boxWidth), m_maxLines(maxLines) {
    setObjectName(QStringLiteral("pcVerticalHeader"));
    QFont f = font();
    f.setPointSizeF(11);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setToolTip(PayrollPlainTip::of(text));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QStringList PcVerticalHeader::shownLines() const {
    const QFontMetrics fm(font());
    QStringList lines;
    QTextLayout layout(m_text, font());
    layout.beginLayout();
    int consumed = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(m_boxWidth);
        if (lines.size() == m_maxLines - 1) {
            lines << fm.elidedText(m_text.mid(line.textStart()), Qt::ElideRight, m_boxWidth);
            consumed = int(m_text.size());
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    Q_UNUSED(consumed);
    return lines;
}

QSize PcVerticalHeader::sizeHint() const {
    const int lineHeight = int(QFontMetrics(font()).height() * 1.15 + 0.5);
    return {lineHeight * std::max<int>(1, int(shownLines().size())) + 4, m_boxWidth};
}

void PcVerticalHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(AppTheme::current().bodyText);
    p.translate(0, height());
    p.rotate(-90);
    const int lineHeight = int(QFontMetrics(font()).height() * 1.15 + 0.5);
    int y = 2;
    for (const QString& line : shownLines()) {
        p.drawText(QRect(0, y, m_boxWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

// --- Plain text table ----------------------------------------------------------------------------

// The rows of a text-only table as a model: text, colour, weight, tooltip and the row's colour.
class PcTextModel : public QAbstractTableModel {
public:
    PcTextModel(const QList<PcColumn>& columns, QObject* parent) : QAbstractTableModel(parent), m_allColumns(columns) {}

    void reset(const QList<int>& shown, const QList<QList<PcCell>>* rows, const QList<std::optional<QColor>>* colours) {
        beginResetModel();
        m_shown = shown;
        m_rows = rows;
        m_colours = colours;
        endResetModel();
    }
    void cellChanged(int row, int column) {
        const int j = int(m_shown.indexOf(column));
        if (j >= 0) emit dataChanged(index(row, j), index(row, j));
    }
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !m_rows ? 0 : int(m_rows->size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_shown.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !m_rows || index.row() >= m_rows->size()) return {};
        const int c = m_shown[index.column()];
        const QList<PcCell>& row = (*m_rows)[index.row()];
        const PcCell cell = c < row.size() ? row[c] : PcCell{};
        const PcColumn& column = m_allColumns[c];
        switch (role) {
            case Qt::DisplayRole:
                return cell.text;
            case Qt::ToolTipRole:
                // The whole text of an elided title, and the cell's own tip, never read as markup.
                return PayrollPlainTip::of(
                    !cell.toolTip.isEmpty() ? cell.toolTip : (column.role == PcRole::title ? cell.text : QString()));
            case Qt::ForegroundRole:
                if (cell.colour) return *cell.colour;
                return {};
            case Qt::FontRole:
                if (cell.bold) {
                    QFont f;
                    f.setBold(true);
                    return f;
                }
                return {};
            case Qt::TextAlignmentRole:
                return int((column.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            case Qt::BackgroundRole:
                if (m_colours && index.row() < m_colours->size() && (*m_colours)[index.row()])
                    return *(*m_colours)[index.row()];
                return {};
            default:
                return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section >= m_shown.size()) return {};
        const PcColumn& column = m_allColumns[m_shown[section]];
        if (role == Qt::DisplayRole) return column.label;
        if (role == Qt::TextAlignmentRole)
            return int((column.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return {};
    }

private:
    const QList<PcColumn>& m_allColumns;
    QList<int> m_shown;
    const QList<QList<PcCell>>* m_rows = nullptr;
    const QList<std::optional<QColor>>* m_colours = nullptr;
};

// --- Responsive table -------------------------------------------------------------------------------

PcResponsiveTable::PcResponsiveTable(QList<PcColumn> columns, bool dense, int cardBreakpoint, int wideBreakpoint,
                                     QWidget* parent)
    : QWidget(parent),
      m_columns(std::move(columns)),
      m_dense(dense),
      m_cardBreakpoint(cardBreakpoint),
      m_wideBreakpoint(wideBreakpoint) {
    setObjectName(QStringLiteral("pcResponsiveTable"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

QList<int> PcResponsiveTable::visibleColumns() const {
    QList<int> out;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_cards || !m_columns[i].wideOnly || m_wide) out << i;
    return out;
}

void PcResponsiveTable::setRows(QList<QList<PcCell>> rows, QList<std::optional<QColor>> rowColors) {
    m_rows = std::move(rows);
    m_rowColors = std::move(rowColors);
    if (m_textView && isTextOnly()) {
        m_textModel->reset(m_tableColumns, &m_rows, &m_rowColors);
        applyTextWidths();
        return;
    }
    m_built = false;
    if (m_width >= 0) rebuild();
}

void PcResponsiveTable::layoutFor(int width) {
    const bool cards = !(width >= m_cardBreakpoint && width >= 600);
    const bool wide = width >= m_wideBreakpoint;
    const bool changed = cards != m_cards || wide != m_wide || !m_built;
    m_width = width;
    m_cards = cards;
    m_wide = wide;
    if (changed)
        rebuild();
    else if (m_textView)
        applyTextWidths();
    else if (!m_cards)
        applyWidths();
}

void PcResponsiveTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size().width() != m_width) layoutFor(event->size().width());
}

void PcResponsiveTable::rebuild() {
    if (m_body) {
        m_outer->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = nullptr;
    m_scroll = nullptr;
    m_grid = nullptr;
    m_shown.clear();
    m_rowBackgrounds.clear();
    m_textView = nullptr;
    if (m_cards)
        buildCards();
    else if (isTextOnly())
        buildTextTable();
    else
        buildTable();
    m_built = true;
}

PcResponsiveTable::Shown PcResponsiveTable::makeCell(const PcColumn& column, const PcCell& cell, QWidget* parent,
                                                     bool inCard) {
    Shown shown;
    shown.box = new QWidget(parent);
    shown.box->setObjectName(QStringLiteral("pcCell"));
    auto* layout = new QVBoxLayout(shown.box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    fillCell(shown, column, cell, inCard);
    return shown;
}

void PcResponsiveTable::fillCell(Shown& shown, const PcColumn& column, const PcCell& cell, bool inCard) {
    auto* layout = static_cast<QVBoxLayout*>(shown.box->layout());
    const Qt::Alignment align = (column.numeric || (inCard && column.role == PcRole::value))
                                    ? Qt::AlignRight | Qt::AlignVCenter
                                    : Qt::AlignLeft | Qt::AlignVCenter;
    if (cell.widget) {
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (item->widget()) item->widget()->deleteLater();
            delete item;
        }
        shown.label = nullptr;
        shown.sub = nullptr;
        QWidget* w = cell.widget(shown.box);
        layout->addWidget(w, 0, align);
        return;
    }
    if (!shown.label) {
        shown.label = new QLabel(shown.box);
        shown.label->setObjectName(QStringLiteral("pcCellText"));
        shown.label->setTextFormat(Qt::PlainText);
        shown.label->setWordWrap(column.maxWidth.has_value() || (!column.numeric && column.role == PcRole::title));
        // The label takes the cell's width (a wrapped text then gets the height it needs); its
        // text keeps the column's alignment.
        layout->addWidget(shown.label);
    }
    // A keystroke of the tranche page refreshes hundreds of cells: what did not change is left as
    // it is (a style sheet set again re-polishes the label).
    if (shown.label->text() != cell.text) shown.label->setText(cell.text);
    if (shown.label->alignment() != align) shown.label->setAlignment(align);
    QString style;
    if (cell.colour) style += QStringLiteral("color: %1;").arg(cell.colour->name(QColor::HexArgb));
    if (cell.bold || (inCard && column.role == PcRole::title)) style += QStringLiteral("font-weight: 700;");
    if (shown.label->styleSheet() != style) shown.label->setStyleSheet(style);
    const QString tip = PayrollPlainTip::of(cell.toolTip);
    if (shown.label->toolTip() != tip) shown.label->setToolTip(tip);
    const int limit = column.maxWidth ? *column.maxWidth : (column.numeric ? 120 : QWIDGETSIZE_MAX);
    if (!inCard) shown.label->setMaximumWidth(limit);
    if (cell.subText) {
        if (!shown.sub) {
            shown.sub = new QLabel(shown.box);
            shown.sub->setObjectName(QStringLiteral("pcCellSub"));
            shown.sub->setTextFormat(Qt::PlainText);
            shown.sub->setWordWrap(true);
            layout->addWidget(shown.sub);
        }
        shown.sub->setText(*cell.subText);
        shown.sub->setAlignment(align);
        shown.sub->setStyleSheet(QStringLiteral("font-size: 9pt;%1")
                                     .arg(cell.subColour
                                              ? QStringLiteral("color: %1;").arg(cell.subColour->name(QColor::HexArgb))
                                              : QString()));
        if (!inCard) shown.sub->setMaximumWidth(limit);
        shown.sub->show();
    } else if (shown.sub) {
        shown.sub->hide();
    }
}

void PcResponsiveTable::buildTable() {
    const AppTheme& theme = AppTheme::current();
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pcTableScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_body = m_scroll;
    auto* table = new QWidget(m_scroll);
    table->setObjectName(QStringLiteral("pcTable"));
    m_grid = new QGridLayout(table);
    m_grid->setContentsMargins(10, 0, 10, 0);
    m_grid->setHorizontalSpacing(m_dense ? 12 : 14);
    m_grid->setVerticalSpacing(0);
    m_tableColumns = visibleColumns();

    const bool anyVertical =
        std::any_of(m_tableColumns.begin(), m_tableColumns.end(), [this](int c) { return m_columns[c].vertical; });
    const int headerHeight = anyVertical ? 124 : (m_dense ? 40 : 48);
    const int last = int(m_tableColumns.size()) - 1;
    auto* headerBg = new QWidget(table);
    headerBg->setObjectName(QStringLiteral("pcHeaderBackground"));
    QColor hbg = theme.divider.isValid() ? theme.divider : QColor(0xFFE0E0E0);
    hbg.setAlphaF(0.45);
    headerBg->setStyleSheet(QStringLiteral("background: %1;").arg(hbg.name(QColor::HexArgb)));
    headerBg->setAttribute(Qt::WA_StyledBackground);
    headerBg->setFixedHeight(headerHeight);
    m_grid->addWidget(headerBg, 0, 0, 1, last + 1);
    for (int j = 0; j <= last; ++j) {
        const PcColumn& col = m_columns[m_tableColumns[j]];
        QWidget* header = nullptr;
        if (col.vertical) {
            header = new PcVerticalHeader(col.label, table);
        } else {
            auto* label = new QLabel(table);
            label->setTextFormat(Qt::PlainText);
            label->setText(col.label);
            label->setStyleSheet(QStringLiteral("font-weight: 600;"));
            header = label;
        }
        header->setObjectName(QStringLiteral("pcHeader"));
        m_grid->addWidget(header, 0, j, (col.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom);
    }
    m_grid->setRowMinimumHeight(0, headerHeight);

    const int pad = m_dense ? 4 : 6;
    for (int i = 0; i < m_rows.size(); ++i) {
        auto* bg = new QWidget(table);
        bg->setObjectName(QStringLiteral("pcRowBackground"));
        bg->setAttribute(Qt::WA_StyledBackground);
        m_grid->addWidget(bg, i + 1, 0, 1, last + 1);
        m_rowBackgrounds << bg;
        QList<Shown> shownRow;
        for (int c = 0; c < m_columns.size(); ++c) shownRow << Shown{};
        for (int j = 0; j <= last; ++j) {
            const int c = m_tableColumns[j];
            const PcCell cell = c < m_rows[i].size() ? m_rows[i][c] : PcCell{};
            Shown shown = makeCell(m_columns[c], cell, table, false);
            shown.box->layout()->setContentsMargins(0, pad, 0, pad);
            // The box fills its cell (a wrapped text gets the column's width and the height it needs);
            // the text inside keeps the column's alignment.
            m_grid->addWidget(shown.box, i + 1, j);
            shownRow[c] = shown;
        }
        m_shown << shownRow;
        m_grid->setRowMinimumHeight(i + 1, m_dense ? 36 : 46);
        paintRow(i);
    }
    m_scroll->setWidget(table);
    m_outer->addWidget(m_scroll);
    applyWidths();
}

bool PcResponsiveTable::isTextOnly() const {
    for (int c : visibleColumns())
        if (m_columns[c].vertical) return false;
    for (const QList<PcCell>& row : m_rows)
        for (const PcCell& cell : row)
            if (cell.widget || cell.subText) return false;
    return true;
}

void PcResponsiveTable::buildTextTable() {
    m_tableColumns = visibleColumns();
    if (!m_textModel) m_textModel = new PcTextModel(m_columns, this);
    m_textView = new QTableView(this);
    m_textView->setObjectName(QStringLiteral("pcTextTable"));
    m_textView->setModel(m_textModel);
    m_textModel->reset(m_tableColumns, &m_rows, &m_rowColors);
    m_textView->verticalHeader()->hide();
    m_textView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_textView->verticalHeader()->setDefaultSectionSize(m_dense ? 36 : 46);
    m_textView->horizontalHeader()->setFixedHeight(m_dense ? 40 : 48);
    m_textView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_textView->horizontalHeader()->setStretchLastSection(false);
    m_textView->setShowGrid(false);
    m_textView->setWordWrap(false);
    m_textView->setTextElideMode(Qt::ElideRight);
    m_textView->setSelectionMode(QAbstractItemView::NoSelection);
    m_textView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_textView->setFocusPolicy(Qt::NoFocus);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_body = m_textView;
    m_outer->addWidget(m_textView);
    applyTextWidths();
}

void PcResponsiveTable::applyTextWidths() {
    if (!m_textView) return;
    const QFontMetrics plain(m_textView->font());
    QFont boldFont = m_textView->font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    constexpr int kPadding = 24;
    QList<int> natural, weights;
    for (int c : m_tableColumns) {
        const PcColumn& col = m_columns[c];
        int width = bold.horizontalAdvance(col.label) + kPadding;
        for (const QList<PcCell>& row : m_rows)
            if (c < row.size())
                width = std::max(width, (row[c].bold ? bold : plain).horizontalAdvance(row[c].text) + kPadding);
        if (col.maxWidth) width = std::min(width, *col.maxWidth);
        natural << width;
        weights << std::max(1, width);
    }
    const int available = std::max(0, m_width);
    const QList<int> widths = pcProportionalWidths(natural, weights, available);
    int total = 0;
    for (int j = 0; j < widths.size(); ++j) {
        m_textView->horizontalHeader()->resizeSection(j, widths[j]);
        total += widths[j];
    }
    // The whole list is shown (the page around it scrolls); the view paints only what is visible.
    const int rows = int(m_rows.size());
    const int height = m_textView->horizontalHeader()->height() +
                       rows * m_textView->verticalHeader()->defaultSectionSize() +
                       (total > m_width ? m_textView->horizontalScrollBar()->sizeHint().height() : 0) + 2;
    m_textView->setFixedHeight(height);
}

void PcResponsiveTable::applyWidths() {
    if (!m_grid) return;
    QList<int> natural, weights;
    for (int j = 0; j < m_tableColumns.size(); ++j) {
        int width = 0;
        if (QLayoutItem* item = m_grid->itemAtPosition(0, j))
            if (item->widget() && item->widget()->objectName() == QLatin1String("pcHeader"))
                width = item->widget()->sizeHint().width();
        for (int i = 0; i < m_rows.size(); ++i)
            if (QLayoutItem* item = m_grid->itemAtPosition(i + 1, j))
                if (item->widget() && item->widget()->objectName() == QLatin1String("pcCell"))
                    width = std::max(width, item->widget()->sizeHint().width());
        const PcColumn& col = m_columns[m_tableColumns[j]];
        if (col.maxWidth) width = std::min(width, *col.maxWidth);
        natural << width;
        weights << std::max(1, width);
    }
    const int spacing = m_grid->horizontalSpacing() * std::max(0, int(m_tableColumns.size()) - 1) + 20;
    const int available = std::max(0, m_width - spacing);
    const QList<int> widths = pcProportionalWidths(natural, weights, available);
    int total = spacing;
    for (int j = 0; j < widths.size(); ++j) {
        m_grid->setColumnMinimumWidth(j, widths[j]);
        m_grid->setColumnStretch(j, 0);
        total += widths[j];
    }
    if (QWidget* table = m_scroll ? m_scroll->widget() : nullptr) {
        table->setMinimumWidth(std::max(total, m_width));
        const int height = table->sizeHint().height();
        m_scroll->setFixedHeight(height + (total > m_width ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0));
    }
}

void PcResponsiveTable::buildCards() {
    const AppTheme& theme = AppTheme::current();
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("pcCards"));
    m_body = column;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (int i = 0; i < m_rows.size(); ++i) {
        auto* card = new QFrame(column);
        card->setObjectName(QStringLiteral("pcCard"));
        m_rowBackgrounds << card;
        auto* v = new QVBoxLayout(card);
        v->setContentsMargins(12, 10, 12, 10);
        v->setSpacing(0);
        QList<Shown> shownRow;
        for (int c = 0; c < m_columns.size(); ++c) shownRow << Shown{};
        const int cells = std::min<int>(int(m_columns.size()), int(m_rows[i].size()));
        int titleColumn = -1;
        QList<int> badges, values, actions;
        for (int c = 0; c < cells; ++c) {
            switch (m_columns[c].role) {
                case PcRole::title:
                    titleColumn = c;
                    break;
                case PcRole::badge:
                    badges << c;
                    break;
                case PcRole::value:
                    values << c;
                    break;
                case PcRole::action:
                    actions << c;
                    break;
            }
        }
        if (titleColumn >= 0 || !badges.isEmpty()) {
            auto* top = new QHBoxLayout;
            top->setSpacing(8);
            if (titleColumn >= 0) {
                Shown s = makeCell(m_columns[titleColumn], m_rows[i][titleColumn], card, true);
                top->addWidget(s.box, 1);
                shownRow[titleColumn] = s;
            } else {
                top->addStretch(1);
            }
            if (!badges.isEmpty()) {
                auto* stack = new QVBoxLayout;
                stack->setSpacing(4);
                for (int c : badges) {
                    Shown s = makeCell(m_columns[c], m_rows[i][c], card, true);
                    stack->addWidget(s.box, 0, Qt::AlignRight);
                    shownRow[c] = s;
                }
                top->addLayout(stack);
            }
            v->addLayout(top);
        }
        if (!values.isEmpty()) {
            v->addSpacing(6);
            for (int c : values) {
                auto* line = new QHBoxLayout;
                line->setContentsMargins(0, 3, 0, 3);
                line->setSpacing(8);
                auto* name = new QLabel(card);
                name->setObjectName(QStringLiteral("pcCardLabel"));
                name->setTextFormat(Qt::PlainText);
                name->setText(m_columns[c].label);
                name->setWordWrap(true);
                name->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
                line->addWidget(name, 5);
                Shown s = makeCell(m_columns[c], m_rows[i][c], card, true);
                line->addWidget(s.box, 6);
                shownRow[c] = s;
                v->addLayout(line);
            }
        }
        if (!actions.isEmpty()) {
            v->addSpacing(6);
            auto* holder = new QWidget(card);
            auto* flow = new FlowLayout(holder, 8);
            for (int c : actions) {
                Shown s = makeCell(m_columns[c], m_rows[i][c], holder, true);
                flow->addWidget(s.box);
                shownRow[c] = s;
            }
            v->addWidget(holder, 0, Qt::AlignRight);
        }
        m_shown << shownRow;
        layout->addWidget(card);
        paintRow(i);
    }
    m_outer->addWidget(column);
}

void PcResponsiveTable::paintRow(int row) {
    if (row >= m_rowBackgrounds.size()) return;
    const AppTheme& theme = AppTheme::current();
    const std::optional<QColor> colour = row < m_rowColors.size() ? m_rowColors[row] : std::nullopt;
    QWidget* w = m_rowBackgrounds[row];
    if (m_cards) {
        const QColor border = theme.divider.isValid() ? theme.divider : QColor(0xFFCAC4D0);
        w->setStyleSheet(
            QStringLiteral("QFrame#pcCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                .arg((colour ? *colour : theme.surface).name(QColor::HexArgb), border.name(QColor::HexArgb)));
    } else {
        w->setStyleSheet(colour ? QStringLiteral("background: %1;").arg(colour->name(QColor::HexArgb)) : QString());
    }
}

void PcResponsiveTable::setRowColor(int row, std::optional<QColor> colour) {
    while (m_rowColors.size() <= row) m_rowColors << std::nullopt;
    if (m_rowColors[row] == colour) return;
    m_rowColors[row] = colour;
    if (m_textView) {
        m_textModel->rowChanged(row);
        return;
    }
    paintRow(row);
}

void PcResponsiveTable::updateCell(int row, int column, const PcCell& cell) {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size()) return;
    while (m_rows[row].size() <= column) m_rows[row] << PcCell{};
    m_rows[row][column] = cell;
    if (m_textView) {
        if (cell.widget || cell.subText) {
            m_built = false;
            rebuild();
        } else {
            m_textModel->cellChanged(row, column);
        }
        return;
    }
    if (row >= m_shown.size()) return;
    Shown& shown = m_shown[row][column];
    if (!shown.box) return;
    fillCell(shown, m_columns[column], cell, m_cards);
}
