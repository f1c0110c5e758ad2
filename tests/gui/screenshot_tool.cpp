// Renders every state of the window and its dialogs to PNG files, for looking at them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <climits>
#include <cstdio>
#include <functional>
#include <memory>

#include "engine/functions/tree_function.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/about_box.h"
#include "ui/gui/app_info.h"
#include "ui/gui/app_setup.h"
#include "ui/gui/column_menu.h"
#include "ui/gui/curve_analysis_window.h"
#include "ui/gui/graph_view.h"
#include "ui/gui/graph_window.h"
#include "ui/gui/help_window.h"
#include "ui/gui/history_search_dialog.h"
#include "ui/gui/info_adds.h"
#include "ui/gui/main_form.h"
#include "ui/gui/var_values_dlg.h"

namespace kalmor {
namespace {

// Takes the main form and its dialogs through a fixed series of states and writes each one as a
// PNG, for some curve analyses also as a PDF. One form lives through the whole series, so every
// step starts from the mode, panel, definitions and history that the steps before it left behind,
// and a moved or added step can change later pictures. Pending events are processed before a
// widget is grabbed, so that layout changes show. A file that cannot be written is reported on
// stderr and the series goes on; written paths go to stdout.
class TShooter {
  public:
    explicit TShooter(QString directory) : Directory_(std::move(directory)) {}

    void Save(QWidget* widget, const char* name) {
        QApplication::processEvents();
        const QString path = Directory_ + QLatin1Char('/') + QString::fromLatin1(name) + ".png";
        if (!widget->grab().save(path))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        else
            std::printf("%s\n", qPrintable(path));
    }

    void SaveBytes(const QByteArray& bytes, const char* name, const char* extension) {
        const QString path = Directory_ + QLatin1Char('/') + QString::fromLatin1(name) +
                             QLatin1Char('.') + QString::fromLatin1(extension);
        QFile file(path);
        // A short write counts as a failure too, and so does the -1 that write returns on an
        // error.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        else
            std::printf("%s\n", qPrintable(path));
    }

  private:
    QString Directory_;
};

// Sets the text and calls the button's handler directly, so neither the focus nor the input's key
// handling plays a part.
void Calculate(TMainForm& form, const QString& formula) {
    auto* input = form.findChild<QPlainTextEdit*>(QStringLiteral("InputMemo"));
    input->setPlainText(formula);
    form.CalcButtonClick();
}

void Run(const QString& directory) {
    // The shooter does not create directories itself, so the target has to exist before the first
    // picture.
    QDir().mkpath(directory);
    TShooter shooter(directory);
    // The decimal comma applies to everything below: numbers put into the edits are written like
    // "-4,5".
    TMainForm form({}, NumberFormat{','});
    form.show();
    QApplication::processEvents();

    Calculate(form, QStringLiteral("Sqrt(2)*Pi"));
    shooter.Save(&form, "01-one-line");

    form.resize(form.width(), 150);
    form.findChild<QPlainTextEdit*>(QStringLiteral("InputMemo"))
        ->setPlainText(QStringLiteral("Sin(Pi/6)\n+Cos(Pi/3)\n*2"));
    form.CalcButtonClick();
    shooter.Save(&form, "02-taller-button-column");
    form.OneLineItemClick();

    // This call toggles the panel: it opens here, closes before the one-line error, opens and
    // closes again for the largest values, and opens once more for the graphs. One call more or
    // less would turn the panel round in the pictures that follow.
    form.ScientificBtnClick();
    Calculate(form, QStringLiteral("2^10-24"));
    shooter.Save(&form, "03-panel-open");

    struct Mode {
        const char* button;
        const char* formula;
        const char* file;
    };
    // Each row holds the object name of a radio button, a formula that suits its mode and the file
    // name.
    const Mode modes[] = {
        {"SimpleCalcBtn", "1/7", "04-mode-simple"},
        {"SimplifyBtn", "x*x+x*2+0*y", "05-mode-simplify"},
        {"UseIterationBtn", "x^2-2", "06-mode-newton"},
        {"UseDiffBtn", "Sin(x)*x^2", "07-mode-diff"},
        {"UseIntgBtn", "x^3+Exp(x)", "08-mode-antiderivative"},
        {"UseDiffNumBtn", "Sin(x)", "09-mode-diff-numeric"},
        {"UseIntgNumBtn", "x^2", "10-mode-simpson"},
    };
    for (const Mode& mode : modes) {
        form.findChild<QRadioButton*>(QString::fromLatin1(mode.button))->setChecked(true);
        // Newton's method needs a start value with a slope. For x^2-2 the slope 2x is 0 at 0,
        // while 1 leads to the root of 2.
        if (QString::fromLatin1(mode.button) == QStringLiteral("UseIterationBtn"))
            form.findChild<QLineEdit*>(QStringLiteral("StartEdit"))->setText(QStringLiteral("1"));
        Calculate(form, QString::fromLatin1(mode.formula));
        shooter.Save(&form, mode.file);
    }
    Calculate(form, QStringLiteral("2*(3+4"));
    shooter.Save(&form, "11-syntax-error");
    {
        // A result with a warning, and a bad number marked in its edit.
        form.findChild<QRadioButton*>(QStringLiteral("UseDiffNumBtn"))->setChecked(true);
        form.findChild<QSpinBox*>(QStringLiteral("DiffCountNumEdit"))->setValue(50);
        Calculate(form, QStringLiteral("Sin(x)"));
        // Two decimal commas cannot be read as one number. The text is set after the calculation,
        // so the picture shows the warning and the marked edit together.
        form.findChild<QLineEdit*>(QStringLiteral("StartEdit"))->setText(QStringLiteral("1,2,3"));
        shooter.Save(&form, "11-warning-and-bad-number");
        // Puts usable values back, since the same edits serve the later steps.
        form.findChild<QLineEdit*>(QStringLiteral("StartEdit"))->setText(QStringLiteral("0"));
        form.findChild<QSpinBox*>(QStringLiteral("DiffCountNumEdit"))->setValue(1);
    }
    // Back to plain calculation; the formulas and definitions below would otherwise still run in
    // the numerical derivative mode.
    form.findChild<QRadioButton*>(QStringLiteral("SimpleCalcBtn"))->setChecked(true);
    form.ScientificBtnClick();
    Calculate(form, QStringLiteral("1e4933"));
    shooter.Save(&form, "11-one-line-error");

    // Own functions follow the built-in ones in the menu and fill the dialog's lower part.
    Calculate(form, QStringLiteral("f(x) = x^2 - 1"));
    // The body calls f, so f must have been defined by the line above.
    Calculate(form, QStringLiteral("k(x; a) = a*x^2 + f(x)"));
    shooter.Save(&form, "11-definition");
    {
        // The popups open at the caret; a letter jumps to the first entry with it.
        auto* input = form.findChild<QPlainTextEdit*>(QStringLiteral("InputMemo"));
        input->setPlainText(QStringLiteral("2*"));
        // The menu opens at the caret, which is moved behind "2*" first.
        input->moveCursor(QTextCursor::End);
        input->setFocus();
        QTest::keyClick(input, Qt::Key_F, Qt::ControlModifier);
        QApplication::processEvents();
        QKeyEvent s(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
        // Sent straight to the menu, so it arrives whatever widget has the focus.
        QApplication::sendEvent(form.FuncPopupMenu(), &s);
        shooter.Save(form.FuncPopupMenu(), "12-function-menu");
        form.FuncPopupMenu()->close();
    }
    // Returns while the menu is still open, so it can be grabbed; it must then be closed
    // explicitly.
    form.OpenPopup(form.AllPopupMenu(), form.mapToGlobal(QPoint(20, 20)));
    shooter.Save(form.AllPopupMenu(), "13-all-menu");
    form.AllPopupMenu()->close();
    {
        // A long formula is shortened in the history menu.
        QString formula = QStringLiteral("Zinssatz*12");
        // Starts with 11 characters and grows by 12 at a time. 24 additions give 299, so a 25th
        // follows and the formula ends at 311.
        while (formula.size() < 300)
            formula += QStringLiteral("+Zinssatz*12");
        Calculate(form, formula);
        form.findChild<QToolButton*>(QStringLiteral("HistoryBtn"))->click();
        shooter.Save(form.HistoryPopupMenu(), "13-history-menu");
        form.HistoryPopupMenu()->close();
        // Qt leaves the ownership of this menu to the caller, hence the unique_ptr. It is shown
        // with popup because exec would block until the menu is closed.
        std::unique_ptr<QMenu> standard(
            form.findChild<QLineEdit*>(QStringLiteral("ResultEdit"))->createStandardContextMenu());
        standard->popup(form.mapToGlobal(QPoint(20, 40)));
        shooter.Save(standard.get(), "13-result-edit-menu");
    }
    {
        // The panel with the largest orders and iteration count.
        form.ScientificBtnClick();
        // A spin box clamps a value to its own maximum, so INT_MAX yields the largest permitted
        // entry without the limits being repeated here.
        for (const char* name : {"MaxIterEdit", "DiffCountEdit", "DiffCountNumEdit"})
            form.findChild<QSpinBox*>(QString::fromLatin1(name))->setValue(INT_MAX);
        shooter.Save(&form, "13-panel-largest-values");
        // Back to 1, so that the later derivative modes do not run with huge orders.
        for (const char* name : {"MaxIterEdit", "DiffCountEdit", "DiffCountNumEdit"})
            form.findChild<QSpinBox*>(QString::fromLatin1(name))->setValue(1);
        form.ScientificBtnClick();
    }
    {
        // The dialog reads the lists it is given while it is open.
        const std::vector<std::string> formulas = {"Zinssatz*12", "Sin(Pi/6)+Cos(Pi/3)*2",
                                                   "2^10-24", "Zins+1"};
        // Runs parallel to the formulas: the entry at the same index is the result, for example
        // "1000" for 2^10-24, and an empty string means there is none. Both lists are declared
        // before the dialog and so are destroyed after it.
        const std::vector<std::string> results = {"", "1,5", "1000", ""};
        THistorySearchDialog dialog(formulas, results, &form);
        dialog.show();
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("SearchEdit")),
                         QStringLiteral("zins"));
        shooter.Save(&dialog, "13-history-search");
    }
    // Two long names, so that the next picture shows how the dialog copes with them.
    form.Core().MainFunction().DeclareVariable("Zinssatz_Jahr");
    form.Core().MainFunction().DeclareVariable("ZinssatzJahrMonatTag");

    {
        TVarValuesDlg dialog(form.Core().MainFunction(), form.Core().Format(), &form,
                             &form.Core().Definitions());
        // Shown without exec, which would block before the picture could be taken.
        dialog.show();
        shooter.Save(&dialog, "14-variable-values");
    }
    {
        TAboutBox box(&form);
        box.SetMailAddress(QString::fromLatin1(TAppInfo::SupportMail));
        QStringList paragraphs;
        for (const std::string_view p : TInfoAdds::Paragraphs())
            paragraphs.append(QString::fromUtf8(p.data(), static_cast<qsizetype>(p.size())));
        box.AddTextPages(paragraphs);
        box.show();
        for (int page = 0; page < box.PageCount(); ++page) {
            if (page == 1)
                QTest::qWait(150);
            // Pads the page number to two digits, as in "15-about-00", so the files sort in page
            // order. The bytes are kept in a variable because Save only receives a pointer to
            // them.
            const QByteArray name =
                QStringLiteral("15-about-%1").arg(page, 2, 10, QLatin1Char('0')).toLatin1();
            shooter.Save(&box, name.constData());
            QTest::keyClick(&box, Qt::Key_PageDown);
        }
        QTest::keyClick(&box, Qt::Key_I);
        shooter.Save(&box, "16-about-time-stamp");
    }
    // Comes before HelpWindow() is used, since this call brings the window up.
    form.ShowHelp(TMainForm::HelpFunctions);
    shooter.Save(form.HelpWindow(), "17-help-functions");
    form.HelpWindow()->close();
    {
        // The analysis reads its formula from the core, so the text has to be set before each
        // Analyse.
        form.Core().SetInputText("x^3-3*x");
        TCurveAnalysisWindow window(form.Core(), &form);
        window.findChild<QLineEdit*>(QStringLiteral("FromEdit"))->setText(QStringLiteral("-3"));
        window.findChild<QLineEdit*>(QStringLiteral("ToEdit"))->setText(QStringLiteral("3"));
        window.Analyse();
        auto* report = window.findChild<QListWidget*>(QStringLiteral("ReportList"));
        // Selects the row of the maximum, which for x^3-3*x lies at x = -1 with the value 2. If
        // several rows began with this word, the last one would stay selected.
        for (int i = 0; i < report->count(); ++i)
            if (report->item(i)->text().startsWith(QStringLiteral("Maximum")))
                report->setCurrentRow(i);
        window.show();
        shooter.Save(&window, "18-curve-analysis");
        // The same window is used again. This quotient equals x+2+5/(x-2), so it has a pole at 2
        // and the slanted asymptote x+2.
        form.Core().SetInputText("(x^2+1)/(x-2)");
        window.findChild<QLineEdit*>(QStringLiteral("FromEdit"))->setText(QStringLiteral("-10"));
        window.findChild<QLineEdit*>(QStringLiteral("ToEdit"))->setText(QStringLiteral("10"));
        window.Analyse();
        shooter.Save(&window, "18-curve-analysis-asymptotes");
        // Jumps, a cusp off the axis, fast swings, a pole where the values overflow, a
        // rational function, very many roots, a root with its exact value: the window and
        // its PDF.
        const char* analyses[][4] = {{"x-floor(x)", "-4,5", "4,5", "18-curve-analysis-saw"},
                                     {"sin(100*x)", "-10", "10", "18-curve-analysis-many-roots"},
                                     {"x^2-2", "0", "5", "18-curve-analysis-exact-root"},
                                     {"1-(x^2)^(1/3)", "-3", "3", "18-curve-analysis-cusp"},
                                     {"sin(1/x)", "-0,01", "0,01", "18-curve-analysis-swings"},
                                     {"exp(1/x)", "-3", "3", "18-curve-analysis-overflow-pole"},
                                     {"(x^2-4)/(x^2-1)", "-5", "5", "18-curve-analysis-rational"}};
        // A row holds the formula, both ends of the range and the file name, which the PNG and the
        // PDF share. sin(100*x) has a root every pi/100, which makes 637 between -10 and 10.
        for (const auto& analysis : analyses) {
            form.Core().SetInputText(analysis[0]);
            window.findChild<QLineEdit*>(QStringLiteral("FromEdit"))
                ->setText(QString::fromUtf8(analysis[1]));
            window.findChild<QLineEdit*>(QStringLiteral("ToEdit"))
                ->setText(QString::fromUtf8(analysis[2]));
            window.Analyse();
            shooter.Save(&window, analysis[3]);
            shooter.SaveBytes(window.ReportPdf(), analysis[3], "pdf");
        }
    }
    {
        // The graph: a fresh tan(x), x*sin(x) beside its derivative, and an integral's area.
        struct Graph {
            const char* button;
            const char* formula;
            const char* file;
        };
        const Graph graphs[] = {
            {"SimpleCalcBtn", "tan(x)", "19-graph-fresh"},
            {"UseDiffBtn", "x*sin(x)", "19-graph"},
            {"UseIntgNumBtn", "x^2/10-2", "19-graph-integral"},
        };
        form.ScientificBtnClick();
        for (const Graph& graph : graphs) {
            form.findChild<QRadioButton*>(QString::fromLatin1(graph.button))->setChecked(true);
            // The core and the input box get the same formula, so they agree when the graph is
            // opened.
            form.Core().SetInputText(graph.formula);
            form.findChild<QPlainTextEdit*>(QStringLiteral("InputMemo"))
                ->setPlainText(QString::fromLatin1(graph.formula));
            form.GraphItemClick();
            // A fixed size makes the pictures comparable and keeps the mouse position below inside
            // the view. The window is asked for only after GraphItemClick has opened it.
            form.Graph()->resize(720, 520);
            QApplication::processEvents();
            // Moves the pointer over the drawing, so the picture shows the graph as it looks while
            // hovered.
            QTest::mouseMove(&form.Graph()->View(), QPoint(500, 200));
            shooter.Save(form.Graph(), graph.file);
        }
        form.Graph()->close();
    }
}

} // namespace
} // namespace kalmor

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kalmor::SetUpApplication();
    QDir::setCurrent(QDir::tempPath()); // keep the settings file out of the way
    const QString directory =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    // The working directory has already changed here, so the default "screenshots" ends up below
    // the temporary directory, as does any relative path given as an argument.
    kalmor::Run(QDir(directory).absolutePath());
    return 0;
}
