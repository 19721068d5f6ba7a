// A strip above the home content: the offline writes waiting to be sent and the sync conflicts to
// settle, with "Synchroniser" (send now) and "Résoudre" (open the conflicts page). Takes no space
// when there is nothing to tell.
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QWidget>

class CircularSpinner;

class SyncStatusBanner : public QWidget {
    Q_OBJECT
public:
    explicit SyncStatusBanner(QWidget* parent = nullptr);

    bool isSending() const { return m_sending; }
    // "1 modification en attente · 2 conflits à résoudre"; empty when both counts are below 1.
    static QString summary(int pending, int conflicts);
    // The strip's colour: the error container tone with conflicts, else the tertiary one.
    static QColor stripColour(bool hasConflicts);

private:
    void refresh();
    QCoro::Task<> syncNow();
    void openConflicts();

    bool m_sending = false;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_resolveButton = nullptr;
    QPushButton* m_syncButton = nullptr;
    CircularSpinner* m_spinner = nullptr;
};
