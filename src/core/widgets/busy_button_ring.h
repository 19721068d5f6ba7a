// While a button's request runs: the button is disabled, keeps its size, and a small turning ring
// stands in place of its label (and icon); the label comes back when the request ends. Works on
// the app's CustomButton and on any other button (the app bar's tool buttons). In the icon place,
// the ring turns where the button's icon was and the label stays, for a button whose label tells
// the progress meanwhile ("2/5"): the style lays the ring out as it did the icon, whatever the
// label says.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

class CircularSpinner;

class BusyButtonRing : public QObject {
    Q_OBJECT
public:
    enum class Place { label, icon };

    explicit BusyButtonRing(QAbstractButton* button, int diameter = 22, double stroke = 2.2,
                            Place place = Place::label);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // The ring over the label; none in the icon place, where the ring is the button's icon.
    CircularSpinner* ring() const { return m_ring; }
    Place place() const { return m_place; }
    // The ring's colour (the theme's, unless given) and the angle it has turned to (degrees).
    void setColourFunction(std::function<QColor()> colour);
    QColor colour() const;
    int angle() const { return m_angle; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeRing();
    void setIconBusy(bool busy);

    QPointer<QAbstractButton> m_button;
    const QObject* m_watched;  // the button, never read through
    Place m_place;
    int m_diameter;
    double m_stroke;
    CircularSpinner* m_ring = nullptr;
    QTimer* m_turn = nullptr;
    std::function<QColor()> m_colour;
    int m_angle = 0;
    QString m_label;
    QIcon m_icon;
    QSize m_iconSize;
    bool m_busy = false;
};
