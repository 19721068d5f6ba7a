/*
 * Builds the label's text from the current year and an owner name read once at construction, and
 * rebuilds it at each show event.
 */
#include "core/widgets/copyright_text.h"

#include "core/constants/build_config.h"

#include <QDate>

QString CopyrightText::ownerName() { return QString::fromUtf8(BuildConfig::kCompanyName); }

CopyrightText::CopyrightText(QWidget* parent) : QLabel(parent), m_ownerName(ownerName()) {
    setObjectName(QStringLiteral("copyrightText"));
    setProperty("role", "bodySmall");
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    refresh();
}

QString CopyrightText::textFor(int year, const QString& ownerName) {
    // The year is filled in first, so a "%1" inside the owner's name stays as text.
    return QStringLiteral("© %1 %2. Tous droits réservés.").arg(year).arg(ownerName);
}

void CopyrightText::showEvent(QShowEvent* event) {
    refresh();  // a window left open over New Year shows the new year
    QLabel::showEvent(event);
}

void CopyrightText::refresh() { setText(textFor(QDate::currentDate().year(), m_ownerName)); }
