// Tests of the receipt in the window: "Rechenweg..." with Ctrl+I, the result's tooltip and the
// selection of a refusal's place.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

#include "tests/gui/gui_test_support.h"
#include "tests/gui/main_form_fixture.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/main_form.h"

namespace kalmor {
namespace {

class ReceiptWindowTest : public MainFormFixture {
  protected:
    void Calculate(const QString& text) {
        Input()->setPlainText(text);
        Form->findChild<QPushButton*>(QStringLiteral("CalcButton"))->click();
    }
    // The text of the receipt window Ctrl+I opens.
    QString ReceiptByKey() {
        QString text;
        // Registered before the key press, because the modal receipt holds keyClick until it is
        // closed. The handler therefore has to close the dialog itself, and writing to the local
        // text by reference is fine while keyClick is still running. If no dialog opens, the text
        // stays empty.
        Watchdog.OnNextModal([&text](QWidget* dialog) {
            text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("ReceiptText"))->toPlainText();
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rechenweg"));
            dialog->close();
        });
        Input()->setFocus();
        QTest::keyClick(Input(), Qt::Key_I, Qt::ControlModifier);
        return text;
    }
};

TEST_F(ReceiptWindowTest, TheRightClickMenuOffersTheReceiptWithCtrlI) {
    auto* menu = Form->findChild<QMenu*>(QStringLiteral("AllPopupMenu"));
    ASSERT_NE(menu, nullptr);
    QAction* item = Form->findChild<QAction*>(QStringLiteral("ReceiptItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(menu->actions().contains(item));
    EXPECT_EQ(item->text(), QStringLiteral("&Rechenweg..."));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    // Nothing has been calculated in this form yet, so the receipt consists of this one sentence.
    EXPECT_EQ(ReceiptByKey(),
              QStringLiteral("Für die letzte Berechnung gibt es keinen Rechenweg."));
    EXPECT_EQ(Input()->toPlainText(), QString()) << "Ctrl+I typed nothing";
}

TEST_F(ReceiptWindowTest, ARefusalIsSelectedExplainedAndNotRecorded) {
    const int history = Form->Core().Hist.Count();
    Calculate(QStringLiteral("1+(2*3"));
    EXPECT_EQ(ResultEdit()->text(), QStringLiteral("Syntaxfehler"));
    const QTextCursor cursor = Input()->textCursor();
    EXPECT_EQ(cursor.selectedText(), QStringLiteral("("));
    // Positions count from 0, so the bracket in "1+(2*3" is at 2, and the selection runs backwards
    // from 3 to 2. The receipt below counts characters from 1 and therefore names the same place
    // as 3.
    EXPECT_EQ(cursor.position(), 2) << "the caret at the place's start";
    EXPECT_EQ(ResultEdit()->toolTip(),
              QStringLiteral("Klammer zu fehlt: diese ( wird nicht geschlossen"));
    EXPECT_EQ(Form->Core().Hist.Count(), history);
    EXPECT_EQ(ReceiptByKey(),
              QStringLiteral("Verfahren: Formel lesen\nGrund: Klammer zu fehlt: diese ( wird nicht "
                             "geschlossen\nStelle: Zeichen 3"));
    EXPECT_EQ(Form->focusWidget(), Input()) << "the input box has the focus back";
    EXPECT_EQ(Input()->textCursor().selectedText(), QStringLiteral("(")) << "and the selection";
}

TEST_F(ReceiptWindowTest, ANumericalResultCarriesItsSummaryAndReceipt) {
    Form->findChild<QPushButton*>(QStringLiteral("ScientificBtn"))->click();
    Form->findChild<QRadioButton*>(QStringLiteral("UseIterationBtn"))->click();
    // The start value decides which root is found. From 1 Newton's steps go to 2, 1.75 and 1.7321
    // and on to the positive root of 3.
    Form->findChild<QLineEdit*>(QStringLiteral("StartEdit"))->setText(QStringLiteral("1"));
    Calculate(QStringLiteral("x^2-3"));
    EXPECT_EQ(ResultEdit()->text(), QStringLiteral("1,73205080756888"));
    // Only the beginning is compared, since the rest of the summary depends on the course of the
    // iteration.
    EXPECT_TRUE(ResultEdit()->toolTip().startsWith(QStringLiteral("Newton: konvergiert nach ")))
        << ResultEdit()->toolTip().toStdString();
    const QString receipt = ReceiptByKey();
    EXPECT_TRUE(receipt.contains(QStringLiteral("Grund: konvergiert"))) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains(QStringLiteral("Residuum: "))) << receipt.toStdString();
}

} // namespace
} // namespace kalmor
