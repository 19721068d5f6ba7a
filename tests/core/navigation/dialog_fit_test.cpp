// Every dialog shows the whole of its content in the window it stands over: the currencies'
// delete question within a phone's width, a refusal that appears under a field without being cut
// at the dialog's foot, and a frame that sets the dialog apart from the page behind it.
#include "core/navigation/dialog_fit.h"
#include "core/navigation/dialogs.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QRect inWindow(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// The label shows all of its lines: its height is at least what its text needs at its width.
bool wholeText(QLabel* label) {
    const QRect shown = inWindow(label);
    return label->height() >= label->heightForWidth(label->width()) && label->window()->rect().contains(shown);
}

TEST(DialogFit, ConfirmQuestion_AtEachWidth_NoWiderThanTheWindow_TextWhole) {
    for (const int width : {390, 1280}) {
        QWidget window;
        window.resize(width, 800);
        window.show();
        const QString question = QStringLiteral(
            "Êtes-vous sûr de vouloir supprimer \"CDF - Franc congolais de la République démocratique du Congo\" ?");
        auto task = Dialogs::confirm(&window, QStringLiteral("Supprimer la devise"), question,
                                     QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
        auto* dialog = window.findChild<QDialog*>(QStringLiteral("confirmDialog"));
        ASSERT_TRUE(dialog && dialog->isVisible());
        EXPECT_LE(dialog->width(), width - 2 * DialogFit::kWindowMargin) << width;
        EXPECT_TRUE(window.geometry().contains(dialog->geometry())) << width;
        QLabel* body = nullptr;
        for (QLabel* l : dialog->findChildren<QLabel*>())
            if (l->text() == question) body = l;
        ASSERT_TRUE(body);
        EXPECT_TRUE(wholeText(body)) << width << " px : " << body->height() << " < "
                                     << body->heightForWidth(body->width());
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            EXPECT_TRUE(dialog->rect().contains(inWindow(b))) << width << " : " << b->text().toStdString();
        // Its own frame, over its edge, through which the mouse reaches the dialog.
        QWidget* frame = dialog->findChild<QWidget*>(QStringLiteral("dialogFrame"));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->geometry(), dialog->rect());
        EXPECT_TRUE(frame->testAttribute(Qt::WA_TransparentForMouseEvents));
        dialog->reject();
    }
}

TEST(DialogFit, ARefusalAppearingUnderTheField_GrowsTheDialog_ButtonsStayBelowIt) {
    QWidget window;
    window.resize(1280, 800);
    window.show();
    auto* dialog = new QDialog(&window);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(new QLabel(QStringLiteral("Rembourser — Avance pour la rentrée"), dialog));
    column->addWidget(new QLineEdit(QStringLiteral("200"), dialog));
    auto* error = new QLabel(dialog);
    error->setWordWrap(true);
    error->hide();
    column->addWidget(error);
    auto* save = new QPushButton(QStringLiteral("Enregistrer"), dialog);
    column->addWidget(save);
    auto task = Dialogs::open(dialog);
    ASSERT_TRUE(dialog->isVisible());
    const int before = dialog->height();

    error->setText(QStringLiteral("Le remboursement de 200 $ dépasse le reste dû : il reste 150 $ à rembourser sur ce "
                                  "crédit. Enregistrez au plus le reste dû."));
    error->show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return wholeText(error); }));
    EXPECT_GT(dialog->height(), before);
    EXPECT_TRUE(dialog->rect().contains(inWindow(save)));
    EXPECT_GE(inWindow(save).top(), inWindow(error).bottom());
    dialog->reject();
}

// A form taller than the screen: Qt keeps it at the screen's corner, where the window may not
// even be. It opens over the middle of its window instead, at a phone's width and a desktop's.
TEST(DialogFit, ADialogTallerThanTheScreen_OpensCentredOnItsWindow) {
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    for (const QSize size : {QSize(390, 500), QSize(700, 500)}) {
        QWidget window;
        window.setGeometry(QRect(screen.topLeft() + QPoint(60, 40), size));
        window.show();
        auto* dialog = new QDialog(&window);
        auto* column = new QVBoxLayout(dialog);
        auto* tall = new QLabel(QStringLiteral("Fiche de l'agent"), dialog);
        tall->setMinimumSize(size.width() + 200, screen.height() + 300);
        column->addWidget(tall);
        auto task = Dialogs::open(dialog);
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_TRUE(window.geometry().contains(dialog->geometry()))
            << size.width() << " : " << dialog->geometry().x() << "," << dialog->geometry().y();
        EXPECT_LE((dialog->geometry().center() - window.geometry().center()).manhattanLength(), 2) << size.width();
        dialog->reject();
    }
}

}  // namespace
