// A workbook with one worksheet ("Inscription") of bold text cells, written as Office Open XML
// parts zipped together: the student import template. Required cells end with a red star.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct XlsxCell {
    QString text;
    bool required = false;
};

using XlsxRow = QList<XlsxCell>;

class SimpleXlsxWriter {
public:
    // Rows may differ in length; the first row stays visible while scrolling. Never fails.
    static QByteArray build(const QList<XlsxRow>& rows);
    // The worksheet part of that workbook, as it is zipped.
    static QString worksheetXml(const QList<XlsxRow>& rows);

    // 0 → "A", 25 → "Z", 26 → "AA", 701 → "ZZ", 702 → "AAA".
    static QString columnLetter(int position);
    // & < > " ' as entities (the ampersand first); characters XML cannot hold are dropped.
    static QString escapeXml(const QString& text);
};
