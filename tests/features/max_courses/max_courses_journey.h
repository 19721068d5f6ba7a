// Driving the maximum-points grid as a user does, against the fake school: open the page, choose
// the level and option, find a cell by course and column, type into it, save, read the snack bar.
// Each journey file derives its fixture from MaxCoursesFake::Journey and builds its School (and
// any store of its own) in SetUp.
#pragma once

#include "core/network/network_test_fixture.h"
#include "features/max_courses/max_courses_fake_school.h"

#include "features/max_courses/presentation/pages/max_courses_page.h"
#include "features/max_courses/presentation/widgets/max_courses_table_model.h"

#include "core/navigation/snack_bar.h"
#include "core/storage/token_storage.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace MaxCoursesFake {

// Waits until the grid of the chosen pair is shown.
inline void waitGrid(MaxCoursesPage* page) {
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        const auto& d = page->state()->data();
        return !d.loading && !d.courses.isEmpty() && page->table()->isVisible();
    }));
}

// The cell of a course's row in the given column, or an invalid index.
inline QModelIndex cellAt(MaxCoursesPage* page, const QString& courseTitle, int column) {
    for (int r = 0; r < page->model()->rowCount(); ++r)
        if (page->model()->index(r, 0).data().toString() == courseTitle) return page->model()->index(r, column);
    return {};
}

inline QString snackOn(QWidget* anchor) {
    QLabel* label = SnackBar::current(anchor);
    return label ? label->text() : QString();
}

class Journey : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(m_server.baseUrl());
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
    }
    // The page goes first, then the server: its handlers may read the derived fixture's stores,
    // which are still alive here.
    void TearDown() override {
        m_tester.reset();
        m_page.reset();
        m_server.stop();
        NetworkTest::TearDown();
    }

    static void signIn(const char* user) { TokenStorage::saveUserData(boost::json::parse(user).as_object()); }

    // Builds and shows the page without waiting for anything.
    void show(MaxCoursesConfig config) {
        m_tester.reset();
        m_page = std::make_unique<MaxCoursesPage>(std::move(config));
        m_page->resize(1200, 800);
        m_page->show();
    }
    // Shows the page with its model under the tester and waits for the filters to be filled.
    void open(MaxCoursesConfig config) {
        show(std::move(config));
        m_tester = std::make_unique<QAbstractItemModelTester>(m_page->model(),
                                                              QAbstractItemModelTester::FailureReportingMode::Warning);
        auto* level = m_page->findChild<QComboBox*>("maxCoursesLevelFilter");
        ASSERT_TRUE(level);
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return level->count() > 0 && !m_page->state()->data().loadingTeacherScope; }));
    }
    void openSchool() {
        MaxCoursesConfig config;
        config.degreeSchoolId = kDegreeSchool;
        open(config);
    }
    // Chooses the level then the option, as the drop-downs do, and waits for that pair's grid.
    void choose(const QString& optionTitle) {
        auto* level = m_page->findChild<QComboBox*>("maxCoursesLevelFilter");
        auto* option = m_page->findChild<QComboBox*>("maxCoursesOptionFilter");
        ASSERT_TRUE(level && option);
        if (level->currentIndex() != 0) emit level->activated(0);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return option->isEnabled() && option->findText(optionTitle) >= 0; }));
        emit option->activated(option->findText(optionTitle));
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            const auto& d = m_page->state()->data();
            return !d.loading && !d.courses.isEmpty() && d.selectedClassOption &&
                   d.selectedClassOption->option.title == optionTitle && m_page->table()->isVisible();
        }));
    }
    void waitGrid() { MaxCoursesFake::waitGrid(m_page.get()); }

    QModelIndex cell(const QString& courseTitle, const QString& columnTitle) const {
        auto* model = m_page->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 0).data().toString() != courseTitle) continue;
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == columnTitle)
                    return model->index(r, c);
        }
        QStringList seen;
        for (int r = 0; r < model->rowCount(); ++r) seen << model->index(r, 0).data().toString();
        for (int c = 0; c < model->columnCount(); ++c)
            seen << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        ADD_FAILURE() << "no cell " << courseTitle.toStdString() << "/" << columnTitle.toStdString() << " in "
                      << seen.join(",").toStdString();
        return {};
    }
    // Opens the cell's editor as a click would, types and presses Enter (an empty text clears it).
    void typeInto(const QModelIndex& index, const QString& text, const char* editorName = "maxCoursesCellEditor") {
        ASSERT_TRUE(index.isValid());
        ASSERT_TRUE(index.flags() & Qt::ItemIsEditable);
        m_page->table()->setCurrentIndex(index);
        m_page->table()->edit(index);
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            editor = m_page->table()->findChild<QLineEdit*>(editorName);
            return editor && editor->isVisible();
        }));
        editor->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            auto* e = m_page->table()->findChild<QLineEdit*>(editorName);
            return !e || !e->isVisible();
        }));
    }

    QPushButton* saveButton() const { return m_page->findChild<QPushButton*>("maxCoursesSaveButton"); }
    // Clicks the save button once it is offered and waits for the save and its reload to end.
    void save() {
        QPushButton* button = saveButton();
        ASSERT_TRUE(button);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return button->isVisible() && button->isEnabled(); }));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return !m_page->state()->data().saving && !m_page->state()->data().loading; }));
    }
    QString snack() const { return snackOn(m_page.get()); }

    FakeApiServer m_server;
    std::unique_ptr<School> m_school;
    std::unique_ptr<MaxCoursesPage> m_page;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

}  // namespace MaxCoursesFake
