// "Mises à jour app" (super administrator): a draft form for a new release, the releases with
// their state, "Publier & notifier" for drafts and "Supprimer".
#pragma once

#include "features/app_updates/data/datasources/app_releases_remote_datasource.h"

#include "core/state/load_state.h"
#include "core/widgets/form_field_support.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class AppUpdatesAdminPage : public QWidget {
    Q_OBJECT
public:
    explicit AppUpdatesAdminPage(QWidget* parent = nullptr);

    bool isLoading() const { return m_load.loading; }
    bool isSaving() const { return m_saving; }
    const QList<AppReleaseModel>& releases() const { return m_releases; }
    bool isBusy(const QString& uuid) const { return m_busy.contains(uuid); }

    QCoro::Task<> publish(AppReleaseModel release);
    QCoro::Task<> remove(AppReleaseModel release);

private:
    QCoro::Task<> load();
    QCoro::Task<> create();
    // Marks the release busy while `send` runs; on success shows `success` (when given) and
    // reloads, on failure tells why and gives the release its buttons back.
    QCoro::Task<> whileBusy(QString uuid, std::function<QCoro::Task<>()> send, std::optional<QString> success);
    bool validate();
    void refresh();
    void rebuildTiles();
    QWidget* releaseTile(const AppReleaseModel& release);

    LoadState m_load;
    bool m_saving = false;
    QList<AppReleaseModel> m_releases;
    QSet<QString> m_busy;

    QStackedWidget* m_stack;
    QLabel* m_errorLabel;
    QLineEdit* m_versionName;
    QLineEdit* m_build;
    QLineEdit* m_title;
    QPlainTextEdit* m_changelog;
    QComboBox* m_platform;
    QLineEdit* m_playStoreUrl;
    QLineEdit* m_appStoreUrl;
    QLineEdit* m_windowsUrl;
    QLabel* m_versionError;
    QLabel* m_buildError;
    QLabel* m_titleError;
    QLabel* m_changelogError;
    FormFieldChecks m_checks;
    QPushButton* m_saveButton;
    QWidget* m_tilesBox;
    QVBoxLayout* m_tilesLayout;
};
