// One choice of a settings card: a radio button with its title and a muted subtitle under it.
// The tile does not select itself: the card sets the selection from the state it follows.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

class SettingsRadioTile : public QWidget {
    Q_OBJECT
public:
    SettingsRadioTile(const QString& objectName, const QString& title, const QString& subtitle,
                      QWidget* parent = nullptr);

    QRadioButton* radio() const { return m_radio; }
    QString title() const;
    QString subtitle() const;
    void setSubtitle(const QString& text);
    void setSelected(bool selected);
    bool isSelected() const;

signals:
    // The user chose this tile (enabled tiles only).
    void chosen();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRadioButton* m_radio;
    QLabel* m_subtitle;
};
