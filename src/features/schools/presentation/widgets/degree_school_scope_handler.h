// Keeps the offline layer's active scope equal to the working degree school of
// DegreeSchoolCubit, under every key that may name it, and runs `onScopeChanged` when the user
// switches from one degree school to another (the home page then returns to its dashboard). It
// shows its content unchanged.
#pragma once

#include "features/auth/data/models/degree_school_model.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class DegreeSchoolCubit;

class DegreeSchoolScopeHandler : public QWidget {
    Q_OBJECT
public:
    using ScopeSink = std::function<void(std::optional<QString> activeKey, QStringList allKeys)>;

    // `cubit`: the holder to follow; none means the one above `parent` (the app-wide one).
    DegreeSchoolScopeHandler(QWidget* content, std::function<void()> onScopeChanged, QWidget* parent = nullptr,
                             DegreeSchoolCubit* cubit = nullptr);

    QWidget* content() const { return m_content; }
    std::optional<QString> lastAppliedKey() const { return m_lastKey; }

    static std::optional<QString> scopeKeyFor(const std::optional<DegreeSchoolModel>& degreeSchool);
    static QStringList allScopeKeys(const std::optional<DegreeSchoolModel>& degreeSchool);

    // SyncCoordinator.setActiveScope; the offline layer fills it at start-up (empty: nothing is told).
    static ScopeSink& activeScopeSink();

private:
    void applyScope(const std::optional<DegreeSchoolModel>& degreeSchool, bool fromListener);
    void onCubitChanged();

    QWidget* m_content;
    std::function<void()> m_onScopeChanged;
    QPointer<DegreeSchoolCubit> m_cubit;
    std::optional<QString> m_lastKey;
};
