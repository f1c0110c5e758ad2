// The main window: formula input, result line, scientific panel and popup menus over the core
// (main_form.cpp, main_form_panel.cpp, main_form_keys.cpp).
#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/session/calculation_modes.h"
#include "ui/gui/calc_progress.h"

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTextCursor;
class QToolButton;

namespace kalmor {

struct PanelItem;

class Calculator;
class TColumnMenu;
class THelpWindow;
class GraphWindow;

class TMainForm : public QWidget {
    Q_OBJECT
  public:
    // Help contexts of the window, the variable values and the function list.
    static constexpr int HelpMainWindow = 10000;
    static constexpr int HelpVariables = 20000;
    static constexpr int HelpFunctions = 30000;
    // The window's width as designed; the scientific panel's rows are laid out for it.
    static constexpr int DesignWidth = 326;

    // words: the command line without the program path.
    // Numbers are read and written in format.
    TMainForm(const std::vector<std::string>& words, NumberFormat format,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    Calculator& Core() { return *Core_; }
    // Twice the result line, plus the scientific panel while it is shown.
    int OneLineHeight() const;
    bool InOneLineHeight() const { return height() <= OneLineHeight(); }

    // The actions a user reaches by mouse or keyboard, public for the tests.
    void CalcButtonClick();
    void ScientificBtnClick();
    void OneLineItemClick();
    void VarValuesBtnClick();
    void CurveAnalysisClick();
    void Info1Click();
    // "Rechenweg...": the receipt of the last calculation.
    void ReceiptItemClick();
    void ShowHelp(int context);
    // "Graph..." and Ctrl+G: opens the graph window on the input's formula.
    void GraphItemClick();
    GraphWindow* Graph() const { return GraphWindow_; }
    // Opens a popup menu at a screen point (non-blocking).
    void OpenPopup(QMenu* menu, const QPoint& screen_point);

    TColumnMenu* FuncPopupMenu() const { return FuncPopupMenu_; }
    TColumnMenu* VarPopupMenu() const { return VarPopupMenu_; }
    QMenu* HistoryPopupMenu() const { return HistoryPopupMenu_; }
    QMenu* AllPopupMenu() const { return AllPopupMenu_; }
    THelpWindow* HelpWindow() const { return HelpWindow_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void CreateScientificPanel();
    // The scientific panel's controls, in the order they are made (their focus order).
    static const std::vector<PanelItem>& PanelItems();
    void CreateMenus();
    // The function, variable and history lists opened by their keys and the history button.
    void CreateListMenus();
    // Rückgängig, Ausschneiden, Kopieren, Einfügen, Alles auswählen of the input.
    void AddEditEntries();
    // Ctrl+C and "Kopieren": the selection of the input, or the result without one.
    void CopyInputOrResult();
    void FormShow();
    void FormResize();
    void InputPanelResize();
    void ResultPanelResize();
    void InputMemoChange();
    // Shows or hides the scientific panel and sets the panel heights and button caption.
    void SetScientificPanel(bool visible);
    void SimpleCalcBtnClick(QRadioButton* clicked);
    bool InputMemoKeyPress(QKeyEvent* event);
    bool FormKeyPress(QObject* receiver, QKeyEvent* event);
    void StartEditExit(QLineEdit* edit);
    // The check of a number or variable edit, the same on leaving it, while typing and
    // before a calculation.
    std::optional<std::string> EditWarning(QLineEdit* edit) const;
    void MarkEdit(QLineEdit* edit);
    void ShowEditWarning(QLineEdit* edit, const std::string& warning);
    // Whether the number edits the mode reads hold numbers; the first that does not gets
    // its warning.
    bool ModeNumbersValid();
    void FunctionEntryClick(const QString& name, Qt::KeyboardModifiers modifiers);
    void VariableEntryClick(const QString& name);
    void HistoryEntryClick(int index);
    // Ctrl+R: the history search; its choice is a history entry click.
    void SearchHistory();
    // "Als Befehlszeile kopieren": the calculation as a kalmor-cli command line.
    void CopyCommandLine();
    void FillFunctionMenu(TColumnMenu* menu);
    void FillVariableMenu(TColumnMenu* menu);
    void FillHistoryMenu(QMenu* menu);
    void AllPopupMenuPopup();
    void RecallHistory(int step);
    void ClearInput();
    // Replaces the whole input as one edit; returns the cursor at the end of the new text.
    QTextCursor ReplaceInput(const QString& text);

    // Core hand-over: the widgets' state into the core, and its outputs back.
    void WriteInputs();
    // The input box takes the core's input lines (a "+" may have been put in front).
    void SyncInput();
    void ReadOutputs(const std::string& old_result);
    void ReadModeAndEdits();
    void UpdateVariableHint();
    // The receipt's summary as the result's tooltip; a refusal's place selected in the input.
    void ShowReceipt();
    void ShowError(const std::optional<std::string>& message);
    // The line below the result: text in red, or as a warning with the sign in the result
    // box; empty hides it. The window keeps one line's height when it had it.
    void ShowNote(const QString& text, bool warning);
    int NoteHeight() const;
    // The note's line shows as much of its text as its width holds.
    void FitNote();
    // The progress dialog of the calculation or curve analysis that starts (title: what runs)
    // or ends.
    void BeginProgress(const QString& title);
    void EndProgress();
    // Below the input's caret, on the screen: where the popups open from the keyboard.
    QPoint CaretPoint() const;
    // A key typed while one of the window's menus is open: type-ahead, the menu's own keys,
    // or the input takes it. True when it was handled.
    bool PopupKeyPress(QMenu* menu, QKeyEvent* event);
    // Whether the plain menu takes letter: an entry's mnemonic, or the first entry starting
    // with it made the active one.
    static bool MenuTakesLetter(QMenu& menu, QChar letter);
    bool IsOwnMenu(const QMenu* menu) const;

    std::unique_ptr<Calculator> Core_;

    QFrame* InputPanel_;
    QPlainTextEdit* InputMemo_;
    QToolButton* HistoryBtn_;
    QPushButton* VarValuesBtn_;
    QPushButton* CalcButton_;
    QFrame* DownPanel_;
    QFrame* ScientificPanel_;
    QFrame* ResultPanel_;
    QLineEdit* ResultEdit_;
    QPushButton* ScientificBtn_;
    QLabel* ResultNote_;
    QAction* WarningSign_;

    QRadioButton* SimpleCalcBtn_;
    QRadioButton* SimplifyBtn_;
    // "genau": the accurate methods for the three numerical modes.
    QCheckBox* PreciseCheck_;
    QRadioButton* UseIterationBtn_;
    QRadioButton* UseDiffBtn_;
    QRadioButton* UseIntgBtn_;
    QRadioButton* UseDiffNumBtn_;
    QRadioButton* UseIntgNumBtn_;
    QLineEdit* IterVarEdit_;
    QLineEdit* StartEdit_;
    QLineEdit* DeltaEdit_;
    QSpinBox* MaxIterEdit_;
    QLineEdit* DiffVarEdit_;
    QSpinBox* DiffCountEdit_;
    QLineEdit* DiffNumVarEdit_;
    QSpinBox* DiffCountNumEdit_;
    QLineEdit* DiffNumXValueEdit_;
    QLineEdit* IntgNumVarEdit_;
    QLineEdit* IntgNumFromEdit_;
    QLineEdit* IntgNumToEdit_;
    QLineEdit* IntgNumIntvEdit_;
    std::vector<QRadioButton*> ModeButtons_;
    std::vector<QLineEdit*> NumberEdits_;
    std::vector<QLineEdit*> VarEdits_;
    int PanelWidth_ = 0;

    QMenu* AllPopupMenu_;
    TColumnMenu* FunctionsItem_;
    TColumnMenu* VarItem_;
    QMenu* AllHistoryItem_;
    QAction* VarValuesItem_;
    QAction* OneLineItem_;
    QAction* UndoItem_ = nullptr;
    QAction* CutItem_ = nullptr;
    TColumnMenu* FuncPopupMenu_;
    TColumnMenu* VarPopupMenu_;
    QMenu* HistoryPopupMenu_;
    THelpWindow* HelpWindow_ = nullptr;
    GraphWindow* GraphWindow_ = nullptr;
    TCalcProgress Progress_;

    bool Shown_ = false;
    bool Saved_ = false;
    bool InExitCheck_ = false;
    const QEvent* PreviewedKey_ = nullptr;
    bool Joining_ = false;
    int HistoryRecall_ = -1;
    QString RecallDraft_;
};

} // namespace kalmor
