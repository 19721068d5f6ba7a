#include "core/local/structure_prefetch.h"

#include "core/network/server_reachability.h"
#include "core/utils/log.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>

#include <utility>

namespace {

struct Registered {
    QString name;
    StructurePrefetch::Reads reads;
};

struct State {
    QList<Registered> reads;
    std::optional<QString> section;
    QMetaObject::Connection serverBack;
};

State& state() {
    static State s;
    return s;
}

QCoro::Task<> runOne(QString name, StructurePrefetch::Reads reads, QString section) {
    try {
        co_await reads(section);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[StructurePrefetch] ") + name + QStringLiteral(" non conservé : ") +
                     QString::fromUtf8(e.what()));
    }
}

void runAll() {
    const State& s = state();
    if (!s.section) return;
    Log::info(QStringLiteral("[StructurePrefetch] structure de la section conservée sur l'appareil : ") + *s.section);
    for (const Registered& r : s.reads) runOne(r.name, r.reads, *s.section);  // side by side, not waited for
}

}  // namespace

void StructurePrefetch::add(QString name, Reads reads) {
    QList<Registered>& all = state().reads;
    for (Registered& r : all)
        if (r.name == name) {
            r.reads = std::move(reads);  // the features are registered again (a new run of the app in tests)
            return;
        }
    all.append({std::move(name), std::move(reads)});
}

void StructurePrefetch::sectionChosen(std::optional<QString> degreeSchoolUuid) {
    State& s = state();
    if (degreeSchoolUuid && degreeSchoolUuid->isEmpty()) degreeSchoolUuid.reset();
    if (degreeSchoolUuid == s.section) return;
    s.section = std::move(degreeSchoolUuid);
    if (!s.serverBack)
        s.serverBack = QObject::connect(&ServerReachability::instance(), &ServerReachability::serverBack,
                                        QCoreApplication::instance(), [] { runAll(); });
    if (!ServerReachability::instance().isUnreachable()) runAll();
}

void StructurePrefetch::resetForTests() { state().section.reset(); }
