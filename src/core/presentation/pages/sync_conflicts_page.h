// "Conflits de synchronisation": the queued writes the server refused, one card each, with the
// ways to settle them (enrol the existing student, change the matricule, drop the change).
// Follows SyncCoordinator: every notification reloads the list; a card keeps its loaded details
// while its conflict stays.
#pragma once

#include "core/local/sync_conflict_store.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class SyncConflictsPage : public QWidget {
    Q_OBJECT
public:
    explicit SyncConflictsPage(QWidget* parent = nullptr);
    ~SyncConflictsPage() override;

    bool isLoading() const { return m_loading; }
    const QList<SyncConflictRecord>& conflicts() const { return m_conflicts; }

private:
    QCoro::Task<> load();
    void refresh();
    QCoro::Task<> runAction(SyncConflictRecord record, std::function<QCoro::Task<>()> action);
    QCoro::Task<> promptMatriculeUpdate(SyncConflictRecord record);
    QCoro::Task<> confirmAndEnroll(SyncConflictRecord record);

    QList<SyncConflictRecord> m_conflicts;
    bool m_loading = true;
    std::optional<QString> m_busyConflictId;
    int m_loadCounter = 0;

    QStackedWidget* m_stack = nullptr;
    QWidget* m_listContainer = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QHash<QString, QPointer<QWidget>> m_cards;  // by conflict id
};
