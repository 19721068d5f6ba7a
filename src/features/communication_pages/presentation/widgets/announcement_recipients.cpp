/*
 * Turns the server's students, class-rooms context and course holders into recipient candidates,
 * holds the ones that are chosen, and shows one kind per list model. load() passes each candidate
 * through finish(), whose lower-cased texts the model then searches and sorts. The model keeps its
 * candidates in m_all and the visible rows as indices in m_rows, which recompute() rebuilds after
 * a change of search, filter or sort. The selection is shared with the models by pointer and sends
 * no signal, so after changing it the caller must call selectionChanged() on the models to refresh
 * their marks.
 */
#include "features/communication_pages/presentation/widgets/announcement_recipients.h"

#include "features/communication/data/models/announcement_model.h"

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/network/api_client.h"
#include "core/utils/json_parse.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

#include <QHash>

#include <algorithm>

QString RecipientTypes::icon(const QString& type) {
    if (type == degreeSchool) return QStringLiteral("business");
    if (type == option) return QStringLiteral("school");
    if (type == classRoom) return QStringLiteral("class");
    if (type == user) return QStringLiteral("account_circle");
    if (type == student) return QStringLiteral("person");
    return QStringLiteral("person_outline");
}

// Must run after the name, number, titles and email are set, since it copies them; a later change
// to one of them would leave the search and sort on the old text. A missing number or email
// becomes an empty text.
void RecipientCandidates::finish(RecipientCandidate& c) {
    c.sortName = c.name.toLower();
    c.sortNumber = c.registrationNumber.value_or(QString()).toLower();
    // The line breaks keep the fields apart, so a search such as "ab" cannot match an "a" that
    // ends one field and a "b" that starts the next.
    c.searchText = c.name.toLower() + u'\n' + c.sortNumber + u'\n' + c.levelTitle.toLower() + u'\n' +
                   c.optionTitle.toLower() + u'\n' + c.title.toLower() + u'\n' + c.email.value_or(QString()).toLower();
}

RecipientCandidate RecipientCandidates::student(const StudentModel& s, const std::optional<SchoolYearModel>& year) {
    RecipientCandidate c;
    c.id = s.routeId();
    std::optional<QString> matricule = s.registrationNumber();
    if (matricule) {
        *matricule = matricule->trimmed();
        // Trimming comes first, so " N/A " also counts as no number. The candidate then has no
        // subtitle, and the placeholder can be neither searched nor used as a name.
        if (matricule->isEmpty() || *matricule == QLatin1String("N/A")) matricule.reset();
    }
    c.registrationNumber = matricule;
    const QString fullName = s.person ? s.person->fullName.trimmed() : QString();
    // Falls back from the full name to the registration number, then to a fixed word, so the line
    // is never blank.
    c.name = !fullName.isEmpty() ? fullName : matricule.value_or(QStringLiteral("Élève"));
    // The enrolment of the current year (its active one), else the student's current one.
    const RegistrationModel* chosen = s.currentRegistration(year ? std::optional<qint64>(year->id) : std::nullopt);
    // Without a registration or its class, both ids stay empty and the student disappears from the
    // list as soon as a level or option filter is set.
    if (chosen && chosen->classRoom) {
        c.levelId = chosen->classRoom->levelId;
        c.optionId = chosen->classRoom->optionId;
    }
    finish(c);
    return c;
}

// The parameters are taken by value because the coroutine outlives the call: references could
// dangle once it suspends. The result is all or nothing, as an exception from a later request also
// discards the lists already filled.
QCoro::Task<RecipientCandidates> RecipientCandidates::load(DegreeSchoolModel degreeSchool,
                                                           std::optional<SchoolYearModel> currentYear) {
    const QString degreeSchoolId = degreeSchool.apiRouteId();
    const ApiClient client;
    RecipientCandidates out;
    out.degreeSchoolKey = degreeSchoolId;

    const StudentsRemoteDataSource students(client);
    StudentsListQuery query;
    query.paginate = false;
    const QString relations =
        QStringLiteral("person,studentID,registrations.classRoom.level,registrations.classRoom.option");
    const std::optional<QString> scope = degreeSchoolId;
    const StudentsResponseModel studentsAnswer = co_await students.getStudents(scope, relations, query);
    for (const StudentModel& s : studentsAnswer.data) out.students << student(s, currentYear);

    const AcademicStructureRemoteDataSource structure(client);
    const ClassRoomsContextModel context = co_await structure.getClassRoomsContext(degreeSchoolId);
    for (const ClassRoomModel& room : context.classRooms) {
        RecipientCandidate c;
        c.id = room.apiUuid().value_or(room.routeId());
        c.title = room.title;
        c.levelTitle = room.level ? room.level->title : QString();
        c.optionTitle = room.option ? room.option->title : QString();
        c.levelId = room.levelId;
        c.optionId = room.optionId;
        c.name = AnnouncementModel::formatClassRoomRecipientLabel(room.title, c.levelTitle, c.optionTitle);
        finish(c);
        out.classRooms << c;
    }
    for (const OptionModel& option : context.options) {
        RecipientCandidate c;
        c.id = option.apiUuid().value_or(option.routeId());
        c.name = option.title;
        finish(c);
        out.options << c;
    }

    const CourseHoldersRemoteDataSource holders(client);
    CourseHolderFilters filters;
    filters.degreeSchoolId = degreeSchoolId;
    filters.withRelations = QStringLiteral("teacher");
    const QList<CourseHolderModel> list = co_await holders.getCourseHolders(filters);
    // Each teacher once, at the place of its first holder, with the data of its last one.
    QHash<QString, int> place;
    for (const CourseHolderModel& holder : list) {
        const std::optional<QString> id = holder.userApiId();
        // A holder without a teacher or a usable id cannot be addressed, so it gives no line.
        if (!holder.teacher || !id || id->isEmpty()) continue;
        const JsonObject& teacher = *holder.teacher;
        RecipientCandidate c;
        c.id = *id;
        const QString name = JsonParse::asText(teacher, "name").value_or(QString());
        c.email = JsonParse::asText(teacher, "email");
        c.name = !name.isEmpty() ? name : c.email.value_or(QStringLiteral("N/A"));
        finish(c);
        if (place.contains(c.id)) {
            out.users[place[c.id]] = c;
        } else {
            place.insert(c.id, int(out.users.size()));
            out.users << c;
        }
    }
    co_return out;
}

bool RecipientSelection::contains(const QString& type, const QString& id) const {
    // Entries compare by type and id alone, so the blank name here still finds the stored entry.
    return m_entries.contains(RecipientEntry{type, id, {}});
}

void RecipientSelection::remove(const QString& type, const QString& id) {
    m_entries.removeAll(RecipientEntry{type, id, {}});
}

void RecipientSelection::toggle(const QString& type, const QString& id, const QString& name) {
    if (contains(type, id)) {
        remove(type, id);
        return;
    }
    const auto exclusive = [](const QString& t) {
        return t == RecipientTypes::student || t == RecipientTypes::classRoom || t == RecipientTypes::option;
    };
    // With two classes and a teacher chosen, adding a student drops both classes and keeps the
    // teacher. Entries of the same type stay, so several students can be chosen together.
    if (exclusive(type))
        m_entries.removeIf([&](const RecipientEntry& e) { return exclusive(e.type) && e.type != type; });
    m_entries.append({type, id, name});
}

std::optional<QList<JsonObject>> RecipientSelection::payload() const {
    if (m_entries.isEmpty()) return std::nullopt;
    QList<JsonObject> out;
    for (const RecipientEntry& e : m_entries) {
        JsonObject entry;
        entry["recipient_type"] = JsonValue::fromQString(e.type);
        entry["recipient_id"] = JsonValue::fromQString(e.id);
        // The uuid is generated on each call, so two payloads of the same selection differ.
        if (e.type == RecipientTypes::student || e.type == RecipientTypes::user)
            entry["uuid"] = JsonValue::fromQString(UuidHelper::v4());
        out << entry;
    }
    return out;
}

// The selection is borrowed, not owned, and must outlive the model. With a null one no row is
// marked as selected.
RecipientListModel::RecipientListModel(QString type, const RecipientSelection* selection, QObject* parent)
    : QAbstractListModel(parent), m_type(std::move(type)), m_selection(selection) {}

void RecipientListModel::setCandidates(QList<RecipientCandidate> candidates) {
    beginResetModel();
    m_all = std::move(candidates);
    endResetModel();
    recompute();
}

void RecipientListModel::setSearch(const QString& text) {
    const QString lowered = text.toLower();
    // Compared after lowering, so going from "Ab" to "ab" does not reset the model and disturb its
    // views.
    if (lowered == m_search) return;
    m_search = lowered;
    recompute();
}

void RecipientListModel::setLevelAndOption(std::optional<qint64> levelId, std::optional<qint64> optionId) {
    m_levelId = levelId;
    m_optionId = optionId;
    recompute();
}

void RecipientListModel::setSort(Sort sort, bool ascending) {
    m_sort = sort;
    m_ascending = ascending;
    recompute();
}

void RecipientListModel::selectionChanged() {
    // Reports changed data instead of resetting, so views keep their rows and scroll position. The
    // guard avoids asking for row -1 when the list is empty.
    if (!m_rows.empty()) emit dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole, Qt::DecorationRole});
}

// Rebuilds the visible rows from the whole of m_all, so loosening a filter brings rows back. The
// new rows are built aside and swapped in between the reset calls, which keeps views from seeing a
// half-built list.
void RecipientListModel::recompute() {
    std::vector<int> rows;
    rows.reserve(size_t(m_all.size()));
    const bool filtered = m_type == RecipientTypes::student || m_type == RecipientTypes::classRoom;
    for (int i = 0; i < m_all.size(); ++i) {
        const RecipientCandidate& c = m_all[i];
        // An empty optional differs from any set one: with level 3 chosen, a candidate with level
        // 4 or with no level is skipped.
        if (filtered && m_levelId && c.levelId != m_levelId) continue;
        if (filtered && m_optionId && c.optionId != m_optionId) continue;
        if (!m_search.isEmpty()) {
            bool match = false;
            if (m_type == RecipientTypes::student)
                match = c.sortName.contains(m_search) || c.sortNumber.contains(m_search);
            else if (m_type == RecipientTypes::classRoom)
                match = c.searchText.contains(m_search);
            else if (m_type == RecipientTypes::user)
                match = c.sortName.contains(m_search) || c.email.value_or(QString()).toLower().contains(m_search);
            else
                match = true;  // sections are never filtered
            if (!match) continue;
        }
        rows.push_back(i);
    }
    if (m_type == RecipientTypes::student && m_sort != Sort::none) {
        const bool byName = m_sort == Sort::name;
        // The stable sort leaves equal names or numbers in server order, in both directions.
        // Numbers compare as text, so "10" comes before "9", and students without a number come
        // first when ascending and last when descending.
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            const QString& x = byName ? m_all[a].sortName : m_all[a].sortNumber;
            const QString& y = byName ? m_all[b].sortName : m_all[b].sortNumber;
            const int order = x.compare(y);  // plain character-code order
            return m_ascending ? order < 0 : order > 0;
        });
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// The list is flat, so a valid parent, being a row itself, has no children.
int RecipientListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant RecipientListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= int(m_rows.size())) return {};
    // A view's row is a position in m_rows, which gives the position in m_all.
    const RecipientCandidate& c = m_all[m_rows[size_t(index.row())]];
    switch (role) {
        case Qt::DisplayRole:
            return c.name;
        case Qt::ToolTipRole:
            return c.name.toHtmlEscaped();
        case SubtitleRole:
            if (m_type == RecipientTypes::student && c.registrationNumber)
                return QStringLiteral("Matricule ") + *c.registrationNumber;
            if (m_type == RecipientTypes::user && c.email) return *c.email;
            return QString();
        case SelectedRole:
            // Looked up on each request and not cached, so the mark follows the selection as soon
            // as the view asks again.
            return m_selection && m_selection->contains(m_type, c.id);
        case IdRole:
            return c.id;
        case IconRole:
            return RecipientTypes::icon(m_type);
        default:
            return {};
    }
}
