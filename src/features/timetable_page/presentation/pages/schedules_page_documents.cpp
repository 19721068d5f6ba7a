// The timetable page's documents: the server's class, teacher, institution and attribution
// documents, with the sheets the app lays out itself when the server has no route for them.
#include "features/timetable_page/presentation/pages/schedules_page.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/domain/schedule_entity_match.h"
#include "features/timetable/presentation/state/schedules_cubit.h"
#include "features/timetable_page/domain/course_attributions_pdf_builder.h"
#include "features/timetable_page/domain/timetable_sheet_pdf.h"
#include "features/timetable_page/presentation/widgets/course_attributions_teacher_picker_dialog.h"
#include "features/timetable_page/presentation/widgets/schedule_print_target_picker_dialog.h"
#include "features/timetable_rules/data/datasources/teacher_availabilities_remote_datasource.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/media/pdf_preview_actions.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/utils/log.h"
#include "core/utils/pdf_fonts.h"
#include "core/utils/static_text.h"
#include "core/widgets/loading_indicator.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

// What one document flow carries across its suspension points: the two prefixes failRun puts
// before the log line and the on-screen message, the section id and the client. degreeSchoolId
// stays empty when beginRun is called with resolve false; the flow must then fill it in before
// previewScheduleSheet, which rejects an empty id.
struct SchedulesPage::Run {
    QString logPrefix;
    QString messagePrefix;
    QString degreeSchoolId;
    ApiClient client;
};

namespace {
constexpr StaticText kNoSection = u"Sélectionnez d'abord une section.";

// The id sent to the server for a class: the API uuid when there is one, else the route id. The
// class picker and the download requests both go through here, so they identify a class the same
// way.
QString classId(const ClassRoomModel& room) { return room.apiUuid().value_or(room.routeId()); }
}  // namespace

// open() returns at once, so the calling coroutine goes on working while the modal dialog blocks
// input to the page. Closing the previous indicator first keeps m_busy pointing at the single one
// on screen.
void SchedulesPage::openBusy() {
    closeBusy();
    auto* dialog = new QDialog(this, Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setObjectName(QStringLiteral("schedulesBusy"));
    dialog->setModal(true);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(new CircularSpinner(40, 3, dialog), 0, Qt::AlignCenter);
    // Closing also destroys the dialog, so closeBusy only has to close it and drop the pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_busy = dialog;
    dialog->open();
}

// Does nothing when no indicator is open, so a flow may close it before a preview and still end in
// failRun, which closes it again.
void SchedulesPage::closeBusy() {
    // Only this page's own indicator: a picker, a preview or another flow's dialog stays.
    if (m_busy) m_busy->close();
    m_busy = nullptr;
}

// Tells whether the signed-in teacher has this class, first from the occupancy's teacher-by-pair
// map, then from her own slots. Until the occupancy is loaded the answer is false, whatever she
// really teaches.
bool SchedulesPage::teachesClassRoom(const ClassRoomModel& room) const {
    if (!isCurrentUserTeacher() || !m_teacherOccupancy) return false;
    const std::optional<QString> me = currentUserTeacherKey();
    if (!me) return false;
    const QHash<QString, QString>& byPair = m_teacherOccupancy->teacherByPair();
    // The class id is the second part of the key: "7_12" gives 12, which is compared with room.id.
    // A key with no underscore gives an empty part, which converts to 0.
    for (auto it = byPair.cbegin(); it != byPair.cend(); ++it)
        if (it.value() == *me && it.key().section(u'_', 1, 1).toLongLong() == room.id) return true;
    // A class her own slots are in (a class known only from the slot it is nested in).
    QList<ClassRoomModel> rooms = m_classRooms;
    // The match below receives the list of known classes, so the class asked about is added when
    // the page doesn't list it. This works on a copy; m_classRooms is left as it was.
    if (std::none_of(rooms.cbegin(), rooms.cend(), [&](const ClassRoomModel& r) { return r.id == room.id; })) rooms << room;
    const QList<ScheduleModel> mine =
        m_teacherOccupancy->schedulesForTeacher(m_classRooms, m_courses, m_cubit->state().schedules, *me);
    return std::any_of(mine.cbegin(), mine.cend(),
                       [&](const ScheduleModel& slot) { return ScheduleEntityMatch::matchesClassRoom(slot, room.id, rooms); });
}

// Someone who oversees the school's schedules may print any list. Anyone else must teach every
// class in it: with two classes of which one is not hers, the answer is false. The emptiness test
// is needed because std::all_of is true on an empty range.
bool SchedulesPage::mayPrintClassRooms(const QList<ClassRoomModel>& rooms) const {
    if (m_canOverseeSchoolSchedules) return true;
    return !rooms.isEmpty() &&
           std::all_of(rooms.cbegin(), rooms.cend(), [this](const ClassRoomModel& r) { return teachesClassRoom(r); });
}

// Without oversight a teacher may print one sheet only, her own: the list must hold exactly one
// entry and its id must be her key.
bool SchedulesPage::mayPrintTeachers(const QList<ScheduleTeacherOption>& teachers) const {
    if (m_canOverseeSchoolSchedules) return true;
    const std::optional<QString> me = isCurrentUserTeacher() ? currentUserTeacherKey() : std::nullopt;
    return me && teachers.size() == 1 && teachers.first().id == *me;
}

// Common start of the document flows: permission, then selected section, then busy indicator, then
// section id. An empty result means the flow must stop, and the user has already been told, except
// after a refused permission, which is silent. A returned Run means the indicator is open, and the
// caller has to close it on every path.
QCoro::Task<std::optional<SchedulesPage::Run>> SchedulesPage::beginRun(QString logPrefix, QString messagePrefix,
                                                                       bool resolve, std::optional<bool> allowed) {
    // Without a value in allowed, the flow is for overseers only. A given value replaces that
    // test, which is how a teacher gets through to her own sheets.
    if (!allowed.value_or(m_canOverseeSchoolSchedules)) co_return std::nullopt;
    if (!degreeSchoolKey()) {
        SnackBar::show(this, kNoSection);
        co_return std::nullopt;
    }
    // Turns null if the page is destroyed while the coroutine is suspended. After a co_await, test
    // it before touching a member or passing this on; the flows below follow the same pattern.
    QPointer self(this);
    openBusy();
    Run run{logPrefix, messagePrefix, {}, ApiClient()};
    // The caller already has the section id and sets it itself; the indicator is open at this
    // point all the same.
    if (!resolve) co_return run;
    try {
        run.degreeSchoolId = co_await resolveRouteId();
        if (!self) co_return std::nullopt;
        // Thrown rather than reported here, so that an empty id takes the same way out as a failed
        // request: failRun closes the indicator and shows the prefixed message.
        if (run.degreeSchoolId.isEmpty()) throw ApiException(QStringLiteral("Section introuvable"));
    } catch (const std::exception& e) {
        if (self) failRun(run, e);
        co_return std::nullopt;
    }
    co_return run;
}

// Ends a failed run: the raw error text goes to the log, the UserFacingError wording to the user.
// It works on the page, so after a suspension callers check that the page still exists before
// calling it.
void SchedulesPage::failRun(const Run& run, const std::exception& error) {
    Log::error(run.logPrefix + QString::fromUtf8(error.what()));
    closeBusy();
    SnackBar::error(this, run.messagePrefix + UserFacingError::message(error));
}

// Fills only the lists the page still has empty, each on its own. With classes loaded and no
// courses, the classes stay and only the courses are taken. The context's slots are not copied
// here; callers read them from the context.
void SchedulesPage::fillPageLists(const ScheduleContextModel& context) {
    if (m_classRooms.isEmpty() && !context.classRooms.isEmpty()) m_classRooms = context.classRooms;
    if (m_courses.isEmpty() && !context.courses.isEmpty()) m_courses = context.courses;
    if (m_studyDays.isEmpty() && !context.studyDays.isEmpty()) m_studyDays = context.studyDays;
    if (m_studyHours.isEmpty() && !context.studyHours.isEmpty()) m_studyHours = context.studyHours;
}

// The signal goes out before the dialog opens, so its receivers have the document without waiting
// for the preview to end. Parameters are taken by value because a coroutine keeps its own copies
// across suspension, where a reference could dangle.
QCoro::Task<> SchedulesPage::showPreview(QString fileName, QByteArray bytes, QString title) {
    emit documentReady(title, fileName, bytes);
    co_await AppPdfPreviewDialog::show(this, fileName, bytes, title, TimetableSheetPdf::pageFormat());
}

// Lays the sheets out in the app from the slots it is given, without a section id or a Run. It
// therefore opens its own indicator and reports its own errors. Nothing to print is a message, not
// an error, and is settled before the indicator opens.
QCoro::Task<> SchedulesPage::printSchedules(QList<ScheduleModel> slotList, QList<ClassRoomModel> classRooms,
                                            QList<ScheduleTeacherOption> teachers) {
    if (classRooms.isEmpty() && teachers.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Sélectionnez une classe, un cours ou un enseignant à imprimer"));
        co_return;
    }
    const TimetableSheetPdf::Context context = sheetContext();
    // Teachers take precedence: if both lists hold entries, the classes are ignored.
    const bool forTeachers = !teachers.isEmpty();
    const QList<TimetablePrintSection> sections =
        forTeachers ? TimetableSheetPdf::sectionsForTeachers(context, slotList, teachers)
                    : TimetableSheetPdf::sectionsForClasses(context, slotList, classRooms);
    if (sections.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Aucun horaire à imprimer"));
        co_return;
    }
    QPointer self(this);
    openBusy();
    const QString school = degreeSchoolTitle();
    QByteArray bytes;
    QString title;
    try {
        QString year;
        // The school year only decorates the sheet. This inner try keeps a failed request from
        // reaching the outer catch, and the document is then made with an empty year.
        try {
            AuthRemoteDataSource auth{ApiClient()};
            const SchoolYearModel current = co_await auth.getCurrentSchoolYear();
            year = current.title;
        } catch (const std::exception&) {
        }
        // Stands after the inner try so that it covers both outcomes, the request having answered
        // or failed.
        if (!self) co_return;
        title = TimetableSheetPdf::documentTitle(sections, forTeachers);
        co_await PdfFonts::warm();
        const PdfDocument doc = TimetableSheetPdf::document(context, sections, school, year, title);
        bytes = co_await doc.buildAsync();
    } catch (const std::exception& e) {
        // Logging doesn't touch the page, so it comes before the check; closing the indicator and
        // showing the message do need a living page.
        Log::error(QStringLiteral("Erreur impression horaire: ") + QString::fromUtf8(e.what()));
        if (!self) co_return;
        closeBusy();
        SnackBar::error(this, QStringLiteral("Erreur lors de l'impression: ") + UserFacingError::message(e));
        co_return;
    }
    if (!self) co_return;
    closeBusy();
    co_await showPreview(TimetableSheetPdf::fileName(title), bytes, title);
}

// Opens the sheets of the given classes, for an overseer or for a teacher who teaches all of them.
// A section id passed in spares the lookup.
QCoro::Task<> SchedulesPage::openClassSchedulePdf(QList<ClassRoomModel> classRooms, QList<ScheduleModel> slotList,
                                                  std::optional<QString> degreeSchoolRouteId) {
    QPointer self(this);
    const QString log = QStringLiteral("Erreur PDF horaire classe: ");
    const QString prefix = QStringLiteral("Erreur lors de l'impression: ");
    const bool allowed = mayPrintClassRooms(classRooms);
    // resolve is the opposite of "an id was given". When one was, beginRun returns with the id
    // empty and the assignment below supplies it.
    std::optional<Run> run = co_await beginRun(log, prefix, !degreeSchoolRouteId.has_value(), allowed);
    if (!self || !run) co_return;
    if (degreeSchoolRouteId) run->degreeSchoolId = *degreeSchoolRouteId;
    const Run started = *run;
    const QList<ScheduleTeacherOption> noTeachers;
    co_await previewScheduleSheet(started, slotList, classRooms, noTeachers);
}

// Same path as openClassSchedulePdf, for teachers. Here an empty string, not an absent optional,
// asks for the section id to be looked up.
QCoro::Task<> SchedulesPage::openTeacherSchedulePdf(QString degreeSchoolId, QList<ScheduleModel> slotList,
                                                    QList<ScheduleTeacherOption> teachers) {
    QPointer self(this);
    const bool allowed = mayPrintTeachers(teachers);
    const bool resolve = degreeSchoolId.isEmpty();
    std::optional<Run> run = co_await beginRun(QStringLiteral("Erreur PDF horaire enseignant: "),
                                               QStringLiteral("Erreur lors de l'impression: "), resolve, allowed);
    if (!self || !run) co_return;
    if (!resolve) run->degreeSchoolId = degreeSchoolId;
    const Run started = *run;
    const QList<ClassRoomModel> noClassRooms;
    co_await previewScheduleSheet(started, slotList, noClassRooms, teachers);
}

// Tries the server's document first and falls back to printSchedules only when the server has
// none; other errors end the run through failRun. It expects the indicator to be open and one of
// the two lists to be empty, since an empty class list is what selects the teacher document.
QCoro::Task<> SchedulesPage::previewScheduleSheet(Run run, QList<ScheduleModel> slotList,
                                                  QList<ClassRoomModel> classRooms,
                                                  QList<ScheduleTeacherOption> teachers) {
    QPointer self(this);
    // beginRun checks only an id it looked up itself. An id handed in by a caller is checked here,
    // before a request is built with it.
    if (run.degreeSchoolId.isEmpty()) {
        failRun(run, ApiException(QStringLiteral("Section introuvable")));
        co_return;
    }
    const bool forTeachers = classRooms.isEmpty();
    QStringList ids;
    for (const ClassRoomModel& room : classRooms) ids << classId(room);
    for (const ScheduleTeacherOption& t : teachers) ids << t.id;
    try {
        const SchedulesRemoteDataSource remote{run.client};
        BinaryDownload download;
        if (forTeachers)
            download = co_await remote.downloadTeacherSchedulePdf(run.degreeSchoolId, ids);
        else
            download = co_await remote.downloadClassSchedulePdf(ids, run.degreeSchoolId);
        if (!self) co_return;
        // Closed before the preview opens, or the modal indicator would stay up alongside it.
        closeBusy();
        QString title;
        // A single target names the document; several share a general title. The title also serves
        // as file name when the server sends none: "Horaires des classes" becomes "Horaires des
        // classes.pdf".
        if (forTeachers)
            title = teachers.size() == 1 ? teachers.first().name : QStringLiteral("Horaires des enseignants");
        else
            title = classRooms.size() == 1
                        ? TimetableSheetPdf::formatClassRoomPrintLabel(classRooms.first(), sheetContext())
                        : QStringLiteral("Horaires des classes");
        const QString fileName = download.fileName.value_or(title + QStringLiteral(".pdf"));
        co_await showPreview(fileName, download.bytes, title);
        co_return;
    } catch (const TimetableSheetPdfUnavailableException&) {
        // The server has no such document: the app lays out its own sheet.
    } catch (const std::exception& e) {
        if (self) failRun(run, e);
        co_return;
    }
    // Reached only after the "unavailable" exception, since success and other failures have
    // returned. The fallback sits here because C++ does not allow co_await inside a catch handler.
    if (!self) co_return;
    closeBusy();
    co_await printSchedules(slotList, classRooms, teachers);
}

// Overseers only, as beginRun gets no permission value. It loads the section's classes and slots,
// lets the user tick classes, then hands over to openClassSchedulePdf, which starts a run of its
// own. The indicator therefore shows twice, once before the picker and once after it.
QCoro::Task<> SchedulesPage::printOneClassSchedule() {
    QPointer self(this);
    std::optional<Run> run = co_await beginRun(QStringLiteral("Erreur impression horaire classe: "),
                                               QStringLiteral("Erreur lors de l'impression: "));
    if (!self || !run) co_return;
    QList<ClassRoomModel> rooms;
    QList<ScheduleModel> slotList;
    try {
        const SchedulesRemoteDataSource remote{run->client};
        const std::optional<QString> none;  // named: no temporary inside co_await
        const ScheduleContextModel context =
            co_await remote.getSchedulesContext(run->degreeSchoolId, none, none, none, none);
        if (!self) co_return;
        fillPageLists(context);
        // Fetched only when the page has none yet. It is another suspension, hence the second
        // check of self below.
        if (!m_teacherOccupancy) co_await ensureTeacherOccupancy(run->degreeSchoolId);
        if (!self) co_return;
        // Classes and slots fall back separately: an answer with classes but no slots uses the
        // server's classes with the slots of the cubit's current state.
        rooms = context.classRooms.isEmpty() ? m_classRooms : context.classRooms;
        slotList = context.schedules.isEmpty() ? m_cubit->state().schedules : context.schedules;
    } catch (const std::exception& e) {
        if (self) failRun(*run, e);
        co_return;
    }
    // The picker needs the user's input, so the modal indicator has to be gone first.
    closeBusy();
    const TimetableSheetPdf::Context context = sheetContext();
    // Sorts by the printed label, ignoring case. The comparison is plain text, so a label ending
    // in "10" comes before the same label ending in "2". Equal labels keep the order they arrived
    // in.
    std::stable_sort(rooms.begin(), rooms.end(), [&](const ClassRoomModel& a, const ClassRoomModel& b) {
        return TimetableSheetPdf::formatClassRoomPrintLabel(a, context).toLower() <
               TimetableSheetPdf::formatClassRoomPrintLabel(b, context).toLower();
    });
    if (rooms.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Aucune classe à imprimer."));
        co_return;
    }
    const SchedulePrintTargetPickerDialog::Settings settings{
        QStringLiteral("Horaire des classes"),
        QStringLiteral("Cochez une ou plusieurs classes. Chaque classe est imprimée sur sa propre feuille A4."),
        QStringLiteral("Rechercher une classe"), QStringLiteral("Aucune classe trouvée.")};
    const std::function<QString(const ClassRoomModel&)> idOf = classId;
    // Captures the sheet context by copy, so the function carries what it needs while the picker
    // is open.
    const std::function<QString(const ClassRoomModel&)> labelOf = [context](const ClassRoomModel& r) {
        return TimetableSheetPdf::formatClassRoomPrintLabel(r, context);
    };
    const std::function<QString(const ClassRoomModel&)> noSubtitle;
    const std::optional<QList<ClassRoomModel>> chosen = co_await SchedulePrintTargetPickerDialog::show<ClassRoomModel>(
        this, settings, rooms, idOf, labelOf, noSubtitle);
    // A dismissed picker and an empty choice both end the flow quietly. No indicator is open here,
    // so there is nothing to close.
    if (!self || !chosen || chosen->isEmpty()) co_return;
    // Passing the id already resolved avoids a second lookup. The permission is tested again
    // there, against the chosen classes.
    co_await openClassSchedulePdf(*chosen, slotList, run->degreeSchoolId);
}

// The teacher counterpart of printOneClassSchedule. The names offered come from the occupancy, not
// from the schedule context, so an occupancy without teachers is loaded again, up to two times.
QCoro::Task<> SchedulesPage::printOneTeacherSchedule() {
    QPointer self(this);
    std::optional<Run> run = co_await beginRun(QStringLiteral("Erreur impression horaire enseignant: "),
                                               QStringLiteral("Erreur lors de l'impression: "));
    if (!self || !run) co_return;
    QList<ScheduleTeacherOption> teachers;
    QList<ScheduleModel> slotList;
    try {
        // An occupancy that exists but lists no teacher counts as missing.
        if (!m_teacherOccupancy || m_teacherOccupancy->teacherOptions().isEmpty())
            co_await ensureTeacherOccupancy(run->degreeSchoolId);
        if (!self) co_return;
        if (m_teacherOccupancy) teachers = m_teacherOccupancy->teacherOptions();
        const SchedulesRemoteDataSource remote{run->client};
        const std::optional<QString> none;  // named: no temporary inside co_await
        const ScheduleContextModel context =
            co_await remote.getSchedulesContext(run->degreeSchoolId, none, none, none, none);
        if (!self) co_return;
        fillPageLists(context);
        // Second attempt, made only if the first gave no teacher. By now fillPageLists has put the
        // context's lists on the page where they were empty.
        if (teachers.isEmpty() && (!m_teacherOccupancy || m_teacherOccupancy->teacherOptions().isEmpty())) {
            co_await ensureTeacherOccupancy(run->degreeSchoolId);
            if (!self) co_return;
            if (m_teacherOccupancy) teachers = m_teacherOccupancy->teacherOptions();
        }
        slotList = context.schedules.isEmpty() ? m_cubit->state().schedules : context.schedules;
    } catch (const std::exception& e) {
        if (self) failRun(*run, e);
        co_return;
    }
    closeBusy();
    if (teachers.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Aucun enseignant à imprimer pour cette section."));
        co_return;
    }
    // Lower-casing both names makes "durand" and "Durand" equal, and a stable sort then leaves
    // them in their original order.
    std::stable_sort(teachers.begin(), teachers.end(),
                     [](const ScheduleTeacherOption& a, const ScheduleTeacherOption& b) {
                         return a.name.toLower() < b.name.toLower();
                     });
    const SchedulePrintTargetPickerDialog::Settings settings{
        QStringLiteral("Horaire des enseignants"),
        QStringLiteral("Cochez un ou plusieurs enseignants. Chaque enseignant est imprimé sur sa propre feuille A4."),
        QStringLiteral("Rechercher un enseignant"), QStringLiteral("Aucun enseignant trouvé.")};
    const std::function<QString(const ScheduleTeacherOption&)> idOf = [](const ScheduleTeacherOption& t) {
        return t.id;
    };
    const std::function<QString(const ScheduleTeacherOption&)> labelOf = [](const ScheduleTeacherOption& t) {
        return t.name;
    };
    // A teacher without an e-mail address gets an empty subtitle.
    const std::function<QString(const ScheduleTeacherOption&)> subtitleOf = [](const ScheduleTeacherOption& t) {
        return t.email.value_or(QString());
    };
    const std::optional<QList<ScheduleTeacherOption>> chosen =
        co_await SchedulePrintTargetPickerDialog::show<ScheduleTeacherOption>(this, settings, teachers, idOf, labelOf,
                                                                              subtitleOf);
    if (!self || !chosen || chosen->isEmpty()) co_return;
    co_await openTeacherSchedulePdf(run->degreeSchoolId, slotList, *chosen);
}

// One document for all the ticked classes, in the page format chosen in the picker. Unlike the
// class and teacher sheets it has no version laid out by the app, so any failure of the request is
// reported to the user. The page's own lists are read as a fallback but not filled in from the
// answer.
QCoro::Task<> SchedulesPage::downloadInstitutionSchedule() {
    QPointer self(this);
    std::optional<Run> run = co_await beginRun(QStringLiteral("Erreur téléchargement horaire institution: "),
                                               QStringLiteral("Erreur lors du téléchargement: "));
    if (!self || !run) co_return;
    QList<ClassRoomModel> rooms;
    try {
        const SchedulesRemoteDataSource remote{run->client};
        const std::optional<QString> none;  // named: no temporary inside co_await
        const ScheduleContextModel context =
            co_await remote.getSchedulesContext(run->degreeSchoolId, none, none, none, none);
        if (!self) co_return;
        rooms = context.classRooms.isEmpty() ? m_classRooms : context.classRooms;
    } catch (const std::exception& e) {
        if (self) failRun(*run, e);
        co_return;
    }
    closeBusy();
    const TimetableSheetPdf::Context context = sheetContext();
    // One function serves both the sort and the picker, so the order matches the labels shown.
    const std::function<QString(const ClassRoomModel&)> label = [context](const ClassRoomModel& r) {
        return TimetableSheetPdf::formatClassRoomPrintLabel(r, context);
    };
    std::stable_sort(rooms.begin(), rooms.end(), [&](const ClassRoomModel& a, const ClassRoomModel& b) {
        return label(a).toLower() < label(b).toLower();
    });
    if (rooms.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Aucune classe à télécharger."));
        co_return;
    }
    const std::optional<InstitutionSchedulePdfPick> pick =
        co_await InstitutionScheduleClassPickerDialog::show(this, rooms, label);
    if (!self || !pick || pick->classRooms.isEmpty()) co_return;
    // The first indicator was closed for the picker; the download needs a new one. The Run is
    // still the same, with its client and section id.
    openBusy();
    QStringList ids;
    for (const ClassRoomModel& r : pick->classRooms) ids << classId(r);
    try {
        const SchedulesRemoteDataSource remote{run->client};
        const BinaryDownload download =
            co_await remote.downloadInstitutionSchedulePdf(ids, run->degreeSchoolId, pick->pageFormat);
        if (!self) co_return;
        closeBusy();
        // Used only when the server's answer carries no file name.
        const QString fileName = download.fileName.value_or(QStringLiteral("Horaire-institution.pdf"));
        emit documentReady(QStringLiteral("Télécharger l'horaire de l'institution"), fileName, download.bytes);
        co_await PdfPreviewActions::downloadPdf(this, QStringLiteral("Télécharger l'horaire de l'institution"),
                                                fileName, download.bytes);
    } catch (const std::exception& e) {
        if (self) failRun(*run, e);
    }
}

// Works in two stages: the section's teachers with their weekly hours feed the picker, then the
// document is requested for the chosen ones. If the server has no such document,
// buildCourseAttributionsPdfLocally makes it from the same choice.
QCoro::Task<> SchedulesPage::printCourseAttributions() {
    QPointer self(this);
    std::optional<Run> run = co_await beginRun(QStringLiteral("Erreur impression attributions: "),
                                               QStringLiteral("Erreur lors de l'impression: "));
    if (!self || !run) co_return;
    QList<TeacherWeeklyHoursModel> teachers;
    try {
        const AcademicStructureRemoteDataSource remote{run->client};
        const TeachersWeeklyHoursResponse answer = co_await remote.getTeachersWeeklyHours(run->degreeSchoolId);
        if (!self) co_return;
        teachers = answer.teachers;
    } catch (const std::exception& e) {
        if (self) failRun(*run, e);
        co_return;
    }
    closeBusy();
    if (teachers.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Aucune attribution de cours à imprimer pour cette section."));
        co_return;
    }
    const std::optional<QList<TeacherWeeklyHoursModel>> chosen =
        co_await CourseAttributionsTeacherPickerDialog::show(this, teachers);
    if (!self || !chosen || chosen->isEmpty()) co_return;
    openBusy();
    QStringList ids;
    for (const TeacherWeeklyHoursModel& t : *chosen) ids << t.id;
    QByteArray bytes;
    QString fileName = CourseAttributionsPdfBuilder::kFileName;
    try {
        // Carries the "unavailable" case out of the handler, where co_await is not allowed. The
        // local build still runs inside the outer try, so its errors, a document without rows
        // among them, end in failRun.
        bool local = false;
        try {
            const SchedulesRemoteDataSource remote{run->client};
            const BinaryDownload download = co_await remote.downloadCourseAttributionsPdf(run->degreeSchoolId, ids);
            bytes = download.bytes;
            if (download.fileName) fileName = *download.fileName;
        } catch (const CourseAttributionsPdfUnavailableException&) {
            local = true;
        }
        // The local build is a member call that reads the page at once, so the page must still
        // exist here.
        if (!self) co_return;
        if (local) {
            bytes = co_await buildCourseAttributionsPdfLocally(run->client, run->degreeSchoolId, *chosen);
            fileName = CourseAttributionsPdfBuilder::kFileName;
        }
    } catch (const std::exception& e) {
        if (self) failRun(*run, e);
        co_return;
    }
    if (!self) co_return;
    closeBusy();
    co_await showPreview(fileName, bytes, QStringLiteral("Attributions des cours"));
}

// Builds the attributions document from separate requests. Only the schedule context is
// indispensable: its failure goes up to the caller. The school year, the availabilities and the
// course holders may each fail, and the document is then built without them. The caller owns the
// indicator and the error message.
QCoro::Task<QByteArray> SchedulesPage::buildCourseAttributionsPdfLocally(ApiClient client, QString degreeSchoolId,
                                                                         QList<TeacherWeeklyHoursModel> teachers) {
    QPointer self(this);
    QString sectionTitle = degreeSchoolTitle();
    QString schoolName;
    // The name comes from the school state, else from the section's school, else it is the general
    // word "École". Trimming first makes a name of blanks count as missing.
    if (auto* schools = Scope::of<SchoolCubit>(this); schools && schools->state())
        schoolName = schools->state()->name.trimmed();
    if (schoolName.isEmpty())
        if (auto* holder = Scope::of<DegreeSchoolCubit>(this); holder && holder->state() && holder->state()->school)
            schoolName = holder->state()->school->name.trimmed();
    if (schoolName.isEmpty()) schoolName = QStringLiteral("École");
    // Everything needed from the page is copied before the first suspension. The rest of the
    // function works on these copies and touches no member, so it can finish even if the page is
    // destroyed meanwhile.
    const std::optional<ScheduleTeacherOccupancy> pageOccupancy = m_teacherOccupancy;
    const QList<ClassRoomModel> pageRooms = m_classRooms;
    const QList<CourseModel> pageCourses = m_courses;
    const QList<StudyDayModel> pageDays = m_studyDays;
    const QList<StudyHourModel> pageHours = m_studyHours;

    QString yearTitle;
    std::optional<SchoolYearModel> year;
    // On failure the title stays empty and year stays unset, which the occupancy step below takes
    // into account.
    try {
        AuthRemoteDataSource auth{client};
        year = co_await auth.getCurrentSchoolYear();
        yearTitle = year->title;
    } catch (const std::exception&) {
    }
    const SchedulesRemoteDataSource remote{client};
    const std::optional<QString> none;  // named: no temporary inside co_await
    const ScheduleContextModel context = co_await remote.getSchedulesContext(degreeSchoolId, none, none, none, none);
    CourseAttributionsPdfBuilder::Inputs in;
    in.teachers = teachers;
    // Each list falls back to the page's copy on its own, for instance the server's classes with
    // the page's study hours. The slots below have no such fallback: an empty answer stays empty.
    in.classRooms = context.classRooms.isEmpty() ? pageRooms : context.classRooms;
    in.courses = context.courses.isEmpty() ? pageCourses : context.courses;
    in.studyDays = context.studyDays.isEmpty() ? pageDays : context.studyDays;
    in.studyHours = context.studyHours.isEmpty() ? pageHours : context.studyHours;
    in.schedules = context.schedules;
    // Optional: if the request fails, the availabilities keep their initial value and the build
    // goes on.
    try {
        const TeacherAvailabilitiesRemoteDataSource availabilities{client};
        in.availabilities = co_await availabilities.getByDegreeSchool(degreeSchoolId);
    } catch (const std::exception&) {
    }
    in.occupancy = pageOccupancy;
    // The page's occupancy is good enough if it lists at least one teacher. Otherwise one is
    // derived from the active course holders, and if that fails, the page's copy set above
    // remains, absent or without teachers.
    if (!pageOccupancy || pageOccupancy->teacherOptions().isEmpty()) {
        try {
            // The filter needs the year's route id, so the year is asked for again if the first
            // request failed. A second failure throws past the holders request into the catch
            // below.
            if (!year) {
                AuthRemoteDataSource auth{client};
                year = co_await auth.getCurrentSchoolYear();
            }
            CourseHolderFilters filters;
            filters.degreeSchoolId = degreeSchoolId;
            filters.schoolYearId = year->routeId();
            filters.status = QStringLiteral("active");
            filters.withRelations = QStringLiteral("course,classRoom,teacher");
            filters.perPage = 500;
            const CourseHoldersRemoteDataSource holders{client};
            const QList<CourseHolderModel> received = co_await holders.getCourseHolders(filters);
            // Uses the classes and courses settled above, so the occupancy refers to the same
            // lists as the other inputs.
            in.occupancy = ScheduleTeacherOccupancy::fromHolders(in.classRooms, in.courses, received);
        } catch (const std::exception&) {
        }
    }
    const QList<CourseAttributionRow> rows = CourseAttributionsPdfBuilder::buildRows(in);
    // With no row to print, the caller gets an error to show instead of an empty document to
    // preview.
    if (rows.isEmpty()) throw ApiException(CourseAttributionsPdfBuilder::kNoRows);
    const QByteArray bytes = co_await CourseAttributionsPdfBuilder::build(sectionTitle, rows, schoolName, yearTitle);
    co_return bytes;
}
