// The views the timetable page ("Horaires") shows in place of its grids, built by the features
// that own them: the weekly availability check, the teachers' weekly hours, the teacher priority,
// the common core and the proposal planner. Each owning feature registers its factory from its
// registerAll(); the page offers a view's buttons only once its factory is registered, so the page
// works before those features exist.
//
// Records travel as JSON text (the shell knows no feature type): study days and hours as arrays
// of their server records, a weekly-hours row as its object.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QByteArray>
#include <QString>

#include <functional>

enum class TimetablePageView {
    availabilityCheck,   // "Vérification hebdo"
    teacherWeeklyHours,  // "Charge horaire enseignants" / "Votre charge horaire"
    teacherPriority,     // "Priorités"
    troncCommun,         // "Tronc commun"
    proposalPlanner,     // the planner that "Générer" opens
    // Built by the page itself; named here so that the planner can ask for them (onOpenView).
    unassignedCourses,  // "Cours non affectés"
    timetableRules,     // "Configuration de l’horaire"
};

// How many times the page's priority, unassigned-courses and common-core views reported a change.
struct TimetablePageRevisions {
    int priority = 0;
    int unassigned = 0;
    int tronc = 0;
    bool operator==(const TimetablePageRevisions&) const = default;
};

// A view that follows the page's counters in place (the planner, the weekly hours) implements
// this; the page calls it on every change instead of building the view again.
class TimetablePageRevisionsFollower {
public:
    virtual ~TimetablePageRevisionsFollower() = default;
    virtual void setPageRevisions(const TimetablePageRevisions& revisions) = 0;
};

struct TimetablePageViewRequest {
    // The section's key (its API UUID, else its route id); empty for the common core outside the
    // planner, which then works on the selected section.
    QString degreeSchoolId;
    // The scope's API ids, empty when not set (common core, planner).
    QString levelId;
    QString optionId;
    QString classRoomId;
    // The page's study days and study hours as JSON arrays (availability check, weekly hours).
    QByteArray studyDays;
    QByteArray studyHours;
    // The page's priority counter at creation (weekly hours); later rises reach the live view
    // through TimetablePageRevisionsFollower, which reloads in place.
    int revision = 0;
    // Planner: the scope's label ("Toutes les classes" or the level and option) and the page's
    // counters at creation; later changes reach the live planner through
    // TimetablePageRevisionsFollower, so its drafts survive them.
    QString scopeLabel;
    TimetablePageRevisions revisions;

    // The view's back action.
    std::function<void()> onClose;
    // After each change saved in the view (priority saved, common core changed, planner saved:
    // `allClasses` true when every class of the planner was saved, else the saved class's label).
    std::function<void()> onChanged;
    std::function<void(bool allClasses, QString classLabel)> onSaved;
    // Weekly hours: open the priority view over it, and open a teacher's detail from a row (the
    // row's JSON object; empty when the user may not open agents).
    std::function<void()> onOpenPriority;
    std::function<void(QByteArray teacherRow)> onOpenAgent;
    // Planner: open another view over it (the page keeps the planner alive below).
    std::function<void(TimetablePageView view)> onOpenView;
    // Planner: its opening proposal could not be shown; the page closes it and shows `message`.
    std::function<void(QString message)> onFailed;
};

class TimetablePageViews {
public:
    TimetablePageViews() = delete;

    using Factory = std::function<QWidget*(const TimetablePageViewRequest& request, QWidget* parent)>;

    static void registerView(TimetablePageView view, Factory factory);
    static bool isRegistered(TimetablePageView view);
    // The view for `request`; nullptr when no feature registered it.
    static QWidget* create(TimetablePageView view, const TimetablePageViewRequest& request, QWidget* parent);

    // Forgets every factory (tests).
    static void clear();
};
