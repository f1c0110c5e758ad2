// The calculator: everything the main window holds and does, without any widget.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/numeric/progress.h"
#include "ui/core/input/history.h"
#include "ui/core/input/number_edit.h"
#include "ui/core/session/calculation_modes.h"
#include "ui/core/session/receipt.h"
#include "ui/core/settings/window_placement.h"

namespace kalmor {

class TKaMathTreeFunction;
class TKaMathParser;
class TKaDefinitionStore;

class Calculator {
  public:
    // Creates MainFunction with its own variable store and its parser. The person reads and
    // writes numbers in format: the input, the edits, the results, the receipts.
    explicit Calculator(NumberFormat format = {});
    ~Calculator();
    Calculator(const Calculator&) = delete;
    Calculator& operator=(const Calculator&) = delete;

    TKaMathTreeFunction& MainFunction() { return *MainFunction_; }
    TKaMathParser& Parser() { return *Parser_; }
    NumberFormat Format() const { return Format_; }
    // The names of the function list the main function holds, in list order (the function
    // menu), and of the main function's variables, in store order (the variable menu).
    std::vector<std::string> FunctionNames() const;
    std::vector<std::string> VariableNames() const;

    // The own functions the formulas may call: from a formula "f(x) = ...", the console's
    // --define and the settings file. Define checks and stores one and returns it as the
    // printer writes it; a refusal raises EKaDefinitionError and changes nothing.
    TKaDefinitionStore& Definitions() { return *Definitions_; }
    std::string Define(std::string_view text);
    // Whether "=" typed after the input starts a definition rather than calculating: the input
    // is "NAME(VAR; ...)" with a NAME that is no function yet (such an input is no formula).
    bool EqualsStartsDefinition() const;
    // The own functions' names in the order of their definition (the function menu).
    std::vector<std::string> OwnFunctionNames() const;

    // The whole "=": reads the input, runs the selected mode, writes the result, then moves
    // the caret to a syntax error or records the input in the history. When a step raises,
    // result, caret and history stay as they were and the message is returned for the error
    // box; otherwise nothing is returned.
    std::optional<std::string> CalcButtonClick();
    // Joins the input lines into the formula and hands it to the parser (which discards the
    // tree of MainFunction). A line that continues a letter or digit by a letter or digit gets
    // a "+" in front, in InputLines too. Returns the formula.
    std::string ReadInput();
    // The formula ReadInput would hand to the parser, leaving input and parser as they are.
    std::string Formula() const;
    void AddToHistory(std::string_view text);
    // The result text a history entry gave in this run; empty for one loaded and not
    // calculated since (the settings file keeps formulas only).
    std::string HistoryResult(std::string_view entry) const;
    // Reads the input and parses it as a formula of runningVariable (declared first), without
    // calculating: a refusal sets ResultText ("Syntaxfehler"), Receipt and ErrorSelection as
    // "=" does and leaves the store as it was; a formula read sets CreatedVariables (the
    // running variable not among them). Whether the formula was read.
    bool ReadFormula(std::string_view runningVariable);
    // A history entry clicked: its text becomes the input, then "=".
    std::optional<std::string> HistoryEntryClick(int index);

    // Reads and applies the command-line words as the window's creation does (formula,
    // variables, mode and its edits; \C simplifies at once). Returns an error-box message if
    // the immediate simplification raised.
    std::optional<std::string> ApplyCommandLine(const std::vector<std::string>& words);

    // The input box as text: lines joined by "\n"; setting it splits at "\r\n", "\n" or "\r".
    std::string InputText() const;
    void SetInputText(std::string_view text);
    bool InputEmpty() const;

    // The scientific panel's button: toggles the panel; opening it selects Simple.
    void ToggleScientificPanel();

    // The hint of the input box: "name=value" per variable in store order, separated by
    // "\r", "." as decimal point, cut at 255 characters.
    std::string VariableListHint();

    // Settings file: programName + ".ini" in the current directory when one is there, else
    // in $XDG_CONFIG_HOME/programName/ (default ~/.config), see SettingsFilePath.
    void SetSettingsFileName(std::string_view programName);
    const std::string& SettingsFileName() const { return SettingsFileName_; }
    // Reads the file (panel visibility, variables, history with MaxCount, placement). A
    // missing file gives the defaults; a failure returns its message (defaults applied).
    std::optional<std::string> LoadSettings();
    // Writes the file atomically (its directory made when missing); a failure returns its
    // message and leaves the old file.
    std::optional<std::string> SaveSettings();

    // State the window shows and edits.
    std::vector<std::string> InputLines;
    CalcMode Mode = CalcMode::Simple;
    ModeEdits Edits;
    std::string ResultText;
    bool ResultIsError = false;
    // After a syntax error with a position: where the caret goes, in characters from 0 over
    // InputText(), before the character the error is at; nothing when the last calculation
    // set no caret.
    std::optional<int> CaretPosition;
    // The receipt of the last calculation: its method's items, the parser's reason and place
    // after a refusal, and the variables the calculation created.
    CalcReceipt Receipt;
    // After a refusal of the parser with a known place: the characters it concerns, from
    // first to one past the last in characters over InputText() (equal: the place before).
    std::optional<std::pair<int, int>> ErrorSelection;
    // The variables the last calculation created, in store order.
    std::vector<std::string> CreatedVariables;
    // Where the last calculation's evaluation error arose ("1/(x-1) bei x = 1"), where the
    // engine can tell; empty otherwise.
    std::string ErrorOrigin;
    History Hist;
    bool ScientificPanelVisible = false;
    WindowPlacement Placement;
    WindowPlacement GraphPlacement; // the graph window's
    GraphInterval GraphView;        // the graph's or the analysis' last interval
    // Long calculations call it; returning true stops them ("Berechnung abgebrochen").
    TKaProgressCallback Progress;

  private:
    std::unique_ptr<TKaDefinitionStore> Definitions_;
    std::unique_ptr<TKaMathTreeFunction> MainFunction_;
    TKaMathParser* Parser_; // owned by MainFunction_
    NumberFormat Format_;
    std::string SettingsFileName_;
    // For each character of the last formula, its position in InputText().
    std::vector<int> FormulaOffsets_;
    // The position in InputText() of the formula's character at 1-based position.
    int InputPosition(int position) const;
    struct Outcome;
    // "=" on a definition: its printed form or its refusal becomes the result.
    std::optional<std::string> DefineFromInput(const std::string& formula);
    // Receipt, ErrorSelection and CreatedVariables of a calculation that found the variables
    // before, its mode's result in hand.
    Outcome Receipted(ModeResult result, const std::vector<std::string>& before);
    std::map<std::string, std::string, std::less<>> HistoryResults_;
    // The store's variables with their values, in store order.
    std::vector<std::pair<std::string, Extended>> StoredVariables() const;
    // After a refused formula: the store gets back the variables of before (the parse may
    // have created some before it failed).
    void ForgetRefusedVariables(const std::vector<std::pair<std::string, Extended>>& before);
};

} // namespace kalmor
