// Course lists grouped the way report cards group them: a header per study domain, a header per
// sub-domain inside it, and numbered course rows; courses without any domain come last.
#pragma once

#include "features/academic/data/models/study_domain_model.h"
#include "features/academic/data/models/study_sub_domain_model.h"
#include "features/courses/data/models/course_model.h"

#include <QList>

#include <functional>
#include <optional>

enum class CourseTableRowKind { domainHeader, subDomainHeader, course };

struct CourseTableRow {
    CourseTableRowKind kind = CourseTableRowKind::course;
    std::optional<StudyDomainModel> domain;        // headers (a domain header may have none)
    std::optional<StudySubDomainModel> subDomain;  // sub-domain headers
    std::optional<CourseModel> course;             // course rows
    std::optional<int> number;                     // course rows: 1, 2, 3… across the whole list
};

namespace CourseTableGrouping {

// True when `a` comes before `b`.
using CourseLess = std::function<bool(const CourseModel& a, const CourseModel& b)>;

// Completes courses whose domain (or whose sub-domain's domain) is known only by an id.
QList<CourseModel> enrichForGrouping(const QList<CourseModel>& courses, const QList<StudyDomainModel>& domains);

// The rows: domains by order then title, in each its sub-domain groups then its direct courses;
// courses ordered by `compareCourses`, else by title.
QList<CourseTableRow> buildRows(const QList<CourseModel>& courses, const QList<StudyDomainModel>& domains,
                                const CourseLess& compareCourses = {});

}  // namespace CourseTableGrouping
