// Window tests of the curve analysis: opened by its key and its menu entry, the report, the
// value table's step and the point highlighted in the sketch.
#include "ui/gui/curve_analysis_window.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "tests/gui/gui_test_support.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/graph_view.h"
#include "ui/gui/main_form.h"

namespace kalmor {
namespace {

// Returns the first match or -1, so callers test for at least 0. Comparing only the start lets a
// test ignore the rest of a row.
int RowStartingWith(QListWidget* list, const QString& start) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(start))
            return i;
    return -1;
}

TEST(CurveAnalysisWindowTest, KeyOpensTheReportWithTableAndSketch) {
    // Removed before the form is built, so that a file left in the working directory by an earlier
    // run cannot influence it.
    QFile::remove(QStringLiteral("kalmor.ini"));
    TModalWatchdog watchdog;
    TMainForm form({}, GermanNumbers);
    form.show();
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
    auto* input = form.findChild<QPlainTextEdit*>(QStringLiteral("InputMemo"));
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("x^2-2"));

    QAction* item = form.findChild<QAction*>(QStringLiteral("CurveAnalysisItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("&Kurvendiskussion..."));

    bool seen = false;
    // Has to be registered before F7 is sent: the analysis window is modal, and the key click
    // below returns only after it has closed. An ASSERT in here leaves just this lambda, not the
    // test.
    watchdog.OnNextModal([&seen](QWidget* dialog) {
        seen = true;
        auto* window = qobject_cast<TCurveAnalysisWindow*>(dialog);
        ASSERT_NE(window, nullptr);
        auto* report = window->findChild<QListWidget*>(QStringLiteral("ReportList"));
        // A fresh analysis looks at [-10; 10]: both roots of x^2-2.
        EXPECT_GE(RowStartingWith(report, QStringLiteral("Intervall: [-10; 10]")), 0);
        EXPECT_GE(
            RowStartingWith(report, QStringLiteral("Nullstelle: x ≈ -1,4142135623731 (einfach")),
            0);
        EXPECT_GE(
            RowStartingWith(report, QStringLiteral("Nullstelle: x ≈ 1,4142135623731 (einfach")), 0);

        // Narrows the interval to [-2; 2], which still holds both roots, and starts a new analysis
        // with the button.
        window->findChild<QLineEdit*>(QStringLiteral("FromEdit"))->setText(QStringLiteral("-2"));
        window->findChild<QLineEdit*>(QStringLiteral("ToEdit"))->setText(QStringLiteral("2"));
        window->findChild<QPushButton*>(QStringLiteral("AnalyseBtn"))->click();
        // The first root row must be directly followed by the row of the positive root, so the
        // roots are listed in ascending order. If both rows were missing, the comparison would be
        // 0 against -1 and still fail.
        EXPECT_EQ(RowStartingWith(report, QStringLiteral("Nullstelle:")) + 1,
                  RowStartingWith(report, QStringLiteral("Nullstelle: x ≈ 1,4142135623731")));
        auto* graph = window->findChild<GraphView*>(QStringLiteral("GraphView"));
        const int minimum = RowStartingWith(report, QStringLiteral("Minimum: x = 0, y = -2"));
        ASSERT_GE(minimum, 0);
        // Selecting a row drives the mark in the graph. Highlight() gives the index of the marked
        // point, or -1 for none.
        report->setCurrentRow(minimum);
        EXPECT_GE(graph->Highlight(), 0) << "the minimum is marked";
        report->setCurrentRow(RowStartingWith(report, QStringLiteral("Symmetrie")));
        EXPECT_EQ(graph->Highlight(), -1) << "a heading marks nothing";

        auto* table = window->findChild<QTableWidget*>(QStringLiteral("ValueTable"));
        // The interval is 4 wide, so a step of 0.2 gives 20 steps and, with both ends included, 21
        // rows. Step 1 gives 5 rows below.
        EXPECT_EQ(table->rowCount(), 21) << "step 0,2 over [-2; 2]";
        auto* step = window->findChild<QLineEdit*>(QStringLiteral("StepEdit"));
        step->setText(QStringLiteral("1"));
        // setText does not emit this signal, so the end of the editing is signalled by hand.
        emit step->editingFinished();
        ASSERT_EQ(table->rowCount(), 5);
        // The last row is x = 2 and column 1 holds the function value, 2^2 - 2 = 2.
        EXPECT_EQ(table->item(4, 1)->text(), QStringLiteral("2"));
        EXPECT_NE(window->ReportText().find("[Wertetabelle]\nf(-2) = 2\nf(-1) = -1\n"),
                  std::string::npos);
        EXPECT_EQ(window->TableCsv(), "x;f(x)\n-2;2\n-1;-1\n0;-2\n1;-1\n2;2\n");
        window->findChild<QLineEdit*>(QStringLiteral("FromEdit"))->setText(QStringLiteral("1v"));
        QString warning; // the watchdog is busy with this window: the box is closed here
        // The timer is started before Analyse() because the message box blocks that call. It fires
        // inside the box's own event loop, keeps the text and closes the box, after which
        // Analyse() can return.
        QTimer::singleShot(50, [&warning] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                warning = box->text();
                box->done(QMessageBox::Ok);
            }
        });
        // Input that cannot be read makes the analysis return false after the warning, before it
        // touches the report.
        EXPECT_FALSE(window->Analyse());
        EXPECT_EQ(warning, QStringLiteral("'1v' ist kein gültiger Gleitkommawert\n"
                                          "Hier muß eine reelle Zahl eingegeben werden!"));
        EXPECT_GE(RowStartingWith(report, QStringLiteral("Minimum: x = 0, y = -2")), 0)
            << "the last report stays";
        // Closing the window ends its modal loop, and only then does the F7 key click below
        // return.
        window->findChild<QPushButton*>(QStringLiteral("CloseBtn"))->click();
    });
    QTest::keyClick(input, Qt::Key_F7);
    // Without this check the test would pass even if F7 opened nothing, since all expectations
    // about the window are in the handler.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(watchdog.Unexpected().isEmpty()) << watchdog.Unexpected().join(", ").toStdString();
    EXPECT_TRUE(watchdog.TakeMessages().isEmpty());
}

TEST(CurveAnalysisWindowTest, TheGraphTakesHalfTheWindowWithMarksByKindAndItsAsymptotes) {
    QFile::remove(QStringLiteral("kalmor.ini"));
    TMainForm form({}, GermanNumbers);
    form.Core().SetInputText("x^3-3*x");
    // Built directly and shown without a modal loop, so the test can call Analyse() and inspect
    // the widgets in sequence, without a watchdog.
    TCurveAnalysisWindow window(form.Core(), &form);
    window.show();
    ASSERT_TRUE(window.Analyse());
    // Lets pending layout and paint events run before sizes, scene and pixels are read.
    QApplication::processEvents();
    auto* report = window.findChild<QListWidget*>(QStringLiteral("ReportList"));
    // A fresh analysis on [-10; 10] finds all three roots.
    for (const char* root :
         {"Nullstelle: x ≈ -1,7320508", "Nullstelle: x = 0", "Nullstelle: x ≈ 1,7320508"})
        EXPECT_GE(RowStartingWith(report, QString::fromUtf8(root)), 0) << root;
    auto* view = window.findChild<GraphView*>(QStringLiteral("GraphView"));
    ASSERT_NE(view, nullptr);
    // Allows 40 pixels for what surrounds the graph: in a window 1000 wide, the graph must be at
    // least 480 wide.
    EXPECT_GE(view->width() * 2, window.width() - 40) << "at least half the window";
    const GraphScene& scene = view->Scene();
    EXPECT_GE(scene.Axes.XTicks.size(), 3u) << "ticks on the x axis too";
    EXPECT_GE(scene.Axes.YTicks.size(), 3u);
    // Marks by kind: a maximum is drawn in another colour than a root.
    const auto colour = [&](GraphMarkKind kind) {
        // Samples the pixel at the centre of the first mark of the kind. Without such a mark an
        // invalid colour comes back, so two missing kinds would compare equal and fail the test.
        for (const GraphMark& mark : scene.ExtraMarks)
            if (mark.Kind == kind)
                return view->Image().pixelColor(static_cast<int>(scene.View.PixelX(mark.X)),
                                                static_cast<int>(scene.View.PixelY(mark.Y)));
        return QColor();
    };
    EXPECT_NE(colour(GraphMarkKind::Root).rgb(), colour(GraphMarkKind::Maximum).rgb());
    EXPECT_NE(colour(GraphMarkKind::Maximum).rgb(), colour(GraphMarkKind::Minimum).rgb());

    // 1/(x-2) has a pole at 2 and y = 0 as its asymptote: both drawn as dashed lines, the pole
    // once, by the graph itself as in the graph window, the asymptote in red over it.
    form.Core().SetInputText("1/(x-2)");
    ASSERT_TRUE(window.Analyse());
    QApplication::processEvents();
    // Taken after the second analysis, so that the mapping from coordinates to pixels belongs to
    // the picture examined below.
    const GraphViewport v = view->View();
    const QImage image = view->Image();
    // Red must exceed both other channels by more than 40. White, grey and black have equal
    // channels and never qualify, while a softened red edge still can.
    const auto reddish = [](QColor c) {
        return c.red() > c.green() + 40 && c.red() > c.blue() + 40;
    };
    int pole = 0;
    int redPole = 0;
    int asymptote = 0;
    // Walks down the pixel column at x = 2 and counts what is not white. A dashed line has gaps,
    // so a quarter of the height is enough.
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(static_cast<int>(std::lround(v.PixelX(2))), y);
        pole += c != QColor(Qt::white) ? 1 : 0;
        redPole += reddish(c) ? 1 : 0;
    }
    // Walks along the pixel row at y = 0 and counts only reddish pixels, because the x axis lies
    // there as well and must not be taken for the asymptote.
    for (int x = 0; x < image.width(); ++x)
        asymptote +=
            reddish(image.pixelColor(x, static_cast<int>(std::lround(v.PixelY(0))))) ? 1 : 0;
    EXPECT_GT(pole, image.height() / 4) << "the pole's line";
    EXPECT_EQ(redPole, 0) << "the pole drawn once";
    EXPECT_GT(asymptote, image.width() / 4) << "the asymptote's line";
    // The SVG of the same view draws both lines, the pole once.
    const QString svg = QString::fromStdString(view->SvgText());
    // Formatted with two decimals to match the way the SVG text writes its coordinates.
    const QString pixelY = QString::number(v.PixelY(0), 'f', 2);
    EXPECT_EQ(svg.count(QStringLiteral("class=\"pole\"")), 1) << svg.toStdString();
    EXPECT_EQ(svg.count(QStringLiteral("class=\"guide\"")), 1) << svg.toStdString();
    // The first arg() fills both places of %1, so y1 and y2 are equal and the line is horizontal.
    // It ends at the full width of the view.
    EXPECT_TRUE(
        svg.contains(QStringLiteral("y1=\"%1\" x2=\"%2.00\" y2=\"%1\"").arg(pixelY).arg(v.Width)));
}

// The PDF holds the report's lines as text and the graph; pdftotext and pdfinfo read it back
// where poppler's tools are installed.
TEST(CurveAnalysisWindowTest, ExportsTheReportWithItsGraphAsPdf) {
    QFile::remove(QStringLiteral("kalmor.ini"));
    TMainForm form({}, GermanNumbers);
    form.Core().SetInputText("x^3-3*x");
    TCurveAnalysisWindow window(form.Core(), &form);
    window.show();
    ASSERT_TRUE(window.Analyse());
    QApplication::processEvents();
    ASSERT_NE(window.findChild<QPushButton*>(QStringLiteral("SavePdfBtn")), nullptr);
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("SavePdfBtn"))->text(),
              QStringLiteral("Als &PDF exportieren..."));
    // The PDF is produced in memory, so no file dialog is involved. The test writes it to a file
    // itself, because the external tools read from a path.
    const QByteArray pdf = window.ReportPdf();
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_GT(pdf.size(), 20000) << "the graph's picture is in it";
    EXPECT_TRUE(pdf.contains("/Image")) << "the graph is a picture in the PDF";

    const QString path = QDir::temp().filePath(QStringLiteral("kalmor_curve_report_test.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    // Closing flushes the buffered bytes; the tools below would otherwise read an incomplete file.
    file.close();
    // The "-" makes pdftotext write to standard output. A program that fails or takes longer than
    // ten seconds yields an empty text, which then fails the searches below.
    const auto run = [&path](const QString& program) {
        QProcess process;
        process.start(program, {path, QStringLiteral("-")});
        if (!process.waitForFinished(10000) || process.exitCode() != 0)
            return QString();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    // The skip returns from the test at once, so the pdfinfo checks run only where pdftotext is
    // found too. The checks on the bytes above have already run by then.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    const QString text = run(QStringLiteral("pdftotext"));
    // The values follow from x^3-3*x: at -1 it is -1 + 3 = 2, the maximum, and its second
    // derivative 6x changes sign at 0, the inflection point.
    for (const char* line :
         {"Kurvendiskussion: f(x) = x^3-3*x", "Nullstellen", "Nullstelle: x = 0 (einfach)",
          "Maximum: x = -1, y = 2", "Wendepunkt: x = 0, y = 0", "Wertetabelle"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(info.waitForFinished(10000));
    const QString details = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo gives the size in points, and 595 x 842 is an upright A4 page. The pattern allows
    // any number of blanks, since the tool aligns its values in a column.
    EXPECT_TRUE(details.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842"))))
        << details.toStdString();
    EXPECT_TRUE(details.contains(QRegularExpression(QStringLiteral("Pages:\\s+[1-9]"))))
        << details.toStdString();
    // With this variable set to anything but an empty text, the test ends before the removal and
    // the PDF stays in the temporary directory for viewing.
    if (!qEnvironmentVariableIsEmpty("KALMOR_KEEP_PDF"))
        return;
    QFile::remove(path);
}

} // namespace
} // namespace kalmor
