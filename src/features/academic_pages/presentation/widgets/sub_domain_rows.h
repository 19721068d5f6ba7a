// The sub-domain rows of the study-domain forms: a name and a code per row, rows added and
// removed (the last one stays), and the items a save sends. A blank row is skipped (it still
// counts for the positions); a row with only one of its two fields, or repeating an earlier row's
// code in any case, is refused by name, never dropped without a word.
//
// Children: "subDomainRowTitle_<n>", "subDomainRowCode_<n>", "subDomainRowRemove_<n>" (n from 1,
// remove buttons only while there are two rows or more).
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/datasources/study_domains_remote_datasource.h"

#include <QList>
#include <QWidget>

#include <optional>

class CustomTextField;

class SubDomainRows : public QWidget {
    Q_OBJECT
public:
    // `titleLabel` is followed by the row's position; `codeHint` is the code field's hint.
    SubDomainRows(QString titleLabel, QString codeHint, QWidget* parent = nullptr);

    void addRow();
    void removeRow(int index);
    int rowCount() const { return int(m_rows.size()); }
    void setBusy(bool busy);

    // The rows with both a name and a code, each code once, with their positions from 1.
    QList<StudySubDomainInput> items() const;
    // Why the rows cannot be sent, naming the first faulty row (and marking its field); none when
    // every row is either blank or complete and unique.
    std::optional<QString> refusal();

    // One pass of the rule above over (name, code) pairs; `refusal` gets the first fault.
    static QList<StudySubDomainInput> collect(const QList<QPair<QString, QString>>& rows,
                                              std::optional<QString>* refusal = nullptr);

signals:
    // A row was added, removed or typed in.
    void changed();

private:
    struct Row {
        QWidget* box;
        CustomTextField* title;
        CustomTextField* code;
        QToolButton* remove;
    };
    void renumber();
    QList<QPair<QString, QString>> texts() const;

    QString m_titleLabel;
    QString m_codeHint;
    QList<Row> m_rows;
    QVBoxLayout* m_layout;
    bool m_busy = false;
};
