// The greeting of the student's and the teacher's home: "Bonjour " and the signed-in user's
// name (else a word for the role) over a line of welcome. It follows the session, so a refreshed
// name shows at once.
//
// Children: "greetingTitle", "greetingSubtitle".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class StateHolder;

class HomeRoleGreeting : public QWidget {
    Q_OBJECT
public:
    // `fallbackName` ("Élève", "Enseignant") stands in when no name is known.
    HomeRoleGreeting(QString fallbackName, QString subtitle, QWidget* parent = nullptr);

    QString titleText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow();
    void build();
    QString m_fallback;
    QString m_subtitle;
    QLabel* m_title = nullptr;
    QPointer<StateHolder> m_followed;
};
