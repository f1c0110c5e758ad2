// The "Info..." dialog: product data, links, and a page area with icon, system and tip pages.
#pragma once

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace kalmor {

class TStepper;
class TSystem;

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    // Set by the main window before the box is shown.
    void SetMailAddress(const QString& address);
    // Appends one text page per paragraph; a paragraph naming our web site links to it.
    void AddTextPages(const QStringList& paragraphs);

    // The bar colour of the memory gauge for a free share of value percent.
    static QColor ResourceColour(int value);
    // The link behind a caption: the caption itself when it already is a web address.
    static QString LinkTarget(const QString& caption);
    // The mail link with its subject line.
    QString MailLink() const;

    int PageCount() const;
    int CurrentPage() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Product name, version, time stamp, copyright and comment.
    void BuildProductLabels(QWidget* panel);
    void BuildSystemPage();
    void ShowPage(int index);
    void AboutTimerTimer();
    void OpenLink(QObject* sender);

    QLabel* ProductName_;
    QLabel* Version_;
    QLabel* TimeStamp_;
    QLabel* Copyright_;
    QLabel* CommentLabel_;
    QLabel* LinkLabel_;
    QLabel* MailLabel_;
    TStepper* Scroller_;
    QStackedWidget* Notebook_;
    QPushButton* OKButton_;
    QTimer* AboutTimer_;
    std::unique_ptr<TSystem> SystemCheck_;

    QProgressBar* LoadMemGauge_ = nullptr;
    QLabel* FreeMemLabel_ = nullptr;
    QLabel* TotalMemLabel_ = nullptr;
    QLabel* CpuModelLabel_ = nullptr;
    QLabel* MhzLbLabel_ = nullptr;
    QLabel* MhzLabel_ = nullptr;
};

} // namespace kalmor
