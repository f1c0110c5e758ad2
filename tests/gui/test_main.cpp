// The window tests' start: an offscreen application working in a scratch directory.
#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/gui/gui_test_support.h"
#include "ui/gui/app_setup.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    kalmor::SetUpApplication();
    // The settings file follows the working directory; keep it out of the source tree.
    QDir::setCurrent(kalmor::ScratchDirectory());
    setenv("XDG_CONFIG_HOME", qPrintable(kalmor::ScratchDirectory()), 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
