// The pictures the demo school has of its own: a crest for each seeded section, drawn once.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

namespace DemoImages {

// A shield in `colour` with `initials` on it, as a 256 × 256 PNG.
QByteArray crest(const QString& initials, const QColor& colour);

}  // namespace DemoImages
