// What the academic page journeys share: section and degree-school holders set by hand, the HTTP
// fake as the cloud, and helpers that drive widgets as a user does.
#pragma once

#include "core/network/network_test_fixture.h"
#include "support/layout_check.h"

#include "features/classes/presentation/state/section_cubit.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/widgets/tailwind_data_table.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace AcademicPages {

class ManualSectionCubit : public SectionCubit {
public:
    void set(std::optional<DegreeModel> section) { emitState(std::move(section)); }
};

class ManualDegreeSchoolCubit : public DegreeSchoolCubit {
public:
    ManualDegreeSchoolCubit() : DegreeSchoolCubit(DegreeSchoolLookups{}) {}
    void set(std::optional<DegreeSchoolModel> degreeSchool) { emitState(std::move(degreeSchool)); }
};

inline Json parse(const QByteArray& text) { return *JsonText::parse(text); }
inline QString text(const Json& value) { return JsonParse::asText(value).value_or(QString()); }
inline QString text(const JsonObject& o, const char* key) {
    const Json* v = o.if_contains(key);
    return v ? text(*v) : QString();
}
inline QByteArray envelope(const Json& data) {
    JsonObject o;
    o["success"] = true;
    o["data"] = data;
    return JsonText::toBytes(Json(o));
}
inline QStringList keysOf(const Json& body) {
    QStringList keys;
    for (const auto& e : body.as_object()) keys << QString::fromUtf8(e.key().data(), qsizetype(e.key().size()));
    return keys;
}

template <typename T = QWidget>
T* child(const QObject* root, const QString& name) {
    return root ? root->findChild<T*>(name) : nullptr;
}

inline void click(QWidget* widget) {
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

inline void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline QDialog* dialog(const QString& name) {
    QDialog* found = nullptr;
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) found = d;
        return found != nullptr;
    });
    return found;
}

// Answers the confirmation dialog with its confirm (or cancel) button; false when none showed.
inline bool answerConfirm(const QString& expectedTitle, bool yes, QString* body = nullptr) {
    QDialog* d = dialog(QStringLiteral("confirmDialog"));
    if (!d) return false;
    auto* title = d->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    if (!title || title->text() != expectedTitle) return false;
    if (body) {
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l != title) *body = l->text();
    }
    QTest::mouseClick(
        d->findChild<QPushButton*>(yes ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton")),
        Qt::LeftButton);
    return true;
}

inline QString snackText(QWidget* anchor) {
    QLabel* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}
inline bool waitForSnack(QWidget* anchor, const QString& text) {
    return TestSupport::waitUntil([&] { return snackText(anchor) == text; });
}

inline QString cell(TailwindDataTable* table, int row, int column) {
    return table->model()->index(row, column).data().toString();
}
inline QStringList columnTexts(TailwindDataTable* table, int column) {
    QStringList out;
    for (int r = 0; r < table->model()->rowCount(); ++r) out << cell(table, r, column);
    return out;
}
inline void clickAction(TailwindDataTable* table, int row, const QString& action) {
    ASSERT_TRUE(table);
    const QRect rect = table->actionRect(row, action);
    ASSERT_FALSE(rect.isEmpty()) << action.toStdString();
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, rect.center());
}
inline void clickRow(TailwindDataTable* table, int row, int column = 1) {
    ASSERT_TRUE(table);
    const QRect rect = table->view()->visualRect(table->model()->index(row, column));
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, rect.center());
}
// Triggers the named action of a menu (the sort menu, a card's menu).
inline void trigger(const QObject* root, const QString& actionName) {
    auto* action = root ? root->findChild<QAction*>(actionName) : nullptr;
    ASSERT_TRUE(action) << actionName.toStdString();
    action->trigger();
}

// A server paginator over `rows`: "page" and "per_page" of the query.
inline QByteArray paginated(const QList<JsonObject>& rows, const RecordedRequest& r) {
    const int perPage = std::max(1, r.query.value(QStringLiteral("per_page"), QStringLiteral("15")).toInt());
    const int total = int(rows.size());
    const int last = std::max(1, (total + perPage - 1) / perPage);
    // A page past the last one comes back empty, as the back end answers it.
    const int page = std::max(1, r.query.value(QStringLiteral("page"), QStringLiteral("1")).toInt());
    JsonArray data;
    for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) data.push_back(Json(rows[i]));
    JsonObject p;
    p["current_page"] = page;
    p["data"] = data;
    p["from"] = data.empty() ? 0 : (page - 1) * perPage + 1;
    p["last_page"] = last;
    p["per_page"] = perPage;
    p["to"] = data.empty() ? 0 : std::min(total, page * perPage);
    p["total"] = total;
    return envelope(Json(p));
}

// Every row of `table` in sight: the page around it scrolls, the table itself has nothing to scroll.
inline bool everyRowInSight(TailwindDataTable* table, int rows) {
    return table->isVisible() && table->model()->rowCount() == rows &&
           table->view()->verticalScrollBar()->maximum() == 0 && table->height() >= table->heightForRows(rows);
}

}  // namespace AcademicPages
