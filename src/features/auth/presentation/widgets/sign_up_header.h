// The head of the sign-up page: "S'inscrire" at the size the page gives (34 on mobile, 38 wider)
// and its subtitle, fading in from above.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

class SignUpHeader : public QWidget {
    Q_OBJECT
public:
    explicit SignUpHeader(int titleSize, QWidget* parent = nullptr);
    void setTitleSize(int titleSize);

private:
    QLabel* m_title;
};
