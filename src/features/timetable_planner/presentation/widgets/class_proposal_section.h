// The proposal planner's card of one class: a header with the class's actions, a banner when its
// hours do not fit or a teacher is double-booked, the panel counting each course's placed hours,
// a hint line, and the week grid (one QTableView, chips painted by a delegate). A lesson moves by
// a 500 ms long press and a drop on another cell of the same class; a double click empties an
// editable cell; a click on a marked cell opens its anomaly. The card performs no action itself:
// its owner gets every gesture through the input's callbacks and answers with setInput().
//
//     auto* card = new ClassProposalSection(input, parent);
//     card->setInput(next);  // repaints only the cells whose content changed
//
// Children: "classProposalTitle", "classProposalFilterTeacher", "classProposalShuffleButton", "classProposalResolveButton",
// "classProposalSaveButton", "classProposalBanner" (with "classProposalBannerText" and
// "classProposalBannerResolveButton"), "classCoursesHoursPanel", "classProposalHint",
// "classProposalGrid" (the QTableView; column 0 is the hour, row r column c+1 is day c at hour r).
#pragma once

#include "features/timetable_planner/domain/class_proposal_state.h"

#include "core/utils/qt_fwd.h"
#include "features/courses/data/models/course_model.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class BusyButtonRing;
class QMimeData;
class ClassCoursesHoursPanel;
class ConditionalHorizontalScroll;

struct ClassProposalSectionInput {
    ClassRoomModel classRoom;
    ClassProposalState state;  // `saved` gives the tick, `result` the banner and the required hours
    QList<StudyDayModel> days;    // columns, in this order
    QList<StudyHourModel> hours;  // rows, in this order
    QList<CourseModel> courses;   // the hours panel's courses
    QList<ScheduleProposalPlacement> placements;
    // None: every course is editable.
    std::optional<QSet<qint64>> editableCourseIds;
    std::function<std::optional<CourseModel>(qint64 courseId)> courseLookup;
    // The teacher of the course in this class (empty: none).
    std::function<QString(qint64 courseId)> teacherNameLookup;
    bool saving = false;
    std::optional<QString> filteredTeacherName;
    QHash<QString, SlotTint> slotTints;   // by ScheduleProposalEngine::slotKey
    QHash<qint64, QColor> commonCoreColors;  // by course id: the colour of its common-core group
    bool hasErrors = false;
    // An empty action is absent (the planner is busy): its button is disabled.
    std::function<void()> onResolve;
    std::function<void()> onShuffle;
    std::function<void()> onSave;
    // (course id, target day, target hour, the dragged placement); only chips of this class arrive.
    std::function<void(qint64, qint64, qint64, const ScheduleProposalPlacement&)> onDrop;
    std::function<void(const QString& slotKey)> onClear;
    std::function<void(const ScheduleProposalPlacement&, qint64 dayId, qint64 hourId)> onSlotAnomaly;
};

// What a dragged chip carries, under ClassProposalSection::kMimeType.
struct ClassProposalDragPayload {
    qint64 classRoomId = 0;
    qint64 courseId = 0;
    ScheduleProposalPlacement placement;

    QByteArray encode() const;
    static std::optional<ClassProposalDragPayload> decode(const QMimeData* mime);
    bool operator==(const ClassProposalDragPayload&) const = default;
};

class ClassProposalSection : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kMimeType = "application/x-veltra-proposal-lesson";
    static constexpr int kLongPressMs = 500;
    static constexpr int kRowHeight = 72;
    static constexpr int kHourColumnWidth = 100;
    static constexpr int kFeedbackWidth = 104;

    explicit ClassProposalSection(ClassProposalSectionInput input, QWidget* parent = nullptr);
    ~ClassProposalSection() override;

    // Updates the card in place: header, banner, panel and hint are refreshed, and the grid signals
    // only the cells whose content changed (a full reset when the days or hours changed).
    void setInput(ClassProposalSectionInput input);
    const ClassProposalSectionInput& input() const { return m_input; }
    qint64 classRoomId() const { return m_input.classRoom.id; }

    QTableView* gridView() const;
    // The cell of (day, hour) in the grid viewport's coordinates; empty when the grid lacks it.
    QRect cellRect(qint64 dayId, qint64 hourId) const;
    // How often the grid's viewport was painted (benchmarks, repaint tests).
    int gridPaintCount() const;

    // Whether the cell of (day, hour) takes this payload: never its own cell, a chip of another
    // class or a break hour.
    bool acceptsDrop(const ClassProposalDragPayload& payload, qint64 dayId, qint64 hourId) const;
    // The drop path of a real drag: checks acceptsDrop, then calls onDrop. True when delivered.
    bool dropPayload(const ClassProposalDragPayload& payload, qint64 dayId, qint64 hourId);

    // The chip image under the pointer while dragging: 104 px wide, primary colours.
    static QPixmap dragFeedback(const QString& title, const QString& subtitle, const QFont& font);

signals:
    // A long press on an editable chip started its drag (emitted before the drag runs).
    void dragStarted(const ClassProposalDragPayload& payload);

private:
    class Grid;
    class GridModel;
    class ChipDelegate;
    void refreshHeader();
    void refreshBanner();
    void refreshHint();
    void applyColumnWidths();
    QHash<qint64, int> placedCounts() const;

    ClassProposalSectionInput m_input;
    QLabel* m_title = nullptr;
    QLabel* m_filterTeacher = nullptr;
    QLabel* m_savedTick = nullptr;
    QPushButton* m_shuffle = nullptr;
    QPushButton* m_resolve = nullptr;
    QPushButton* m_save = nullptr;
    BusyButtonRing* m_saveRing = nullptr;  // while the proposal is saved
    QWidget* m_banner = nullptr;
    QLabel* m_bannerText = nullptr;
    QPushButton* m_bannerResolve = nullptr;
    ClassCoursesHoursPanel* m_panel = nullptr;
    QLabel* m_hint = nullptr;
    ConditionalHorizontalScroll* m_scroll = nullptr;
    Grid* m_view = nullptr;
    GridModel* m_model = nullptr;
    ChipDelegate* m_delegate = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
