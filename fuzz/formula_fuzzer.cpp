// Fuzz target: the whole formula pipeline. Text is parsed, evaluated, simplified, derived and
// integrated, every tree printed and parsed again; then the calculator runs the text in the
// mode the first byte chooses.
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/functions/printer.h"
#include "engine/functions/tree_function.h"
#include "engine/numtext/number_text.h"
#include "engine/parser/math_parser.h"
#include "engine/symbolic/differencer.h"
#include "engine/symbolic/integrator.h"
#include "engine/symbolic/simplifier.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/node_count.h"
#include "engine/tree/operator_node.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/result_check.h"
#include "ui/core/session/calculator.h"

namespace kalmor {
namespace {

// A tree function with its own store, its parser, and the variables x and y.
struct Formula {
    explicit Formula(Extended x) : Function(std::make_unique<TKaMathTreeFunction>()) {
        auto parser = std::make_unique<TKaMathParser>(Function.get());
        Parser = parser.get();
        Function->SetCreator(parser.release());
        Function->DeclareVariable("x");
        Function->SetVariable("x", x);
        Function->DeclareVariable("y");
        Function->SetVariable("y", 2.0L);
    }
    std::unique_ptr<TKaMathTreeFunction> Function;
    TKaMathParser* Parser;
};

// The shape of a tree as its text shows it: sums, products with quotients, and power chains
// flattened, negations taken out of products, a negative constant read as a negated one.
// A printed formula must parse to the same shape; exact is the shape without any of that.
struct Shape {
    std::string Text;
    bool Negative = false;
};

std::string ShapeOf(const TKaOperatorNode* node);

// An operator left with one operand (a lone ")" gave no other) prints as that operand.
const TKaOperatorNode* Unwrap(const TKaOperatorNode* node) {
    while (
        node != nullptr && node->ChildCount() == 1 &&
        (node->Code == opAdd || node->Code == opMul || node->Code == opDiv || node->Code == opPow))
        node = node->Child(0);
    return node;
}

std::string LeafShape(const TKaOperatorNode& node, bool& negative) {
    if (node.IsVariable())
        return node.NodeText();
    const Extended v = node.LeafValue();
    negative = v < 0.0L;
    return ExtendedToStr(negative ? -v : v);
}

// Factors of a product or quotient, each marked "*" or "/", with the sign they carry.
void Factors(const TKaOperatorNode& wrapped, bool inverse, std::vector<std::string>& out,
             bool& negative) {
    const TKaOperatorNode& node = *Unwrap(&wrapped);
    const bool chain = node.Code == opMul || node.Code == opDiv;
    if (!chain) {
        const TKaOperatorNode* inner = &node;
        while (inner->Code == opNeg && inner->ChildCount() == 1 && inner->Child(0) != nullptr) {
            negative = !negative;
            inner = inner->Child(0);
        }
        if (inner != &node && (inner->Code == opMul || inner->Code == opDiv) && !inverse) {
            Factors(*inner, inverse, out, negative);
            return;
        }
        if (inner->IsConstant()) {
            bool n = false;
            const std::string leaf = LeafShape(*inner, n);
            negative = negative != n;
            out.push_back((inverse ? "/" : "*") + leaf);
            return;
        }
        out.push_back((inverse ? "/" : "*") + ShapeOf(inner));
        return;
    }
    for (int i = 0; i < node.ChildCount(); ++i) {
        const TKaOperatorNode* child = Unwrap(node.Child(i));
        if (child == nullptr) {
            out.push_back("?");
            continue;
        }
        const bool childInverse = node.Code == opDiv && i >= 1;
        // A quotient's divisors that are products keep their brackets: one factor each.
        if (childInverse && (child->Code == opMul || child->Code == opDiv)) {
            out.push_back(std::string(inverse != childInverse ? "/" : "*") + ShapeOf(child));
            continue;
        }
        Factors(*child, inverse != childInverse, out, negative);
    }
}

// The terms of a sum in order, nested sums opened.
void Terms(const TKaOperatorNode& sum, std::vector<std::string>& out) {
    for (int i = 0; i < sum.ChildCount(); ++i) {
        const TKaOperatorNode* t = Unwrap(sum.Child(i));
        if (t != nullptr && t->Code == opAdd)
            Terms(*t, out);
        else
            out.push_back(ShapeOf(t));
    }
}

std::string ShapeOf(const TKaOperatorNode* wrapped) {
    const TKaOperatorNode* node = Unwrap(wrapped);
    if (node == nullptr)
        return "?";
    if (node->IsConstant() || node->IsVariable()) {
        bool negative = false;
        const std::string leaf = LeafShape(*node, negative);
        return negative ? "neg(" + leaf + ")" : leaf;
    }
    std::string text;
    switch (node->Code) {
    case opAdd: {
        std::vector<std::string> shapes;
        Terms(*node, shapes);
        text = "add(";
        for (const std::string& t : shapes)
            text += t + ",";
        return text + ")";
    }
    case opMul:
    case opDiv:
    case opNeg: {
        std::vector<std::string> factors;
        bool negative = false;
        if (node->Code == opNeg && (node->ChildCount() != 1 || node->Child(0) == nullptr))
            return "neg(?)";
        Factors(*node, false, factors, negative);
        if (factors.size() == 1 && factors[0].front() == '*')
            text = factors[0].substr(1);
        else {
            text = "mul(";
            for (const std::string& f : factors)
                text += f + ",";
            text += ")";
        }
        return negative ? "neg(" + text + ")" : text;
    }
    case opPow: {
        std::vector<std::string> parts;
        const TKaOperatorNode* base = node;
        std::vector<const TKaOperatorNode*> exponents;
        while (base != nullptr && base->Code == opPow && base->ChildCount() >= 1) {
            for (int i = base->ChildCount() - 1; i >= 1; --i)
                exponents.push_back(base->Child(i));
            base = Unwrap(base->Child(0));
        }
        text = "pow(" + ShapeOf(base);
        for (auto e = exponents.rbegin(); e != exponents.rend(); ++e)
            text += "," + ShapeOf(*e);
        return text + ")";
    }
    default:
        text = std::to_string(node->Code) + "(";
        for (int i = 0; i < node->ChildCount(); ++i)
            text += ShapeOf(node->Child(i)) + ",";
        return text + ")";
    }
}

// The exact structure: codes, child counts and leaf texts.
std::string ExactShapeOf(const TKaOperatorNode* node) {
    if (node == nullptr)
        return "?";
    if (node->IsConstant() || node->IsVariable())
        return node->NodeText();
    std::string text = std::to_string(node->Code) + "(";
    for (int i = 0; i < node->ChildCount(); ++i)
        text += ExactShapeOf(node->Child(i)) + ",";
    return text + ")";
}

struct Outcome {
    std::string ErrorText;
    Extended Value = 0.0L;
};

Outcome Evaluate(TKaMathTreeFunction& f) {
    f.Evaluate();
    return Outcome{f.GetErrorText(), f.GetErrorText().empty() ? f.Value : 0.0L};
}

bool SameOutcome(const Outcome& a, const Outcome& b) {
    const bool bothNaN = std::isnan(a.Value) && std::isnan(b.Value);
    return a.ErrorText == b.ErrorText &&
           (bothNaN || std::memcmp(&a.Value, &b.Value, ExtendedBytes) == 0);
}

// Whether the text may call rnd, whose every evaluation draws a new number.
bool MayDrawRandomNumbers(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("rnd") != std::string::npos;
}

// Evaluating again, and at another point, goes through the tree's flattened form: each
// outcome must be the one a fresh tree gives node by node.
void RequireRepeatedEvaluations(Formula& f, const std::string& text, const Outcome& first,
                                Extended x) {
    if (MayDrawRandomNumbers(text))
        return;
    FuzzRequire(SameOutcome(Evaluate(*f.Function), first),
                "a repeated evaluation gives the first outcome", text);
    for (const Extended other : {x * 0.5L + 1.0L, -x, 0.0L}) {
        Formula fresh(other);
        fresh.Parser->SetText(text);
        const Outcome expected = Evaluate(*fresh.Function);
        f.Function->SetVariable("x", other);
        FuzzRequire(SameOutcome(Evaluate(*f.Function), expected),
                    "a repeated evaluation at another point gives the fresh outcome", text);
    }
    f.Function->SetVariable("x", x);
}

// The printed text of a tree, or nothing when printing refused (with one of its messages).
std::optional<std::string> Print(const TKaMathTreeFunction& f) {
    try {
        return FunctionText(f);
    } catch (const std::exception& error) {
        FuzzRequire(IsSystemMessage(error.what()), "printing fails with a message", error.what());
        return std::nullopt;
    }
}

// A printed formula parses again, and from then on printing and parsing agree: the text of
// the reparsed tree parses into a tree that prints that same text. (The first text may
// differ: a tree that is not the parser's own, such as a sum left with one term, prints in
// brackets the parser then drops.)
void RequireReparsesOnce(const std::string& printed, Extended x, const char* what) {
    std::string reprinted;
    {
        Formula again(x);
        again.Parser->SetText(printed);
        again.Parser->Execute();
        FuzzRequire(again.Parser->ErrorText.empty() && again.Function->Tree() != nullptr, what,
                    printed + " -> " + again.Parser->ErrorText);
        const std::optional<std::string> text = Print(*again.Function);
        FuzzRequire(text.has_value(), "a reparsed formula prints", printed);
        reprinted = *text;
    }
    // The tree above is gone, so the same number of nodes is free again.
    Formula third(x);
    third.Parser->SetText(reprinted);
    third.Parser->Execute();
    const std::optional<std::string> stable = Print(*third.Function);
    FuzzRequire(third.Parser->ErrorText.empty() && stable && *stable == reprinted,
                "printing a reparsed formula is stable",
                printed + " -> " + reprinted + " -> " + stable.value_or("(refused)"));
}

// Roughly the nodes a text needs: one per name, number and operator (brackets have none).
int TokenCount(std::string_view text) {
    int count = 0;
    bool inWord = false;
    for (const char c : text) {
        const char lower = static_cast<char>(c | 0x20);
        const bool word = IsDigit(c) || c == '.' || (lower >= 'a' && lower <= 'z');
        if (word && !inWord)
            ++count;
        else if (!word && c != '(' && c != ')' && c != ' ')
            ++count;
        inWord = word;
    }
    return count;
}

void RequireReparses(const std::string& printed, Extended x, const char* what) {
    // A text may need more nodes than the tree it was printed from ("x-1" from a sum with the
    // constant -1); one that cannot fit under the node limit is not read again.
    if (NodeCount() + TokenCount(printed) + 16 > MaxNodeCount())
        return;
    const int nodes = NodeCount();
    RequireReparsesOnce(printed, x, what);
    FuzzRequire(NodeCount() == nodes, "parsing a printed formula leaves no node behind", printed);
}

// True when every numeral of text has at most 15 significant digits, so that its printed
// constant reads back to the same Extended, and no random numbers are drawn.
bool ValuesSurvivePrinting(std::string_view text) {
    std::size_t significant = 0;
    bool leading = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            if (c != '0' || !leading) {
                leading = false;
                if (++significant > 15)
                    return false;
            }
        } else if (c != '.') {
            significant = 0;
            leading = true;
        }
        const char lower = static_cast<char>(c | 0x20);
        if (lower == 'r' && i + 2 < text.size() && (text[i + 1] | 0x20) == 'n' &&
            (text[i + 2] | 0x20) == 'd')
            return false;
    }
    return true;
}

// The derivative or antiderivative (Creator) of source: printed and parsed again when there
// is one, else failing with a message.
template <class Creator>
void RequireTransformReparses(TKaMathTreeFunction& source, Extended x, const std::string& what) {
    TKaMathTreeFunction result;
    auto* creator = new Creator(&result);
    result.SetCreator(creator);
    creator->SetSourceFunction(&source);
    creator->Execute();
    if (!creator->ErrorText.empty()) {
        FuzzRequire(IsSystemMessage(creator->ErrorText), what + " fails with a message",
                    creator->ErrorText);
        return;
    }
    const std::optional<std::string> printed = Print(result);
    result.SetTree(nullptr); // its nodes are free for the reparse
    if (printed)
        RequireReparses(*printed, x, ("a printed " + what + " parses again").c_str());
}

void Pipeline(const std::string& text, Extended x) {
    Formula f(x);
    const int startNodes = NodeCount();
    f.Parser->SetText(text);
    const Outcome first = Evaluate(*f.Function);
    if (!first.ErrorText.empty())
        FuzzRequire(IsSystemMessage(first.ErrorText), "evaluation fails with a message",
                    first.ErrorText);
    if (f.Function->Tree() == nullptr)
        return;
    // Each fresh tree must fit under the node limit beside the first.
    if (2 * (NodeCount() - startNodes) + NodeCount() <= MaxNodeCount())
        RequireRepeatedEvaluations(f, text, first, x);

    const std::optional<std::string> printed = Print(*f.Function);
    if (!printed)
        return;
    // A second copy of the tree must fit under the node limit beside the first.
    const int treeNodes = NodeCount() - startNodes;
    const bool roomForCopy = NodeCount() + treeNodes <= MaxNodeCount();
    if (roomForCopy) {
        RequireReparses(*printed, x, "a printed formula parses again");
        Formula again(x);
        again.Parser->SetText(*printed);
        const Outcome second = Evaluate(*again.Function);
        const std::string shape = ShapeOf(f.Function->Tree());
        FuzzRequire(
            ShapeOf(again.Function->Tree()) == shape, "a printed formula parses to the same tree",
            text + " | " + *printed + " | " + shape + " | " + ShapeOf(again.Function->Tree()));
        // Grouping the text does not show may round differently; the same tree may not.
        if (ValuesSurvivePrinting(text) &&
            ExactShapeOf(again.Function->Tree()) == ExactShapeOf(f.Function->Tree()))
            FuzzRequire(second.ErrorText == first.ErrorText && second.Value == first.Value,
                        "a printed formula evaluates as the original",
                        text + " | " + *printed + " | " + first.ErrorText + " | " +
                            second.ErrorText);
    }

    // Derivative and antiderivative of the parsed formula, each printed and parsed again.
    const int nodes = NodeCount();
    RequireTransformReparses<TKaMathDifferencer>(*f.Function, x, "derivative");
    FuzzRequire(NodeCount() == nodes, "a derivative leaves no node behind", text);
    RequireTransformReparses<TKaMathIntegrator>(*f.Function, x, "antiderivative");
    FuzzRequire(NodeCount() == nodes, "an antiderivative leaves no node behind", text);

    try {
        Simplify(*f.Function);
    } catch (const std::exception& error) {
        FuzzRequire(IsSystemMessage(error.what()), "simplification fails with a message",
                    error.what());
        return;
    }
    if (const std::optional<std::string> s = Print(*f.Function))
        RequireReparses(*s, x, "a printed simplification parses again");
}

// One calculation of the calculator in the chosen mode; stops long numerical work after a
// quarter of a second through the progress callback.
void Calculate(const std::string& text, CalcMode mode, std::uint8_t params, Extended x) {
    // High symbolic orders are not stoppable and may take seconds; the stress tests time them.
    constexpr std::int32_t symbolicOrders[] = {1, 2, 3, 5, 7, 12, 0, -1};
    constexpr std::int32_t numericOrders[] = {1, 2, 3, 6, 12, 40, 63, 64};
    constexpr const char* widths[] = {"0.1", "0.5", "1e-3", "1e-12", "0", "-1", "x", "1e-7"};
    constexpr const char* starts[] = {"0", "1", "-2.5", "1e300"};

    Calculator calc;
    calc.MainFunction().DeclareVariable("x");
    calc.MainFunction().SetVariable("x", x);
    calc.Mode = mode;
    calc.Edits.DiffCountEdit = symbolicOrders[params & 7];
    calc.Edits.DiffCountNumEdit = numericOrders[params & 7];
    calc.Edits.IntgNumIntvEdit = widths[(params >> 3) & 7];
    calc.Edits.StartEdit = starts[(params >> 3) & 3];
    calc.Edits.MaxIterEdit = (params & 0x40) != 0 ? 32767 : 1000;
    if ((params & 0x80) != 0) {
        calc.Edits.DiffVarEdit = calc.Edits.IterVarEdit = calc.Edits.DiffNumVarEdit =
            calc.Edits.IntgNumVarEdit = "y";
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    calc.Progress = [deadline](std::uint64_t, std::uint64_t) {
        return std::chrono::steady_clock::now() > deadline;
    };
    calc.SetInputText(text);

    const std::optional<std::string> box = calc.CalcButtonClick();
    if (box) {
        FuzzRequire(IsSystemMessage(*box), "an error box shows a message", *box);
        return;
    }
    if (calc.CaretPosition)
        FuzzRequire(*calc.CaretPosition >= 0 &&
                        *calc.CaretPosition <= static_cast<int>(calc.InputText().size()),
                    "the caret stays inside the input", std::to_string(*calc.CaretPosition));
    const std::string& result = calc.ResultText;
    if (calc.ResultIsError) {
        FuzzRequire(IsSystemMessage(result), "an error result is a message", result);
        return;
    }
    const bool formulaResult =
        mode == CalcMode::Simplify || mode == CalcMode::Diff || mode == CalcMode::Intg;
    if (formulaResult && result.empty())
        FuzzRequire(calc.MainFunction().Tree() == nullptr,
                    "only a formula without tree (empty, or a lone bracket) gives an empty result");
    else if (formulaResult)
        RequireReparses(result, x, "a formula result parses again");
    else
        FuzzRequire(IsNumberText(result), "a numerical result is a number text", result);
}

// Byte 0: the mode; byte 1: the parameters of the mode; byte 2: the value of x; the rest is
// the formula, lines separated by line feeds.
void RunInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return;
    constexpr Extended xValues[] = {0.0L, 1.0L, -1.0L, 0.5L, 2.0L, 1e300L, -3.25L, 1e-300L};
    const auto mode = static_cast<CalcMode>(data[0] % 7);
    const Extended x = xValues[data[2] & 7];
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);

    const int nodes = NodeCount();
    if (text.find('\n') == std::string::npos && text.find('\r') == std::string::npos)
        Pipeline(text, x);
    FuzzRequire(NodeCount() == nodes, "the pipeline leaves no node behind");
    Calculate(text, mode, data[1], x);
    FuzzRequire(NodeCount() == nodes, "a calculation leaves no node behind");
}

} // namespace
} // namespace kalmor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kalmor::RunInput(data, size);
    return 0;
}
