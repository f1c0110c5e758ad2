// The fixture of the window tests: a main window over an empty settings file, a watchdog for
// modal dialogs, and the look-ups every test needs.
#pragma once

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "tests/gui/gui_test_support.h"
#include "ui/gui/main_form.h"

namespace kalmor {

class MainFormFixture : public testing::Test {
  protected:
    void SetUp() override {
        // An empty settings file in the working directory: each test starts from the
        // defaults, and the window keeps using that file.
        QFile::remove(QStringLiteral("kalmor.ini"));
        QFile(QStringLiteral("kalmor.ini")).open(QIODevice::WriteOnly);
        Open({});
    }
    void TearDown() override {
        Form.reset();
        EXPECT_TRUE(Watchdog.Unexpected().isEmpty())
            << Watchdog.Unexpected().join(", ").toStdString();
        EXPECT_TRUE(Watchdog.TakeMessages().isEmpty());
    }
    void Open(const std::vector<std::string>& words) {
        Form = std::make_unique<TMainForm>(words, GermanNumbers);
        Form->show();
        Activate();
    }
    void Activate() {
        QApplication::setActiveWindow(Form.get());
        QApplication::processEvents();
    }
    template <typename W> W* Find(const char* name) {
        W* widget = Form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QPlainTextEdit* Input() { return Find<QPlainTextEdit>("InputMemo"); }
    QLineEdit* ResultEdit() { return Find<QLineEdit>("ResultEdit"); }
    QString Result() { return ResultEdit()->text(); }

    TModalWatchdog Watchdog;
    std::unique_ptr<TMainForm> Form;
};

} // namespace kalmor
