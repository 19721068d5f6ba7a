/*
 * Holds drawn pixmaps in one cache shared by the whole program: insert stores a copy and find
 * hands one out. Both do nothing off the GUI thread, so the cache needs no lock.
 */
#include "core/widgets/shape_pixmaps.h"

#include <QCache>
#include <QCoreApplication>
#include <QPixmap>
#include <QString>
#include <QThread>

#include <algorithm>

namespace ShapePixmaps {
namespace {

constexpr qsizetype kBoundKiB = 512;

bool onGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QCache<QString, QPixmap>& cache() {
    static QCache<QString, QPixmap> pixmaps(kBoundKiB);
    // The pixmaps go with the application, not after it among the statics.
    static const bool forgetAtEnd = [] {
        qAddPostRoutine([] { cache().clear(); });
        return true;
    }();
    Q_UNUSED(forgetAtEnd);
    return pixmaps;
}

}  // namespace

bool find(const QString& key, QPixmap* out) {
    if (!onGuiThread()) return false;
    const QPixmap* kept = cache().object(key);
    if (!kept) return false;
    *out = *kept;
    return true;
}

void insert(const QString& key, const QPixmap& pixmap) {
    if (!onGuiThread() || pixmap.isNull()) return;
    // Bits to KiB: 100 x 50 pixels at 32 bits cost 160000 / 8192 = 19. The floor of 1 makes small
    // pixmaps count too, where a cost of 0 would escape the bound.
    const qsizetype kib = std::max<qsizetype>(1, qsizetype(pixmap.width()) * pixmap.height() * pixmap.depth() / 8192);
    cache().insert(key, new QPixmap(pixmap), kib);
}

}  // namespace ShapePixmaps
