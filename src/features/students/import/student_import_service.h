// Imports the students of one file into one degree school and school year: checks the context,
// reads the file (on a worker thread), checks every row and the matricules repeated in the file,
// then creates the remaining rows with their registration through the local-first students source
// (so an import made offline is queued like a student created by hand), a few rows at a time when
// online. Results stay in file order. A bad row never stops the import; only an unusable context
// or file fails it as a whole.
#pragma once

#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/students/import/student_import_class_codes.h"
#include "features/students/import/student_import_parser.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

struct StudentImportRowResult {
    int rowNumber = 0;  // the row's line in the file (its position among the rows read when unknown)
    bool success = false;
    QString message;                      // "Inscrit dans <code>", or why the row failed
    std::optional<QString> studentLabel;  // "NOM PRENOM" when known
};

struct StudentImportResult {
    int totalRows = 0;
    int successCount = 0;
    int failureCount = 0;
    QList<StudentImportRowResult> rows;
};

class StudentImportService {
public:
    using Progress = std::function<void(int current, int total)>;

    StudentImportService();
    explicit StudentImportService(StudentsLocalFirstDataSource students) : m_students(std::move(students)) {}

    QCoro::Task<StudentImportResult> importFromFile(QByteArray fileBytes, QList<ClassRoomModel> classRooms,
                                                    DegreeSchoolModel section, QString sectionId, QString fileName,
                                                    Progress progress, std::optional<SchoolYearModel> schoolYear,
                                                    QString schoolYearId) const;

    // The parser's work on a worker thread; its ApiException comes back on the caller's thread.
    static QCoro::Task<QList<StudentImportRow>> parseInBackground(QByteArray bytes, QString fileName);

    static std::optional<QString> validateRow(const StudentImportRow& row, const StudentImportClassIndex& index,
                                              const QList<ClassRoomModel>& classRooms,
                                              const DegreeSchoolModel& section);
    // dd/MM/yyyy, d/M/yyyy, yyyy-MM-dd or a spreadsheet serial day number. A date the student's
    // form refuses (before its first date: a two-digit year is taken as written; after today)
    // gives none.
    static std::optional<QDate> parseBirthDate(const std::optional<QString>& text, QDate today = QDate::currentDate());
    // The date written (dd/mm/yyyy, yyyy-mm-dd or a spreadsheet's day number), whatever its year.
    static std::optional<QDate> readDate(const QString& text);
    static QString resolveClassRoomApiId(const ClassRoomModel& classRoom);
    static QString requireResolvableApiId(const QString& value, const QString& label);
    static std::optional<QString> optional(const std::optional<QString>& text);
    static QString formatRowError(const std::exception_ptr& error);

    // Rows created at the same time when the server is reachable.
    static constexpr int kRowsInFlight = 6;

private:
    struct PendingRow {
        int index = 0;  // in the file's rows
        QString code;
        std::optional<QString> label;
        StudentCreateFields fields;
    };
    // One import's shared state: its lanes take the next pending row in turn.
    struct ImportRun {
        StudentsLocalFirstDataSource students;
        Progress progress;
        int total = 0;
        int done = 0;
        qsizetype next = 0;
        QList<PendingRow> pending;
        QList<StudentImportRowResult> entries;
    };
    static QCoro::Task<> createRows(std::shared_ptr<ImportRun> run);

    StudentsLocalFirstDataSource m_students;
};
