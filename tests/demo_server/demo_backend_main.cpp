// The demo back end's checks run in-process: its documents are laid out with fonts, which need a
// GUI application (on the offscreen platform, as the server program itself uses).
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
