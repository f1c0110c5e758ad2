// Window test of the report's typeset lines: the simplified derivatives carry their HTML and
// are drawn as rich text, taller than a plain line where a fraction stands.
#include "ui/gui/rich_line_delegate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>

#include "tests/gui/gui_test_support.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/curve_analysis_window.h"
#include "ui/gui/main_form.h"

namespace kalmor {
namespace {

// Runs a curve analysis of a rational function and follows one simplified derivative from the
// report's text through the HTML in its RichTextRole to the height the delegate asks for. The
// formula goes into the form's core first, because Analyse takes it from there.
TEST(RichLineDelegateTest, SimplifiedDerivativesAreDrawnTypeset) {
    // The form reads this file when it starts, so settings left by another test would otherwise
    // leak in.
    QFile::remove(QStringLiteral("kalmor.ini"));
    TMainForm form({}, GermanNumbers);
    form.Core().SetInputText("(x^2-4)/(x^2-1)");
    TCurveAnalysisWindow window(form.Core(), &form);
    window.findChild<QLineEdit*>(QStringLiteral("FromEdit"))->setText(QStringLiteral("-3"));
    window.findChild<QLineEdit*>(QStringLiteral("ToEdit"))->setText(QStringLiteral("3"));
    window.Analyse();
    auto* report = window.findChild<QListWidget*>(QStringLiteral("ReportList"));
    ASSERT_NE(report, nullptr);
    int rich = -1;
    // Found by its text, not by a fixed row. The numerator is 2x(x^2-1) - 2x(x^2-4) = 6x.
    for (int i = 0; i < report->count(); ++i)
        if (report->item(i)->text() == QStringLiteral("f'(x) = 6x/(x² − 1)² (vereinfacht)"))
            rich = i;
    ASSERT_GE(rich, 0) << "the simplified first derivative";
    const QString html = report->item(rich)->data(RichTextRole).toString();
    EXPECT_TRUE(html.contains(QStringLiteral("<table"))) << html.toStdString();
    EXPECT_TRUE(report->item(0)->data(RichTextRole).toString().isEmpty()) << "a plain line";

    QAbstractItemDelegate* delegate = report->itemDelegate();
    ASSERT_NE(qobject_cast<TRichLineDelegate*>(delegate), nullptr);
    QStyleOptionViewItem option;
    option.initFrom(report);
    // The same option serves both calls, so a difference in height can only come from the rows.
    const int richHeight = delegate->sizeHint(option, report->model()->index(rich, 0)).height();
    const int plainHeight = delegate->sizeHint(option, report->model()->index(0, 0)).height();
    EXPECT_GT(richHeight, plainHeight) << "a stacked fraction needs two lines";
}

} // namespace
} // namespace kalmor
