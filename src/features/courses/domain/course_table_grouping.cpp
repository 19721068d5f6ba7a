#include "features/courses/domain/course_table_grouping.h"

#include "core/utils/json_parse.h"
#include "core/utils/static_text.h"

#include <QHash>

#include <algorithm>

namespace CourseTableGrouping {
namespace {

constexpr StaticText kOther = u"__other__";

QString idKey(qint64 id) { return QStringLiteral("id:") + QString::number(id); }

class DomainIndex {
public:
    void add(const StudyDomainModel& d) {
        put(d.apiUuid().value_or(d.routeId()), d);
        if (d.id != 0) put(idKey(d.id), d);
        if (d.uuid) put(d.uuid->trimmed(), d);
        put(d.routeId().trimmed(), d);
    }
    const StudyDomainModel* find(const QString& key) const {
        if (key.isEmpty()) return nullptr;
        auto it = m_map.constFind(key);
        return it == m_map.cend() ? nullptr : &it.value();
    }
    // By reference text, else by "id:" + id.
    const StudyDomainModel* lookup(const std::optional<QString>& ref, qint64 id) const {
        const QString text = ref ? ref->trimmed() : QString();
        if (!text.isEmpty()) return find(text);
        if (id != 0) return find(idKey(id));
        return nullptr;
    }
    bool isEmpty() const { return m_map.isEmpty(); }

private:
    void put(const QString& key, const StudyDomainModel& d) {
        if (!key.isEmpty()) m_map.insert(key, d);
    }
    QHash<QString, StudyDomainModel> m_map;
};

QString jsonText(const std::optional<Json>& value) {
    if (!value) return {};
    return JsonParse::asText(*value).value_or(QString()).trimmed();
}

bool linkedToSubDomain(const CourseModel& c) { return c.apiStudySubDomainId().has_value(); }

bool linkedToDomain(const CourseModel& c) {
    if (linkedToSubDomain(c)) return false;
    return c.studyDomain || c.apiStudyDomainId() || c.studyDomainId != 0 ||
           (c.studyDomainRef && !c.studyDomainRef->trimmed().isEmpty());
}

std::optional<StudyDomainModel> domainOf(const CourseModel& c, const DomainIndex& index) {
    if (linkedToSubDomain(c)) {
        if (!c.studySubDomain) return std::nullopt;
        const StudySubDomainModel& s = *c.studySubDomain;
        if (s.studyDomain) return s.studyDomain;
        const QString raw = s.studyDomainRef ? s.studyDomainRef->trimmed() : QString();
        if (const StudyDomainModel* d = index.find(raw)) return *d;
        if (s.studyDomainId != 0)
            if (const StudyDomainModel* d = index.find(idKey(s.studyDomainId))) return *d;
        return std::nullopt;
    }
    if (c.studyDomain) return c.studyDomain;
    if (const StudyDomainModel* d = index.find(jsonText(c.apiStudyDomainId()))) return *d;
    if (c.studyDomainRef)
        if (const StudyDomainModel* d = index.find(c.studyDomainRef->trimmed())) return *d;
    if (c.studyDomainId != 0)
        if (const StudyDomainModel* d = index.find(idKey(c.studyDomainId))) return *d;
    return std::nullopt;
}

QString groupKey(const CourseModel& c, const std::optional<StudyDomainModel>& domain) {
    if (domain) return domain->apiRouteId();
    if (linkedToSubDomain(c)) {
        if (c.studySubDomain) {
            const StudySubDomainModel& s = *c.studySubDomain;
            const QString raw = s.studyDomainRef ? s.studyDomainRef->trimmed() : QString();
            if (!raw.isEmpty()) return raw;
            if (s.studyDomainId != 0) return idKey(s.studyDomainId);
        }
        return kOther;
    }
    if (!linkedToDomain(c)) return kOther;
    if (const QString t = jsonText(c.apiStudyDomainId()); !t.isEmpty()) return t;
    if (c.studyDomainRef && !c.studyDomainRef->trimmed().isEmpty()) return c.studyDomainRef->trimmed();
    if (c.studyDomainId != 0) return idKey(c.studyDomainId);
    return kOther;
}

// Sorts positions in `courses` by the course order (stable: equal courses keep the given order).
void sortCourses(QList<qsizetype>& at, const QList<CourseModel>& courses, const CourseLess& less) {
    if (less)
        std::stable_sort(at.begin(), at.end(), [&](qsizetype a, qsizetype b) { return less(courses[a], courses[b]); });
    else
        std::stable_sort(at.begin(), at.end(),
                         [&](qsizetype a, qsizetype b) { return courses[a].title < courses[b].title; });
}

struct Group {
    QString key;
    std::optional<StudyDomainModel> domain;
    QList<qsizetype> courses;  // positions in the course list
};

}  // namespace

QList<CourseModel> enrichForGrouping(const QList<CourseModel>& courses, const QList<StudyDomainModel>& domains) {
    if (domains.isEmpty()) return courses;
    DomainIndex index;
    for (const StudyDomainModel& d : domains) index.add(d);
    QList<CourseModel> out;
    out.reserve(courses.size());
    for (const CourseModel& c : courses) {
        if (!linkedToSubDomain(c)) {
            if (c.studyDomain && !c.studyDomain->title.trimmed().isEmpty()) {
                out << c;
                continue;
            }
            const StudyDomainModel* d = index.lookup(c.studyDomainRef, c.studyDomainId);
            if (!d) {
                out << c;
                continue;
            }
            CourseModel copy = c.copyWith({.studyDomain = *d,
                                           .studyDomainId = d->id,
                                           .studyDomainRef = d->apiUuid().value_or(d->routeId()),
                                           .studySubDomainId = 0});
            out << copy;
            continue;
        }
        if (!c.studySubDomain || c.studySubDomain->studyDomain) {
            out << c;
            continue;
        }
        const StudyDomainModel* d = index.lookup(c.studySubDomain->studyDomainRef, c.studySubDomain->studyDomainId);
        if (!d) {
            out << c;
            continue;
        }
        StudySubDomainModel sub = *c.studySubDomain;
        sub.studyDomainId = d->id;
        sub.studyDomainRef = d->apiUuid().value_or(d->routeId());
        sub.studyDomain = *d;
        CourseModel copy = c.copyWith({.studySubDomain = sub});
        copy.studyDomainId = 0;
        out << copy;
    }
    return out;
}

QList<CourseTableRow> buildRows(const QList<CourseModel>& input, const QList<StudyDomainModel>& domains,
                                const CourseLess& compareCourses) {
    QList<CourseTableRow> rows;
    if (input.isEmpty()) return rows;
    const QList<CourseModel> courses = domains.isEmpty() ? input : enrichForGrouping(input, domains);

    DomainIndex index;
    for (const StudyDomainModel& d : domains) index.add(d);
    QList<std::optional<StudyDomainModel>> found;
    found.reserve(courses.size());
    for (const CourseModel& c : courses) {
        found << domainOf(c, index);
        if (found.last()) index.add(*found.last());
    }

    QList<Group> groups;
    QHash<QString, qsizetype> groupAt;
    QList<qsizetype> others;
    for (qsizetype i = 0; i < courses.size(); ++i) {
        const QString key = groupKey(courses[i], found[i]);
        if (key == kOther) {
            others << i;
            continue;
        }
        auto it = groupAt.find(key);
        if (it == groupAt.end()) {
            Group g{key, std::nullopt, {}};
            if (const StudyDomainModel* d = index.find(key))
                g.domain = *d;
            else
                g.domain = found[i];
            it = groupAt.insert(key, groups.size());
            groups << std::move(g);
        }
        groups[*it].courses << i;
    }

    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        const qint64 oa = a.domain ? a.domain->order.value_or(0) : 0;
        const qint64 ob = b.domain ? b.domain->order.value_or(0) : 0;
        if (oa != ob) return oa < ob;
        const QString& ta = a.domain ? a.domain->title : a.key;
        const QString& tb = b.domain ? b.domain->title : b.key;
        return ta < tb;
    });

    rows.reserve(courses.size() + groups.size() * 4);
    int number = 0;
    auto addCourse = [&rows, &number, &courses](qsizetype at) {
        rows << CourseTableRow{CourseTableRowKind::course, std::nullopt, std::nullopt, courses[at], ++number};
    };
    for (const Group& g : groups) {
        rows << CourseTableRow{CourseTableRowKind::domainHeader, g.domain, std::nullopt, std::nullopt, std::nullopt};
        QList<QString> subKeys;
        QHash<QString, QList<qsizetype>> subGroups;
        QList<qsizetype> direct;
        for (qsizetype at : g.courses) {
            const CourseModel& c = courses[at];
            if (!linkedToSubDomain(c)) {
                direct << at;
                continue;
            }
            const QString key = jsonText(c.apiStudySubDomainId());
            auto sub = subGroups.find(key);
            if (sub == subGroups.end()) {
                subKeys << key;
                sub = subGroups.insert(key, {});
            }
            sub->append(at);
        }
        std::stable_sort(subKeys.begin(), subKeys.end(), [&](const QString& a, const QString& b) {
            const auto& sa = courses[subGroups[a].first()].studySubDomain;
            const auto& sb = courses[subGroups[b].first()].studySubDomain;
            const qint64 oa = sa ? sa->order.value_or(0) : 0;
            const qint64 ob = sb ? sb->order.value_or(0) : 0;
            if (oa != ob) return oa < ob;
            return (sa ? sa->title : a) < (sb ? sb->title : b);
        });
        for (const QString& key : subKeys) {
            QList<qsizetype> list = subGroups[key];
            sortCourses(list, courses, compareCourses);
            rows << CourseTableRow{CourseTableRowKind::subDomainHeader, g.domain, courses[list.first()].studySubDomain,
                                   std::nullopt, std::nullopt};
            for (qsizetype at : list) addCourse(at);
        }
        sortCourses(direct, courses, compareCourses);
        for (qsizetype at : direct) addCourse(at);
    }
    sortCourses(others, courses, compareCourses);
    for (qsizetype at : others) addCourse(at);
    return rows;
}

}  // namespace CourseTableGrouping
