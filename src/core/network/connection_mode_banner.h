// A thin card on the sign-in page, shown only on a Wi‑Fi or Ethernet link: whether the app talks
// to the cloud or to a school server, with the switch (scan the school's QR code, or go online).
#pragma once

#include "core/utils/qt_fwd.h"
#include "platform/plugins.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <optional>

class ConnectionModeBanner : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionModeBanner(QWidget* parent = nullptr);
    ~ConnectionModeBanner() override;

    // A Wi‑Fi or Ethernet link is up (the banner is drawn only then).
    bool hasLocalLink() const { return m_hasLocalLink; }

    static inline const QString kCloudText =
        QStringLiteral("Première connexion (Wi\u2011Fi / autre école) : scannez le QR");

private:
    void refreshConnectivity();
    void applyResults(const QList<ConnectivityStatus>& results);
    void refresh();
    void goCloud();
    QCoro::Task<> scan();

    std::optional<int> m_subscription;
    std::optional<QList<ConnectivityStatus>> m_lastResults;
    bool m_hasLocalLink = false;

    QFrame* m_card = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QToolButton* m_cloudButton = nullptr;
    QToolButton* m_scanButton = nullptr;
};
