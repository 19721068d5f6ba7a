// A thin strip shown while content read from the local cache is refreshed from the server: an
// endless progress line above a short message. The owner adds it when the refresh starts and
// removes it when it ends; it has no button and no timer of its own.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QString>
#include <QWidget>

class CacheRefreshBanner : public QWidget {
    Q_OBJECT
public:
    explicit CacheRefreshBanner(const QString& message, QWidget* parent = nullptr);

    QString message() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    QProgressBar* m_progress;
    QLabel* m_message;
};
