// The history search (Ctrl+R): matches listed newest first while the text is typed; Enter
// chooses one, Esc closes.
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QListView;

namespace kalmor {

class HistoryMatchModel;
class HistorySearch;

class THistorySearchDialog : public QDialog {
    Q_OBJECT

  public:
    // formulas newest first, with the result each gave (empty when unknown).
    THistorySearchDialog(const std::vector<std::string>& formulas,
                         const std::vector<std::string>& results, QWidget* parent = nullptr);
    ~THistorySearchDialog() override;

    // The history index of the chosen entry after Enter, or -1.
    int ChosenIndex() const { return Chosen_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Search(const QString& text);
    void Choose();

    std::unique_ptr<HistorySearch> Search_;
    HistoryMatchModel* Model_;
    QLineEdit* SearchEdit_;
    QListView* MatchList_;
    int Chosen_ = -1;
};

} // namespace kalmor
