/*
 * Pure functions over lists the caller has loaded: the sorts reorder the caller's list in place,
 * while the filters return a new list in the incoming order. Nothing is kept between calls. A
 * missing order, title of a parent or abbreviation is given a fallback here, so callers can pass
 * incomplete records.
 */
#include "features/academic_pages/presentation/utils/study_domain_rules.h"

#include "core/utils/json_parse.h"

#include <algorithm>

namespace StudyDomainRules {

void sortDomains(QList<StudyDomainModel>& domains) {
    std::stable_sort(domains.begin(), domains.end(), [](const StudyDomainModel& a, const StudyDomainModel& b) {
        // A domain without an order ties with one of order 0 and sorts after negative orders; the
        // title then decides. Full ties keep their incoming order.
        const qint64 oa = a.order.value_or(0), ob = b.order.value_or(0);
        if (oa != ob) return oa < ob;
        return QString::compare(a.title, b.title, Qt::CaseSensitive) < 0;
    });
}

void sortSubDomains(QList<StudySubDomainModel>& subDomains) {
    std::stable_sort(subDomains.begin(), subDomains.end(),
                     [](const StudySubDomainModel& a, const StudySubDomainModel& b) {
                         const QString pa = a.studyDomain ? a.studyDomain->title : QString();
                         const QString pb = b.studyDomain ? b.studyDomain->title : QString();
                         // Comparing parent titles first groups sub-domains under their parent;
                         // those without one compare as empty and come first.
                         if (const int c = QString::compare(pa, pb, Qt::CaseSensitive); c != 0) return c < 0;
                         const qint64 oa = a.order.value_or(0), ob = b.order.value_or(0);
                         if (oa != ob) return oa < ob;
                         return QString::compare(a.title, b.title, Qt::CaseSensitive) < 0;
                     });
}

QList<StudyDomainModel> filterDomains(const QList<StudyDomainModel>& domains, const QString& search) {
    if (search.isEmpty()) return domains;
    const QString needle = search.toLower();
    QList<StudyDomainModel> out;
    for (const StudyDomainModel& d : domains)
        if (d.title.contains(needle, Qt::CaseInsensitive) ||
            (d.abbreviation && d.abbreviation->contains(needle, Qt::CaseInsensitive)))
            out << d;
    return out;
}

QList<StudySubDomainModel> filterSubDomains(const QList<StudySubDomainModel>& subDomains, const QString& search) {
    if (search.isEmpty()) return subDomains;
    const QString needle = search.toLower();
    QList<StudySubDomainModel> out;
    for (const StudySubDomainModel& s : subDomains)
        if (s.title.contains(needle, Qt::CaseInsensitive) ||
            (s.abbreviation && s.abbreviation->contains(needle, Qt::CaseInsensitive)) ||
            (s.studyDomain && s.studyDomain->title.contains(needle, Qt::CaseInsensitive)))
            out << s;
    return out;
}

qint64 suggestedOrder(const QList<StudyDomainModel>& domains) {
    if (domains.isEmpty()) return 1;
    qint64 highest = 0;
    for (const StudyDomainModel& d : domains) highest = std::max(highest, d.order.value_or(0));
    // Orders 3, none and 7 give 8. Three domains without an order leave `highest` at 0 and give 3
    // + 1 = 4.
    return highest >= 1 ? highest + 1 : qint64(domains.size()) + 1;
}

std::optional<qint64> findParentId(const StudySubDomainModel& subDomain, const QList<StudyDomainModel>& domains) {
    std::optional<QString> reference;
    // A UUID reference takes precedence, then the nested parent's route id, then a non-zero
    // number. The loop below also accepts a domain whose local id equals studyDomainId, even when
    // a reference is set, and the first domain passing either test wins.
    if (JsonParse::isUuid(subDomain.studyDomainRef)) reference = subDomain.studyDomainRef;
    else if (!subDomain.studyDomain) {
        if (subDomain.studyDomainId != 0) reference = QString::number(subDomain.studyDomainId);
    } else {
        reference = subDomain.studyDomain->apiRouteId();
    }
    for (const StudyDomainModel& d : domains)
        if ((reference && d.apiRouteId() == *reference) || d.id == subDomain.studyDomainId) return d.id;
    return std::nullopt;
}

QString parentDomainLabel(const StudySubDomainModel& subDomain) {
    if (!subDomain.studyDomain) return QStringLiteral("—");
    const StudyDomainModel& parent = *subDomain.studyDomain;
    const QString abbreviation = parent.abbreviation.value_or(QString());
    return abbreviation.isEmpty() ? parent.title : parent.title + QStringLiteral(" (") + abbreviation + u')';
}

}  // namespace StudyDomainRules
