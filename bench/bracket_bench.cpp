// Typing into an input box that holds a 5 000-character formula, with and without the
// bracket marks, so that their cost per key shows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <string>

#include "ui/gui/bracket_highlighter.h"

namespace {

// sin(x*(1+2)) repeated up to 5 000 characters, with one bracket left open in front.
QString LongFormula() {
    QString text = QStringLiteral("(");
    while (text.size() < 5000)
        text += QStringLiteral("sin(x*(1+2))+");
    return text.left(5000);
}

// One iteration: a key typed at the end, then taken back with Backspace. A ")" changes the
// marks each time (the worst case), a letter leaves them as they are.
void TypeKeys(benchmark::State& state, bool marked, Qt::Key key, const QString& text) {
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    if (marked)
        new kalmor::TBracketHighlighter(&edit);
    edit.setPlainText(LongFormula());
    edit.moveCursor(QTextCursor::End);
    edit.show();
    QApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&edit, &press);
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(&edit, &back);
        edit.viewport()->repaint();
    }
}

void BM_BracketPlain(benchmark::State& state) {
    TypeKeys(state, false, Qt::Key_ParenRight, QStringLiteral(")"));
}
void BM_BracketMarked(benchmark::State& state) {
    TypeKeys(state, true, Qt::Key_ParenRight, QStringLiteral(")"));
}
void BM_LetterPlain(benchmark::State& state) {
    TypeKeys(state, false, Qt::Key_X, QStringLiteral("x"));
}
void BM_LetterMarked(benchmark::State& state) {
    TypeKeys(state, true, Qt::Key_X, QStringLiteral("x"));
}
BENCHMARK(BM_BracketPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BracketMarked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LetterPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LetterMarked)->Unit(benchmark::kMicrosecond);

} // namespace
