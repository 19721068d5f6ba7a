// The communication screens on large data, each against an anchor timed in turns in the same run:
//
//   picker open       the recipient picker over 5,000 students, 300 classes and 200 teachers,
//                     built, shown and painted; target <= 100 ms. Anchor: a dialog holding one
//                     bare QListView over 5,000 names, shown and painted.
//   picker keystroke  one more letter in the students' search: the list filtered, laid out and
//                     rendered; target <= 16 ms. Anchor: a QSortFilterProxyModel over 5,000
//                     names given the same pattern, its view repainted.
//   calendar month    300 events of a school year turned into day markers and a month of the
//                     calendar painted; target <= 30 ms. Anchor: a QCalendarWidget turned to
//                     another month and painted.
//
// The targets hold on the project's time; the ratio to the anchor is printed beside it.
#include "paint_wait.h"
#include "paired_measure.h"

#include "features/communication_pages/presentation/pages/school_year_events_page.h"
#include "features/communication_pages/presentation/widgets/announcement_recipient_picker.h"
#include "features/communication_pages/presentation/widgets/announcement_recipients.h"

#include "core/widgets/event_calendar.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

QList<RecipientCandidate> candidates(int count, const QString& prefix, bool students) {
    static const char* first[] = {"Grâce", "Jean",    "Marie", "Paul",   "Aline",
                                  "Bruno", "Chantal", "David", "Esther", "Fabrice"};
    static const char* last[] = {"Mbuyi", "Kabeya", "Ilunga", "Tshibanda", "Mutombo", "Kalala", "Lumbu", "Kasongo"};
    QList<RecipientCandidate> out;
    for (int i = 0; i < count; ++i) {
        RecipientCandidate c;
        c.id = prefix + QString::number(i);
        c.name = QStringLiteral("%1 %2 %3")
                     .arg(QString::fromUtf8(first[i % 10]), QString::fromUtf8(last[(i / 10) % 8]))
                     .arg(i);
        if (students) c.registrationNumber = QStringLiteral("MAT-%1").arg(i, 5, 10, QChar('0'));
        c.levelId = i % 6;
        c.optionId = i % 3;
        RecipientCandidates::finish(c);
        out << c;
    }
    return out;
}

QList<SchoolYearEventModel> events(int count) {
    QList<SchoolYearEventModel> out;
    const QDate start(2026, 9, 1);
    for (int i = 0; i < count; ++i) {
        SchoolYearEventModel e;
        e.id = i + 1;
        e.title = QStringLiteral("Événement %1").arg(i);
        e.startDate = QDateTime(start.addDays((i * 7) % 300), QTime(0, 0));
        e.endDate = e.startDate.addDays(i % 4);
        out << e;
    }
    return out;
}

// Both sides in interleaved turns; prints the medians, the ratio and the project's time against its target.
double measure(const char* name, const char* anchorName, int reps, double targetMs,
               const std::function<void()>& project, const std::function<void()>& anchor) {
    project();
    anchor();
    std::vector<double> p, a;
    for (int r = 0; r < reps; ++r) {
        if (r % 2 == 0) {
            p.push_back(PairedMeasure::millisecondsOf(project));
            a.push_back(PairedMeasure::millisecondsOf(anchor));
        } else {
            a.push_back(PairedMeasure::millisecondsOf(anchor));
            p.push_back(PairedMeasure::millisecondsOf(project));
        }
    }
    const double pm = PairedMeasure::median(p);
    const double am = PairedMeasure::median(a);
    std::printf("%s: median %.2f ms (target <= %.0f ms: %s), anchor %s %.2f ms, ratio=%.2f\n", name, pm, targetMs,
                pm <= targetMs ? "ok" : "OVER", anchorName, am, pm / am);
    std::fflush(stdout);
    return pm / am;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int reps = PairedMeasure::repetitions(argc, argv, 15);
    QWidget window;
    window.resize(1000, 900);
    window.show();

    // --- picker ----------------------------------------------------------------------------
    RecipientSelection selection;
    RecipientPickerState state;
    state.selection = &selection;
    state.options = new RecipientListModel(RecipientTypes::option, &selection, &window);
    state.classRooms = new RecipientListModel(RecipientTypes::classRoom, &selection, &window);
    state.users = new RecipientListModel(RecipientTypes::user, &selection, &window);
    state.students = new RecipientListModel(RecipientTypes::student, &selection, &window);
    state.options->setCandidates(candidates(6, "o", false));
    state.classRooms->setCandidates(candidates(300, "c", false));
    state.users->setCandidates(candidates(200, "u", false));
    state.students->setCandidates(candidates(5000, "s", true));
    state.degreeSchoolTitle = QStringLiteral("Humanités");
    state.degreeSchoolId = QStringLiteral("ds");

    QStringList names;
    for (int i = 0; i < state.students->rowCount(); ++i)
        names << state.students->data(state.students->index(i), Qt::DisplayRole).toString();
    QStringListModel anchorModel(names);

    const double open = measure(
        "picker open (5,000 students)", "bare list dialog", reps, 100.0,
        [&] {
            auto* picker = new AnnouncementRecipientPicker(&state, &window);
            picker->setLoading(false);
            PaintWait wait(picker);
            picker->show();
            wait.run(false);
            delete picker;
        },
        [&] {
            auto* dialog = new QDialog(&window);
            dialog->resize(420, 520);
            auto* view = new QListView(dialog);
            view->setUniformItemSizes(true);
            view->setModel(&anchorModel);
            (new QVBoxLayout(dialog))->addWidget(view);
            PaintWait wait(dialog);
            dialog->show();
            wait.run(false);
            delete dialog;
        });

    auto* picker = new AnnouncementRecipientPicker(&state, &window);
    picker->setLoading(false);
    picker->show();
    QApplication::processEvents();
    auto* search = picker->findChild<QLineEdit*>("recipientStudentSearch");
    auto* studentList = picker->findChild<QListView*>("recipientStudentList");
    QDialog anchorDialog(&window);
    anchorDialog.resize(420, 520);
    auto* anchorView = new QListView(&anchorDialog);
    anchorView->setUniformItemSizes(true);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&anchorModel);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    anchorView->setModel(&proxy);
    (new QVBoxLayout(&anchorDialog))->addWidget(anchorView);
    anchorDialog.show();
    QApplication::processEvents();
    const QStringList typed{QStringLiteral("m"), QStringLiteral("mb"), QStringLiteral("mbu"), QStringLiteral("mbuy"),
                            QStringLiteral("")};
    int step = 0;
    int anchorStep = 0;
    const double key = measure(
        "picker search keystroke", "proxy filter", reps * 4, 16.0,
        [&] {
            // The list lies below the dialog's fold: it is rendered, as the user scrolls to it.
            search->setText(typed[step++ % typed.size()]);
            QApplication::sendPostedEvents();
            studentList->grab();
        },
        [&] {
            proxy.setFilterFixedString(typed[anchorStep++ % typed.size()]);
            QApplication::sendPostedEvents();
            anchorView->grab();
        });
    delete picker;

    // --- calendar --------------------------------------------------------------------------
    const QList<SchoolYearEventModel> list = events(300);
    EventCalendar calendar;
    calendar.resize(700, 360);
    calendar.show();
    QCalendarWidget anchorCalendar;
    anchorCalendar.resize(700, 360);
    anchorCalendar.show();
    QApplication::processEvents();
    int month = 0;
    int anchorMonth = 0;
    const double cal = measure(
        "calendar month of 300 events", "QCalendarWidget month", reps, 30.0,
        [&] {
            calendar.setMarkers(SchoolYearEventsPage::markersFor(list));
            calendar.setFocusedDay(QDate(2026, 9 + (month++ % 4), 15));
            QApplication::sendPostedEvents();
            calendar.grab();
        },
        [&] {
            anchorCalendar.setCurrentPage(2026, 9 + (anchorMonth++ % 4));
            QApplication::sendPostedEvents();
            anchorCalendar.grab();
        });
    std::printf("ratios: open %.2f, keystroke %.2f, calendar %.2f\n", open, key, cal);
    return 0;
}
