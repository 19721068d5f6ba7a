// A check box whose text wraps: the box, then its text on as many lines as the width needs (a
// long role title on a phone), a click on the text ticking the box as a click on the box does.
// The text is plain (an "&" shows as written).
//
// Children: the QCheckBox (named by the caller through box()), "checkBoxText".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

class WrappingCheckBox : public QWidget {
    Q_OBJECT
public:
    explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

    QCheckBox* box() const { return m_box; }
    QLabel* label() const { return m_label; }
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QCheckBox* m_box;
    QLabel* m_label;
};
