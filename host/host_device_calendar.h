// The device calendar of a desktop: an entry is written as an iCalendar file (one event) and
// handed to the user's calendar program, which offers to add it.
#pragma once

#include "platform/plugins.h"

#include <functional>

class HostDeviceCalendar : public DeviceCalendarPlugin {
public:
    using Opener = std::function<bool(const QUrl& file)>;
    // `folder`: where the files are written (by default the app's cache folder); `opener`: how
    // a file is handed to the desktop (by default its handler for calendar files).
    explicit HostDeviceCalendar(QString folder = {}, Opener opener = {});

    QCoro::Task<> addEvent(CalendarEntry entry) override;

    // The calendar text of one entry: CRLF lines, folded at 75 octets, texts escaped.
    static QByteArray icsText(const CalendarEntry& entry, const QString& uid, const QDateTime& stamp);
    // The file written by the last successful addEvent.
    QString lastFile() const { return m_lastFile; }

private:
    QString m_folder;
    Opener m_opener;
    QString m_lastFile;
};
