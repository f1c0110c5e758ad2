// The history search (Ctrl+R): matches listed newest first while the text is typed; Enter
// chooses one, Esc closes.
#include "ui/gui/history_search_dialog.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include "ui/core/input/history_search.h"
#include "ui/gui/pixel_font.h"
#include "ui/gui/widget_text.h"
#include "ui/gui/window_texts.h"

namespace kalmor {

// The matches as list rows: the formula on one line, then " = " and its result when known.
class HistoryMatchModel : public QAbstractListModel {
  public:
    // Keeps references to both lists, not copies, so the caller's vectors must outlive the model.
    HistoryMatchModel(const std::vector<std::string>& formulas,
                      const std::vector<std::string>& results, QObject* parent)
        : QAbstractListModel(parent), Formulas_(formulas), Results_(results) {}

    // Stores only the address of the matches: the vector must stay in place until the next call.
    // The reset makes the view drop its rows and its current index, so Search has to select a row
    // again.
    void SetMatches(const std::vector<int>& matches) {
        beginResetModel();
        Matches_ = &matches;
        endResetModel();
    }

    // Translates a list row into an index of the history. With the matches {4, 1} row 1 gives 1; a
    // row outside the list, or a call before the first SetMatches, gives -1.
    int IndexAt(int row) const {
        return Matches_ && row >= 0 && row < static_cast<int>(Matches_->size())
                   ? (*Matches_)[static_cast<std::size_t>(row)]
                   : -1;
    }

    // A valid parent asks for the children of a row, and a flat list has none.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() || !Matches_ ? 0 : static_cast<int>(Matches_->size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const int entry = IndexAt(index.row());
        if (entry < 0 || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const auto at = static_cast<std::size_t>(entry);
        QString text = QString::fromStdString(Formulas_[at]);
        // A row is one line high, so "a+\r\nb" is listed as "a+ b".
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        // The results may be fewer than the formulas; such a row shows the formula alone.
        if (at < Results_.size() && !Results_[at].empty())
            text += QStringLiteral("  = ") + QString::fromStdString(Results_[at]);
        return text;
    }

  private:
    const std::vector<std::string>& Formulas_;
    const std::vector<std::string>& Results_;
    const std::vector<int>* Matches_ = nullptr;
};

// Both the search and the model work on the same two lists, so an index found by one fits the
// other.
THistorySearchDialog::THistorySearchDialog(const std::vector<std::string>& formulas,
                                           const std::vector<std::string>& results, QWidget* parent)
    : QDialog(parent), Search_(std::make_unique<HistorySearch>()) {
    setObjectName(QStringLiteral("HistorySearchDialog"));
    setWindowTitle(QText(UiSearchTitle));
    setFont(PixelFont(13));
    Search_->SetEntries(formulas, results);
    Model_ = new HistoryMatchModel(formulas, results, this);

    auto* label = new QLabel(QText(UiSearchLabel), this);
    SearchEdit_ = new QLineEdit(this);
    SearchEdit_->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit_->setAccessibleName(QText(UiSearchEdit));
    label->setBuddy(SearchEdit_);
    MatchList_ = new QListView(this);
    MatchList_->setObjectName(QStringLiteral("MatchList"));
    MatchList_->setAccessibleName(QText(UiSearchMatches));
    MatchList_->setUniformItemSizes(true); // keeps a list of many entries quick
    MatchList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MatchList_->setModel(Model_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(SearchEdit_);
    layout->addWidget(MatchList_);
    resize(420, 300);

    connect(SearchEdit_, &QLineEdit::textChanged, this, &THistorySearchDialog::Search);
    connect(SearchEdit_, &QLineEdit::returnPressed, this, &THistorySearchDialog::Choose);
    connect(MatchList_, &QListView::activated, this, &THistorySearchDialog::Choose);
    // The filter sees the keys of the edit before the edit does.
    SearchEdit_->installEventFilter(this);
    // textChanged comes only with a change, so the first list needs a call by hand, after the
    // model and the entries are in place.
    Search(QString());
}

// Defined here because the header only declares HistorySearch, and unique_ptr needs the complete
// type to delete it.
THistorySearchDialog::~THistorySearchDialog() = default;

// The model keeps the address of what Find returns, so that list must live on until the next
// search. Selecting the first row lets Enter choose at once.
void THistorySearchDialog::Search(const QString& text) {
    Model_->SetMatches(Search_->Find(text.toStdString()));
    if (Model_->rowCount(QModelIndex()) > 0)
        MatchList_->setCurrentIndex(Model_->index(0));
}

// Without a current row it tries row 0. On an empty list IndexAt gives -1, and the dialog stays
// open.
void THistorySearchDialog::Choose() {
    const QModelIndex current = MatchList_->currentIndex();
    Chosen_ = Model_->IndexAt(current.isValid() ? current.row() : 0);
    if (Chosen_ >= 0)
        accept();
}

bool THistorySearchDialog::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down in the search text move through the matches.
    if (watched == SearchEdit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            // Sent straight to the list while the focus stays in the edit. Returning true keeps
            // the edit from handling the key as well.
            QCoreApplication::sendEvent(MatchList_, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kalmor
