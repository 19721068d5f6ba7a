/*
 * Shows a content widget and publishes the scope key of the current degree school to a sink shared
 * by all handlers. The constructor publishes the cubit's state once, then onCubitChanged() follows
 * each change and drops those that keep the key. applyScope() remembers the key, tells the sink
 * and, on a real switch, runs the callback.
 */
#include "features/schools/presentation/widgets/degree_school_scope_handler.h"

#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/state/scope.h"

#include <QVBoxLayout>

DegreeSchoolScopeHandler::DegreeSchoolScopeHandler(QWidget* content, std::function<void()> onScopeChanged,
                                                   QWidget* parent, DegreeSchoolCubit* cubit)
    : QWidget(parent), m_content(content), m_onScopeChanged(std::move(onScopeChanged)) {
    setObjectName(QStringLiteral("degreeSchoolScopeHandler"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_content) layout->addWidget(m_content);

    // A cubit passed in wins over the one found through Scope. With neither, the widget only shows
    // its content.
    m_cubit = cubit ? cubit : Scope::of<DegreeSchoolCubit>(parent ? parent : this);
    if (!m_cubit) return;
    applyScope(m_cubit->state(), false);
    connect(m_cubit, &StateHolder::changed, this, &DegreeSchoolScopeHandler::onCubitChanged);
}

DegreeSchoolScopeHandler::ScopeSink& DegreeSchoolScopeHandler::activeScopeSink() {
    // One instance for the whole process, returned by reference so that it can be assigned;
    // applyScope() skips it while it is empty.
    static ScopeSink sink;
    return sink;
}

std::optional<QString> DegreeSchoolScopeHandler::scopeKeyFor(const std::optional<DegreeSchoolModel>& degreeSchool) {
    if (!degreeSchool) return std::nullopt;
    const QString key = degreeSchool->apiUuid().value_or(degreeSchool->routeId());
    // An empty text falls through to the numeric id, and an id of 0 counts as none.
    if (!key.isEmpty()) return key;
    if (degreeSchool->id != 0) return QString::number(degreeSchool->id);
    return std::nullopt;
}

QStringList DegreeSchoolScopeHandler::allScopeKeys(const std::optional<DegreeSchoolModel>& degreeSchool) {
    QStringList keys;
    if (!degreeSchool) return keys;
    const auto add = [&keys](const std::optional<QString>& key) {
        if (key && !key->isEmpty() && !keys.contains(*key)) keys << *key;
    };
    // Added first so that the list starts with the key scopeKeyFor() returns; repeated and empty
    // keys are dropped.
    add(degreeSchool->apiUuid().value_or(degreeSchool->routeId()));
    if (degreeSchool->id != 0) add(QString::number(degreeSchool->id));
    add(degreeSchool->apiUuid());
    add(degreeSchool->degreeSchoolRef);
    add(degreeSchool->routeId());
    return keys;
}

void DegreeSchoolScopeHandler::onCubitChanged() {
    if (!m_cubit) return;
    const auto& current = m_cubit->state();
    // A new record of the same degree school (same key) is not a switch.
    if (scopeKeyFor(current) == m_lastKey) return;
    applyScope(current, true);
}

void DegreeSchoolScopeHandler::applyScope(const std::optional<DegreeSchoolModel>& degreeSchool, bool fromListener) {
    const std::optional<QString> next = scopeKeyFor(degreeSchool);
    // A switch needs a key on both sides: going from none to "a", or from "a" to none, reaches the
    // sink but not the callback.
    const bool changed = m_lastKey && next && *m_lastKey != *next;
    m_lastKey = next;
    // Set before the callback so that the dashboard shown after a switch already works in the new scope.
    if (const ScopeSink& sink = activeScopeSink()) sink(next, allScopeKeys(degreeSchool));
    if (changed && fromListener && m_onScopeChanged) m_onScopeChanged();
}
