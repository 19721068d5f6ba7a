// The rights line at the foot of the sign-in, sign-up and registration screens: "© <year> <owner>.
// Tous droits réservés.", the year read from the local clock each time the line is shown, the
// owner the build's company name (VELTRA_COMPANY_NAME) on every screen.
#pragma once

#include <QLabel>

class CopyrightText : public QLabel {
    Q_OBJECT
public:
    explicit CopyrightText(QWidget* parent = nullptr);

    static QString textFor(int year, const QString& ownerName);
    // The build's company name.
    static QString ownerName();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    QString m_ownerName;
};
