// A popup menu whose entries run in columns of ten, with a bar between the columns.
#include "ui/gui/column_menu.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace kalmor {

namespace {

// A flat menu entry that remembers the modifiers of the click that chose it.
class TEntryButton : public QPushButton {
  public:
    using QPushButton::QPushButton;
    Qt::KeyboardModifiers ClickModifiers = Qt::NoModifier;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Stored before the base call, because that call emits clicked and the handler reads
        // ClickModifiers at that moment.
        ClickModifiers = event->modifiers();
        QPushButton::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Return and Enter choose the focused entry here; other keys, Space among them, keep the
        // button's usual handling.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            ClickModifiers = event->modifiers();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

} // namespace

TColumnMenu::TColumnMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

void TColumnMenu::SetEntries(const QStringList& names) {
    // Deletes the old widget action, which this menu owns, and with it the holder and its buttons.
    // Buttons_ has to be emptied along with it, or it would keep dangling pointers.
    clear();
    Buttons_.clear();
    if (names.isEmpty())
        return;

    auto* holder = new QWidget(this);
    // One style sheet for all the entries, parsed once rather than once per entry.
    holder->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 2px 10px; border: none; }"
                       "QPushButton:hover, QPushButton:focus { background: palette(highlight);"
                       " color: palette(highlighted-text); }"));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    QVBoxLayout* column = nullptr;
    for (int i = 0; i < names.size(); ++i) {
        // A column starts at entries 0, 10, 20 and so on, with a bar before each column but the
        // first: 23 names give columns of 10, 10 and 3 and two bars.
        if (i % EntriesPerColumn == 0) {
            if (i > 0) {
                auto* bar = new QFrame(holder);
                bar->setFrameShape(QFrame::VLine);
                bar->setFrameShadow(QFrame::Sunken);
                row->addWidget(bar);
            }
            column = new QVBoxLayout;
            column->setSpacing(0);
            row->addLayout(column);
        }
        auto* button = new TEntryButton(holder);
        button->setText(names.at(i));
        button->setAccessibleName(names.at(i));
        button->setFlat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFocusPolicy(Qt::StrongFocus);
        connect(button, &QPushButton::clicked, this, [this, button, i, name = names.at(i)] {
            const Qt::KeyboardModifiers modifiers =
                button->ClickModifiers | QGuiApplication::keyboardModifiers();
            // Reset after reading, so the modifiers of this choice do not carry over to a later
            // one.
            button->ClickModifiers = Qt::NoModifier;
            // Closes this menu and then each enclosing menu, stopping at the first parent that is
            // not a QMenu; the signal goes out only after that.
            for (QWidget* menu = this; qobject_cast<QMenu*>(menu) != nullptr;
                 menu = menu->parentWidget())
                menu->close();
            emit EntryClicked(i, name, modifiers);
        });
        column->addWidget(button);
        Buttons_.append(button);
    }
    // Only the last column can be short; the stretch keeps its entries at the top.
    if (column != nullptr)
        column->addStretch(1);

    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(holder);
    addAction(action);
}

bool TColumnMenu::JumpTo(QChar letter) {
    const qsizetype count = Buttons_.size();
    // Stays -1 when no entry has the focus, so the search below begins at entry 0.
    qsizetype focused = -1;
    for (qsizetype i = 0; i < count; ++i)
        if (focusWidget() == Buttons_[i])
            focused = i;
    for (qsizetype step = 1; step <= count; ++step) {
        // With 5 entries and entry 3 focused the order is 4, 0, 1, 2, 3. The focused entry comes
        // last, so it is found again when it is the only match.
        QPushButton* button = Buttons_[(focused + step + count) % count];
        if (button->text().startsWith(letter, Qt::CaseInsensitive)) {
            button->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace kalmor
