/*
 * Runs an import in two phases joined by one shared ImportRun. The first phase walks the parsed
 * rows in order, settles each rejected row in its slot of entries and turns the rest into
 * PendingRow records. The second starts several createRows coroutines, which take those records
 * through one cursor and write each outcome back by index. Validation and conversion go through
 * the same date and gender helpers, so they agree on what is acceptable. A fault in one row ends
 * as a message in its entry, while an unusable context or file leaves importFromFile as an
 * ApiException.
 */
#include "features/students/import/student_import_service.h"

#include "core/local/sync/connectivity_policy.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/utils/date_time_format.h"
#include "core/utils/json_parse.h"
#include "core/utils/static_text.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/import/student_import_column.h"
#include "features/students/presentation/utils/student_form_rules.h"

#include <qcoro/qcorofuture.h>

#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>
#include <vector>

namespace {

constexpr StaticText kCode = u"code_classe";
constexpr StaticText kLastName = u"last_name";
constexpr StaticText kFirstName = u"first_name";
constexpr StaticText kNumber = u"registration_number";
constexpr StaticText kGender = u"gender";
constexpr StaticText kBirthDate = u"birth_date";

// Accepts ASCII digits only, and refuses the empty string explicitly because all_of is true on an
// empty range.
bool digitsOnly(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Gives a label only when both names are present, so a result never shows half a name.
std::optional<QString> labelOf(const StudentImportRow& row) {
    const QString last = row.text(kLastName).trimmed();
    const QString first = row.text(kFirstName).trimmed();
    if (last.isEmpty() || first.isEmpty()) return std::nullopt;
    return last + u' ' + first;
}

using ParseOutcome = std::variant<QList<StudentImportRow>, QString>;

}  // namespace

StudentImportService::StudentImportService() : m_students(StudentsRemoteDataSource(ApiClient())) {}

// Errors cross the thread boundary as the QString alternative of ParseOutcome and are thrown again
// after the co_await. The caller therefore has a single exception type to handle, even when the
// parser failed with another std::exception.
QCoro::Task<QList<StudentImportRow>> StudentImportService::parseInBackground(QByteArray bytes, QString fileName) {
    // The lambda owns its bytes and file name, so the worker does not depend on the coroutine
    // frame staying alive while it reads.
    QFuture<ParseOutcome> future = QtConcurrent::run([bytes = std::move(bytes), fileName]() -> ParseOutcome {
        try {
            return StudentImportParser::parseFile(bytes, fileName);
        } catch (const ApiException& e) {
            return e.message();
        } catch (const std::exception& e) {
            return QStringLiteral("Fichier illisible : ") + QString::fromUtf8(e.what());
        }
    });
    ParseOutcome outcome = co_await future;
    if (auto* message = std::get_if<QString>(&outcome)) throw ApiException(*message);
    co_return std::get<QList<StudentImportRow>>(std::move(outcome));
}

// The context is checked before the file is parsed, so a missing year, a bad id or a section
// without class codes fails without reading the file. The arguments are taken by value because the
// coroutine still uses them after it suspends.
QCoro::Task<StudentImportResult> StudentImportService::importFromFile(
    QByteArray fileBytes, QList<ClassRoomModel> classRooms, DegreeSchoolModel section, QString sectionId,
    QString fileName, Progress progress, std::optional<SchoolYearModel> schoolYear, QString schoolYearId) const {
    const StudentsLocalFirstDataSource students = m_students;  // the service may be dropped meanwhile
    if (!schoolYear) throw ApiException(QStringLiteral("Année scolaire courante non disponible."));
    const QString degreeSchoolId = requireResolvableApiId(sectionId, QStringLiteral("section scolaire"));
    const QString yearId = requireResolvableApiId(schoolYearId, QStringLiteral("année scolaire"));
    const StudentImportClassIndex index = StudentImportClassCodes::indexForSection(classRooms, section);
    if (index.isEmpty())
        throw ApiException(QStringLiteral("Aucune classe avec code pour ") +
                           StudentImportClassCodes::sectionLabel(section) +
                           QStringLiteral(". Créez des classes avec un code avant l'import."));

    const QList<StudentImportRow> rows = co_await parseInBackground(fileBytes, fileName);
    const int total = int(rows.size());
    auto run = std::make_shared<ImportRun>();
    run->students = students;
    run->progress = std::move(progress);
    run->total = total;
    // Every row gets its slot up front with success false, so a rejected row needs only a message
    // and the lanes can write by index in whatever order they finish.
    run->entries.resize(total);

    // First, in file order, what needs no server: the checks and the matricules repeated in the
    // file (the first occurrence wins). What is left becomes the rows to create.
    QSet<QString> seen;
    for (int n = 1; n <= total; ++n) {
        const StudentImportRow& row = rows[n - 1];
        StudentImportRowResult& entry = run->entries[n - 1];
        // The reported number is the line in the file when the parser knows it. The third row read
        // reports 5 if its line is 5, and 3 if its line is 0.
        entry.rowNumber = row.line > 0 ? row.line : n;
        if (const std::optional<QString> invalid = validateRow(row, index, classRooms, section)) {
            entry.message = *invalid;
            entry.studentLabel = labelOf(row);  // the row says whom it is about when it can
            continue;
        }
        const QString number = row.text(kNumber).trimmed();
        // The upper-cased key makes "ab12" and "AB12" the same matricule, while the number sent
        // keeps the case written in the file.
        const QString key = number.toUpper();
        // Rows refused by validateRow never reach the insert below, so a later valid row with the
        // same matricule is still accepted.
        if (seen.contains(key)) {
            entry.message = QStringLiteral("Matricule « ") + number + QStringLiteral(" » en doublon dans le fichier.");
            entry.studentLabel = labelOf(row);
            continue;
        }
        // The matricule is claimed before the class is resolved: a row that then fails on its
        // class still makes later repeats count as duplicates.
        seen.insert(key);
        const ClassRoomModel* room = index.find(StudentImportClassCodes::normalize(row.text(kCode).trimmed()));
        if (!room) {  // validated above
            entry.message = QStringLiteral("CODE_CLASSE est obligatoire.");
            continue;
        }
        PendingRow pending;
        // Zero-based slot in entries, kept because the position in pending shifts as soon as one
        // row is rejected.
        pending.index = n - 1;
        pending.code = room->code;
        pending.label = labelOf(row);
        StudentCreateFields& fields = pending.fields;
        fields.gender = StudentsRemoteDataSource::normalizeGender(row.value(kGender));
        fields.birthDate = parseBirthDate(row.value(kBirthDate));
        fields.lastName = row.text(kLastName).trimmed();
        fields.firstName = row.text(kFirstName).trimmed();
        fields.registrationNumber = number;
        fields.birthPlace = row.text(QStringLiteral("birth_place")).trimmed();
        fields.nationality = row.text(QStringLiteral("nationality")).trimmed();
        // From here on, blank cells become nullopt instead of empty strings.
        fields.middleName = optional(row.value(QStringLiteral("middle_name")));
        fields.originProvince = optional(row.value(QStringLiteral("origin_province")));
        fields.originDistrict = optional(row.value(QStringLiteral("origin_district")));
        fields.originTerritory = optional(row.value(QStringLiteral("origin_territory")));
        fields.originSector = optional(row.value(QStringLiteral("origin_sector")));
        fields.originVillage = optional(row.value(QStringLiteral("origin_village")));
        fields.languagesSpoken = optional(row.value(QStringLiteral("languages_spoken")));
        fields.previousSchool = optional(row.value(QStringLiteral("previous_school")));
        fields.fatherName = optional(row.value(QStringLiteral("father_name")));
        fields.fatherProfession = optional(row.value(QStringLiteral("father_profession")));
        fields.motherName = optional(row.value(QStringLiteral("mother_name")));
        fields.motherProfession = optional(row.value(QStringLiteral("mother_profession")));
        fields.guardianName = optional(row.value(QStringLiteral("guardian_name")));
        fields.guardianProfession = optional(row.value(QStringLiteral("guardian_profession")));
        fields.contactAddress = optional(row.value(QStringLiteral("contact_address")));
        fields.contactPhone = optional(row.value(QStringLiteral("contact_phone")));
        try {
            // This throws when the class has no usable id. Catching it here limits the failure to
            // this row.
            fields.classRoomId = resolveClassRoomApiId(*room);
        } catch (...) {
            entry.message = formatRowError(std::current_exception());
            entry.studentLabel = labelOf(row);
            continue;
        }
        fields.degreeSchoolId = degreeSchoolId;
        fields.schoolYearId = yearId;
        run->pending.append(std::move(pending));
    }
    // Rejected rows count as done. With 10 rows of which 3 were rejected, pending holds 7,
    // progress reports 1 to 3 of 10 here, and the lanes go on from 4 to 10.
    run->done = total - int(run->pending.size());
    // The total is known from here: the bar shows it before the first creation answers.
    if (run->progress && run->done == 0) run->progress(0, total);
    for (int n = 1; n <= run->done; ++n)
        if (run->progress) run->progress(n, total);

    // Then the creations, a few rows in flight (each a matricule look-up and a POST): the server
    // is kept busy without being flooded. Offline, one at a time, so the queue keeps the file's
    // order.
    const bool online = co_await ConnectivityPolicy::shouldUseRemote();
    // Never more lanes than rows, and at least one: 40 pending rows give 6 lanes, 2 give 2, and
    // none gives a single lane that ends at once. Connectivity is read once, so the number of
    // lanes does not change during the import.
    const int lanes = online ? std::min<int>(kRowsInFlight, std::max<int>(1, int(run->pending.size()))) : 1;
    std::vector<QCoro::Task<>> workers;
    workers.reserve(size_t(lanes));
    // A QCoro::Task starts when it is called, so each lane runs up to its first suspension here
    // and all are under way before the loop below awaits the first.
    for (int lane = 0; lane < lanes; ++lane) workers.push_back(createRows(run));
    // Waiting for every lane is what makes the move of entries below valid: a lane still running
    // would write into a list already emptied.
    for (QCoro::Task<>& worker : workers) co_await std::move(worker);

    StudentImportResult result;
    result.totalRows = total;
    result.rows = std::move(run->entries);
    for (const StudentImportRowResult& entry : std::as_const(result.rows))
        if (entry.success) ++result.successCount;
    // Taken as the remainder, so the two counts always add up to totalRows.
    result.failureCount = total - result.successCount;
    co_return result;
}

// One lane: it takes pending rows until the cursor reaches the end. Holding the shared_ptr by
// value keeps the run alive across suspensions. The counters and lists are changed without a lock,
// which relies on the lanes taking turns on one thread and switching only at a co_await.
QCoro::Task<> StudentImportService::createRows(std::shared_ptr<ImportRun> run) {
    while (run->next < run->pending.size()) {
        // Nothing suspends between the loop's test and this increment, so two lanes cannot take
        // the same row. The row is copied, so it stays valid through the await.
        const PendingRow pending = run->pending[run->next++];
        // The exception is kept rather than handled in the catch block, so success and failure are
        // recorded by the same lines below and the lane moves on to the next row either way.
        std::exception_ptr failure;
        try {
            QCoro::Task<StudentModel> creating = run->students.createStudent(pending.fields);
            co_await creating;
        } catch (...) {
            failure = std::current_exception();
        }
        // The result goes to the row's own place: the summary reads in file order.
        StudentImportRowResult& entry = run->entries[pending.index];
        entry.success = !failure;
        entry.message = failure ? formatRowError(failure) : QStringLiteral("Inscrit dans ") + pending.code;
        entry.studentLabel = pending.label;
        // Counts finished rows, not positions: if the seventh row ends before the fifth, the
        // progress still rises by one each time.
        ++run->done;
        if (run->progress) run->progress(run->done, run->total);
    }
}

// Returns the first problem found, or nullopt when the row can be created. The order is required
// cells, lengths, class code, gender, then birth date, so a row with an unknown class and a bad
// date reports only the class.
std::optional<QString> StudentImportService::validateRow(const StudentImportRow& row,
                                                         const StudentImportClassIndex& index,
                                                         const QList<ClassRoomModel>& classRooms,
                                                         const DegreeSchoolModel& section) {
    for (const StudentImportColumn& column : studentImportColumns())
        if (column.required && row.text(column.key).trimmed().isEmpty())
            return column.header + QStringLiteral(" est obligatoire.");
    // What the student's form would not take, said on the row that holds it.
    for (const StudentImportColumn& column : studentImportColumns())
        if (const std::optional<QString> tooLong = StudentFormRules::lengthError(row.text(column.key)))
            return column.header + QStringLiteral(" trop long : ") + *tooLong + u'.';
    if (std::optional<QString> code =
            StudentImportClassCodes::resolveError(classRooms, section, index, row.text(kCode).trimmed()))
        return code;
    // A blank gender or birth date passes from here on: if its column is required, the first loop
    // has already refused it.
    const QString gender = row.text(kGender).trimmed();
    if (!gender.isEmpty() && !StudentsRemoteDataSource::normalizeGender(gender))
        return QStringLiteral("SEXE invalide (utilisez M ou F).");
    const QString birth = row.text(kBirthDate).trimmed();
    // parseBirthDate only says yes or no, so on a refusal readDate reads the text again without
    // the form's limits to choose the message. A future date is reported first, then a full year
    // the form refuses. Anything else, such as "15/03/10", which reads as year 10, gets the format
    // message.
    if (!birth.isEmpty() && !parseBirthDate(birth)) {
        // A date still to come says so: its format is right.
        const std::optional<QDate> read = readDate(birth);
        if (read && *read > QDate::currentDate())
            return QStringLiteral("DATE_NAISSANCE dans le futur (") +
                   DateTimeFormat::formatDate(QDateTime(*read, QTime(12, 0))) + QStringLiteral(").");
        if (read && read->year() >= 1000)  // a year written in full, before the form's first date
            return QStringLiteral("DATE_NAISSANCE : ") + StudentFormRules::birthDateError(*read).value_or(QString()) +
                   u'.';
        return QStringLiteral("DATE_NAISSANCE invalide (jj/mm/aaaa ou aaaa-mm-jj).");
    }
    return std::nullopt;
}

// Combines readDate with the form's rule as of the given day. Missing text, unreadable text and a
// refused date all give nullopt, which is why validateRow has to look again to tell them apart.
std::optional<QDate> StudentImportService::parseBirthDate(const std::optional<QString>& text, QDate today) {
    if (!text) return std::nullopt;
    const std::optional<QDate> d = readDate(*text);
    // The dates the student's form takes: a two-digit year ("15/03/10") or a mistyped number is
    // refused instead of becoming the year 10 or 2600.
    if (!d || StudentFormRules::birthDateError(*d, today)) return std::nullopt;
    return d;
}

// Tries the slash form, the dash form, then a plain number. Text that fits a form but names no
// real day, such as "31/02/2010", gives nullopt at once and is not tried as another form.
std::optional<QDate> StudentImportService::readDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    auto valid = [](QDate d) -> std::optional<QDate> {
        if (!d.isValid()) return std::nullopt;
        return d;
    };
    // Nine digits at most per part keeps each number within int, so toInt cannot overflow. An
    // absurd month or day is left for QDate to reject.
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,9})/(\\d{1,9})/(\\d{1,9})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{1,9})-(\\d{1,9})-(\\d{1,9})$"));
    if (const QRegularExpressionMatch m = dayFirst.match(t); m.hasMatch()) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        return valid(d);
    }
    if (const QRegularExpressionMatch m = yearFirst.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return valid(d);
    }
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!decimal.match(t).hasMatch()) return std::nullopt;
    const double serial = t.toDouble();
    // A very long run of digits can overflow to infinity, and the upper bound keeps addDays within
    // a sensible range.
    if (!std::isfinite(serial) || serial < 0 || serial > 3000000) return std::nullopt;
    // Day 0 is 30 December 1899, which matches spreadsheet serials from 1 March 1900 (61) onwards.
    // The fraction is the time of day and is dropped: 40252.75 becomes 40252, which is 15 March
    // 2010.
    return valid(QDate(1899, 12, 30).addDays(qint64(std::floor(serial))));
}

// Prefers a UUID, then accepts a digits-only id. The route id is used only when apiUuid is absent:
// no apiUuid with route id "17" gives "17", while an apiUuid that is neither form throws without
// trying the route id.
QString StudentImportService::resolveClassRoomApiId(const ClassRoomModel& classRoom) {
    if (const std::optional<QString> uuid = classRoom.apiUuid(); uuid && JsonParse::isUuid(*uuid)) return *uuid;
    const QString id = classRoom.apiUuid().value_or(classRoom.routeId()).trimmed();
    if (JsonParse::isUuid(id) || digitsOnly(id)) return id;
    throw ApiException(QStringLiteral("Classe « ") + classRoom.code +
                       QStringLiteral(" » sans identifiant API valide. Rechargez la page puis réessayez."));
}

// Returns the trimmed id, so " 12 " becomes "12". Blank and malformed values throw different
// messages, and the label names the id concerned.
QString StudentImportService::requireResolvableApiId(const QString& value, const QString& label) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) throw ApiException(QStringLiteral("Identifiant ") + label + QStringLiteral(" manquant."));
    if (JsonParse::isUuid(trimmed) || digitsOnly(trimmed)) return trimmed;
    throw ApiException(QStringLiteral("Identifiant ") + label + QStringLiteral(" invalide (") + trimmed +
                       QStringLiteral("). Rechargez la page et vérifiez la section sélectionnée."));
}

std::optional<QString> StudentImportService::optional(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// Rethrowing is how the type behind an exception_ptr is recovered. A null pointer throws nothing
// and gives an empty text.
QString StudentImportService::formatRowError(const std::exception_ptr& error) {
    QString text;
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ApiException& e) {
        text = e.message();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
        // Removes the first "Exception: " (11 characters) wherever it stands and keeps what
        // surrounds it.
        if (const qsizetype at = text.indexOf(QLatin1String("Exception: ")); at >= 0) text.remove(at, 11);
    } catch (...) {
        text = QStringLiteral("Erreur inconnue");
    }
    // Checked on the final text, so the replacement applies whichever exception type carried the
    // not-found message.
    if (text.contains(QLatin1String("Ressource introuvable")) ||
        text.contains(QLatin1String("ressource que vous recherchez")))
        return QStringLiteral(
            "Section, année scolaire ou classe non reconnue par le serveur. Rechargez la page, "
            "vérifiez la section en haut à droite, puis réimportez.");
    return text;
}
