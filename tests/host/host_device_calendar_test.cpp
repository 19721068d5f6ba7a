// The host's calendar entry: the file it writes is read back by a strict reader of the calendar
// format (line endings, folding at 75 octets, property grammar, nesting, required fields, text
// escapes), and it is handed to the desktop; a failure to open it is an error in French.
#include "host_device_calendar.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// One content line once its folds are joined. Each entry of params is a bare "NAME=value" without
// its semicolon, and value still carries its text escapes until unescapeText removes them.
struct Property {
    QString name;
    QStringList params;
    QString value;
};

// Reads a calendar file as a strict reader would; fails the test on any breach of the format.
QList<Property> readCalendar(const QByteArray& bytes) {
    // The checks here are EXPECT and not ASSERT because ASSERT needs a function that returns void.
    // Reading therefore goes on after a breach, and each later step guards itself against the bad
    // line.
    QList<Property> props;
    EXPECT_TRUE(bytes.endsWith("\r\n")) << "the last line ends with CRLF";
    // The last '\n' is dropped before the split so that no empty piece follows the final line; the
    // '\r' stays on for the check below. "A:1\r\nB:2\r\n" gives "A:1\r" and "B:2\r".
    const QList<QByteArray> physical = bytes.chopped(1).split('\n');
    QList<QByteArray> logical;
    for (const QByteArray& raw : physical) {
        EXPECT_TRUE(raw.endsWith('\r')) << "every line ends with CRLF: " << raw.toStdString();
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        // The size is counted in bytes, without the CRLF but with the leading space of a folded
        // line, so an "é" weighs two.
        EXPECT_LE(line.size(), 75) << "line longer than 75 octets: " << line.toStdString();
        // A character cut by a fold decodes to the replacement character, which encodes to other
        // bytes, so the round trip no longer gives the same line.
        EXPECT_TRUE(QString::fromUtf8(line).toUtf8() == line) << "a fold cut a UTF-8 character";
        if (line.startsWith(' ') || line.startsWith('\t')) {
            EXPECT_FALSE(logical.isEmpty());
            // Exactly one blank is the fold mark; a second one belongs to the text and must
            // survive. The pieces are joined as bytes, before any decoding.
            if (!logical.isEmpty()) logical.last() += line.mid(1);
        } else {
            logical << line;
        }
    }
    // "DTSTART;VALUE=DATE:20260310" is captured as "DTSTART", ";VALUE=DATE" and "20260310". Names
    // in lower case and quoted parameter values do not match, so they fail the test.
    static const QRegularExpression grammar(QStringLiteral("^([A-Z][A-Z0-9-]*)((?:;[A-Z-]+=[^;:\"]+)*):(.*)$"));
    for (const QByteArray& line : logical) {
        const auto m = grammar.match(QString::fromUtf8(line));
        EXPECT_TRUE(m.hasMatch()) << "not a content line: " << line.toStdString();
        if (!m.hasMatch()) continue;
        // Skipping empty parts removes the piece before the first semicolon and leaves an empty
        // list for a property without parameters, which the timed case relies on.
        props.append({m.captured(1), m.captured(2).split(u';', Qt::SkipEmptyParts), m.captured(3)});
    }
    return props;
}

// Goes through the text once, from left to right, so that an escaped backslash followed by the
// letter n stays a backslash and an n; replacing one escape after another would turn the pair into
// a line break.
QString unescapeText(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar n = value.at(++i);
            out += (n == u'n' || n == u'N') ? QChar(u'\n') : n;
        } else {
            EXPECT_TRUE(c != u';' && c != u',') << "unescaped separator in a text value";
            out += c;
        }
    }
    return out;
}

// The one event of the file, by property name; the nesting and the required fields checked.
QHash<QString, Property> theEvent(const QByteArray& bytes) {
    // The stack holds the components open at the current line. Comparing it whole with VCALENDAR,
    // VEVENT means that a property of a component nested inside the event is reported as a failure
    // too, instead of being mixed with the event's own.
    const QList<Property> props = readCalendar(bytes);
    QStringList stack;
    QHash<QString, Property> event;
    int events = 0;
    QStringList calendarProps;
    for (const Property& p : props) {
        if (p.name == QLatin1String("BEGIN")) {
            stack << p.value;
            if (p.value == QLatin1String("VEVENT")) ++events;
        } else if (p.name == QLatin1String("END")) {
            EXPECT_FALSE(stack.isEmpty());
            if (!stack.isEmpty()) {
                // END must name the innermost open component: END:VCALENDAR while VEVENT is still
                // open fails here.
                EXPECT_EQ(stack.takeLast(), p.value);
            }
        } else if (stack == QStringList{QStringLiteral("VCALENDAR"), QStringLiteral("VEVENT")}) {
            EXPECT_FALSE(event.contains(p.name)) << "repeated " << p.name.toStdString();
            event.insert(p.name, p);
        } else if (stack == QStringList{QStringLiteral("VCALENDAR")}) {
            // The parameters are left out of this text, so the VERSION and PRODID checks look at
            // name and value only.
            calendarProps << p.name + u':' + p.value;
        } else {
            ADD_FAILURE() << "property outside the calendar: " << p.name.toStdString();
        }
    }
    EXPECT_TRUE(stack.isEmpty());
    // Two events would also merge their properties in the one hash, so the count is checked apart
    // from the repeated names.
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(calendarProps.contains(QStringLiteral("VERSION:2.0")));
    EXPECT_TRUE(std::any_of(calendarProps.cbegin(), calendarProps.cend(),
                            [](const QString& p) { return p.startsWith(QLatin1String("PRODID:")); }));
    for (const char* required : {"UID", "DTSTAMP", "DTSTART"})
        EXPECT_TRUE(event.contains(QLatin1String(required))) << required;
    return event;
}

}  // namespace

TEST(HostDeviceCalendar, AllDayEntry_ReadsBackWithExclusiveEndAndEscapedTexts) {
    CalendarEntry entry;
    // Separators, a backslash, a line break and a control character, and a title long enough
    // with accents that its line folds inside the three octets of "—".
    entry.title = QStringLiteral(
        "Congé de Carnaval 2026 ; élèves, parents \\ enseignants — réunion générale à l'école Saint-Éloi");
    // Holds both kinds of line break and a control character; the last check expects each break to
    // come back as '\n' and the control character to be gone.
    entry.description = QStringLiteral("Ligne 1\nLigne 2\r\nFin\x01.");
    entry.start = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    // 86 340 seconds are 23 h 59 min, so the end is still on 12 March. DTEND names the first day
    // after the event, hence 20260313 below.
    entry.end = QDateTime(QDate(2026, 3, 12), QTime(0, 0)).addSecs(86'340);  // 23:59 on the last day
    entry.allDay = true;

    // The identifier and the time stamp are passed in, which makes UID and DTSTAMP exact values to
    // compare.
    const QByteArray ics = HostDeviceCalendar::icsText(entry, QStringLiteral("abc@veltra-school"),
                                                       QDateTime(QDate(2026, 12, 16), QTime(9, 30), Qt::UTC));
    const auto event = theEvent(ics);

    EXPECT_EQ(event.value("DTSTART").params, QStringList{QStringLiteral("VALUE=DATE")});
    EXPECT_EQ(event.value("DTSTART").value, QStringLiteral("20260310"));
    EXPECT_EQ(event.value("DTEND").params, QStringList{QStringLiteral("VALUE=DATE")});
    EXPECT_EQ(event.value("DTEND").value, QStringLiteral("20260313"));
    EXPECT_EQ(event.value("DTSTAMP").value, QStringLiteral("20261216T093000Z"));
    EXPECT_EQ(event.value("UID").value, QStringLiteral("abc@veltra-school"));
    EXPECT_EQ(unescapeText(event.value("SUMMARY").value), entry.title);
    EXPECT_EQ(unescapeText(event.value("DESCRIPTION").value), QStringLiteral("Ligne 1\nLigne 2\nFin."));
}

TEST(HostDeviceCalendar, TimedAndOneDayEntries) {
    struct Case {
        const char* label;
        CalendarEntry entry;
        QString start, end;
        // True when the dates must be written as plain days, with the VALUE=DATE parameter.
        bool dateValues;
    };
    const QDateTime nine(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);
    // An all-day entry whose end is missing or lies before its start becomes one day, so DTEND is
    // the day after DTSTART; the 08:00 of the first start is dropped. In the timed case 5400
    // seconds turn 09:00 into 10:30.
    const QList<Case> cases{
        {"one day without an end",
         {QStringLiteral("Fête"), {}, QDateTime(QDate(2026, 5, 1), QTime(8, 0)), {}, true},
         QStringLiteral("20260501"),
         QStringLiteral("20260502"),
         true},
        {"end before start",
         {QStringLiteral("Fête"), {}, QDateTime(QDate(2026, 5, 3), {}), QDateTime(QDate(2026, 5, 1), {}), true},
         QStringLiteral("20260503"),
         QStringLiteral("20260504"),
         true},
        {"timed, in UTC",
         {QStringLiteral("Conseil"), QString(), nine, nine.addSecs(5400), false},
         QStringLiteral("20260504T090000Z"),
         QStringLiteral("20260504T103000Z"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto event = theEvent(HostDeviceCalendar::icsText(c.entry, QStringLiteral("u@v"), nine));
        EXPECT_EQ(event.value("DTSTART").value, c.start);
        EXPECT_EQ(event.value("DTEND").value, c.end);
        EXPECT_EQ(event.value("DTSTART").params.isEmpty(), !c.dateValues);
        // None of the cases has a description, and an empty one must leave the property out
        // instead of writing it blank.
        EXPECT_FALSE(event.contains(QStringLiteral("DESCRIPTION")));
    }
}

TEST(HostDeviceCalendar, AddEvent_WritesTheFileAndHandsItToTheDesktop) {
    QTemporaryDir dir;
    QList<QUrl> opened;
    // Stands in for the desktop: it keeps the address and answers that it was opened. The folder
    // "calendrier" does not exist yet, so the calendar has to create it.
    HostDeviceCalendar calendar(dir.filePath(QStringLiteral("calendrier")), [&](const QUrl& url) {
        opened << url;
        return true;
    });
    CalendarEntry entry{QStringLiteral("Journée pédagogique"), QStringLiteral("Pas de cours"),
                        QDateTime(QDate(2026, 3, 10), {}), QDateTime(QDate(2026, 3, 10), QTime(23, 59)), true};

    TestSupport::await(calendar.addEvent(entry));

    // An ASSERT, because first() must not be called on an empty list.
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(opened.first().isLocalFile());
    EXPECT_EQ(opened.first().toLocalFile(), calendar.lastFile());
    EXPECT_TRUE(calendar.lastFile().endsWith(QLatin1String(".ics")));
    QFile file(calendar.lastFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto event = theEvent(file.readAll());
    EXPECT_EQ(unescapeText(event.value("SUMMARY").value), entry.title);
    // The identifier is made by addEvent here, so only its ending can be known.
    EXPECT_TRUE(event.value("UID").value.endsWith(QLatin1String("@veltra-school")));
}

TEST(HostDeviceCalendar, Failures_AreFrenchErrors) {
    QTemporaryDir dir;
    HostDeviceCalendar refusing(dir.path(), [](const QUrl&) { return false; });
    CalendarEntry entry{QStringLiteral("Fête"), {}, QDateTime(QDate(2026, 5, 1), {}), {}, true};
    try {
        TestSupport::await(refusing.addEvent(entry));
        // FAIL leaves the test at once, so the undated entry below is tried only when the refusal
        // was reported as an exception.
        FAIL() << "a desktop that opens nothing is a failure";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("aucun programme de calendrier n'a pu ouvrir l'événement."));
    }

    // This opener accepts everything, so the exception can only come from the entry without a
    // start. No path may be kept for a file that was not handed over.
    HostDeviceCalendar calendar(dir.path(), [](const QUrl&) { return true; });
    CalendarEntry undated{QStringLiteral("Sans date"), {}, {}, {}, true};
    EXPECT_THROW(TestSupport::await(calendar.addEvent(undated)), std::runtime_error);
    EXPECT_TRUE(calendar.lastFile().isEmpty());
}
