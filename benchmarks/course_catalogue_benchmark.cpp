// The catalogue's own work on a large answer, timed against an anchor of the same run
// (interleaved medians, see paired_measure.h):
//
//   catalogue_class_filter   1,000 answered courses (half of another class or section, every
//                            level and option named by UUID) kept to the chosen class and
//                            section and sorted, against reading those 1,000 courses from JSON
//   catalogue_bulk_rows      the bulk form's 400 rows (titles repeated in other cases) read for
//                            the save, against trimming the same 400 texts
#include "features/courses/presentation/widgets/course_bulk_rows.h"
#include "features/courses/presentation/widgets/create_course_form.h"
#include "features/evaluations/presentation/pages/all_courses_page.h"
#include "paired_measure.h"

#include <boost/json.hpp>

#include <QApplication>

#include <cstdio>

namespace {

QString uuidOf(char kind, int n) { return QStringLiteral("%1%2-0000-4000-8000-000000000000").arg(QChar(kind)).arg(n, 7, 10, QLatin1Char('0')); }

JsonObject named(char kind, int n, const QString& title, const QString& degree) {
    JsonObject o;
    o["id"] = n;
    o["uuid"] = JsonValue::fromQString(uuidOf(kind, n));
    o["title"] = JsonValue::fromQString(title);
    o["degree_id"] = JsonValue::fromQString(degree);
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int reps = PairedMeasure::repetitions(argc, argv, 9);
    const QString section = uuidOf('d', 1);
    const QString other = uuidOf('d', 2);

    QList<LevelModel> levels;
    QList<OptionModel> options;
    for (int i = 1; i <= 12; ++i) {
        levels << LevelModel::fromJson(named('a', i, QStringLiteral("Niveau %1").arg(i), i <= 6 ? section : other));
        options << OptionModel::fromJson(named('b', i, QStringLiteral("Option %1").arg(i), i <= 6 ? section : other));
    }
    JsonArray answer;
    for (int i = 0; i < 1000; ++i) {
        JsonObject c;
        c["id"] = i + 1;
        c["uuid"] = JsonValue::fromQString(uuidOf('c', i + 1));
        c["title"] = JsonValue::fromQString(QStringLiteral("Cours %1").arg((i * 7919) % 1000));
        // Even rows belong to the class; odd ones to other levels, some of the other section.
        const int level = i % 2 == 0 ? 1 : (i % 12) + 1;
        c["level_id"] = JsonValue::fromQString(uuidOf('a', level));
        c["option_id"] = JsonValue::fromQString(uuidOf('b', 1));
        answer.push_back(Json(c));
    }
    QList<CourseModel> courses;
    for (const Json& c : answer) courses << CourseModel::fromJson(c);
    const CourseClassFilterOption klass{levels[0], options[0]};
    JsonObject s;
    s["uuid"] = JsonValue::fromQString(section);
    s["title"] = "Secondaire";
    const std::optional<DegreeModel> chosen = DegreeModel::fromJson(s);
    const qsizetype kept = AllCoursesPage::keepClassCourses(courses, klass, chosen, levels, options).size();
    std::printf("catalogue_class_filter: 1000 courses -> %lld kept\n", static_cast<long long>(kept));
    PairedMeasure::compare(
        "catalogue_class_filter", "reading the 1000 courses", reps, 1.0,
        [&] { AllCoursesPage::keepClassCourses(courses, klass, chosen, levels, options); },
        [&] {
            QList<CourseModel> parsed;
            for (const Json& c : answer) parsed << CourseModel::fromJson(c);
        });

    QStringList titles, maxima;
    for (int i = 0; i < 400; ++i) {
        const QString t = QStringLiteral(" Cours %1 ").arg(i % 250);
        titles << (i % 3 == 0 ? t.toUpper() : t);
        maxima << (i % 4 == 0 ? QString() : QString::number(10 + i % 30));
    }
    std::printf("catalogue_bulk_rows: 400 rows -> %lld courses\n",
                static_cast<long long>(CourseBulkRows::collectCourses(titles, maxima).size()));
    PairedMeasure::compare(
        "catalogue_bulk_rows", "trimming the 400 titles", reps, 20.0,
        [&] { CourseBulkRows::collectCourses(titles, maxima); },
        [&] {
            QStringList trimmed;
            for (const QString& t : titles) trimmed << t.trimmed();
        });
    return 0;
}
