// The "Présences" tab of a class (and of a course): one week, Monday to Saturday, of the class's
// roll calls as a grid. The user starts a roll call for a day of the week that is not later than
// today, marks each student present, absent or sick (with an optional reason), changes the marks
// of the week's saved roll calls and saves everything at once.
//
// A roll call is created once: when its POST has answered, the draft becomes a saved column, so a
// save retried after a failed update sends only what is still unsaved. Unsaved marks are never
// dropped without asking (week moves, reloads).
//
// One call per lesson: a new call for a lesson whose call exists opens that one, and a save reads
// the week's calls again first, so that two people marking one lesson mark one call; each sends
// over the server's marks only the marks he changed, and a mark both changed differently is
// outlined in its cell for him to choose. While a save runs, "Annuler" says why it waits.
//
// Children: "newCallButton", "cancelPendingButton", "saveAttendanceButton", "retryButton",
// "attendanceErrorLine", "attendanceSubtitle", "noStudentsLabel", the week bar's and the grid's;
// "callHourSheet" (the lesson's hour), "attendanceConflictDialog".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/attendance/data/models/attendance_cell_mark.h"
#include "features/attendance/data/models/attendance_lesson.h"
#include "features/attendance/data/models/attendance_session_model.h"
#include "features/attendance/presentation/widgets/attendance_tab_parts.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class BusyOverlay;
class ClassAttendanceWeekTable;
class RefreshScrollArea;

struct AttendanceTabHost {
    QString classRoomId;                  // the class's apiUuid, else its routeId
    std::optional<QString> schoolYearId;  // the host's current school year, when known
    std::optional<QString> courseId;      // none for the class's general roll calls
    QString classLabel;
    // The course as a roll call may name it besides `courseId` (its uuid, its numeric id).
    QStringList courseKeys;
    // The course's lessons in the class, asked when a call is started: the call is for one of
    // them. None (or no lesson that day): the call names no hour.
    std::function<QCoro::Task<QList<AttendanceLesson>>()> lessons;
};

class AttendanceSessionTab : public QWidget {
    Q_OBJECT
public:
    explicit AttendanceSessionTab(AttendanceTabHost host, QWidget* parent = nullptr);
    ~AttendanceSessionTab() override;

    // A new class, course or school year reloads (after asking when marks are unsaved); a new
    // label alone only redraws.
    void setHost(AttendanceTabHost host);

    // What the screen shows, for the tests and the benchmark.
    ClassAttendanceWeekTable* grid() const { return m_grid; }
    QDate weekStart() const { return m_weekStart; }
    bool isLoading() const { return m_load.loading; }
    bool isRefreshing() const { return m_load.refreshing; }
    bool isSaving() const { return m_saving; }
    bool hasPendingChanges() const;
    std::optional<AttendanceCellMark> markAt(const QString& columnKey, const QString& studentKey) const;
    QStringList editedSessions() const { return m_edited; }
    const std::optional<ClassAttendanceDraftSession>& draft() const { return m_draft; }
    AttendanceSummaryChips* summaryChips() const { return m_header.chips; }
    const QList<AttendanceSessionModel>& sessions() const { return m_sessions; }
    // Marks two people changed differently, by mark key: the user's and the server's.
    bool hasConflict(const QString& columnKey, const QString& studentKey) const;
    int conflictCount() const { return int(m_conflicts.size()); }

    // The same as the footer's and the week bar's buttons.
    QCoro::Task<> startNewCall();
    QCoro::Task<> save();
    QCoro::Task<> reload();
    void cancelPending();
    void tapCell(const QString& columnKey, const QString& studentKey);
    // The choice for a mark changed by both: keep mine (sent at the next save) or take theirs.
    QCoro::Task<> resolveConflict(QString columnKey, QString studentKey);
    QCoro::Task<> longPressCell(QString columnKey, QString studentKey);
    QCoro::Task<> moveWeek(int weeks);  // 0: back to the current week

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool footerFitsOneRow() const;
    void placeFooterButtons();
    QCoro::Task<> load();
    QCoro::Task<bool> mayDropPending();
    void applyContext(const AttendanceSessionContextModel& context);
    // The records of a call: the given marks of the listed students (present when missing), then
    // those of `saved` for students no longer listed, as they were.
    JsonArray recordsFrom(const QHash<QString, AttendanceCellMark>& byStudent,
                          const AttendanceSessionModel* saved) const;
    QHash<QString, AttendanceCellMark> columnMarks(const QString& columnKey) const;
    void adoptCreatedSession(const AttendanceSessionModel& created, const QDate& date);
    // A call read from the server joins the week shown, with its marks as seen.
    void adoptSession(const AttendanceSessionModel& session);
    AttendanceLessonKey lessonKey(const QDate& date, const QString& hour, const QStringList& hourKeys) const;
    // The lesson a new call on `day` is for: none named (an empty lesson) without lessons that day,
    // the one lesson, or the one the user picks; none at all when he closes the choice.
    QCoro::Task<std::optional<AttendanceLesson>> chooseLesson(QDate day);
    // The server's marks of `session` merged with this user's changes to `columnKey`'s marks
    // since `base`; sends them when they change the server's, records the conflicts.
    QCoro::Task<> sendMerged(QString columnKey, AttendanceSessionModel session,
                             std::function<AttendanceCellMark(const QString&)> base);
    void refresh();
    void refreshFooter();
    void refreshSummary();
    void refreshGrid();

    AttendanceTabHost m_host;
    AttendanceWeekLoad m_load;
    bool m_saving = false;
    QDate m_weekStart;
    std::optional<AttendanceSessionContextModel> m_context;
    QList<StudentModel> m_students;
    QList<AttendanceSessionModel> m_sessions;
    QHash<QString, AttendanceCellMark> m_marks;
    QHash<QString, AttendanceCellMark> m_seen;  // the saved calls' marks as loaded
    QStringList m_edited;                       // in the order of first edit
    QHash<QString, AttendanceMarkConflict> m_conflicts;  // by mark key
    QSet<QString> m_conflictKeys;
    std::optional<ClassAttendanceDraftSession> m_draft;

    AttendanceStatePages m_states;
    QWidget* m_page;
    RefreshScrollArea* m_scroll;
    BusyOverlay* m_busy;
    AttendanceTabHeader m_header;
    ClassAttendanceWeekTable* m_grid;
    QLabel* m_noStudents;
    QWidget* m_footer;
    QBoxLayout* m_footerTop;
    QBoxLayout* m_footerBottom;
    QPushButton* m_newCall;
    QPushButton* m_cancel;
    QPushButton* m_save;
};
