/*
 * Turns a list of student ids into the bytes of one PDF. fetch cuts the ids into chunks and takes
 * one of three routes: a plain download for a single chunk, assembly by the server when it is
 * available, or one download per chunk followed by a local merge. The last route also takes over
 * when assembly answers not found. The routes work on one chunk at a time, in the order of the
 * ids, and share the caller's Progress callbacks. Problems detected here are thrown as
 * ApiException.
 */
#include "features/class_workspace/presentation/utils/class_bulletins_export.h"

#include "features/classes/data/datasources/class_rooms_remote_datasource.h"

#include "core/network/api_exception.h"
#include "core/utils/log.h"
#include "core/utils/pdf_bytes_merger.h"
#include "core/utils/static_text.h"

#include <qcoro/qcorofuture.h>

#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <string>

namespace ClassBulletinsExport {

namespace {

constexpr StaticText kInterrupted = u"Préparation des bulletins interrompue.";

void report(const Progress& progress, const QString& text, int total, int index) {
    if (progress.report) progress.report(text, total, index);
}

// Without a stillOpen callback the job counts as open, so a caller with no screen runs to the end.
bool open(const Progress& progress) { return !progress.stillOpen || progress.stillOpen(); }

// The index is zero-based and the text is not: index 0 of 3 reads "Lot 1/3…".
QString lotText(int index, int total) {
    return QStringLiteral("Lot ") + QString::number(index + 1) + QLatin1Char('/') + QString::number(total) +
           QStringLiteral("…");
}

// The arguments are taken by value because the coroutine's frame must own them while it is
// suspended; a reference could outlive what it points to.
QCoro::Task<QByteArray> downloadChunk(ClassRoomsRemoteDataSource source, QString classRoomId, QStringList ids,
                                      int total, int index, Progress progress) {
    report(progress, total == 1 ? QStringLiteral("Génération du PDF…") : lotText(index, total), total, index);
    const BinaryDownload download = co_await source.exportBulletinsPdf(classRoomId, ids);
    if (!download.isPdf()) throw ApiException(QStringLiteral("Le serveur n'a pas renvoyé un PDF valide."));
    co_return download.bytes;
}

// Each part is sent with the token of the previous answer, and the first with none, so the parts
// cannot run in parallel. 45 ids make parts of 20, 20 and 5, then one closing call with the last
// token returns the PDF.
QCoro::Task<QByteArray> assemble(ClassRoomsRemoteDataSource source, QString classRoomId, QList<QStringList> chunks,
                                 Progress progress) {
    const int n = int(chunks.size());
    std::optional<QString> token;
    for (int i = 0; i < n; ++i) {
        // Tested before each part is sent; a request already under way is left to finish.
        if (!open(progress)) throw ApiException(kInterrupted);
        report(progress, lotText(i, n), n, i);
        const QStringList ids = chunks[i];
        const std::optional<QString> previous = token;
        const BulletinAssemblyStep step = co_await source.assembleBulletinsPdfPart(classRoomId, ids, previous);
        token = step.token;
    }
    // The closing step has no chunk of its own, so it reports the last index, n - 1, and stays
    // within the total.
    report(progress, QStringLiteral("Assemblage du PDF de la classe…"), n, n - 1);
    const QString last = token.value_or(QString());
    const BinaryDownload download = co_await source.finishBulletinsPdfAssemble(classRoomId, last);
    if (!download.isPdf()) throw ApiException(QStringLiteral("Le serveur n'a pas renvoyé un PDF unique."));
    co_return download.bytes;
}

// Carries a failure back from the worker thread as text. Left to escape, an exception not derived
// from QException would come out of the future as QUnhandledException.
struct MergeOutcome {
    QByteArray bytes;
    std::string error;
};

// Started outside the coroutine (GCC 12 and lambda temporaries inside co_await).
QFuture<MergeOutcome> startMerge(QList<QByteArray> documents) {
    // The list is moved into the lambda, so the worker owns what it merges and does not depend on
    // the coroutine's frame.
    return QtConcurrent::run([documents = std::move(documents)]() -> MergeOutcome {
        try {
            return {PdfBytesMerger::merge(documents), {}};
        } catch (const std::exception& e) {
            return {{}, e.what()};
        }
    });
}

QCoro::Task<QByteArray> byChunks(ClassRoomsRemoteDataSource source, QString classRoomId, QList<QStringList> chunks,
                                 Progress progress) {
    const int n = int(chunks.size());
    QList<QByteArray> documents;
    for (int i = 0; i < n; ++i) {
        if (!open(progress)) throw ApiException(kInterrupted);
        // Waiting for each download before the next keeps the documents in chunk order, which is
        // the order the merge receives them in.
        QByteArray bytes = co_await downloadChunk(source, classRoomId, chunks[i], n, i, progress);
        documents << std::move(bytes);
    }
    if (documents.size() == 1) co_return documents.first();
    report(progress, QStringLiteral("Assemblage du PDF de la classe…"), n, n - 1);
    QFuture<MergeOutcome> future = startMerge(documents);
    // The coroutine is suspended while the worker merges, which leaves the calling thread free.
    const MergeOutcome outcome = co_await future;
    if (!outcome.error.empty()) throw ApiException(QString::fromStdString(outcome.error));
    co_return outcome.bytes;
}

}  // namespace

// 45 ids start chunks at 0, 20 and 40, and mid shortens the last to 5. No ids give no chunks,
// which fetch relies on to refuse an empty selection.
QList<QStringList> chunk(const QStringList& ids) {
    QList<QStringList> chunks;
    for (qsizetype start = 0; start < ids.size(); start += kChunkSize) chunks << ids.mid(start, kChunkSize);
    return chunks;
}

// Division rounded up, to agree with the size of chunk(): 0 ids give 0, 20 give 1, 21 give 2.
int chunkCount(int idCount) { return (idCount + kChunkSize - 1) / kChunkSize; }

QString fileName(const QString& classTitle) {
    static const QRegularExpression reserved(QStringLiteral(R"([\\/:*?"<>|])"));
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    QString title = classTitle.trimmed();
    // Reserved characters become spaces first, so the next step can collapse the runs they leave:
    // "6e A / B" ends as "Bulletins 6e A B.pdf". A title reduced to nothing or to "-" counts as no
    // title.
    title.replace(reserved, QStringLiteral(" "));
    title = title.replace(blanks, QStringLiteral(" ")).trimmed();
    const QString base = !title.isEmpty() && title != QLatin1String("-") ? QStringLiteral("Bulletins ") + title
                                                                         : QStringLiteral("Bulletins");
    return base + QStringLiteral(".pdf");
}

QCoro::Task<QByteArray> fetch(QString classRoomId, QStringList ids, Progress progress) {
    const QList<QStringList> chunks = chunk(ids);
    if (chunks.isEmpty()) throw ApiException(QStringLiteral("Sélectionnez au moins un élève."));
    const ClassRoomsRemoteDataSource source{ApiClient()};
    if (chunks.size() == 1) {
        QByteArray bytes = co_await downloadChunk(source, classRoomId, chunks.first(), 1, 0, progress);
        co_return bytes;
    }
    if (ClassRoomsRemoteDataSource::bulletinAssemblyAvailable()) {
        bool fallBack = false;
        try {
            QByteArray bytes = co_await assemble(source, classRoomId, chunks, progress);
            co_return bytes;
        } catch (const ApiException& e) {
            // Only a not-found answer leads to the chunk route; any other ApiException goes up to
            // the caller. Whichever part it came from, the chunk route starts again at the first
            // chunk.
            if (!e.isNotFound()) throw;
            Log::warning(QStringLiteral("[ClassWorkspace] Assemblage des bulletins indisponible, repli par lots: ") +
                         e.message());
            // co_await is not allowed inside a catch handler, so the handler only sets a flag and
            // the downloads start after the block.
            fallBack = true;
        }
        if (!fallBack) co_return QByteArray();
    }
    QByteArray bytes = co_await byChunks(source, classRoomId, chunks, progress);
    co_return bytes;
}

}  // namespace ClassBulletinsExport
