// While a write sent from a dialog is in flight, the dialog stays: its buttons are off, Esc and
// the close icon do nothing; after the answer everything is as before.
#include "core/navigation/write_in_flight.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

TEST(WriteInFlight, DialogWithAWriteInFlight_StaysUntilItEnds_ThenAsBefore) {
    QWidget page;
    auto* dialog = new QDialog(&page);
    auto* layout = new QVBoxLayout(dialog);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    auto* confirm = new QPushButton(QStringLiteral("Rembourser"), dialog);
    auto* off = new QPushButton(QStringLiteral("Déjà éteint"), dialog);
    off->setEnabled(false);
    layout->addWidget(cancel);
    layout->addWidget(confirm);
    layout->addWidget(off);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

    std::optional<WriteInFlight> busy;
    busy.emplace(dialog);
    std::optional<WriteInFlight> second;
    second.emplace(dialog);  // two at once: the dialog is free only when both have ended
    EXPECT_TRUE(WriteInFlight::holds(dialog));
    EXPECT_TRUE(WriteInFlight::holds(&page));  // a page asks about the dialogs and forms it holds
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(cancel->isEnabled() || confirm->isEnabled());

    busy.reset();
    EXPECT_TRUE(WriteInFlight::holds(dialog));
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    second.reset();
    EXPECT_FALSE(WriteInFlight::holds(&page));
    EXPECT_TRUE(cancel->isEnabled() && confirm->isEnabled());
    EXPECT_FALSE(off->isEnabled());  // what was off before stays off
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST(WriteInFlight, HolderGoneFirst_NothingLeftBehind) {
    auto* dialog = new QDialog;
    std::optional<WriteInFlight> busy;
    busy.emplace(dialog);
    delete dialog;
    busy.reset();  // must not touch the dialog
    SUCCEED();
}
