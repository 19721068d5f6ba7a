// The owner's "Plus tard" of the essential set-up, one flag per school, kept across runs under
// "school_essential_setup_skipped_" + the school's apiRouteId until the set-up is completed.
#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class SchoolEssentialSetupStorage {
public:
    SchoolEssentialSetupStorage() = delete;

    static inline const QString kKeyPrefix = QStringLiteral("school_essential_setup_skipped_");

    static QCoro::Task<bool> isSkipped(QString schoolRef);
    // Throw std::runtime_error when the preferences cannot be written.
    static QCoro::Task<> setSkipped(QString schoolRef);
    static QCoro::Task<> clearSkipped(QString schoolRef);

    static QString key(const QString& schoolRef) { return kKeyPrefix + schoolRef; }
};
