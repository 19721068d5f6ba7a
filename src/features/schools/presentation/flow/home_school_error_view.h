// The school flow's error screen: "Erreur: " and the message, and "Réessayer".
#pragma once

#include <QWidget>

#include <functional>

class HomeSchoolErrorView : public QWidget {
    Q_OBJECT
public:
    // With `onSignOut`, a second button signs out, so a screen that cannot load is never a dead end.
    HomeSchoolErrorView(const QString& message, std::function<void()> onRetry, QWidget* parent = nullptr,
                        std::function<void()> onSignOut = {});

    QString message() const { return m_message; }

private:
    QString m_message;
};
