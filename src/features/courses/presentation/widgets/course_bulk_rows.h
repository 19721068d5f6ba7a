// The rows of titles with which the course form creates several courses of one class at once:
// one line per course (title and optional maximum per period), lines added at the end and removed
// anywhere, labels renumbered, and the count of distinct titles. Checked only when the form saves.
//
// Children: "bulkTitle_<i>", "bulkMax_<i>", "bulkMaxError_<i>", "bulkRemove_<i>", "bulkTitleError",
// "bulkAddRow", "bulkCount".
#pragma once

#include "core/utils/number_input.h"
#include "core/utils/qt_fwd.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

// One row once read: a trimmed title and its optional maximum per period.
struct BulkCourseEntry {
    std::optional<qint64> periodMax;
    QString title;
    bool operator==(const BulkCourseEntry&) const = default;
};

class CourseBulkRows : public QWidget {
    Q_OBJECT
public:
    explicit CourseBulkRows(QWidget* parent = nullptr);

    // The titles the save keeps: trimmed, blanks skipped, the first of titles equal but for case
    // wins. Never fails.
    static QStringList collectTitles(const QStringList& titles);
    // The rows the save sends; throws ApiException for a maximum that is not a whole number >= 1.
    static QList<BulkCourseEntry> collectCourses(const QStringList& titles, const QStringList& maxima);
    // A whole number of at least 1 that fits 32 bits, from a trimmed text; none otherwise.
    static std::optional<qint64> positiveWhole(const QString& text);
    // What a maximum of points takes: a whole number, 1 to 10 000.
    static NumericSpec maxSpec();

    QStringList titles() const;
    QStringList maxima() const;
    int rowCount() const { return int(m_rows.size()); }
    int distinctCount() const { return int(collectTitles(titles()).size()); }

    void addRow();
    void removeRow(int index);
    void setSaving(bool saving);
    void setCompact(bool compact);
    // Shows the rows' messages; true when the save may go on.
    bool validate();

signals:
    void changed();

private:
    struct Row {
        QWidget* widget;
        QLabel* label;
        QLineEdit* title;
        QLineEdit* max;
        QLabel* maxError;
        QToolButton* remove;
    };
    void refresh();

    QList<Row> m_rows;
    bool m_saving = false;
    bool m_compact = false;
    QLabel* m_heading;
    QVBoxLayout* m_rowsLayout;
    QLabel* m_titleError;
    QPushButton* m_addRow;
    QLabel* m_count;
};
