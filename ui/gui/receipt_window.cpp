// The receipt window: how the last calculation came to its result, in a small dialog.
#include "ui/gui/receipt_window.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/core/common/core_messages.h"
#include "ui/core/session/receipt.h"
#include "ui/gui/widget_text.h"
#include "ui/gui/window_texts.h"

namespace kalmor {

// Builds the whole dialog from the receipt and keeps no reference to it, so the receipt need not
// outlive the constructor.
TReceiptWindow::TReceiptWindow(const CalcReceipt& receipt, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReceiptWindow"));
    setWindowTitle(QText(UiReceiptTitle));
    Text_ = new QPlainTextEdit(this);
    Text_->setObjectName(QStringLiteral("ReceiptText"));
    Text_->setReadOnly(true);
    Text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    std::string text = receipt.Empty() ? std::string(RcNoReceipt) : receipt.Lines("");
    // Trailing line breaks would show as blank lines at the end of the text. The empty test guards
    // back(), which must not be called on an empty string.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    Text_->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QText(UiClose));
    // The Close button has the reject role, so the box reports it as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text_);
    layout->addWidget(buttons);
    const QFontMetrics metrics(Text_->font());
    // Three spare lines are added to the item count and the height is capped at 16 lines: 5 items
    // give 8 lines, 20 items give 16, and the rest is reached by scrolling.
    const int lines = static_cast<int>(receipt.Items.size()) + 3;
    resize(metrics.averageCharWidth() * 60, metrics.lineSpacing() * std::min(lines, 16) + 60);
}

QString TReceiptWindow::Text() const { return Text_->toPlainText(); }

} // namespace kalmor
