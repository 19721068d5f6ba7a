// The school's QR code, shown for staff devices to scan: copy its text, or print a one-page sheet.
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QImage>
#include <QString>

#include <optional>

// Opens the dialog over `context`'s window and ends when it is closed. A blank API address shows
// "Configuration école requise." and opens nothing.
QCoro::Task<> showSchoolLocalQrDialog(QWidget* context, QString localApiUrl, std::optional<QString> schoolId,
                                      std::optional<QString> schoolName, std::optional<QString> localWebUrl);

class SchoolLocalQrDialog : public QDialog {
    Q_OBJECT
public:
    // `qrText` is what the code holds; `schoolName` is shown under it (nothing when empty).
    SchoolLocalQrDialog(QString qrText, QString schoolName, QWidget* parent = nullptr);

    QString qrText() const { return m_qrText; }

    // The code on a white square of `side` pixels with a quiet zone of `margin`; a null image when
    // the text does not fit in a QR code.
    static QImage qrImage(const QString& text, int side, int margin, bool lowCorrection);
    // The printed sheet: A4, the code (error correction M), "Scan me" and the school's name.
    // Throws std::runtime_error when the text does not fit in a QR code.
    static QCoro::Task<QByteArray> buildSheet(QString qrText, QString schoolName);
    // Builds the sheet and hands it to the print dialog as "qr-local-<name>.pdf". Nothing is shown
    // on failure.
    static QCoro::Task<> printSheet(QWidget* context, QString qrText, QString schoolName);

    static constexpr int kMaxWidth = 360;
    static constexpr int kScreenGap = 24;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void copy();
    void fitToParent();

    QString m_qrText;
    QString m_schoolName;
    QFrame* m_card = nullptr;
    QBoxLayout* m_buttons = nullptr;
};
