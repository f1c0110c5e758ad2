// Formula trees typeset as people write them, as Unicode text and as simple HTML.
#include "engine/exact/typeset.h"

#include <cmath>
#include <string_view>

#include "engine/platform/text_case.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

namespace {

// How tightly a piece binds, for the brackets around it.
enum Level : int { SumLevel = 1, NegLevel = 2, ProductLevel = 3, PowerLevel = 4, AtomLevel = 5 };

// Text never carries its own outer brackets. The code that places a piece inside a larger formula
// compares Binding with the level that place needs and adds them there. Pieces built from a string
// alone, such as |x| or a variable, keep AtomLevel and so stay unbracketed everywhere.
struct Piece {
    std::string Text;
    int Binding = AtomLevel;
    bool Numeric = false;  // a plain number: a factor after it is written without a sign
    bool Negative = false; // starts with a minus sign
};

class Typesetter {
  public:
    explicit Typesetter(bool html) : Html_(html) {}

    // Works bottom-up: each case sets its operands through Set again, joins their texts and
    // reports the binding of the result for the caller's own bracket decision.
    Piece Set(const TKaOperatorNode& node) const {
        if (node.IsConstant())
            return Constant(node);
        if (node.IsVariable())
            return Variable(node);
        // One null operand turns the whole node into a question mark, so the cases below can
        // dereference this node's operands.
        for (int i = 0; i < node.ChildCount(); ++i)
            if (node.Child(i) == nullptr)
                return {"?"};
        switch (node.Code) {
        case opAdd:
            return Sum(node);
        // The operand needs ProductLevel: a·b keeps its place as −a·b, while a sum or a second
        // negation gets brackets, as in −(a + b) and −(−a).
        case opNeg: {
            const Piece operand = Set(*node.Child(0));
            return {"−" + Bracketed(operand, ProductLevel), NegLevel, false, true};
        }
        case opMul:
            return Product(node);
        // Operands fold from the left, a/b/c meaning (a/b)/c. The dividend is bracketed only when
        // it is a sum. A divisor must bind tighter than a product, so a/(b·c) keeps its brackets
        // and a/b² needs none.
        case opDiv: {
            Piece acc = Set(*node.Child(0));
            for (int i = 1; i < node.ChildCount(); ++i) {
                const Piece divisor = Set(*node.Child(i));
                acc = {Bracketed(acc, NegLevel) + "/" + Bracketed(divisor, PowerLevel),
                       ProductLevel};
            }
            return acc;
        }
        // Further exponents apply to the result so far: operands x, 2, 3 give (x²)³, the brackets
        // coming from Raised.
        case opPow: {
            Piece acc = Set(*node.Child(0));
            for (int i = 1; i < node.ChildCount(); ++i)
                acc = Power(acc, *node.Child(i));
            return acc;
        }
        // Ranks as a power, not an atom, so a second factorial or an exponent brackets it: (x!)!
        // and (x!)².
        case opFact:
            return {Bracketed(Set(*node.Child(0)), AtomLevel) + "!", PowerLevel};
        case fnSqr:
            return Raised(Set(*node.Child(0)), "2");
        case fnSqrt:
            return Root(Set(*node.Child(0)));
        case fnAbs:
            return {"|" + Set(*node.Child(0)).Text + "|"};
        case fnExp: {
            const Piece argument = Set(*node.Child(0));
            if (Html_)
                return {"e<sup>" + argument.Text + "</sup>", PowerLevel};
            // The raised form needs a superscript for every character of the argument: 2x gives
            // e²ˣ, but x/2 has a slash and falls through to exp(x/2). The raised form is a power
            // and the call form an atom, so only the first is bracketed when it becomes a base.
            if (const std::string raised = SuperscriptText(argument.Text); !raised.empty())
                return {"e" + raised, PowerLevel};
            return {"exp(" + argument.Text + ")"};
        }
        default:
            return {node.NodeText() + "(" + Set(*node.Child(0)).Text + ")"};
        }
    }

  private:
    // The ASCII hyphen becomes the typographic minus, the only sign the rest of this class looks
    // for. A negative constant binds like a negation, so as a base it is bracketed: (−3)².
    Piece Constant(const TKaOperatorNode& node) const {
        std::string text = node.NodeText();
        const bool negative = !text.empty() && text[0] == '-';
        if (negative)
            text = "−" + text.substr(1);
        return {text, negative ? NegLevel : AtomLevel, !negative, negative};
    }

    Piece Variable(const TKaOperatorNode& node) const {
        const std::string name = node.NodeText();
        if (SameText(name, "pi"))
            return {"π"};
        return {Html_ ? "<i>" + name + "</i>" : name};
    }

    // The level is the weakest binding that may stand bare; a piece exactly at that level gets no
    // brackets.
    static std::string Bracketed(const Piece& p, int level) {
        return p.Binding < level ? "(" + p.Text + ")" : p.Text;
    }

    Piece Sum(const TKaOperatorNode& node) const {
        std::string text;
        for (int i = 0; i < node.ChildCount(); ++i) {
            const TKaOperatorNode& child = *node.Child(i);
            // A negated term is set without its sign, which then serves as the operator: a plus
            // the negation of b reads a − b. What follows a minus needs ProductLevel, so a negated
            // b + c reads a − (b + c).
            Piece p = Set(child.Code == opNeg ? *child.Child(0) : child);
            bool minus = child.Code == opNeg;
            if (!minus && p.Negative && child.IsConstant()) {
                minus = true;
                p.Text = p.Text.substr(std::string_view("−").size());
            }
            if (i == 0)
                text = minus ? "−" + Bracketed(p, ProductLevel) : p.Text;
            else
                text += (minus ? " − " : " + ") + (minus ? Bracketed(p, ProductLevel) : p.Text);
        }
        // The search from position 0 can match only at the very start, so this asks whether the
        // first term carries a minus.
        return {text, SumLevel, false, text.rfind("−", 0) == 0};
    }

    Piece Product(const TKaOperatorNode& node) const {
        Piece acc = Set(*node.Child(0));
        // The first factor may keep a bare leading minus because nothing stands before it. Later
        // factors need ProductLevel, so a negated one is bracketed: x·(−y).
        std::string text = Bracketed(acc, NegLevel);
        bool previousNumeric = acc.Numeric;
        for (int i = 1; i < node.ChildCount(); ++i) {
            const Piece factor = Set(*node.Child(i));
            const std::string operand = Bracketed(factor, ProductLevel);
            // A number before a letter, a root or a bracket is written next to it (6x).
            const bool adjoin = previousNumeric && !factor.Numeric && !factor.Negative;
            text += (adjoin ? "" : "·") + operand;
            // Only the factor just written counts: 2·3·x comes out as 2·3x, and 2·x·y as 2x·y.
            previousNumeric = factor.Numeric;
        }
        return {text, ProductLevel, false, acc.Negative};
    }

    // The base must be an atom, so sums, products and powers are bracketed: (x + 1)², (x²)³. In
    // HTML the sup element delimits the exponent. In text an exponent with a character that has no
    // superscript is written out instead, as in x^(1/3).
    Piece Raised(const Piece& base, const std::string& exponent) const {
        const std::string b = Bracketed(base, AtomLevel);
        if (Html_)
            return {b + "<sup>" + exponent + "</sup>", PowerLevel};
        if (const std::string raised = SuperscriptText(exponent); !raised.empty())
            return {b + raised, PowerLevel};
        return {b + "^(" + exponent + ")", PowerLevel};
    }

    // The overline shows how far the root reaches, so HTML needs no brackets; plain text does, as
    // in √(x + 1).
    Piece Root(const Piece& radicand) const {
        if (Html_)
            return {"√<span style=\"text-decoration: overline\">" + radicand.Text + "</span>"};
        return {"√" + Bracketed(radicand, AtomLevel)};
    }

    Piece Power(const Piece& base, const TKaOperatorNode& exponent) const {
        if (exponent.IsConstant()) {
            const Extended k = exponent.LeafValue();
            // Both 0.5 and −0.5 are exact in binary, so comparing with == is reliable here.
            if (k == 0.5L)
                return Root(base);
            // The reciprocal ranks as a product, so it is bracketed when it becomes a divisor or a
            // base: (1/√x)².
            if (k == -0.5L)
                return {"1/" + Root(base).Text, ProductLevel};
        }
        const Piece e = Set(exponent);
        return Raised(base, e.Text);
    }

    // The text in superscript characters, or empty where one of them has none.
    static std::string SuperscriptText(std::string_view text) {
        static constexpr std::string_view Digits[] = {"⁰", "¹", "²", "³", "⁴",
                                                      "⁵", "⁶", "⁷", "⁸", "⁹"};
        std::string out;
        std::size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c >= '0' && c <= '9') {
                out += Digits[c - '0'];
                ++i;
            } else if (c == 'x') {
                out += "ˣ";
                ++i;
            } else if (c == 'n') {
                out += "ⁿ";
                ++i;
            } else if (c == '(' || c == ')') {
                out += c == '(' ? "⁽" : "⁾";
                ++i;
            } else if (text.substr(i, 3) == "−") {
                // The minus sign takes three bytes in UTF-8, hence the three-byte comparison and
                // the step of three.
                out += "⁻";
                i += 3;
            } else {
                // One character without a superscript voids the whole result, so callers never get
                // a half-raised exponent and can take an empty string as the signal to use another
                // notation.
                return "";
            }
        }
        return out;
    }

    bool Html_;
};

} // namespace

std::string TypesetText(const TKaOperatorNode& root) { return Typesetter(false).Set(root).Text; }

// Stacks only a division at the root or directly under one negation at the root. Divisions deeper
// in the tree go through Set and stay linear.
std::string TypesetHtml(const TKaOperatorNode& root) {
    const Typesetter html(true);
    const TKaOperatorNode* quotient = &root;
    std::string sign;
    if (root.Code == opNeg && root.ChildCount() == 1 && root.Child(0) != nullptr) {
        quotient = root.Child(0);
        sign = "−";
    }
    // A division of three or more operands is not stacked either. The fallback sets root, not
    // quotient, so a negation taken off above is still written.
    if (quotient->Code != opDiv || quotient->ChildCount() != 2 || quotient->Child(0) == nullptr ||
        quotient->Child(1) == nullptr)
        return html.Set(root).Text;
    // Numerator and denominator go in without brackets, since the rule between the cells separates
    // them.
    const std::string top = html.Set(*quotient->Child(0)).Text;
    const std::string bottom = html.Set(*quotient->Child(1)).Text;
    std::string table = "<table cellspacing=\"0\" cellpadding=\"0\" style=\"display: inline\">"
                        "<tr><td align=\"center\" style=\"border-bottom: 1px solid\">" +
                        top + "</td></tr><tr><td align=\"center\">" + bottom + "</td></tr></table>";
    // The sign gets a cell of its own, centred vertically, so that it stands level with the
    // fraction bar.
    return sign.empty() ? table
                        : "<table cellspacing=\"0\" cellpadding=\"0\"><tr><td valign=\"middle\">" +
                              sign + "</td><td>" + table + "</td></tr></table>";
}

} // namespace kalmor
