// Lines of a list that carry HTML (a typeset formula) drawn as rich text.
#include "ui/gui/rich_line_delegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>

namespace kalmor {

namespace {

// The line's HTML laid out in the item's font.
void Layout(QTextDocument& document, const QStyleOptionViewItem& option, const QString& html) {
    document.setDefaultFont(option.font);
    // The margin of 2 lies on each side and counts in document.size(), so a line's hint is 4
    // higher than its laid-out text.
    document.setDocumentMargin(2);
    document.setHtml(html);
}

} // namespace

void TRichLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QString html = index.data(RichTextRole).toString();
    if (html.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // The style still draws background, selection and icon; with the text left in, it would also
    // draw the plain text under the formula.
    item.text.clear();
    QStyle* style = item.widget != nullptr ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    QTextDocument document;
    Layout(document, item, html);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = item.palette;
    if (item.state & QStyle::State_Selected)
        context.palette.setColor(QPalette::Text, item.palette.color(QPalette::HighlightedText));
    painter->save();
    // The document draws from (0, 0), so the origin moves to the item's corner and the clip moves
    // with it: an item of 200 x 20 at (0, 40) is clipped to (0, 0, 200, 20).
    painter->translate(item.rect.topLeft());
    painter->setClipRect(item.rect.translated(-item.rect.topLeft()));
    document.documentLayout()->draw(painter, context);
    // The view draws its other lines with the same painter, so neither shift nor clip may remain.
    painter->restore();
}

// Uses the same option and Layout as paint, so that the room asked for fits what is drawn. No text
// width is set, so long lines are not wrapped.
QSize TRichLineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const QString html = index.data(RichTextRole).toString();
    if (html.isEmpty())
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QTextDocument document;
    Layout(document, item, html);
    return document.size().toSize();
}

} // namespace kalmor
