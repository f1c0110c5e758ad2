// The receipt window: how the last calculation came to its result, in a small dialog.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace kalmor {

struct CalcReceipt;

class TReceiptWindow : public QDialog {
    Q_OBJECT
  public:
    explicit TReceiptWindow(const CalcReceipt &receipt, QWidget *parent = nullptr);

    // The text shown: "Name: Wert" per line, or the note that there is no receipt.
    QString Text() const;

  private:
    QPlainTextEdit *Text_;
};

} // namespace kalmor
