// A round "+" button floating over the bottom-right corner of a page, above its scrolling content
// (the page's main creation action). It follows the page's size; the page shows or hides it.
#pragma once

#include <QToolButton>

class FloatingAddButton : public QToolButton {
    Q_OBJECT
public:
    // Floats over `page`, 16 pixels from its right and bottom edges.
    FloatingAddButton(const QString& tooltip, QWidget* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
};
