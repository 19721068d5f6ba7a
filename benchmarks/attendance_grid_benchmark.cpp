// The class roll-call grid of a full class in a shown window, each step timed until it has
// painted: 80 students and a week of 6 days with 3 roll calls each (18 columns).
//
//   build_and_first_paint   a new grid given the week, the students and 1,440 marks, shown
//   toggle_one_mark         one cell's mark cycled, the summary counted again, the cell repainted
//
// Targets: build and first paint ≤ 100 ms, one toggle ≤ 16 ms (one frame).
#include "features/attendance/data/models/attendance_cell_mark.h"
#include "features/attendance/data/models/attendance_session_model.h"
#include "features/attendance/presentation/widgets/class_attendance_week_table.h"
#include "paint_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>

#include <boost/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kStudents = 80;
constexpr int kDays = 6;
// Keep this below 10, since sessions() numbers a call day * 10 + call and a larger count would
// repeat uuids. The start hour also grows by two with each call.
constexpr int kCallsPerDay = 3;
// A Monday, so the six days run to Saturday 13 January 2024.
const QDate kMonday(2024, 1, 8);

QList<StudentModel> students() {
    QList<StudentModel> out;
    for (int i = 0; i < kStudents; ++i) {
        JsonObject json{{"id", i + 1},
                        {"uuid", QStringLiteral("11111111-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')).toStdString()},
                        {"person", JsonObject{{"full_name", QStringLiteral("Élève numéro %1 avec un nom assez long").arg(i).toStdString()}}}};
        out << StudentModel::fromJson(json);
    }
    return out;
}

QList<AttendanceSessionModel> sessions() {
    QList<AttendanceSessionModel> out;
    for (int d = 0; d < kDays; ++d)
        for (int c = 0; c < kCallsPerDay; ++c) {
            AttendanceSessionModel s;
            // Day 3, call 1 becomes number 31. These uuids form the columns' part of the mark
            // keys, so two equal ones would share their marks.
            s.uuid = QStringLiteral("aaaaaaaa-0000-4000-8000-%1").arg(d * 10 + c, 12, 10, QLatin1Char('0'));
            s.attendanceDate = AttendanceDates::apiDate(kMonday.addDays(d));
            // The calls of a day start at 08, 10 and 12 o'clock, which gives each its own time
            // within the date.
            s.createdAt = QStringLiteral("%1 %2:00:00").arg(*s.attendanceDate).arg(8 + 2 * c, 2, 10, QLatin1Char('0'));
            // The first call of a day keeps no course and the other two get one, so the columns
            // cover both cases.
            if (c > 0) {
                CourseModel course;
                course.title = QStringLiteral("Mathématiques appliquées %1").arg(c);
                s.course = course;
            }
            out << s;
        }
    return out;
}

// Works on a copy and needs at least one value. The sample counts here are odd (15 and 41), so the
// result is the true middle one.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QList<StudentModel> list = students();
    const QList<AttendanceSessionModel> calls = sessions();
    // Declared before the window, because the grid is given the address of this table and must not
    // outlive it. Every seventh student is absent: 12 of 80 in each column, 216 of the 1,440
    // marks.
    QHash<QString, AttendanceCellMark> marks;
    for (const auto& s : calls)
        for (int i = 0; i < list.size(); ++i)
            marks.insert(ClassAttendanceWeekTable::markKey(*s.uuid, list[i].routeId()),
                         i % 7 == 0 ? AttendanceCellMark::absent() : AttendanceCellMark());

    QWidget window;
    window.resize(1400, 3400);
    auto* layout = new QVBoxLayout(&window);
    // The window is shown and its events handled before the first clock starts, so the first run
    // does not pay for them.
    window.show();
    QApplication::processEvents();

    std::vector<double> build;
    for (int run = 0; run < 15; ++run) {
        QElapsedTimer clock;
        clock.start();
        // The clock covers constructing the grid, filling it, laying it out and painting it. The
        // paint wait is set up before the grid is shown, so the first paint cannot slip past it.
        auto* grid = new ClassAttendanceWeekTable(&window);
        PaintWait wait(grid);
        grid->setWeek(kMonday, list, calls, std::nullopt, &marks);
        layout->addWidget(grid);
        grid->show();
        wait.run(false);
        build.push_back(double(clock.nsecsElapsed()) / 1e6);
        // Deleting a grid, outside the clock, also takes it out of the layout, so the next one
        // does not share the space. The fifteenth is kept for the toggles, where findChild picks
        // it up.
        if (run < 14) delete grid;
    }
    auto* grid = window.findChild<ClassAttendanceWeekTable*>();
    PaintWait wait(grid);
    std::vector<double> toggle;
    // Index 10 is day 3, call 1, as there are three calls a day.
    const QString column = *calls[10].uuid;
    for (int run = 0; run < 41; ++run) {
        // With 41 runs and 80 students no student comes up twice, so each toggle changes a
        // different cell of the column.
        const QString student = list[run % kStudents].routeId();
        QElapsedTimer clock;
        clock.start();
        const QString key = ClassAttendanceWeekTable::markKey(column, student);
        // The new mark must be stored before updateCell, which receives the two ids and no mark.
        marks.insert(key, marks.value(key).cycle());
        qint64 present = 0;  // the tab counts its summary again on every change
        for (const AttendanceCellMark& mark : std::as_const(marks)) present += mark.isPresent() ? 1 : 0;
        grid->updateCell(column, student);
        wait.run(false);
        toggle.push_back(double(clock.nsecsElapsed()) / 1e6);
        // A count cannot be negative, so this never returns; testing the sum keeps the counting
        // loop from being dropped as unused work.
        if (present < 0) return 1;
    }
    // The ratio is the median over the target, so 1.00 or less meets it. The exit code stays 0
    // either way.
    std::printf("%-24s median=%8.2f ms  target=100 ms  ratio=%.2f\n", "build_and_first_paint", median(build),
                median(build) / 100.0);
    std::printf("%-24s median=%8.2f ms  target=16 ms   ratio=%.2f\n", "toggle_one_mark", median(toggle),
                median(toggle) / 16.0);
    return 0;
}
