// The deductions withheld from a period's pay as the server reports them, made ready for the grid:
// the columns shown (the server's, less any "total" column, then the added TOTAL), the cell and
// footer values, the colours, the range text and the grid's geometry for a width.
#pragma once

#include "core/utils/json.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace PayrollDeductions {

struct Column {
    QString code;
    QString label;
    QColor colour;
    bool total = false;  // drawn dark
};

struct Row {
    QString no;
    QString agentName;
    QList<std::optional<double>> values;  // one per column; none or 0 shows empty
};

struct State {
    QList<Column> columns;
    QList<Row> rows;
    QList<std::optional<double>> footer;
    int currentPage = 1;
    int lastPage = 1;
    QString rangeLabel;
};

// `requestedPage` is the page the tab asked (the fallback of "current_page").
State read(const JsonObject& answer, int requestedPage);

// "#2F3A44", "2F3A44", "AARRGGBB"; the fallback for anything else.
QColor parseColor(const std::optional<QString>& text, QColor fallback = QColor(0xFF3A4652));
QColor mix(const QColor& colour, const QColor& toward, double blend);
QColor soft(const QColor& colour, double blend = 0.35);
bool isTotalColumn(const QString& code, const QString& label);
// "26–50 sur 73 agent(s)", "0 agent".
QString rangeLabel(const JsonObject& answer);

struct Geometry {
    double nameWidth = 0;
    double amountWidth = 0;
    double gridWidth = 0;
    static constexpr double kNoWidth = 56;
};
Geometry geometry(double availableWidth, int columnCount);

}  // namespace PayrollDeductions
