// The calculator: everything the main window holds and does, without any widget.
#include "ui/core/session/calculator.h"

#include <algorithm>
#include <exception>
#include <new>
#include <set>

#include "engine/functions/error_origin.h"
#include "engine/functions/tree_function.h"
#include "engine/numtext/number_text.h"
#include "engine/parser/definition_errors.h"
#include "engine/parser/definition_store.h"
#include "engine/parser/math_parser.h"
#include "engine/platform/engine_messages.h"
#include "engine/platform/utf8.h"
#include "engine/tree/function_list.h"
#include "engine/tree/node_count.h"
#include "engine/tree/node_errors.h"
#include "engine/tree/operator_node.h"
#include "engine/values/var_depot.h"
#include "ui/core/common/core_messages.h"
#include "ui/core/common/text_encoding.h"
#include "ui/core/input/pasted_text.h"
#include "ui/core/session/command_line.h"

namespace kalmor {
namespace {

// Runs a calculator session on plain data. ReadInput joins the input lines to one formula for the
// parser and records where each character came from; InputPosition relies on that record to turn
// parser places into places in the box. CalcButtonClick then either stores a definition or runs
// the selected mode, and spreads the outcome over the result fields and the history. Variables
// last from one calculation to the next, so a copy of them is taken before parsing, to name new
// ones and to undo a refused formula. Places count characters, not bytes.
int CharacterCount(std::string_view text) {
    int count = 0;
    for (const char c : text)
        count += IsUtf8Continuation(c) ? 0 : 1;
    return count;
}

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The separator goes between lines only, so no lines give an empty text and one line comes back
// unchanged.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += separator;
        text += lines[i];
    }
    return text;
}

// The formula of the input lines; a line that continues a letter or digit by a letter or
// digit gets a "+" in front. offsets, when given, receives for each character of the formula
// its position in the lines joined by one character.
std::string JoinInputLines(std::vector<std::string>& lines, std::vector<int>* offsets) {
    std::string formula;
    if (offsets != nullptr)
        offsets->clear();
    int lineStart = 0; // in characters
    for (std::string& line : lines) {
        // Pasted typographic characters are read as what they mean; the line keeps them.
        const ReadableText readable = ReadPastedText(line);
        const std::string_view text = readable.Text;
        std::size_t begin = 0;
        std::size_t end = text.size();
        // Without the cast, a UTF-8 byte from 0x80 up would be negative where char is signed, and
        // would be cut off as a blank.
        while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
            ++begin;
        while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
            --end;
        // A blank line adds nothing to the formula, but it still counts in lineStart below.
        if (begin < end) {
            int shift = 0;
            // The lines "12" and "3" become "12+3" instead of the number 123. The test uses the
            // text as read, so a full-width digit counts as a digit.
            if (!formula.empty() && IsAsciiAlnum(formula.back()) && IsAsciiAlnum(text[begin])) {
                // The "+" is written into the caller's line as well, so the box shows what is
                // calculated. On the next call the line starts with "+", so no second one is
                // added.
                line.insert(line.begin(), '+');
                formula += '+';
                if (offsets != nullptr)
                    offsets->push_back(lineStart);
                // The origins were taken before the "+" went in, so the rest of this line lies one
                // place further on.
                shift = 1;
            }
            // The characters cut off in front are single bytes.
            std::size_t character = begin;
            // For "12" and "3" the offsets are 0, 1, 3, 4: the second line starts at 3 with its
            // "+", and the digit lies at 3 + 1 + 0. Continuation bytes get no entry, as offsets
            // holds one per character.
            for (std::size_t i = begin; offsets != nullptr && i < end; ++i)
                if (!IsUtf8Continuation(text[i]))
                    offsets->push_back(lineStart + shift + readable.Origins[character++]);
            formula.append(text.substr(begin, end - begin));
        }
        // Counted after a "+" may have been inserted, so later lines start where the box shows
        // them; the 1 stands for the line break.
        lineStart += CharacterCount(line) + 1;
    }
    return formula;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The blank characters (single bytes) in front of text.
int LeadingBlanks(std::string_view text) {
    int count = 0;
    while (static_cast<std::size_t>(count) < text.size() &&
           IsBlank(text[static_cast<std::size_t>(count)]))
        ++count;
    return count;
}

// The text without the blanks around it: the blank the command-line reader puts in front of
// a formula given as words, or one typed, never makes a second history entry.
std::string_view WithoutBlanksAround(std::string_view text) {
    text.remove_prefix(static_cast<std::size_t>(LeadingBlanks(text)));
    // Nothing is left of a text made of blanks alone, so emptiness is tested before back().
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

Calculator::Calculator(NumberFormat format)
    : Edits(format), Definitions_(std::make_unique<TKaDefinitionStore>()),
      MainFunction_(std::make_unique<TKaMathTreeFunction>()), Format_(format) {
    auto parser = std::make_unique<TKaMathParser>(MainFunction_.get());
    parser->Definitions = Definitions_.get();
    parser->SetNumberFormat(format);
    Parser_ = parser.get();
    // The function takes over the parser here. Parser_ is only a borrowed pointer, valid while
    // MainFunction_ keeps this creator.
    MainFunction_->SetCreator(parser.release());
}

// Defaulted in this file, where the types held by the unique_ptr members are complete, as their
// deletion requires.
Calculator::~Calculator() = default;

std::string Calculator::ReadInput() {
    std::string formula = JoinInputLines(InputLines, &FormulaOffsets_);
    Parser_->SetText(formula);
    return formula;
}

// Works on a copy of the lines and without offsets, so neither the box nor the places of the last
// ReadInput change.
std::string Calculator::Formula() const {
    std::vector<std::string> lines = InputLines;
    return JoinInputLines(lines, nullptr);
}

void Calculator::AddToHistory(std::string_view text) { Hist.Add(text); }

int Calculator::InputPosition(int position) const {
    // position counts from 1. A 0 would wrap round to a huge index and be taken for a place behind
    // the end, so callers test for at least 1 first.
    const std::size_t index = static_cast<std::size_t>(position - 1);
    if (index < FormulaOffsets_.size())
        return FormulaOffsets_[index];
    // A place behind the last character, as when the formula ends too early, maps to just after
    // that character; an empty formula gives 0.
    return FormulaOffsets_.empty() ? 0 : FormulaOffsets_.back() + 1;
}

// Collects everything a calculation yields until no step can throw any more. The public fields are
// set from it only then, so an exception leaves the previous result standing.
struct Calculator::Outcome {
    ModeResult Result;
    std::optional<std::pair<int, int>> Selection;
    std::vector<std::string> Created;
    std::string Origin;
};

Calculator::Outcome Calculator::Receipted(ModeResult result,
                                          const std::vector<std::string>& before) {
    Outcome outcome;
    CalcReceipt& receipt = result.Receipt;
    const int first = Parser_->ErrorFirst;
    if (result.IsError && first >= 1 && !Parser_->ErrorReason.empty()) {
        const int last = Parser_->ErrorLast;
        const int start = InputPosition(first);
        // The end is exclusive, hence the 1. A last place before the first marks an empty range,
        // and the selection then shrinks to a caret at start.
        const int end = last < first ? start : InputPosition(last) + 1;
        outcome.Selection = {start, end};
        // The parser's refusal replaces whatever receipt the mode routine left.
        receipt = CalcReceipt{};
        receipt.Add(RcMethod, std::string(RcParser));
        receipt.Add(RcReason, Parser_->ErrorReason);
        // Counted from the formula's first character, whatever blanks stand in front.
        const int lead = LeadingBlanks(InputText());
        // Box places count from 0 and people count from 1. In "  2+*3" the star lies at 4, and 4 +
        // 1 - 2 leading blanks names it as character 3.
        const std::string first = std::to_string(start + 1 - lead);
        receipt.Add(RcPlace, end > start + 1
                                 ? FillMessage(RcCharacters, {first, std::to_string(end - lead)})
                                 : FillMessage(RcCharacter, {first}));
        receipt.Summarise(Parser_->ErrorReason);
    }
    // An evaluation error of the formula itself: where it arose.
    if (result.IsError && !outcome.Selection && MainFunction_->Tree() != nullptr &&
        MainFunction_->Tree()->ErrorText == result.Text) {
        // The qualifier is needed because ErrorOrigin alone means the member here. The search runs
        // only when the error text is the tree's own, so an error raised by a numerical method is
        // not traced into the formula.
        if (const std::optional<TKaErrorOrigin> origin =
                kalmor::ErrorOrigin(*MainFunction_->Tree())) {
            const std::string where = OriginText(*origin, Format_);
            receipt.Add(RcOrigin, where);
            receipt.Summarise(std::string(RcOrigin) + " " + where);
            outcome.Origin = where;
        }
    }
    // A refused formula created nothing (its names are forgotten).
    for (std::string& name :
         Parser_->ErrorText.empty() ? VariableNames() : std::vector<std::string>()) {
        if (std::find(before.begin(), before.end(), name) != before.end())
            continue;
        receipt.Add(RcNewVariable, name);
        receipt.Summarise(std::string(RcNewVariable) + " " + name);
        // The move empties name, so it comes after the receipt has used it.
        outcome.Created.push_back(std::move(name));
    }
    // receipt refers into result, so result is moved only when the receipt is finished.
    outcome.Result = std::move(result);
    return outcome;
}

// An entry without a stored result gives an empty text. Definitions are such entries, as
// DefineFromInput stores none.
std::string Calculator::HistoryResult(std::string_view entry) const {
    const auto found = HistoryResults_.find(entry);
    return found == HistoryResults_.end() ? std::string() : found->second;
}

std::vector<std::pair<std::string, Extended>> Calculator::StoredVariables() const {
    std::vector<std::pair<std::string, Extended>> variables;
    const int count = MainFunction_->VariableCount();
    for (int i = 0; i < count; ++i)
        variables.emplace_back(MainFunction_->VariableName(i), MainFunction_->VariableValue(i));
    return variables;
}

void Calculator::ForgetRefusedVariables(
    const std::vector<std::pair<std::string, Extended>>& before) {
    // Parsing adds names to the store, so an equal count means there is nothing to take back. If
    // only x is stored and "x+y*" is refused, y makes the count 2 and the store is rebuilt with x
    // alone.
    if (Parser_->ErrorText.empty() ||
        MainFunction_->VariableCount() == static_cast<int>(before.size()))
        return;
    // The refused formula has no tree, so nothing refers to the store's variables now.
    MainFunction_->VarDepot().Clear();
    for (const auto& [name, value] : before) {
        MainFunction_->DeclareVariable(name);
        MainFunction_->SetVariable(name, value);
    }
}

bool Calculator::ReadFormula(std::string_view runningVariable) {
    // Taken before the running variable is declared, so a refused formula takes that name away
    // again if it was new.
    const std::vector<std::pair<std::string, Extended>> before = StoredVariables();
    std::vector<std::string> names = VariableNames();
    ReadInput();
    MainFunction_->DeclareVariable(runningVariable);
    // Counted among the known names, so the running variable is not reported as one the formula
    // created.
    names.emplace_back(runningVariable);
    // Only parses and does not evaluate. An exception goes to the caller, with the result fields
    // still as they were.
    Parser_->Execute();
    const bool read = MainFunction_->Tree() != nullptr;
    ModeResult result;
    result.IsError = !read;
    result.Text = Parser_->ErrorText;
    Outcome outcome = Receipted(std::move(result), names);
    ResultText = std::move(outcome.Result.Text);
    ResultIsError = outcome.Result.IsError;
    Receipt = std::move(outcome.Result.Receipt);
    ErrorSelection = outcome.Selection;
    CreatedVariables = std::move(outcome.Created);
    ErrorOrigin.clear();
    ForgetRefusedVariables(before);
    return read;
}

// The returned text is the message of an exception. An ordinary formula error returns nothing and
// shows through ResultText and ResultIsError instead.
std::optional<std::string> Calculator::CalcButtonClick() {
    CaretPosition.reset();
    Outcome outcome;
    try {
        const std::vector<std::pair<std::string, Extended>> before = StoredVariables();
        const std::vector<std::string> variables = VariableNames();
        const std::string formula = ReadInput();
        // Decided before a mode runs, so a definition is stored whatever Mode says. An exception
        // other than a refused definition is still caught by the handlers below.
        if (IsDefinitionText(formula))
            return DefineFromInput(formula);
        outcome = Receipted(RunMode(Mode, *MainFunction_, *Parser_, Edits, Progress), variables);
        // A refused formula changes nothing: the names it read before the fault are gone.
        ForgetRefusedVariables(before);
    } catch (const ETooMuchInstances&) {
        // The first matching handler wins, so this special case has to stand before the general
        // one.
        return FillMessage(ReasonFormulaTooLarge, {std::to_string(MaxNodeCount())});
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    ResultText = std::move(outcome.Result.Text);
    ResultIsError = outcome.Result.IsError;
    Receipt = std::move(outcome.Result.Receipt);
    ErrorSelection = outcome.Selection;
    CreatedVariables = std::move(outcome.Created);
    ErrorOrigin = std::move(outcome.Origin);
    const int errorPos = Parser_->ErrorPos;
    if (errorPos >= 1) {
        // ErrorPos counts characters of the joined formula; the caret goes before that
        // character where it stands in the box.
        CaretPosition = InputPosition(errorPos);
        return std::nullopt;
    }
    // An evaluation error without a known place does go on into the history, with its error text
    // as the result.
    if (ErrorSelection)
        return std::nullopt; // a refusal with a known place stays out of the history
    std::string entry;
    try {
        entry = WithoutBlanksAround(JoinLines(InputLines, "\r\n"));
        AddToHistory(entry);
    } catch (const std::exception& error) {
        return std::string(error.what()); // the result stands, the history is as it was
    }
    try {
        // Done only after the history took the entry, because entry is moved away here. Repeating
        // a formula overwrites its earlier result.
        HistoryResults_.insert_or_assign(std::move(entry), ResultText);
        // Results of entries that left the history are dropped now and then.
        if (HistoryResults_.size() > 2 * Hist.Entries().size() + 16) {
            // With 100 entries in the history, this clearing starts at the 217th result. The set
            // holds views of the history's own strings, which do not change meanwhile.
            const std::set<std::string_view> kept(Hist.Entries().begin(), Hist.Entries().end());
            std::erase_if(HistoryResults_,
                          [&kept](const auto& result) { return !kept.contains(result.first); });
        }
    } catch (const std::bad_alloc&) {
        // The search then shows the entry without its result.
    }
    return std::nullopt;
}

std::string Calculator::Define(std::string_view text) {
    TKaVarDepot& depot = MainFunction_->VarDepot();
    // The definition is stored first and then printed from the store. A refusal leaves as an
    // exception, which DefineFromInput turns into an error text.
    return Definitions_->PrintedDefinition(Definitions_->Define(text, depot, Format_), depot);
}

std::optional<std::string> Calculator::DefineFromInput(const std::string& formula) {
    std::string result;
    bool refused = false;
    try {
        result = Define(formula);
    } catch (const EKaDefinitionError& error) {
        result = error.what();
        refused = true;
    }
    ResultText = std::move(result);
    ResultIsError = refused;
    // From here on, what an earlier calculation left is cleared, so its receipt and selection do
    // not stand beside the definition.
    Receipt = CalcReceipt{};
    ErrorSelection.reset();
    CreatedVariables.clear();
    ErrorOrigin.clear();
    if (!refused)
        AddToHistory(JoinLines(InputLines, "\r\n"));
    return std::nullopt;
}

bool Calculator::EqualsStartsDefinition() const {
    // Asks what the input would be if "=" were typed at its end. The body has to be empty, and a
    // name already taken by a built-in or an own function gives false.
    const std::optional<TKaDefinition> head = SplitDefinition(Formula() + "=");
    return head && head->Body.empty() && FunctionList().FindFunction(head->Name) < 0 &&
           Definitions_->Find(head->Name) == nullptr;
}

std::vector<std::string> Calculator::OwnFunctionNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < Definitions_->Count(); ++i)
        names.push_back(Definitions_->At(i).Name);
    return names;
}

std::optional<std::string> Calculator::HistoryEntryClick(int index) {
    if (index < 0 || index >= Hist.Count())
        return std::nullopt;
    // The entry is copied into the input lines before the calculation can change the history it
    // comes from.
    SetInputText(Hist.Entries()[static_cast<std::size_t>(index)]);
    return CalcButtonClick();
}

std::string Calculator::InputText() const { return JoinLines(InputLines, "\n"); }

std::vector<std::string> Calculator::FunctionNames() const {
    const TKaAbstractFunctionList* list = MainFunction_->FunctionList;
    // The function's own list is used when it has one, otherwise the general list.
    const TKaAbstractFunctionList& names = list != nullptr ? *list : FunctionList();
    std::vector<std::string> result;
    for (int i = 0; i < names.Count(); ++i)
        result.push_back(names.Name(i));
    return result;
}

std::vector<std::string> Calculator::VariableNames() const {
    std::vector<std::string> result;
    const int count = MainFunction_->VariableCount();
    for (int i = 0; i < count; ++i)
        result.push_back(MainFunction_->VariableName(i));
    return result;
}

void Calculator::SetInputText(std::string_view text) {
    // The lines are emptied before text is read, so text must not point into them.
    InputLines.clear();
    if (text.empty())
        return;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            InputLines.push_back(std::move(line));
            // A moved-from string may hold anything, so it is cleared before the next line is
            // collected.
            line.clear();
            // "\r\n" is one break, so "1\r\n2" gives two lines and not three.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // The rest after the last break is a line even when it is empty, so "1\n" gives "1" and an
    // empty line.
    InputLines.push_back(std::move(line));
}

bool Calculator::InputEmpty() const {
    for (const std::string& line : InputLines)
        if (!line.empty())
            return false;
    return true;
}

void Calculator::ToggleScientificPanel() {
    ScientificPanelVisible = !ScientificPanelVisible;
    // Closing the panel leaves Mode as it is.
    if (ScientificPanelVisible)
        Mode = CalcMode::Simple;
}

std::optional<std::string> Calculator::ApplyCommandLine(const std::vector<std::string>& words) {
    const TKaMathCommandLine line(words, Format_);
    Parser_->SetText(line.Formula);
    for (int i = 0; i < line.VarListCount(); ++i) {
        MainFunction_->DeclareVariable(line.VarListName(i));
        // A variable listed without a value is declared only.
        if (const std::optional<Extended> value = line.VarListValue(i))
            MainFunction_->SetVariable(line.VarListName(i), *value);
    }
    SetInputText(Parser_->Text());
    if (line.Delta)
        Edits.DeltaEdit = DisplayForm(*line.Delta, Format_);
    if (line.MaxIterations)
        Edits.MaxIterEdit = *line.MaxIterations;

    // Opening the panel returns to the simple calculation; the mode is chosen after it.
    const auto openPanel = [this](CalcMode mode) {
        ScientificPanelVisible = true;
        Mode = mode;
    };
    const std::string& v = line.VarName;
    // The first kind that applies wins: derivative, integral, iteration, then simplification.
    if (line.DiffLevel > 0) {
        MainFunction_->DeclareVariable(v);
        if (line.Numeric) {
            openPanel(CalcMode::DiffNum);
            Edits.DiffNumVarEdit = v;
            Edits.DiffCountNumEdit = line.DiffLevel;
            // The variable's stored value becomes the point, so a value given for it on the
            // command line is used. It has to be declared before it is read.
            Edits.DiffNumXValueEdit = DisplayForm(MainFunction_->GetVariable(v), Format_);
        } else {
            openPanel(CalcMode::Diff);
            Edits.DiffVarEdit = v;
            Edits.DiffCountEdit = line.DiffLevel;
        }
    } else if (line.Integrate) {
        MainFunction_->DeclareVariable(v);
        if (line.Numeric) {
            openPanel(CalcMode::IntgNum);
            Edits.IntgNumVarEdit = v;
            // The lower bound is the variable's current value; only the upper bound and the width
            // come from the command line itself.
            Edits.IntgNumFromEdit = DisplayForm(MainFunction_->GetVariable(v), Format_);
            Edits.IntgNumToEdit = DisplayForm(line.UpperBound, Format_);
            Edits.IntgNumIntvEdit = DisplayForm(line.Interval, Format_);
        } else {
            openPanel(CalcMode::Intg);
            Edits.DiffVarEdit = v;
        }
    } else if (line.Iterate) {
        MainFunction_->DeclareVariable(v);
        openPanel(CalcMode::Iteration);
        Edits.IterVarEdit = v;
        Edits.StartEdit = DisplayForm(MainFunction_->GetVariable(v), Format_);
    } else if (line.SimplifyMode) {
        // Simplification is the one mode run at once here; the others only fill in their edits.
        openPanel(CalcMode::Simplify);
        try {
            ReadInput(); // the formula as the input box reads it
            ModeResult result =
                RunMode(CalcMode::Simplify, *MainFunction_, *Parser_, Edits, Progress);
            ResultText = std::move(result.Text);
            ResultIsError = result.IsError;
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
    }
    return std::nullopt;
}

std::string Calculator::VariableListHint() {
    std::string hint;
    const int count = MainFunction_->VariableCount();
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            hint += '\r';
        hint += MainFunction_->VariableName(i);
        hint += '=';
        hint += ExtendedToStr(MainFunction_->VariableValue(i));
    }
    // The whole list is built first and then cut, so a long one can end within an entry.
    return CutToChars(hint, MaxHintChars);
}

} // namespace kalmor
