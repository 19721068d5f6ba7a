// The app's own drawn shapes (rounded frames, a table's corners), drawn once per size, colours
// and pixel ratio and copied afterwards. They are kept here, not in Qt's pixmap cache: that one is
// turned off at start (see AppMain::startUp), since the style's entries in it, keyed by each
// widget's own palette, were almost never found again and, replaced all day, scattered the heap.
//
//     QPixmap pm;
//     if (!ShapePixmaps::find(key, &pm)) { pm = draw(); ShapePixmaps::insert(key, pm); }
#pragma once

class QPixmap;
class QString;

namespace ShapePixmaps {

// The copy kept under `key`; false when there is none, or off the GUI thread (a pixmap belongs to
// it: a painter on another thread draws its shape itself).
bool find(const QString& key, QPixmap* out);
// Keeps `pixmap` under `key`; the oldest go once they pass the bound (512 KiB of pixels).
void insert(const QString& key, const QPixmap& pixmap);

}  // namespace ShapePixmaps
