// Filling a drop-down that a screen updates on every change of its state: its items are replaced
// only when they differ, so a drop-down in use keeps its list, its open popup and its row while
// the screen around it changes.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;

namespace ComboItems {

struct Entry {
    QString text;
    QVariant value;  // an invalid value for an entry that stands for none ("Toutes")
    bool operator==(const Entry&) const = default;
};

// The items of `box` become `entries` (nothing is touched when they are already those); then the
// entry whose value is `current` is selected, else the one at `fallback` (-1: the placeholder).
// No signal is emitted.
void sync(QComboBox* box, const QList<Entry>& entries, const QVariant& current, int fallback = -1);

// The entries `box` holds now.
QList<Entry> entriesOf(const QComboBox* box);

}  // namespace ComboItems
