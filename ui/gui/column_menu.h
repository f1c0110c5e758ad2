// A popup menu whose entries run in columns of ten, with a bar between the columns.
#pragma once

#include <QMenu>
#include <QStringList>

class QPushButton;

namespace kalmor {

class TColumnMenu : public QMenu {
    Q_OBJECT
  public:
    static constexpr int EntriesPerColumn = 10;

    explicit TColumnMenu(const QString& title, QWidget* parent = nullptr);

    // Replaces every entry; an empty list leaves the menu empty.
    void SetEntries(const QStringList& names);
    int EntryCount() const { return static_cast<int>(Buttons_.size()); }
    // The clickable entry at index (for tests and keyboard focus).
    QPushButton* Entry(int index) const { return Buttons_.at(index); }
    // Type-ahead: gives the focus to the next entry after the focused one that starts with
    // letter (case ignored), from the first again at the end. False when no entry does.
    bool JumpTo(QChar letter);

  signals:
    // An entry was chosen; modifiers are those held at the moment of the click.
    void EntryClicked(int index, const QString& name, Qt::KeyboardModifiers modifiers);

  private:
    QList<QPushButton*> Buttons_;
};

} // namespace kalmor
