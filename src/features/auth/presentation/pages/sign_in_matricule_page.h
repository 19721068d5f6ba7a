// The students' sign-in: the matricule (the school's registration number) in place of an e-mail
// and a password. Like the e-mail page it sends SignInWithMatriculeEvent to AuthBloc and follows
// its states: busy while loading, a red snack bar on a refusal, the home page once signed in.
// The e-mail sign-in page beneath it takes care of the other session states.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QPointer>
#include <QWidget>

class AuthBloc;
class AuthPageFrame;
class CustomButton;
class CustomTextField;
class SignInHeader;

class SignInMatriculePage : public QWidget {
    Q_OBJECT
public:
    explicit SignInMatriculePage(QWidget* parent = nullptr);
    ~SignInMatriculePage() override;

    bool isBusy() const;
    CustomTextField* matriculeField() const { return m_matricule; }

private:
    void onAuthStateChanged();
    void refresh();
    void signInWithMatricule();
    void navigateToEmail();

    QPointer<AuthBloc> m_bloc;
    AuthPageFrame* m_frame;
    SignInHeader* m_header;
    CustomTextField* m_matricule;
    QStackedLayout* m_submitSlot;
    CustomButton* m_submit;
    QWidget* m_loading;
    CustomButton* m_switch;
};
