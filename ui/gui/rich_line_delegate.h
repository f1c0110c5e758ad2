// Lines of a list that carry HTML (a typeset formula) drawn as rich text; other lines as usual.
#pragma once

#include <QStyledItemDelegate>

namespace kalmor {

// The item role whose string is a line's HTML; an empty string: the plain text is drawn.
inline constexpr int RichTextRole = Qt::UserRole + 1;

class TRichLineDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace kalmor
