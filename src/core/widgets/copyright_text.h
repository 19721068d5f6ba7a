// The rights line at the foot of the sign-in and sign-up screens: "© <year> <owner>. Tous droits
// réservés.", the year read from the local clock each time the line is shown.
#pragma once

#include <QLabel>

class CopyrightText : public QLabel {
    Q_OBJECT
public:
    explicit CopyrightText(QString ownerName, QWidget* parent = nullptr);

    static QString textFor(int year, const QString& ownerName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    QString m_ownerName;
};
