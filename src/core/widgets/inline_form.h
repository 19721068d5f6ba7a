// The inline form of a page that edits one record at a time, above its list.
#pragma once

#include <QString>

namespace InlineForm {

// Drops the form on screen when the page hides it or starts editing another record (the form's
// `key()` is no longer `key`), so that the next one starts from that record. The page builds a new
// form when it shows one again.
template <typename Form>
void dropIfStale(Form*& form, bool shown, const QString& key) {
    if (!form || (shown && form->key() == key)) return;
    form->hide();
    form->deleteLater();
    form = nullptr;
}

}  // namespace InlineForm
