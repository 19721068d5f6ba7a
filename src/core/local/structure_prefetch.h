// What the forms of a section need of its structure (levels, options, classes, currencies, fee
// types), read in the background as soon as the section is the working one, so that the answers
// are kept on this device (KeptAnswerStore, the cascade's own lists) before any page is visited:
// a form opened without the server then still offers its choices. Each feature adds the reads its
// forms make. A section's reads run when it is chosen and again whenever the server answers after
// it could not be reached, so what is kept follows the server.
#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>

class StructurePrefetch {
public:
    StructurePrefetch() = delete;

    // One feature's reads for the section of that UUID, under its name (added again, it replaces
    // the earlier ones); a failure is only logged.
    using Reads = std::function<QCoro::Task<>(QString degreeSchoolUuid)>;
    static void add(QString name, Reads reads);

    // The working section (none: nothing to read). Its reads start now unless the server is
    // known to be unreachable, in which case they start when it answers again.
    static void sectionChosen(std::optional<QString> degreeSchoolUuid);

    // Forgets the working section, so the next one chosen is read again (tests).
    static void resetForTests();
};
