// The bundled German help, shown in a window of its own at a help context.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace kalmor {

class THelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Shows the help at the section of context (10000, 20000, 30000); any other number shows
    // the contents.
    void ShowContext(int context);
    // The anchor shown last ("" for the contents).
    QString CurrentAnchor() const { return Anchor_; }
    QTextBrowser* Browser() const { return Browser_; }

  private:
    QTextBrowser* Browser_;
    QString Anchor_;
};

} // namespace kalmor
