// The head of the sign-in pages: the page title in the large display style at the size given,
// and under it "Bienvenue sur Veltra SCHOOL" in the secondary text colour. It enters from above
// with a 600 ms fade.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

class SignInHeader : public QWidget {
    Q_OBJECT
public:
    SignInHeader(QString title, int titleSize, QWidget* parent = nullptr);

    void setTitleSize(int size);
    int titleSize() const { return m_titleSize; }
    QLabel* titleLabel() const { return m_title; }

private:
    QLabel* m_title;
    int m_titleSize = 0;
};
