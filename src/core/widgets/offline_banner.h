// A strip above the home content while our server cannot be reached: what the pages show comes
// from this device (or they say it is not there). It takes no space while the server answers.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QString>

#include <QWidget>

class OfflineBanner : public QWidget {
    Q_OBJECT
public:
    explicit OfflineBanner(QWidget* parent = nullptr);

    static inline const QString kText =
        QStringLiteral("Hors ligne : le serveur ne répond pas. Vous voyez ce qui est enregistré sur cet appareil.");

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyTheme();

    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
};
