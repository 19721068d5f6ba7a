// One-line texts of the home cards: ElidedLabel cuts its text with an ellipsis to the width it
// gets; FitTextLabel shrinks its font until the text fits, never enlarging it.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QString text, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    QString m_fullText;
};

class FitTextLabel : public QWidget {
    Q_OBJECT
public:
    explicit FitTextLabel(QString text, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColour(const QColor& colour);
    // The font size the text is drawn at in the current width.
    int fittedPixelSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_colour;
};
