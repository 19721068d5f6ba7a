// Fields the academic create/edit cards share: the required title, and an abbreviation limited in
// length with its "n/max" counter under it; and the section such a card saves into.
#pragma once

#include "core/forms/edited_record.h"
#include "core/network/api_exception.h"
#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/degree_model.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CustomTextField;

namespace FormFields {

// "Titre *", refused empty with "Le titre est requis", added to `column`.
CustomTextField* requiredTitle(QVBoxLayout* column, const QString& name, const QString& hint,
                               const QString& prefixIcon = {});

// A field named "<prefix>Field" that takes at most `max` characters, and its counter
// "<prefix>Counter" at the right under it; both added to `column`.
struct Abbreviation {
    CustomTextField* field;
    QLabel* counter;
    int max;

    static Abbreviation add(QVBoxLayout* column, const QString& prefix, const QString& label, const QString& hint,
                            const QString& prefixIcon, int max, QWidget* card);
    // Writes the count of what the field holds.
    void showCount() const;
    // What a save sends: on an edit an emptied field goes as "" so that the server clears it
    // instead of keeping the old one; on a create an empty field is left out.
    std::optional<QString> sent(bool editing) const;
};

// The section chosen above `card`; none, with "Aucune section sélectionnée" shown, without one.
std::optional<DegreeModel> sectionToSaveInto(QWidget* card);

// The send of an edit card (FormSaveButtons::run): only what the person changed goes, checked
// against the record found again in `list` by `routeId` and put in the body shape by `bodyOf`;
// `success` once `put` is done, an empty text when the person went back to the card.
template <typename Model>
std::function<QCoro::Task<QString>()> editSend(QWidget* card, EditedRecord edit, QString url, JsonObject mine,
                                               std::function<QCoro::Task<QList<Model>>()> list, QString routeId,
                                               std::function<JsonObject(const Model&)> bodyOf, EditedRecord::Put put,
                                               QString success, QString gone) {
    return [card = QPointer<QWidget>(card), edit = std::move(edit), url = std::move(url), mine = std::move(mine),
            list = std::move(list), routeId = std::move(routeId), bodyOf = std::move(bodyOf), put = std::move(put),
            success = std::move(success), gone = std::move(gone)]() -> QCoro::Task<QString> {
        const EditedRecord::Reread reread = [list, routeId, bodyOf, gone]() -> QCoro::Task<EditedRecord::Snapshot> {
            const QList<Model> all = co_await list();
            const std::optional<Model> now = EditedRecord::findIn(all, routeId);
            if (!now) throw ApiException(gone);
            co_return EditedRecord::snapshot(bodyOf(*now), now->updatedAt);
        };
        const bool sent = co_await edit.save(card, url, mine, reread, put);
        co_return sent ? success : QString();
    };
}

}  // namespace FormFields
