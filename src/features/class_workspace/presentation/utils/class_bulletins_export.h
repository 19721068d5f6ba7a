// The report cards of chosen students of a class as one PDF made by the server: ids sent in chunks
// of 20, assembled by the server when it offers assembly (a token carried from part to part),
// else one document per chunk merged here, off the window's thread. Progress is reported per
// chunk; a screen closed between two chunks ends the job.
#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace ClassBulletinsExport {

constexpr int kChunkSize = 20;

QList<QStringList> chunk(const QStringList& ids);
int chunkCount(int idCount);
// "Bulletins " + the class title cleaned of \ / : * ? " < > | + ".pdf"; "Bulletins.pdf" without title.
QString fileName(const QString& classTitle);

struct Progress {
    // text, total, zero-based index of the chunk being worked on
    std::function<void(const QString&, int, int)> report;
    // false once the screen that asked has closed
    std::function<bool()> stillOpen;
};

// The PDF of every id, in order. Throws ApiException with a French message ("Sélectionnez au moins
// un élève.", "Le serveur n'a pas renvoyé un PDF valide.", "… un PDF unique.", the client's).
QCoro::Task<QByteArray> fetch(QString classRoomId, QStringList ids, Progress progress);

}  // namespace ClassBulletinsExport
