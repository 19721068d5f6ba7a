// Search, filters and sort of the students tab over one page of registration rows. Pure: the tab
// keeps the page in the server's order and shows the rows this gives, so a keystroke re-filters
// without rebuilding the table.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct ClassStudentsFilter {
    QString search;                           // as typed
    QString matricule;                        // as typed
    std::optional<QString> gender;            // "male" / "female" (exact match)
    QString sortBy = QStringLiteral("name");  // "name", "registration_number", "gender"
    bool ascending = true;

    // The rows kept, as indexes into `rows`, in shown order.
    QList<int> apply(const QList<JsonObject>& rows) const;
    bool operator==(const ClassStudentsFilter&) const = default;
    bool sortIsDefault() const { return sortBy == QLatin1String("name") && ascending; }

    static QString sortLabel(const QString& sortBy);
    // The person's name parts joined by one blank; none when all are empty.
    static std::optional<QString> buildFullName(const JsonObject* person);

    struct Counts {
        int total = 0;
        int male = 0;
        int female = 0;
    };
    // Over the rows given, before any filter: "m"/"male" and "f"/"female" in any case.
    static Counts count(const QList<JsonObject>& rows);
};
