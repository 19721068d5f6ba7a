#include "features/students/import/student_import_service.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/import/student_import_column.h"

#include <qcoro/qcorofuture.h>

#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <variant>

namespace {

const QString kCode = QStringLiteral("code_classe");
const QString kLastName = QStringLiteral("last_name");
const QString kFirstName = QStringLiteral("first_name");
const QString kNumber = QStringLiteral("registration_number");
const QString kGender = QStringLiteral("gender");
const QString kBirthDate = QStringLiteral("birth_date");

bool digitsOnly(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<QString> labelOf(const StudentImportRow& row) {
    const QString last = row.text(kLastName).trimmed();
    const QString first = row.text(kFirstName).trimmed();
    if (last.isEmpty() || first.isEmpty()) return std::nullopt;
    return last + u' ' + first;
}

using ParseOutcome = std::variant<QList<StudentImportRow>, QString>;

}  // namespace

StudentImportService::StudentImportService() : m_students(StudentsRemoteDataSource(ApiClient())) {}

QCoro::Task<QList<StudentImportRow>> StudentImportService::parseInBackground(QByteArray bytes, QString fileName) {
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
    QSet<QString> seen;
    StudentImportResult result;
    result.totalRows = total;
    for (int n = 1; n <= total; ++n) {
        const StudentImportRow& row = rows[n - 1];
        if (progress) progress(n, total);
        StudentImportRowResult entry;
        entry.rowNumber = n;
        std::exception_ptr failure;
        try {
            if (const std::optional<QString> invalid = validateRow(row, index, classRooms, section)) {
                entry.message = *invalid;
                result.rows.append(entry);
                continue;
            }
            const QString number = row.text(kNumber).trimmed();
            const QString key = number.toUpper();
            if (seen.contains(key)) {
                entry.message =
                    QStringLiteral("Matricule « ") + number + QStringLiteral(" » en doublon dans le fichier.");
                entry.studentLabel = labelOf(row);
                result.rows.append(entry);
                continue;
            }
            seen.insert(key);
            const ClassRoomModel* room = index.find(StudentImportClassCodes::normalize(row.text(kCode).trimmed()));
            if (!room) throw ApiException(QStringLiteral("CODE_CLASSE est obligatoire."));  // validated above

            StudentCreateFields fields;
            fields.gender = StudentsRemoteDataSource::normalizeGender(row.value(kGender));
            fields.birthDate = parseBirthDate(row.value(kBirthDate));
            fields.lastName = row.text(kLastName).trimmed();
            fields.firstName = row.text(kFirstName).trimmed();
            fields.registrationNumber = number;
            fields.birthPlace = row.text(QStringLiteral("birth_place")).trimmed();
            fields.nationality = row.text(QStringLiteral("nationality")).trimmed();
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
            fields.classRoomId = resolveClassRoomApiId(*room);
            fields.degreeSchoolId = degreeSchoolId;
            fields.schoolYearId = yearId;
            const QString code = room->code;
            QCoro::Task<StudentModel> creating = students.createStudent(std::move(fields));
            co_await creating;
            ++result.successCount;
            entry.success = true;
            entry.message = QStringLiteral("Inscrit dans ") + code;
            entry.studentLabel = labelOf(row);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            entry.success = false;
            entry.message = formatRowError(failure);
            entry.studentLabel = labelOf(row);
        }
        result.rows.append(entry);
    }
    result.failureCount = total - result.successCount;
    co_return result;
}

std::optional<QString> StudentImportService::validateRow(const StudentImportRow& row,
                                                         const StudentImportClassIndex& index,
                                                         const QList<ClassRoomModel>& classRooms,
                                                         const DegreeSchoolModel& section) {
    for (const StudentImportColumn& column : studentImportColumns())
        if (column.required && row.text(column.key).trimmed().isEmpty())
            return column.header + QStringLiteral(" est obligatoire.");
    if (std::optional<QString> code =
            StudentImportClassCodes::resolveError(classRooms, section, index, row.text(kCode).trimmed()))
        return code;
    const QString gender = row.text(kGender).trimmed();
    if (!gender.isEmpty() && !StudentsRemoteDataSource::normalizeGender(gender))
        return QStringLiteral("SEXE invalide (utilisez M ou F).");
    const QString birth = row.text(kBirthDate).trimmed();
    if (!birth.isEmpty() && !parseBirthDate(birth))
        return QStringLiteral("DATE_NAISSANCE invalide (jj/mm/aaaa ou aaaa-mm-jj).");
    return std::nullopt;
}

std::optional<QDate> StudentImportService::parseBirthDate(const std::optional<QString>& text, QDate today) {
    if (!text) return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty()) return std::nullopt;
    auto plausible = [&](QDate d) -> std::optional<QDate> {
        // Nobody to enrol was born before 1900 or after today: a two-digit year ("15/03/10") or a
        // mistyped number is refused instead of becoming the year 10 or 2600.
        if (!d.isValid() || d.year() < 1900 || d > today) return std::nullopt;
        return d;
    };
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,9})/(\\d{1,9})/(\\d{1,9})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{1,9})-(\\d{1,9})-(\\d{1,9})$"));
    if (const QRegularExpressionMatch m = dayFirst.match(t); m.hasMatch()) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        return plausible(d);
    }
    if (const QRegularExpressionMatch m = yearFirst.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return plausible(d);
    }
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!decimal.match(t).hasMatch()) return std::nullopt;
    const double serial = t.toDouble();
    if (!std::isfinite(serial) || serial < 0 || serial > 3000000) return std::nullopt;
    return plausible(QDate(1899, 12, 30).addDays(qint64(std::floor(serial))));
}

QString StudentImportService::resolveClassRoomApiId(const ClassRoomModel& classRoom) {
    if (const std::optional<QString> uuid = classRoom.apiUuid(); uuid && JsonParse::isUuid(*uuid)) return *uuid;
    const QString id = classRoom.apiUuid().value_or(classRoom.routeId()).trimmed();
    if (JsonParse::isUuid(id) || digitsOnly(id)) return id;
    throw ApiException(QStringLiteral("Classe « ") + classRoom.code +
                       QStringLiteral(" » sans identifiant API valide. Rechargez la page puis réessayez."));
}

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

QString StudentImportService::formatRowError(const std::exception_ptr& error) {
    QString text;
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ApiException& e) {
        text = e.message();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
        if (const qsizetype at = text.indexOf(QLatin1String("Exception: ")); at >= 0) text.remove(at, 11);
    } catch (...) {
        text = QStringLiteral("Erreur inconnue");
    }
    if (text.contains(QLatin1String("Ressource introuvable")) ||
        text.contains(QLatin1String("ressource que vous recherchez")))
        return QStringLiteral(
            "Section, année scolaire ou classe non reconnue par le serveur. Rechargez la page, "
            "vérifiez la section en haut à droite, puis réimportez.");
    return text;
}
