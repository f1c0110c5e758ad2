// The bundled German help, shown in a window of its own at a help context.
#include "ui/gui/help_window.h"

#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/gui/widget_text.h"
#include "ui/gui/window_texts.h"

namespace kalmor {

// Shows the help page in a text browser that fills a top-level window. The constructor loads the
// page once from the program's resources; ShowContext then only scrolls to an anchor and brings
// the window to the front.
THelpWindow::THelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), Browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QText(UiHelpTitle));
    Browser_->setObjectName(QStringLiteral("HelpBrowser"));
    Browser_->setAccessibleName(QText(UiHelpText));
    Browser_->setOpenExternalLinks(true);
    Browser_->setSource(QUrl(QStringLiteral("qrc:/help/hilfe.html")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Browser_);
    resize(560, 520);
    // Closing only hides the window, so ShowContext can show the same object again.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void THelpWindow::ShowContext(int context) {
    switch (context) {
    case 10000:
    case 20000:
    case 30000:
        // 20000 gives the anchor "kontext-20000", a name the page has to contain.
        Anchor_ = QStringLiteral("kontext-") + QString::number(context);
        break;
    default:
        Anchor_.clear();
        break;
    }
    if (Anchor_.isEmpty())
        Browser_->scrollToAnchor(QStringLiteral("inhalt"));
    else
        Browser_->scrollToAnchor(Anchor_);
    show();
    // Brings forward a window that is already open behind others.
    raise();
    activateWindow();
}

} // namespace kalmor
