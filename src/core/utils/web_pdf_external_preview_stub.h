// The desktop form of the external preview of a student's grades: the app's own preview dialog.
#pragma once

#include "core/media/pdf_page_format.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

QCoro::Task<> showExternalPdfPreview(QWidget* context, QString fileName, PdfPageFormat pageFormat, QByteArray bytes);
