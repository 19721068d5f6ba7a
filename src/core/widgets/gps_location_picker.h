// The optional GPS coordinates of an address form: a button that opens the map page, a summary of
// the coordinates with a clear button, and hand entry of the three values (hidden at first).
//
// The block holds the form's three texts in its own fields (latitude, longitude, altitude in
// metres); the form reads them when it saves. After a pick on the map they hold latitude and
// longitude with 6 decimals and the altitude with 2; typed values stay as typed. Before the map
// opens the device's position is asked for: when location is off or refused the block says so and
// the map is not opened; a fix that fails is simply not used.
//
// Children: "mapPickButton", "coordinatesSummary", "clearCoordinatesButton", "manualEntryToggle",
// "latitudeField", "longitudeField", "altitudeField".
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

class CustomButton;
class CustomTextField;

class GPSLocationPicker : public QWidget {
    Q_OBJECT
public:
    explicit GPSLocationPicker(QWidget* parent = nullptr);

    // Checks the coordinates typed by hand (a number in its range) and shows each message.
    bool validate();
    QString latitude() const;
    QString longitude() const;
    QString altitude() const;
    void setCoordinates(const QString& latitude, const QString& longitude, const QString& altitude);

    // The form is busy: every control of the block is off.
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    bool isManualEntryShown() const { return m_showManual; }

    CustomTextField* latitudeField() const { return m_latitude; }
    CustomTextField* longitudeField() const { return m_longitude; }
    CustomTextField* altitudeField() const { return m_altitude; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    QCoro::Task<> pickLocationOnMap();
    void refresh();

    bool m_loading = false;
    bool m_showManual = false;
    bool m_picking = false;
    CustomButton* m_pick;
    QWidget* m_summary;
    QLabel* m_summaryText;
    QLabel* m_check;
    QToolButton* m_clear;
    CustomButton* m_toggle;
    QWidget* m_manual;
    CustomTextField* m_latitude;
    CustomTextField* m_longitude;
    CustomTextField* m_altitude;
};
