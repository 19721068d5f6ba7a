// The deletion of a listed record after its confirmation: the question ("Supprimer" in the error
// colour, or "Annuler"), the record's row marked as being deleted while the request runs (its
// actions give way to a spinner), the success announced and the list reloaded; a failure shows its
// French message. The row gets its actions back in every case.
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QSet>
#include <QString>

#include <functional>

// True when the user chose "Supprimer".
QCoro::Task<bool> confirmDeletion(QWidget* parent, QString title, QString question);

struct ConfirmedDeletion {
    qint64 id = 0;
    QString dialogTitle;
    QString question;
    QString success;
};

// `deleting` is the page's own set of the rows being deleted, and `marked` redraws them; `send`
// deletes and `reload` follows a success. Nothing is asked for a row already being deleted.
QCoro::Task<> deleteAfterConfirmation(QWidget* page, QSet<qint64>* deleting, ConfirmedDeletion deletion,
                                      std::function<QCoro::Task<>()> send, std::function<QCoro::Task<>()> reload,
                                      std::function<void()> marked);
