// Tests of the variable-values dialog and the about box.
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

#include "engine/functions/tree_function.h"
#include "tests/gui/gui_test_support.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/about_box.h"
#include "ui/gui/info_adds.h"
#include "ui/gui/var_values_dlg.h"

namespace kalmor {
namespace {

// Opens the variable-values dialog and the about box as real widgets, drives them with simulated
// keys and clicks, and compares what they show and what they write back. One fixture puts a and b
// into a calculator and builds the dialog over its function; a watchdog collects the texts of
// message boxes, and teardown fails on any that a test has not taken. The other fixture gives an
// about box its mail address and text pages before showing it. Links clicked in the box reach a
// recording QObject instead of a browser, which needs the moc include at the end.
class VarValuesDlgTest : public testing::Test {
  protected:
    // The store is filled before the dialog is built, so the grid starts with a in row 0 and b in
    // row 1. Focus takes effect only in an active window, hence the activation, and the pending
    // events are handled before the first key of a test arrives.
    void SetUp() override {
        Core.MainFunction().DeclareVariable("a");
        Core.MainFunction().SetVariable("a", 1.5L);
        Core.MainFunction().DeclareVariable("b");
        Core.MainFunction().SetVariable("b", -2.0L);
        Dialog = std::make_unique<TVarValuesDlg>(Core.MainFunction(), Core.Format());
        Dialog->show();
        QApplication::setActiveWindow(Dialog.get());
        QApplication::processEvents();
    }
    // The dialog goes first, so a box raised while it is destroyed still counts in the two checks.
    // Taking the messages also empties the list: a test that provokes a message must take it, or
    // it fails here.
    void TearDown() override {
        Dialog.reset();
        EXPECT_TRUE(Watchdog.Unexpected().isEmpty());
        EXPECT_TRUE(Watchdog.TakeMessages().isEmpty());
    }
    // Asks the current dialog each time, because OkAppliesCancelKeeps replaces Dialog and a stored
    // grid pointer would dangle.
    QTableWidget* Grid() { return Dialog->Grid(); }
    // Edits a cell through its editor, as a user does.
    void EditCell(int row, int column, const QString& text) {
        Grid()->setCurrentCell(row, column);
        Grid()->editItem(Grid()->item(row, column));
        QApplication::processEvents();
        // An open cell editor is a line edit below the grid's viewport, and it exists only while
        // the cell is edited. A failed ASSERT leaves just this helper; the calling test runs on.
        auto* editor = Grid()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Selecting everything makes the typed text replace the old content instead of mixing with
        // it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Runs the event loop for a while after the commit, so that a refused cell has time to
        // open its editor again before the caller looks for it.
        QTest::qWait(50);
    }
    // Reads the names from the calculator, not from the grid, so a test can tell what was applied
    // from what is merely shown.
    QStringList Names() {
        QStringList names;
        TKaMathTreeFunction& f = Core.MainFunction();
        for (int i = 0; i < f.VariableCount(); ++i)
            names.append(QString::fromStdString(f.VariableName(i)));
        return names;
    }

    // Members are destroyed in reverse order: the dialog, then the calculator it works on, and the
    // watchdog last.
    TModalWatchdog Watchdog;
    Calculator Core{GermanNumbers};
    std::unique_ptr<TVarValuesDlg> Dialog;
};

// The 20-letter name forces the first column to widen. That room may not come out of the value
// column, so the whole dialog has to grow and the buttons have to move right with the grid's edge.
TEST_F(VarValuesDlgTest, ALongNameFitsItsColumnAndCancelSaysAbbrechen) {
    EXPECT_EQ(Dialog->findChild<QPushButton*>("CancelBtn")->text(), QStringLiteral("Abbrechen"));
    // Both widths are taken before the edit, as the base for the comparisons after it.
    const int width = Dialog->width();
    const int values = Grid()->columnWidth(1);
    EditCell(0, 0, QStringLiteral("ZinssatzJahrMonatTag"));
    const QFontMetrics metrics(Grid()->font());
    EXPECT_GE(Grid()->columnWidth(0),
              metrics.horizontalAdvance(QStringLiteral("ZinssatzJahrMonatTag")) + 12)
        << "the whole name shows";
    EXPECT_GT(Dialog->width(), width) << "the dialog grew";
    EXPECT_GE(Grid()->columnWidth(1), values - 2) << "the values keep their room";
    for (QPushButton* button : Dialog->findChildren<QPushButton*>())
        EXPECT_GT(button->x(), Grid()->geometry().right()) << "buttons beside the grid";
}

TEST_F(VarValuesDlgTest, ShowsTheVariablesInStoreOrder) {
    EXPECT_EQ(Grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Var."));
    EXPECT_EQ(Grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Werte"));
    ASSERT_EQ(Grid()->rowCount(), 2);
    EXPECT_EQ(Grid()->item(0, 0)->text(), QStringLiteral("a"));
    // The value 1.5 appears with the decimal comma of GermanNumbers, and -2.0 below appears
    // without decimals.
    EXPECT_EQ(Grid()->item(0, 1)->text(), QStringLiteral("1,5"));
    EXPECT_EQ(Grid()->item(1, 1)->text(), QStringLiteral("-2"));
}

// All cases edit row 0 of the same dialog, so an accepted text is the content the next case of
// that column starts from. The last two checks read what the accepted cases left: "_a" and "2,25".
TEST_F(VarValuesDlgTest, BadCellsAreReportedAndReopened) {
    struct Case {
        int column;
        const char* text;
        const char* message; // nullptr: accepted
        const char* why;
    };
    const Case cases[] = {
        {0, "1a", "1a ist kein legaler Variablenname!\rIm Zweifelsfall drücken Sie die Esc-Taste.",
         "a name starts with a letter or _"},
        {0, "_a", nullptr, "underscore is a legal start"},
        {1, "abc",
         "abc ist kein numerischer Wert!\rIm Zweifelsfall geben Sie bitte eine 0 ein\r"
         "oder drücken Sie die Esc-Taste.",
         "not a number"},
        {1, "2,25", nullptr, "decimal comma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EditCell(0, c.column, QString::fromUtf8(c.text));
        // Taken once per case, so a message of one case can't be counted in the next.
        const QStringList messages = Watchdog.TakeMessages();
        if (c.message == nullptr) {
            EXPECT_TRUE(messages.isEmpty());
            continue;
        }
        // Exactly one message: a second box for the same refused text would fail here, and the
        // ASSERT also guards the front() below.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.front(), QString::fromUtf8(c.message));
        // After the refusal the current cell must be the refused one again, not the cell Return
        // might have moved to.
        EXPECT_EQ(Grid()->currentRow(), 0);
        EXPECT_EQ(Grid()->currentColumn(), c.column);
        auto* editor = Grid()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << "the editor is open again";
        // Esc has to end the reopened editor before the next case edits a cell. The refused "abc",
        // for example, must then be gone from the value cell.
        QTest::keyClick(editor, Qt::Key_Escape);
        QTest::qWait(20);
        EXPECT_NE(Grid()->item(0, c.column)->text(), QString::fromUtf8(c.text))
            << "Esc restores the cell";
    }
    EXPECT_EQ(Grid()->item(0, 0)->text(), QStringLiteral("_a"));
    EXPECT_EQ(Grid()->item(0, 1)->text(), QStringLiteral("2,25"));
}

// Traced by rows: a, b becomes a, empty, b after Insert in row 1. Delete takes the empty row out
// again, and Delete in row 0 leaves b alone.
TEST_F(VarValuesDlgTest, InsertAndDeleteRows) {
    Grid()->setFocus();
    Grid()->setCurrentCell(1, 0);
    QTest::keyClick(Grid(), Qt::Key_Insert);
    ASSERT_EQ(Grid()->rowCount(), 3);
    EXPECT_EQ(Grid()->item(1, 0)->text(), QString());
    EXPECT_EQ(Grid()->item(2, 0)->text(), QStringLiteral("b")) << "rows below move down";
    // Relies on the insertion leaving the current cell in row 1, on the new empty row.
    QTest::keyClick(Grid(), Qt::Key_Delete);
    ASSERT_EQ(Grid()->rowCount(), 2);
    EXPECT_EQ(Grid()->item(1, 0)->text(), QStringLiteral("b"));
    // The value column is chosen this time: Delete removes the whole row, whichever of the two
    // columns is current.
    Grid()->setCurrentCell(0, 1);
    QTest::keyClick(Grid(), Qt::Key_Delete);
    ASSERT_EQ(Grid()->rowCount(), 1);
    EXPECT_EQ(Grid()->item(0, 0)->text(), QStringLiteral("b"));
}

// Cancel has to come first, because OK replaces the contents of the store and the Cancel case
// expects a and b to be there still.
TEST_F(VarValuesDlgTest, OkAppliesCancelKeeps) {
    struct Case {
        const char* button;
        QStringList names;
        const char* why;
    };
    const Case cases[] = {
        {"CancelBtn", {QStringLiteral("a"), QStringLiteral("b")}, "Abbrechen leaves the store"},
        {"OKBtn", {QStringLiteral("e"), QStringLiteral("Pi")}, "Standard then OK: Pi and e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case needs a fresh dialog, since the buttons end the one before. Assigning it
        // destroys the previous dialog.
        Dialog = std::make_unique<TVarValuesDlg>(Core.MainFunction(), Core.Format());
        Dialog->show();
        Dialog->findChild<QPushButton*>(QStringLiteral("StandardBtn"))->click();
        // Standard fills the grid only. Two rows are shown in both cases, and the names read from
        // the store below tell whether they were applied.
        EXPECT_EQ(Grid()->rowCount(), 2);
        Dialog->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        QStringList names = Names();
        // Sorted without regard to case, so that e comes before Pi; a plain sort would put the
        // capital letter first.
        names.sort(Qt::CaseInsensitive);
        EXPECT_EQ(names, c.names);
    }
}

// Holds the box by value, so each test starts with a new one on its first page.
class AboutBoxTest : public testing::Test {
  protected:
    void SetUp() override {
        Box.SetMailAddress(QStringLiteral("support@kalmor-calculator.example.org"));
        QStringList paragraphs;
        // A string_view need not end in a zero byte, so its size is passed along with the data.
        for (const std::string_view p : TInfoAdds::Paragraphs())
            paragraphs.append(QString::fromUtf8(p.data(), static_cast<qsizetype>(p.size())));
        Box.AddTextPages(paragraphs);
        Box.show();
        QApplication::processEvents();
    }
    // Sends the key to the OK button, not to the box, so the tests also show that a key arriving
    // there turns the page or toggles the time stamp.
    void Key(Qt::Key key) { QTest::keyClick(Box.findChild<QPushButton*>("OKButton"), key); }

    TAboutBox Box;
};

// The 13 pages have the indices 0 to 12. Twelve Page Downs reach the last one, so the remaining
// eight of the twenty press against the limit.
TEST_F(AboutBoxTest, PagesStepWithinTheirLimits) {
    EXPECT_EQ(Box.PageCount(), 13);
    EXPECT_EQ(Box.CurrentPage(), 0);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Box.CurrentPage(), 0) << "Page Up on the icon page stays";
    for (int i = 0; i < 20; ++i)
        Key(Qt::Key_PageDown);
    EXPECT_EQ(Box.CurrentPage(), 12) << "Page Down on the last page stays";
    auto* down = Box.findChild<QWidget*>(QStringLiteral("ScrollerDown"));
    // This scroller lowers the page number, from 12 to 11, while the Page Down key raises it.
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(Box.CurrentPage(), 11);
}

TEST_F(AboutBoxTest, ITogglesTheTimeStamp) {
    auto* stamp = Box.findChild<QLabel*>(QStringLiteral("TimeStamp"));
    // isVisible() is true only when the parents are visible too, so these checks depend on SetUp
    // having shown the box.
    EXPECT_FALSE(stamp->isVisible());
    Key(Qt::Key_I);
    EXPECT_TRUE(stamp->isVisible());
    Key(Qt::Key_I);
    EXPECT_FALSE(stamp->isVisible());
}

TEST_F(AboutBoxTest, ProductData) {
    EXPECT_EQ(Box.findChild<QLabel*>("ProductName")->text(), QStringLiteral("Kalmor Calculator"));
    EXPECT_EQ(Box.findChild<QLabel*>("Version")->text(), QStringLiteral("Version ") +
                                                             QStringLiteral(KALMOR_VERSION) +
                                                             QStringLiteral(".0 (1) 64-Bit"));
    EXPECT_FALSE(Box.findChild<QLabel*>("Copyright")->text().isEmpty());
    EXPECT_EQ(Box.findChild<QLabel*>("LinkLabel")->toolTip(),
              QStringLiteral("https://kalmor-calculator.example.org"));
}

TEST_F(AboutBoxTest, ResourceColoursAndLinkTargets) {
    struct Colour {
        int value;
        QColor colour;
        const char* why;
    };
    // The pairs 76 and 75, and 11 and 10, sit on both sides of a limit: 75 itself belongs to lime
    // and 10 itself to red.
    const Colour colours[] = {
        {100, QColor(0, 128, 0), "green above 75"}, {76, QColor(0, 128, 0), "just above 75"},
        {75, QColor(0, 255, 0), "75 is lime"},      {60, QColor(0, 255, 0), "lime"},
        {26, QColor(127, 255, 0), "yellow-green"},  {11, QColor(255, 255, 0), "yellow"},
        {10, QColor(255, 0, 0), "10 is red"},       {8, QColor(255, 0, 0), "red"},
    };
    for (const Colour& c : colours)
        EXPECT_EQ(TAboutBox::ResourceColour(c.value), c.colour) << c.why;

    struct Link {
        const char* caption;
        const char* target;
        const char* why;
    };
    // A caption that already has a scheme comes back letter for letter, even in capitals; the
    // prefix is added only to a bare host.
    const Link links[] = {
        {"example.org", "https://example.org", "bare host gets https://"},
        {"https://example.org", "https://example.org", "already https"},
        {"HTTPS://example.org", "HTTPS://example.org", "prefix compared without case"},
        {"http://example.org", "http://example.org", "plain http kept"},
    };
    for (const Link& l : links)
        EXPECT_EQ(TAboutBox::LinkTarget(QString::fromUtf8(l.caption)), QString::fromUtf8(l.target))
            << l.why;
}

// Receives the links the box hands to the desktop.
class TUrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> Urls;
  public slots:
    // Qt calls this slot by the name given as a string to setUrlHandler, so renaming it breaks the
    // test at run time and not when compiling.
    void Open(const QUrl& url) { Urls.append(url); }
};

TEST_F(AboutBoxTest, LinksOpenThroughTheDesktop) {
    TUrlCatcher catcher;
    // URL handlers hold for the whole process. They are unset before the first ASSERT, which could
    // leave the test early, so that later tests don't meet them.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    QTest::mouseClick(Box.findChild<QLabel*>("MailLabel"), Qt::LeftButton);
    QTest::mouseClick(Box.findChild<QLabel*>("LinkLabel"), Qt::LeftButton);
    // The paragraph naming the web site links to it too.
    QTest::mouseClick(Box.findChild<QLabel*>("NoteLabel12"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The order of the clicks fixes the order of the entries: 0 is the mail label, 1 the link
    // label, 2 the paragraph.
    ASSERT_EQ(catcher.Urls.size(), 3);
    EXPECT_EQ(catcher.Urls[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(catcher.Urls[0].path(), QStringLiteral("support@kalmor-calculator.example.org"));
    // The subject is percent-encoded within the address; full decoding brings back its spaces and
    // colon for the comparison.
    EXPECT_EQ(
        QUrlQuery(catcher.Urls[0]).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
        QStringLiteral("Kalmor Calculator: Version ") + QStringLiteral(KALMOR_VERSION) +
            QStringLiteral(".0"));
    EXPECT_EQ(catcher.Urls[1], QUrl(QStringLiteral("https://kalmor-calculator.example.org")));
    EXPECT_EQ(catcher.Urls[2], catcher.Urls[1]);
}

TEST_F(AboutBoxTest, SystemPageShowsWhatLinuxOffersInTheLocalesNumbers) {
    Key(Qt::Key_PageDown);
    ASSERT_EQ(Box.CurrentPage(), 1);
    // The readings appear with the box's next timer tick, however late that comes.
    auto* freeMemory = Box.findChild<QLabel*>("FreeMemLabel");
    // Returns as soon as the text is there; the 10 seconds are only the upper limit.
    ASSERT_TRUE(QTest::qWaitFor([freeMemory] { return !freeMemory->text().isEmpty(); }, 10000));
    // German numbers: a decimal comma, a point between the thousands.
    const auto german = [](int decimals, const char* unit) {
        // With two decimals and MB, "1.234,56 MB" matches, but "1234,56 MB" and "1,234.56 MB"
        // don't. The anchors reject anything before or after the reading.
        return QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{3})*,\\d{%1} %2$")
                                      .arg(decimals)
                                      .arg(QLatin1String(unit)));
    };
    EXPECT_TRUE(german(2, "MB").match(freeMemory->text()).hasMatch())
        << freeMemory->text().toStdString();
    // Read without another wait: the total has to be there by the time the free memory is.
    const QString total = Box.findChild<QLabel*>("TotalMemLabel")->text();
    EXPECT_TRUE(german(1, "GB").match(total).hasMatch()) << total.toStdString();
    EXPECT_EQ(Box.findChild<QLabel*>("QtVersionLabel")->text(), QString::fromLatin1(qVersion()));
    EXPECT_FALSE(Box.findChild<QLabel*>("CpuModelLabel")->text().isEmpty());
    // No terms of another system.
    for (const QLabel* label : Box.findChild<QWidget*>("System")->findChildren<QLabel*>())
        for (const char* term : {"Mhz", "GDI", "User", "Mb"})
            EXPECT_FALSE(label->text().contains(QString::fromLatin1(term)))
                << label->text().toStdString();
}

} // namespace
} // namespace kalmor

#include "dialogs_test.moc"
