// What the app's style sheet does to shared widgets, checked on the widgets as drawn: a cell's
// editor shows its text whole, a colour a widget puts in its palette is the one painted, a field
// on a card stands out from the card before it has the focus, an input in error is framed in red.
#include "core/theme/app_theme.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <functional>

namespace {

struct LineEditAccess : QLineEdit {
    using QLineEdit::initStyleOption;
};

// The room QLineEdit lays its text in: the style's contents rectangle less the text margins.
QRect textRoom(QLineEdit* edit) {
    QStyleOptionFrame option;
    (edit->*(&LineEditAccess::initStyleOption))(&option);
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
}

// A delegate whose editor is a plain line edit, as the app's grids make theirs.
class PlainEditorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }
};

// The colour of most of the painted pixels of `widget` that differ from `background`.
QColor dominantInk(QWidget* widget, const QColor& background) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background.rgb()) ++counts[image.pixel(x, y)];
    QRgb best = background.rgb();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(best)) best = it.key();
    return QColor(best);
}

class ThemeStyle : public ::testing::Test {
protected:
    void SetUp() override { AppTheme::apply(ThemeMode::light); }
};

}  // namespace

// Every editor a cell opens (the default ones for text and numbers, and a grid's own line edit)
// has room for a whole line of its text, in the table's default rows and in a grid's 36 px rows.
TEST_F(ThemeStyle, EditorOpenedInACell_HasRoomForItsText) {
    struct Case {
        const char* what;
        QVariant value;
        bool plainDelegate;
    };
    const Case cases[] = {
        {"text, default editor", QStringLiteral("Minerval"), false},
        {"whole number, spin box", 1250, false},
        {"decimal, spin box", 12.5, false},
        {"amount, a grid's line edit", QStringLiteral("1 250,00"), true},
    };
    for (const int rowHeight : {0, 36}) {
        for (const Case& c : cases) {
            QStandardItemModel model(1, 1);
            model.setData(model.index(0, 0), c.value, Qt::EditRole);
            QTableView view;
            view.setModel(&model);
            PlainEditorDelegate plain;
            if (c.plainDelegate) view.setItemDelegate(&plain);
            if (rowHeight > 0) view.verticalHeader()->setDefaultSectionSize(rowHeight);
            view.resize(400, 200);
            view.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
            view.edit(model.index(0, 0));
            QApplication::processEvents();
            const QList<QLineEdit*> edits = view.viewport()->findChildren<QLineEdit*>();
            ASSERT_FALSE(edits.isEmpty()) << c.what;
            for (QLineEdit* edit : edits) {
                const int line = edit->fontMetrics().height();
                EXPECT_GE(textRoom(edit).height(), line)
                    << c.what << ", rows of " << view.rowHeight(0) << " px: room " << textRoom(edit).height()
                    << " px for a line of " << line << " px";
                // no taller than the cell: the editor covers its cell only
                EXPECT_LE(edit->height(), view.rowHeight(0)) << c.what;
            }
        }
    }
}

// A label coloured through its palette (the form errors' red, a muted hint) is drawn in that
// colour, not in the body text colour the style sheet would give every widget.
TEST_F(ThemeStyle, ColourInAWidgetsPalette_IsTheOneDrawn) {
    const AppTheme& theme = AppTheme::current();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* error = new QLabel(QStringLiteral("Le titre est requis"), &window);
    QPalette palette = error->palette();
    palette.setColor(QPalette::WindowText, theme.error);
    error->setPalette(palette);
    error->setFont(QFont(error->font().family(), 28, QFont::Black));
    auto* plain = new QLabel(QStringLiteral("Le titre est requis"), &window);
    plain->setFont(error->font());
    layout->addWidget(error);
    layout->addWidget(plain);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QColor background = window.palette().color(QPalette::Window);
    EXPECT_EQ(dominantInk(error, background).name(), theme.error.name());
    EXPECT_EQ(dominantInk(plain, background).name(), theme.bodyText.name());
}

// On a card (whose colour is the fields' fill) a field at rest has a fill of its own.
TEST_F(ThemeStyle, FieldOnACard_StandsOutFromTheCardAtRest) {
    const AppTheme& theme = AppTheme::current();
    QWidget window;
    auto* outer = new QVBoxLayout(&window);
    auto* card = new QFrame(&window);
    card->setProperty("card", true);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* field = new QLineEdit(card);
    auto* spin = new QDoubleSpinBox(card);
    layout->addWidget(field);
    layout->addWidget(spin);
    auto* focused = new QLineEdit(&window);  // holds the focus, so the card's fields are at rest
    outer->addWidget(card);
    outer->addWidget(focused);
    window.resize(360, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    focused->setFocus();
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    const QColor cardColour = shot.pixelColor(card->geometry().topLeft() + QPoint(6, 6));
    EXPECT_EQ(cardColour.name(), theme.cardColour.name());
    for (QWidget* input : std::initializer_list<QWidget*>{field, spin}) {
        const QPoint inside = input->mapTo(&window, QPoint(input->width() / 2, 6));
        EXPECT_NE(shot.pixelColor(inside).name(), cardColour.name()) << input->metaObject()->className();
    }
}

// Every kind of input whose check failed is framed in the error colour, the text area of a
// form's message as its one-line fields ("Requis" once stood under a text area with no red frame).
TEST_F(ThemeStyle, InputInError_FramedInTheErrorColour_EveryKind) {
    const AppTheme& theme = AppTheme::current();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    const QList<QWidget*> inputs{new QLineEdit, new QPlainTextEdit, new QTextEdit, new QComboBox, new QSpinBox,
                                 new QDoubleSpinBox, new QDateEdit, new QTimeEdit};
    for (QWidget* input : inputs) {
        input->setProperty("error", true);
        input->setMinimumHeight(56);
        layout->addWidget(input);
    }
    auto* focused = new QLineEdit;  // holds the focus: the inputs are at rest
    layout->addWidget(focused);
    window.resize(360, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    focused->setFocus();
    QApplication::processEvents();
    for (QWidget* input : inputs) {
        const QImage shot = input->grab().toImage();
        // the left edge, half-way down: the frame's colour, blended a little by its rounding
        const QColor edge = shot.pixelColor(1 * shot.width() / input->width(), shot.height() / 2);
        EXPECT_LT(std::abs(edge.red() - theme.error.red()) + std::abs(edge.green() - theme.error.green()) +
                      std::abs(edge.blue() - theme.error.blue()),
                  90)
            << input->metaObject()->className() << " " << edge.name().toStdString();
    }
}
