// A one-line label that shows its text cut with an ellipsis to the width it is given; the full
// text stays available (fullText(), tooltip) and the label never asks for more width than it has.
#pragma once

#include <QLabel>

class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Shows fullText() in the room the label has; called on every text, size, font or style change.
    virtual void elide();

private:
    QString m_fullText;
};
