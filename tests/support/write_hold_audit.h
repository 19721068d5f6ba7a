// Every test watches the writes its screens send: while a write is on the wire (its answer not in
// yet), the dialog it was sent from must stay, and its submit must not go out again. At the moment
// a write (POST, PUT, PATCH, DELETE; not the read marks, the push registration, a document made
// by POST or what the offline store's flush replays) leaves for the server, the audit drives the
// modal dialog or sheet on top as a user in a hurry would: Esc, the window's close, a second click
// on the button last pressed in it (the submit) and a click on its "Annuler" / "Fermer". The
// dialog must still be shown and no second write may have left; otherwise the running test fails
// with the dialog's name, the request and what dropped it. A form inside a page (the card around
// the pressed button that holds an "Annuler") is driven the same way, Esc, second click and
// "Annuler".
//
// Each dialog and form driven is listed, with its request, in the file named by the environment
// variable VELTRA_WRITE_AUDIT_LOG (one line per write: test, window, request, outcome).
#pragma once

#include <QString>
#include <QStringList>

namespace WriteHoldAudit {

// Installed once by the test main.
void install();
// Between tests nothing is driven (what a finished test leaves on the wire answers into nothing).
void beginTest();
void endTest();
// Off for a test that drives a write's window itself.
void setEnabled(bool enabled);

// The windows driven since the test began: "name (METHOD /path)".
QStringList driven();

// The source files of the dialogs and forms driven since the run began (WriteInFlight::originOf).
QStringList drivenOrigins();
// The writing dialogs and forms of `folders` ("src/features/fees"): each source file there that
// opens a dialog or marks a form (Dialogs::open, WriteInFlight::markForm, a save and cancel row)
// and sends a write.
QStringList inventory(const QStringList& folders);
// The files of inventory(folders) that no driven dialog or form came from.
QStringList undriven(const QStringList& folders);
// The folders whose writing dialogs and forms the test executable named `executable` must all
// drive ("features_fees_tests": src/features/fees); none for the others.
QStringList foldersOf(const QString& executable);

}  // namespace WriteHoldAudit
