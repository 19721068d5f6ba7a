// The rules the study domains page and its forms share: list orders, the on-screen search, the
// order proposed for a new domain, a sub-domain's parent among the loaded domains and its label.
#pragma once

#include "features/academic/data/models/study_domain_model.h"
#include "features/academic/data/models/study_sub_domain_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace StudyDomainRules {

// By order (none counts as 0), then title.
void sortDomains(QList<StudyDomainModel>& domains);
// By the parent's title (none counts as ""), then order, then title.
void sortSubDomains(QList<StudySubDomainModel>& subDomains);
// The title or the code contains the search, any case; every domain for an empty search.
QList<StudyDomainModel> filterDomains(const QList<StudyDomainModel>& domains, const QString& search);
// The title, the code or the parent's title contains the search, any case.
QList<StudySubDomainModel> filterSubDomains(const QList<StudySubDomainModel>& subDomains, const QString& search);
// 1 without domains; else the highest order + 1, or the count + 1 when no order reaches 1.
qint64 suggestedOrder(const QList<StudyDomainModel>& domains);
// The local id of the loaded domain the sub-domain names as parent (by UUID text, by number, or
// through its nested parent); none when no loaded domain matches.
std::optional<qint64> findParentId(const StudySubDomainModel& subDomain, const QList<StudyDomainModel>& domains);
// "—" without a nested parent; else its title, with " (code)" when it has a code.
QString parentDomainLabel(const StudySubDomainModel& subDomain);

}  // namespace StudyDomainRules
