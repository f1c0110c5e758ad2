// A formula as a real function of one variable, with its derivatives and watched parts.
#include "curve/curve_function.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/functions/printer.h"
#include "engine/functions/tree_function.h"
#include "engine/platform/math_error.h"
#include "engine/symbolic/differencer.h"
#include "engine/symbolic/simplifier.h"
#include "engine/values/block_extended.h"
#include "engine/values/data_type.h"
#include "engine/values/single_variable.h"
#include "engine/values/var_depot.h"

namespace kalmor {

namespace {

// More class watches cost more than they find: the values catch the rest.
constexpr std::size_t MaxClassWatches = 12;

// The derivative of order of source, built and simplified as the derivative mode builds it;
// the differencer's error text when it fails.
std::unique_ptr<TKaMathTreeFunction> Derive(TKaMathTreeFunction& source, std::string_view variable,
                                            int order, std::string& text) {
    // Returns null on failure, with the reason in text. On success text is the printed derivative,
    // so the caller gets something to show in both cases.
    auto result = std::make_unique<TKaMathTreeFunction>();
    auto owned = std::make_unique<TKaMathDifferencer>(result.get());
    TKaMathDifferencer& differencer = *owned;
    // From here on result owns the differencer. The reference taken above stays valid, since
    // release gives up the pointer without destroying the object.
    result->SetCreator(owned.release());
    differencer.SetSourceFunction(&source);
    differencer.SetOrder(order);
    // A derivative may lose the variable, as 2*x becomes 2. Declaring it gives Bind an index to
    // find all the same.
    result->DeclareVariable(variable);
    differencer.VarName = std::string(variable);
    differencer.Execute();
    if (!differencer.ErrorText.empty() || result->Tree() == nullptr) {
        text = differencer.ErrorText;
        return nullptr;
    }
    Simplify(*result);
    text = FunctionText(*result);
    // Parameters of the formula keep the values they have in the source.
    for (int i = 0; i < result->VariableCount(); ++i) {
        // Matched by name, because the two stores may number their variables differently. A name
        // the source lacks keeps the value it has in the result.
        const int index = source.VariableIndex(result->VariableName(i));
        if (index >= 0)
            result->SetVariableValue(i, source.VariableValue(index));
    }
    return result;
}

} // namespace

// ---- one order -------------------------------------------------------------------------

CurveOrder::CurveOrder() = default;
// Defined here because the header only declares TKaMathTreeFunction, and unique_ptr needs the
// complete type to delete it.
CurveOrder::~CurveOrder() = default;

void CurveOrder::Bind(std::unique_ptr<TKaMathTreeFunction> tree, std::string_view variable) {
    Tree_ = std::move(tree);
    Index_ = Tree_->VariableIndex(variable);
    TKaSingleVariable* stored = Tree_->VarDepot().VariableAt(Index_);
    // Slot_ points into the store of Tree_ and lives no longer than that store. For a variable of
    // another type it stays null, and At then sets the value by index.
    Slot_ = stored != nullptr && stored->DataType() == dtExtended ? stored->Value() : nullptr;
}

std::optional<Extended> CurveOrder::Quotient(Extended x) {
    // Central difference with the step that balances truncation and rounding; a quotient
    // within the rounding noise of its values is 0.
    const Extended h = 1e-6L * std::max(1.0L, std::fabs(x));
    // The step grows with x: it is 1e-6 for |x| up to 1 and 2e-3 at x = 2000, so that x + h still
    // differs from x by enough digits.
    const std::optional<Extended> right = Lower_->At(x + h);
    // Read at once, because the next call of At on the same order overwrites it.
    const Extended rightNoise = Lower_->Noise_;
    const std::optional<Extended> left = Lower_->At(x - h);
    if (!right || !left)
        return std::nullopt;
    // The distance of the two points as they were rounded, which can differ slightly from 2h.
    const Extended width = (x + h) - (x - h);
    const Extended quotient = (*right - *left) / width;
    if (!std::isfinite(quotient))
        return std::nullopt;
    // With values near 1 at x = 0.5, each side brings a noise of 4 epsilon and a rounding of 1
    // epsilon. That makes 10 epsilon over 2e-6, or 5e6 epsilon, and quotients up to 2e7 epsilon
    // become 0. A quotient built on this one reads the larger noise in turn.
    Noise_ = (rightNoise + Lower_->Noise_ + LDBL_EPSILON * (std::fabs(*right) + std::fabs(*left))) /
             width;
    return std::fabs(quotient) <= 4.0L * Noise_ ? 0.0L : quotient;
}

// Tries the flattened form first and falls back to the nodes when it is not available or cannot
// tell. Each path that returns a value also sets Noise_, which Quotient reads from the order
// below.
std::optional<Extended> CurveOrder::At(Extended x) {
    if (Lower_ != nullptr)
        return Quotient(x);
    if (Tree_ == nullptr || Tree_->Tree() == nullptr)
        return std::nullopt;
    // Comes after the branch for quotients, which would otherwise be counted in addition to the
    // evaluations below them. One quotient of a symbolic order counts as two units, a quotient of
    // a quotient as four.
    if (Meter_ != nullptr)
        Meter_->Step();
    Refused_ = false;
    if (Slot_ != nullptr) {
        // Where the flattened form refuses the point, the nodes would fail too: their error
        // text (an exception's work) is made only when asked for.
        Extended value = 0.0L;
        ExtendedProgram::PointRun run = ExtendedProgram::PointRun::Unknown;
        if (Tree_->EvaluateEach(Slot_, &x, &value, &run, 1, false)) {
            if (run == ExtendedProgram::PointRun::Value) {
                // Keeps the tree function in the state a node evaluation would leave. Without the
                // clear, ErrorText would still report the failure of an earlier point.
                Tree_->Value = value;
                Tree_->ErrorText.clear();
                Noise_ = 4.0L * LDBL_EPSILON * std::fabs(value);
                return value;
            }
            if (run == ExtendedProgram::PointRun::Refused) {
                // Only the place is noted; ErrorText or Overflowed runs the nodes there later
                // through Settle. Callers that just need to know that no value exists never pay
                // for the message.
                Refused_ = true;
                RefusedAt_ = x;
                return std::nullopt;
            }
        }
        // Reached when the flattened form did not run or answered Unknown. The nodes read the
        // variable from its store, so x has to be there before Evaluate.
        WriteBlockExtended(Slot_, x);
    } else {
        Tree_->SetVariableValue(Index_, x);
    }
    Tree_->Evaluate();
    if (!Tree_->ErrorText.empty())
        return std::nullopt;
    Noise_ = 4.0L * LDBL_EPSILON * std::fabs(Tree_->Value);
    return Tree_->Value;
}

void CurveOrder::AtMany(const Extended* points, Extended* values, std::uint8_t* defined,
                        std::size_t n, std::string* texts) {
    // Many points at once need a tree of its own and a variable that can be written in place. A
    // difference quotient fails this test and goes through At point by point.
    const bool batch =
        Lower_ == nullptr && Slot_ != nullptr && Tree_ != nullptr && Tree_->Tree() != nullptr;
    using PointRun = ExtendedProgram::PointRun;
    std::vector<PointRun> runs(batch ? n : 0);
    Refused_ = false;
    bool counted = false;
    // Points are taken singly until EvaluateEach accepts the rest. If it declines at first and
    // accepts after one node evaluation, 1000 points become one call of At and one batch of 999.
    for (std::size_t done = 0; done < n; ++done) {
        // The flattened form on the thread pool, the nodes only where it cannot tell; before
        // it is built, node by node. A meter counts the points once before they run.
        if (batch && Meter_ != nullptr && !counted) {
            Meter_->Steps(n - done);
            counted = true;
        }
        if (batch && Tree_->EvaluateEach(Slot_, points + done, values + done, runs.data() + done,
                                         n - done, true)) {
            for (std::size_t i = done; i < n; ++i) {
                // For a refused point values[i] is not set here, so callers must look at defined
                // before they use a value.
                defined[i] = runs[i] == PointRun::Value ? 1 : 0;
                if (runs[i] == PointRun::Unknown) {
                    // At overwrites the Refused_ state. This loses nothing, since the text of an
                    // earlier refused point was already fetched in its own turn of the loop.
                    const std::optional<Extended> value = At(points[i]);
                    values[i] = value.value_or(0.0L);
                    defined[i] = value ? 1 : 0;
                } else if (runs[i] == PointRun::Refused && texts != nullptr) {
                    Refused_ = true; // the text below evaluates the nodes there
                    RefusedAt_ = points[i];
                }
                // Only points without a value get a text; the other entries of texts keep what the
                // caller had in them.
                if (defined[i] == 0 && texts != nullptr)
                    texts[i] = ErrorText();
            }
            return;
        }
        const std::optional<Extended> value = At(points[done]);
        values[done] = value.value_or(0.0L);
        defined[done] = value ? 1 : 0;
        if (!value && texts != nullptr)
            texts[done] = ErrorText();
    }
}

// Const for the callers, though it writes the variable and evaluates the tree. Slot_ cannot be
// null here, because Refused_ is set only on paths that have checked it.
void CurveOrder::Settle() const {
    if (!Refused_)
        return;
    // Cleared first, so that asking for the text and then for the overflow evaluates the nodes
    // only once.
    Refused_ = false;
    WriteBlockExtended(Slot_, RefusedAt_);
    Tree_->Evaluate();
}

std::string CurveOrder::ErrorText() const {
    // A quotient has no tree and no message of its own; the question goes down to the symbolic
    // order or the formula.
    if (Lower_ != nullptr)
        return Lower_->ErrorText();
    Settle();
    return Tree_ != nullptr ? Tree_->ErrorText : std::string();
}

bool CurveOrder::Overflowed() const {
    if (Lower_ != nullptr)
        return Lower_->Overflowed();
    Settle();
    return Tree_ != nullptr && Tree_->ErrorText == MsgOverflow;
}

// ---- the function ----------------------------------------------------------------------

// A watched part in a store of its own, evaluated for its class.
struct CurveFunction::ClassWatch {
    // A CurveOrder can be neither copied nor moved, which is why the watches are kept through
    // unique_ptr in their vector.
    CurveOrder Part;
    TKaSpecialPlaces Places;
    explicit ClassWatch(const TKaSpecialPlaces& places) : Places(places) {}
};

CurveFunction::CurveFunction(TKaMathTreeFunction& source, std::string_view variable,
                             const CurveFunctionOptions& options)
    : Variable_(variable) {
    auto formula = std::make_unique<TKaMathTreeFunction>();
    source.AssignTo(*formula);
    formula->SetCreator(nullptr);
    formula->DeclareVariable(variable);
    // The text and the test for a tree are taken before Bind, which moves formula away.
    Texts_[0] = FunctionText(*formula);
    const bool defined = formula->Tree() != nullptr;
    Orders_[0].Bind(std::move(formula), variable);
    if (defined && options.ForDrawing)
        Orders_[0].At(0.0L); // builds the flattened form the evaluation of many points runs
    // Called without a tree too: each derivative then becomes a quotient over an order that yields
    // nothing, and every value is undefined.
    BuildDerivatives(options.MaxDerivativeNodes);
    // Set after the trial evaluation at 0, which is therefore not counted.
    for (CurveOrder& order : Orders_)
        order.Meter_ = options.Meter;
    // What follows dereferences the tree of the formula.
    if (!defined)
        return;
    Watches_ = CollectWatches(*Orders_[0].Tree()->Tree(), Variable_);
    if (options.ForDrawing || options.ClassWatches)
        BuildClassWatches();
}

CurveFunction::~CurveFunction() = default;

void CurveFunction::BuildDerivatives(std::int64_t maxNodes) {
    TKaMathTreeFunction& f = *Orders_[0].Tree();
    for (int order = 1; order <= 3; ++order) {
        CurveOrder& g = Orders_[static_cast<std::size_t>(order)];
        CurveOrder& lower = Orders_[static_cast<std::size_t>(order - 1)];
        std::string& text = Texts_[static_cast<std::size_t>(order)];
        // Where an order fails, the next fails as well: it is not tried again.
        bool within = lower.Tree_ != nullptr && lower.Tree_->Tree() != nullptr;
        // The size is estimated from the order below, before anything is built. An estimate that
        // throws is treated like one that is too large.
        if (within && maxNodes > 0) {
            try {
                within = DerivativeSize(*lower.Tree_->Tree(), Variable_, lower.Tree_->VarDepot()) <=
                         maxNodes;
            } catch (const std::exception&) {
                within = false;
            }
        }
        std::unique_ptr<TKaMathTreeFunction> derived;
        // For x! the differencer fails at order 1 and leaves its message. Orders 2 and 3 then find
        // no tree below them, take over the same message and become quotients as well. Each
        // symbolic order is derived from the formula itself and not from the order below.
        if (within)
            derived = Derive(f, Variable_, order, text);
        else
            text = Texts_[static_cast<std::size_t>(order - 1)];
        // Each order gets either a tree or a Lower_. The pointer leads into the array of this
        // object, which cannot be copied, so it stays valid.
        if (derived != nullptr)
            g.Bind(std::move(derived), Variable_);
        else
            g.Lower_ = &lower;
    }
}

void CurveFunction::BuildClassWatches() {
    TKaMathTreeFunction& f = *Orders_[0].Tree();
    for (const CurveWatch& watch : Watches_) {
        if (!IsClassWatch(watch.Places))
            continue;
        if (ClassWatches_.size() >= MaxClassWatches)
            break;
        try {
            auto part = std::make_unique<TKaMathTreeFunction>();
            // Copies the whole function first to get its store with the values of the parameters.
            // The tree is then replaced by the watched part, cloned for that store.
            f.AssignTo(*part);
            part->SetCreator(nullptr);
            part->SetTree(watch.Part->Clone(&part->VarDepot()));
            part->DeclareVariable(Variable_);
            auto added = std::make_unique<ClassWatch>(watch.Places);
            added->Part.Bind(std::move(part), Variable_);
            added->Part.At(0.0L);
            // Added only when every step has succeeded. After an exception the watches built so
            // far remain in use and the search for more ends.
            ClassWatches_.push_back(std::move(added));
        } catch (const std::exception&) {
            break;
        }
    }
}

std::string CurveFunction::ErrorAt(Extended x) {
    // ErrorText tells of the last evaluation only, so x has to be evaluated first.
    if (Orders_[0].At(x))
        return {};
    return Orders_[0].ErrorText();
}

bool CurveFunction::HasDerivative(int order) const {
    if (order < 1 || order > 3)
        return false;
    // A quotient of a quotient of a quotient is mostly rounding noise.
    int quotients = 0;
    // Counts the quotients from this order down to the first symbolic one. For x! order 2 gives 2
    // and is accepted, order 3 gives 3 and is not. Near |x| = 1 each level divides the noise by
    // about 2e-6, so it grows roughly a millionfold.
    for (int k = order; k >= 1 && Orders_[static_cast<std::size_t>(k)].Numerical(); --k)
        ++quotients;
    return quotients <= 2;
}

std::optional<Extended> CurveFunction::DerivativeAt(int order, Extended x) {
    if (!HasDerivative(order))
        return std::nullopt;
    return Order(order).At(x);
}

std::optional<Extended> CurveFunction::KnownRoot(int order, Extended a, Extended b) const {
    const std::vector<Extended>& known = KnownRoots_[static_cast<std::size_t>(order)];
    // Finds the first root above a, so both ends are excluded: with roots 1, 2 and 3 the interval
    // (1, 3) gives 2 and (1, 2) gives nothing.
    const auto above = std::upper_bound(known.begin(), known.end(), a);
    if (above != known.end() && *above < b)
        return *above;
    return std::nullopt;
}

void CurveFunction::RememberRoot(int order, Extended x) {
    // Enough for the points of a few views; beyond, the oldest views' points are forgotten.
    constexpr std::size_t MaxKnownRoots = 4096;
    std::vector<Extended>& known = KnownRoots_[static_cast<std::size_t>(order)];
    if (known.size() >= MaxKnownRoots)
        known.clear();
    // Inserting at the upper bound keeps the list ascending, which the binary search of KnownRoot
    // relies on. Equal roots are stored again.
    known.insert(std::upper_bound(known.begin(), known.end(), x), x);
}

bool CurveFunction::WatchIsPole(std::size_t index) const {
    const TKaSpecialPlaces::Kind what = ClassWatches_[index]->Places.What;
    return what == TKaSpecialPlaces::Pole || what == TKaSpecialPlaces::OneSidedPole;
}

// Infinity equals itself, unlike NaN, so two neighbouring undefined points compare as the same
// class.
Extended CurveFunction::UndefinedClass() { return std::numeric_limits<Extended>::infinity(); }

std::optional<Extended> CurveFunction::WatchClassAt(std::size_t index, Extended x) {
    ClassWatch& watch = *ClassWatches_[index];
    const std::optional<Extended> u = watch.Part.At(x);
    if (!u)
        return std::nullopt;
    return ClassOf(watch.Places, *u);
}

void CurveFunction::WatchClassesAt(std::size_t index, const Extended* points, Extended* classes,
                                   std::size_t n) {
    ClassWatch& watch = *ClassWatches_[index];
    std::vector<std::uint8_t> defined(n);
    // classes first receives the values of the part and is then turned into classes in place,
    // which saves a second buffer.
    watch.Part.AtMany(points, classes, defined.data(), n);
    for (std::size_t i = 0; i < n; ++i)
        classes[i] = defined[i] ? ClassOf(watch.Places, classes[i]) : UndefinedClass();
}

} // namespace kalmor
