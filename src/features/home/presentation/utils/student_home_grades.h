// The student's overall average on the home page: every studied course, every period and exam
// of every term, scores over maxima.
#pragma once

#include "features/students/data/models/student_evaluations_response_model.h"

#include <QString>

#include <optional>

class StudentHomeGrades {
public:
    StudentHomeGrades() = delete;

    // "62.5 %": the scores (proclaimed score when proclaimed, else the normalised total of the
    // evaluations) over the course maxima of the same periods and exams, with one decimal. With
    // proclamations in use only proclaimed periods and exams count. None when nothing counted.
    static std::optional<QString> overallPercent(const StudentEvaluationsResponseModel& evaluations);
};
