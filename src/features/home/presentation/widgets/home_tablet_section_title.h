// The group heading of every home menu: small, semi-bold, quiet, indented like the entry tiles.
#pragma once

#include <QLabel>

class HomeTabletSectionTitle : public QLabel {
    Q_OBJECT
public:
    explicit HomeTabletSectionTitle(const QString& title, QWidget* parent = nullptr);
    QString title() const { return m_title; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_title;
};
