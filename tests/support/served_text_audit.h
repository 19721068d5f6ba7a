// Every test watches the labels it shows: a label that reads its text as markup (rich or automatic
// text format) while that text holds a text the fake back end served is a fault, because a server
// name holding "<b>" would then be drawn bold (or a link, an image). The fake back end records the
// display texts of its JSON answers; the audit checks each label when it paints with a new text,
// and fails the running test with the label's name and text.
// It holds two more rules over what is painted: a date or date-time never shows in its ISO form
// ("2013-03-15", "2026-10-21T10:00:00Z") in a label, a read-only field or a table cell, whether
// the fake back end served it or not (the app's date formatters show it); and a button, tab, check box, radio button, group box or menu never reads
// an "&" of a served text, or an "&" that no letter follows, as a keyboard-shortcut mark.
#pragma once

#include <QString>
#include <QStringList>

namespace ServedTextAudit {

// The fake back end hands over the body of every JSON answer it sends.
void recordJsonAnswer(const QByteArray& body);
// Installed once by the test main; forgets the texts of the previous test.
void install();
void resetForTest();
// Off for a test that shows server text as markup on purpose (none should).
void setEnabled(bool enabled);

// The labels found rendering a served text since the test began ("objectName: text").
QStringList findings();

}  // namespace ServedTextAudit
