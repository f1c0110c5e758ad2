// Bracket marks in a text edit while it is typed in: the pair at the caret highlighted, an
// unmatched bracket in red. Nothing is ever inserted.
#include "ui/gui/bracket_highlighter.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include "ui/core/input/bracket_match.h"

namespace kalmor {

TBracketHighlighter::TBracketHighlighter(QPlainTextEdit* edit) : QObject(edit), Edit_(edit) {
    setObjectName(QStringLiteral("BracketHighlighter"));
    connect(edit, &QPlainTextEdit::cursorPositionChanged, this, &TBracketHighlighter::Update);
    connect(edit, &QPlainTextEdit::textChanged, this, &TBracketHighlighter::Update);
}

void TBracketHighlighter::Update() {
    const QString text = Edit_->toPlainText();
    const BracketMarks marks = MatchBrackets(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()),
        Edit_->textCursor().position());
    QList<QTextEdit::ExtraSelection> selections;
    const auto mark = [&](int at, const QTextCharFormat& format) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(Edit_->document());
        selection.cursor.setPosition(at);
        selection.cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
        selection.format = format;
        selections.append(selection);
    };
    if (marks.Open >= 0) {
        QTextCharFormat pair;
        pair.setBackground(QColor(0xb4, 0xd7, 0xff));
        mark(marks.Open, pair);
        mark(marks.Close, pair);
    }
    QTextCharFormat unmatched;
    unmatched.setForeground(Qt::red);
    unmatched.setFontWeight(QFont::Bold);
    for (const int at : marks.Unmatched)
        mark(at, unmatched);
    // The edit lays out and repaints for new marks; marks that stayed where they were (the
    // old ones move with the text) are left alone.
    const QList<QTextEdit::ExtraSelection> current = Edit_->extraSelections();
    bool same = current.size() == selections.size();
    for (qsizetype i = 0; same && i < current.size(); ++i)
        same = current[i].cursor.selectionStart() == selections[i].cursor.selectionStart() &&
               current[i].cursor.selectionEnd() == selections[i].cursor.selectionEnd() &&
               current[i].format == selections[i].format;
    if (!same)
        Edit_->setExtraSelections(selections);
}

} // namespace kalmor
