// Who a new announcement can go to: the candidates of one degree school (its sections, classes,
// teachers and students, read from the server one request after the other), the selection with
// its rules (students, classes and sections exclude each other; teachers and the whole programme
// go with anything), the entries sent on creation, and the list model of one kind of candidate
// with its search, level and option filters and sort.
#pragma once

#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/students/data/models/student_model.h"

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace RecipientTypes {
inline const QString degreeSchool = QStringLiteral("App\\Models\\DegreeSchool");
inline const QString option = QStringLiteral("App\\Models\\Option");
inline const QString classRoom = QStringLiteral("App\\Models\\ClassRoom");
inline const QString user = QStringLiteral("App\\Models\\User");
inline const QString student = QStringLiteral("App\\Models\\Student");
// The chip icon of a kind ("person_outline" for any other).
QString icon(const QString& type);
}  // namespace RecipientTypes

struct RecipientCandidate {
    QString id;     // what is sent as "recipient_id"
    QString name;   // what the line and the chip show
    QString title;  // a class's own title
    std::optional<qint64> levelId;
    std::optional<qint64> optionId;
    QString levelTitle;
    QString optionTitle;
    std::optional<QString> registrationNumber;  // students
    std::optional<QString> email;               // teachers
    // Lower-cased texts the search looks into, made once when the list is loaded.
    QString searchText;
    QString sortName;
    QString sortNumber;
};

struct RecipientCandidates {
    QString degreeSchoolKey;  // the degree school they belong to
    QList<RecipientCandidate> options;
    QList<RecipientCandidate> classRooms;
    QList<RecipientCandidate> users;
    QList<RecipientCandidate> students;
    bool isEmpty() const { return options.isEmpty() && classRooms.isEmpty() && users.isEmpty() && students.isEmpty(); }

    // The three requests in turn with the degree school's route id: every student with its
    // registrations (no paging), the class-rooms context (classes and sections), then every page of
    // course holders with their teacher. Throws what the first failing request throws.
    static QCoro::Task<RecipientCandidates> load(DegreeSchoolModel degreeSchool,
                                                 std::optional<SchoolYearModel> currentYear);
    // The candidate lines of the answers, as load() makes them (benchmarks and tests build them directly).
    static RecipientCandidate student(const StudentModel& student, const std::optional<SchoolYearModel>& currentYear);
    static void finish(RecipientCandidate& candidate);  // fills the search and sort texts
};

struct RecipientEntry {
    QString type;
    QString id;
    QString name;
    bool operator==(const RecipientEntry& other) const { return type == other.type && id == other.id; }
};

class RecipientSelection {
public:
    const QList<RecipientEntry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool contains(const QString& type, const QString& id) const;
    // Removes the entry when it is there; else adds it at the end, first removing the kinds it excludes.
    void toggle(const QString& type, const QString& id, const QString& name);
    void remove(const QString& type, const QString& id);
    void clear() { m_entries.clear(); }
    // The "recipients" list of a creation: "recipient_type" and "recipient_id", plus a fresh "uuid"
    // for students and staff; none when nothing is chosen.
    std::optional<QList<JsonObject>> payload() const;

private:
    QList<RecipientEntry> m_entries;
};

// One kind of candidate as a list: the rows that pass the search (and, for students and classes,
// the level and option filters), in server order or sorted. Display: the name; SubtitleRole: the
// second line; SelectedRole: whether the selection holds it.
class RecipientListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, SelectedRole, IdRole, IconRole };
    enum class Sort { none, name, registrationNumber };

    RecipientListModel(QString type, const RecipientSelection* selection, QObject* parent = nullptr);

    void setCandidates(QList<RecipientCandidate> candidates);
    // The search text as typed (not trimmed), lower-cased for the comparison.
    void setSearch(const QString& text);
    void setLevelAndOption(std::optional<qint64> levelId, std::optional<qint64> optionId);
    void setSort(Sort sort, bool ascending);
    // Tells the views that the selection changed (the marks).
    void selectionChanged();

    const QString& type() const { return m_type; }
    const RecipientCandidate& candidateAt(int row) const { return m_all[m_rows[row]]; }
    int totalCount() const { return int(m_all.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void recompute();

    QString m_type;
    const RecipientSelection* m_selection;
    QList<RecipientCandidate> m_all;
    std::vector<int> m_rows;
    QString m_search;
    std::optional<qint64> m_levelId;
    std::optional<qint64> m_optionId;
    Sort m_sort = Sort::none;
    bool m_ascending = true;
};
