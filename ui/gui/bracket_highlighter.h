// Bracket marks in a text edit while it is typed in: the pair at the caret highlighted, an
// unmatched bracket in red. Nothing is ever inserted.
#pragma once

#include <QObject>

class QPlainTextEdit;

namespace kalmor {

class TBracketHighlighter : public QObject {
    Q_OBJECT

  public:
    // Marks the brackets of edit from now on; the highlighter belongs to edit.
    explicit TBracketHighlighter(QPlainTextEdit* edit);

  private:
    void Update();

    QPlainTextEdit* Edit_;
};

} // namespace kalmor
