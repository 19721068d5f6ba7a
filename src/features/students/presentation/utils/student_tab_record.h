// The student a detail tab of another feature is made for, read back from the record the student
// detail hands over as JSON text (ShellRegistry::StudentTabContext::record).
#pragma once

#include "features/students/data/models/student_model.h"

#include "shell/shell_registry.h"

#include <QByteArray>

#include <optional>

class QWidget;

namespace StudentTabRecord {

// Nothing when the text is no JSON object: the detail then shows the tab empty.
std::optional<StudentModel> read(const QByteArray& record);

// The tab `Tab(StudentModel, parent)` made for the record, or none when the record does not read.
template <class Tab>
QWidget* makeTab(const QByteArray& record, QWidget* parent) {
    std::optional<StudentModel> student = read(record);
    return student ? new Tab(std::move(*student), parent) : nullptr;
}

// The detail tab factory of such a tab.
template <class Tab>
ShellRegistry::StudentTabFactory tab() {
    return [](const ShellRegistry::StudentTabContext& student, QWidget* parent) {
        return makeTab<Tab>(student.record, parent);
    };
}

}  // namespace StudentTabRecord
