// The UUID of the working degree school as a screen finds it from its place in the widget tree:
// the degree-school selection and the school selection above it, and the signed-in user's profile.
#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class DegreeSchoolContextIds {
public:
    DegreeSchoolContextIds() = delete;

    // None without a degree-school holder above `context` or without a selection; never fails.
    static QCoro::Task<std::optional<QString>> degreeSchoolUuidFromContext(QPointer<QWidget> context);
};
