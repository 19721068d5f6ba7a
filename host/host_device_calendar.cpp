/*
 * Turns a calendar entry into a one-event iCalendar text, saves it as a new file and hands that
 * file to an opener. addEvent drives the path: it checks the start date, makes sure the folder
 * exists, has icsText build the text, commits the file, and then calls the opener. icsText passes
 * each line through appendLine, which folds it, and passes the title and description through
 * escapeText first. Failures are reported as exceptions whose French messages say which step
 * stopped.
 */
#include "host_device_calendar.h"

#include <QDesktopServices>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <stdexcept>

namespace {

// A TEXT value: backslash, semicolon, comma and line breaks escaped, other control characters
// dropped (they are not allowed in a calendar file).
QString escapeText(const QString& text) {
    QString normalized = text;
    // CRLF must be reduced before the lone CR, otherwise one Windows line break would come out as
    // two. The single pass below then never sees a backslash it added itself: "a;b" becomes "a\;b"
    // and stays so.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QString out;
    out.reserve(normalized.size() + 8);
    for (const QChar c : std::as_const(normalized)) {
        switch (c.unicode()) {
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case ';':
                out += QStringLiteral("\\;");
                break;
            case ',':
                out += QStringLiteral("\\,");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            default:
                // Leaves the switch without appending, which drops the character; tab is the one
                // control character kept.
                if (c.unicode() < 0x20 && c != u'\t') break;
                if (c.unicode() == 0x7f) break;
                out += c;
        }
    }
    return out;
}

// One content line, folded so that no line exceeds 75 octets, never inside a UTF-8 sequence.
void appendLine(QByteArray& out, const QString& line) {
    const QByteArray bytes = line.toUtf8();
    qsizetype start = 0;
    bool first = true;
    while (true) {
        // Continuation lines start with a space that counts towards the 75, so they hold 74 bytes
        // of text. A 200-byte ASCII line is cut into 75, 74 and 51 bytes.
        const qsizetype room = first ? 75 : 74;
        qsizetype end = std::min(bytes.size(), start + room);
        // Only a cut inside the text needs adjusting, and the test also keeps at(end) in range. If
        // a three-byte character begins at byte 74, end goes from 75 back to 74 and the whole
        // character moves to the next line.
        if (end < bytes.size()) {
            // Step back over continuation bytes (10xxxxxx) to the start of a character.
            while (end > start && (uchar(bytes.at(end)) & 0xC0) == 0x80) --end;
        }
        if (!first) out += ' ';
        out += bytes.mid(start, end - start);
        out += "\r\n";
        start = end;
        first = false;
        if (start >= bytes.size()) break;
    }
}

// The Z suffix declares UTC, so the time is converted first: 14:30 at UTC+1 ends in T133000Z. The
// quotes keep T and Z literal in the format.
QString utcStamp(const QDateTime& time) { return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); }

}  // namespace

HostDeviceCalendar::HostDeviceCalendar(QString folder, Opener opener)
    : m_folder(std::move(folder)), m_opener(std::move(opener)) {
    // An empty opener is replaced here so that addEvent can call m_opener without testing it.
    if (!m_opener) m_opener = [](const QUrl& file) { return QDesktopServices::openUrl(file); };
}

QByteArray HostDeviceCalendar::icsText(const CalendarEntry& entry, const QString& uid, const QDateTime& stamp) {
    QByteArray out;
    appendLine(out, QStringLiteral("BEGIN:VCALENDAR"));
    appendLine(out, QStringLiteral("VERSION:2.0"));
    appendLine(out, QStringLiteral("PRODID:-//Veltra//Veltra SCHOOL//FR"));
    appendLine(out, QStringLiteral("CALSCALE:GREGORIAN"));
    appendLine(out, QStringLiteral("METHOD:PUBLISH"));
    appendLine(out, QStringLiteral("BEGIN:VEVENT"));
    // The uid is written without escaping, so it has to be plain text on a single line.
    appendLine(out, QStringLiteral("UID:") + uid);
    appendLine(out, QStringLiteral("DTSTAMP:") + utcStamp(stamp));
    if (entry.allDay) {
        // All-day events end on the day after their last day (the end date is exclusive).
        const QDate first = entry.start.date();
        // A missing or earlier end makes it a one-day event. With 3 to 5 March the lines below
        // give 20250303 and 20250306 for the year 2025.
        QDate last = entry.end.isValid() ? entry.end.date() : first;
        if (last < first) last = first;
        appendLine(out, QStringLiteral("DTSTART;VALUE=DATE:") + first.toString(QStringLiteral("yyyyMMdd")));
        appendLine(out, QStringLiteral("DTEND;VALUE=DATE:") + last.addDays(1).toString(QStringLiteral("yyyyMMdd")));
    } else {
        appendLine(out, QStringLiteral("DTSTART:") + utcStamp(entry.start));
        // A missing end, or one before the start, falls back to the start, so DTEND is never
        // earlier than DTSTART.
        const QDateTime end = entry.end.isValid() && entry.end >= entry.start ? entry.end : entry.start;
        appendLine(out, QStringLiteral("DTEND:") + utcStamp(end));
    }
    appendLine(out, QStringLiteral("SUMMARY:") + escapeText(entry.title));
    if (!entry.description.isEmpty()) appendLine(out, QStringLiteral("DESCRIPTION:") + escapeText(entry.description));
    // Transparent means that the event does not mark its time as busy.
    appendLine(out, QStringLiteral("TRANSP:TRANSPARENT"));
    appendLine(out, QStringLiteral("END:VEVENT"));
    appendLine(out, QStringLiteral("END:VCALENDAR"));
    return out;
}

QCoro::Task<> HostDeviceCalendar::addEvent(CalendarEntry entry) {
    if (!entry.start.isValid()) throw std::runtime_error("la date de début de l'événement est invalide.");
    QString folder = m_folder;
    if (folder.isEmpty()) {
        folder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                     .filePath(QStringLiteral("calendrier"));
    }
    if (!QDir().mkpath(folder)) throw std::runtime_error("le dossier des fichiers de calendrier est inaccessible.");
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The date and the first 8 characters of the id form the name, so two events on one day get
    // separate files; the full id goes into the event's UID.
    const QString path = QDir(folder).filePath(
        QStringLiteral("evenement-%1-%2.ics").arg(entry.start.date().toString(QStringLiteral("yyyyMMdd")), id.left(8)));
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves no partial file under this path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(icsText(entry, id + QStringLiteral("@veltra-school"), QDateTime::currentDateTimeUtc())) < 0 ||
        !file.commit()) {
        throw std::runtime_error("le fichier de l'événement n'a pas pu être écrit.");
    }
    // The file must be committed before this call, as the opener reads it by path. On refusal the
    // file stays on disk and m_lastFile keeps its previous value.
    if (!m_opener(QUrl::fromLocalFile(path))) {
        throw std::runtime_error("aucun programme de calendrier n'a pu ouvrir l'événement.");
    }
    m_lastFile = path;
    co_return;
}
