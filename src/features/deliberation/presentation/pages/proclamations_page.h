// The proclamation snapshots of the working section in the current school year (menu 38), or of
// one class (its workspace's tab): one card per snapshot, current versions only unless the switch
// is turned off. Every load is numbered, so the list shown always answers the latest switch value
// and class.
#pragma once

#include "features/deliberation/data/datasources/proclamations_remote_datasource.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <optional>

class RefreshScrollArea;

class ProclamationsPage : public QWidget {
    Q_OBJECT
public:
    // `classRoomId`: the class's API UUID, else its route id; none for the whole section.
    explicit ProclamationsPage(std::optional<QString> classRoomId = std::nullopt, QWidget* parent = nullptr);
    ~ProclamationsPage() override;

    // Shown again for another class (the class workspace switching classes): reloads only when
    // the id differs.
    void setClassRoomId(std::optional<QString> classRoomId);

    bool isLoading() const { return m_loading; }
    bool currentOnly() const { return m_currentOnly; }
    const std::optional<QString>& error() const { return m_error; }
    const QList<JsonObject>& items() const { return m_items; }

    QCoro::Task<> load();
    void setCurrentOnly(bool currentOnly);

    // What a card shows for an entry.
    static QString targetLabel(const JsonObject& entry);
    static QString entryTitle(const JsonObject& entry, bool scopedToClass);
    static QString entrySubtitle(const JsonObject& entry);

private:
    bool scopedToClass() const { return m_classRoomId.has_value(); }
    void refresh();

    std::optional<QString> m_classRoomId;
    ProclamationsRemoteDataSource m_dataSource;
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<JsonObject> m_items;
    bool m_currentOnly = true;
    int m_loadCounter = 0;

    QLabel* m_title = nullptr;
    QLabel* m_explanation = nullptr;
    QCheckBox* m_switch = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_loadingView = nullptr;
    QLabel* m_errorLabel = nullptr;
    QLabel* m_emptyLabel = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    RefreshScrollArea* m_scroll = nullptr;
};
