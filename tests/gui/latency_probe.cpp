// Measures how long the window takes from the Enter key to the painted result.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ui/gui/app_info.h"
#include "ui/gui/main_form.h"

// Times typing and calculating in a real main window and prints the figures in milliseconds. Each
// round types a formula, then times Enter up to the repainted result field. The samples are
// collected in two lists and reduced to medians at the end; a missing result or an unexposed
// window is reported on stderr while the run goes on.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromLatin1(kalmor::TAppInfo::Title));
    QDir::setCurrent(QDir::tempPath());
    kalmor::TMainForm form({}, kalmor::NumberFormat{});
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        std::fprintf(stderr, "the window was not exposed\n");
    auto* input = form.findChild<QPlainTextEdit*>(QStringLiteral("InputMemo"));
    auto* result = form.findChild<QLineEdit*>(QStringLiteral("ResultEdit"));
    const char* formulas[] = {"2*x+1", "Sqrt(2)*Pi", "Sin(Pi/6)^2+Cos(Pi/6)^2",
                              "Ln(Exp(3))*(1+2+3+4+5+6+7+8+9)", "ArcTan(1)*4-Pi"};
    std::vector<double> typing_ms;
    std::vector<double> enter_ms;
    // Forty rounds over five formulas run each formula eight times.
    for (int round = 0; round < 40; ++round) {
        input->clear();
        input->setFocus();
        const QString formula = QString::fromLatin1(formulas[round % 5]);
        QElapsedTimer typing;
        typing.start();
        QTest::keyClicks(input, formula);
        QApplication::processEvents();
        // Nanoseconds to milliseconds, shared among the keys: 10 ms for the five characters of
        // "2*x+1" count as 2 ms.
        typing_ms.push_back(typing.nsecsElapsed() / 1e6 / formula.size());
        // Emptied so that the check below cannot take the previous round's result for a new one.
        result->clear();
        QElapsedTimer enter;
        enter.start();
        QTest::keyClick(input, Qt::Key_Return);
        // repaint() paints at once, whereas update() would only schedule it outside the measured
        // time.
        result->repaint(); // the result as it reaches the screen
        enter_ms.push_back(enter.nsecsElapsed() / 1e6);
        if (result->text().isEmpty())
            std::fprintf(stderr, "no result for %s\n", formulas[round % 5]);
    }
    // Takes a copy, so sorting leaves the samples in order. The list must not be empty; with 40
    // values it returns index 20, the upper of the two middle ones.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("per typed key: median %.3f ms\n", median(typing_ms));
    std::printf("Enter to painted result: median %.3f ms, max %.3f ms\n", median(enter_ms),
                *std::max_element(enter_ms.begin(), enter_ms.end()));
    return 0;
}
