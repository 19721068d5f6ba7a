// The app-wide desktop toasts, over the host's DesktopNotifier. A toast carries a typed payload,
// "kind:value": the owner of a kind registers what opening such a toast does; an empty payload, or
// one of a kind nobody registered, goes to the general tap handler without a value.
#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class LocalNotificationService {
public:
    using TapHandler = std::function<void(std::optional<QString> value)>;

    static LocalNotificationService& instance();

    // Once per run; the tap handler of the first call stays in force.
    void initialize(TapHandler onTap = {});
    bool isInitialized() const { return m_initialized; }
    // Does nothing before initialize() or without a notifier.
    void show(int id, const QString& title, const QString& body, const QString& payload = {});

    void registerPayloadKind(const QString& kind, std::function<void(QString value)> handler);
    static QString payload(const QString& kind, const QString& value) { return kind + u':' + value; }
    // What opening a toast with this payload does.
    void dispatch(const QString& payload) const;

    void resetForTests();

private:
    LocalNotificationService() = default;
    bool m_initialized = false;
    TapHandler m_onTap;
    QHash<QString, std::function<void(QString)>> m_kinds;
};
