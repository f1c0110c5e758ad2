// Trees written as nested lists for tests.
#include "tests/engine/tree/list_tree.h"

#include <array>
#include <cassert>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/tree/function_table.h"
#include "engine/tree/node_codes.h"
#include "engine/values/type_conversion.h"
#include "engine/values/var_depot.h"

namespace kalmor {

namespace {
// Builds operator trees from nested list text by recursive descent and evaluates them for the
// tests. Item reads one item and calls itself for the children of a list, while Word, SkipSpace
// and Item all move the same read position forward. The data type given at the start applies to
// every node of the tree. ListTree wraps one reader for one text, and the two evaluation helpers
// run the finished tree and collect its value and error text.
class ListReader {
  public:
    ListReader(std::string_view text, TKaVarDepot& depot, std::uint8_t dataType)
        : Text_(text), Depot_(depot), Type_(dataType) {}

    // Reads one item; nullptr for "null".
    NodePtr Item() {
        SkipSpace();
        if (Text_[Pos_] == '(') {
            ++Pos_;
            NodePtr node = TKaOperatorNode::Create(Type_, CodeOf(Word()));
            for (SkipSpace(); Text_[Pos_] != ')'; SkipSpace()) {
                NodePtr child = Item();
                if (child) {
                    node->AddChild(-1, std::move(child));
                } else { // an empty slot
                    // A placeholder is appended and taken out again, so the slot remains and later
                    // children keep their places: in (+ null 2) the 2 is the second child.
                    node->AddChild(-1, TKaOperatorNode::CreateExtendedConstant(0.0L));
                    node->TakeChild(node->ChildCount() - 1).reset();
                }
            }
            ++Pos_;
            return node;
        }
        const std::string word(Word());
        if (word == "null")
            return nullptr;
        char* end = nullptr;
        const Extended value = std::strtold(word.c_str(), &end);
        // The word is a number only if strtold used all of it: 1e38 is a constant, 2x a variable
        // name.
        if (end != word.c_str() && *end == '\0') {
            std::array<std::byte, 16> bytes{};
            WriteValue(word, value, bytes.data());
            return TKaOperatorNode::CreateConstant(Type_, bytes.data());
        }
        return TKaOperatorNode::CreateVariable(Type_, word, Depot_);
    }

  private:
    // Whole numbers of the integer types are taken exactly, in the type's low bits.
    void WriteValue(const std::string& word, Extended value, std::byte* dest) const {
        // Reads leading decimal digits only, so for the integer types below 1e3 would give 1;
        // write such numbers out in full.
        const long long whole = std::strtoll(word.c_str(), nullptr, 10);
        switch (Type_) {
        case dtWord:
            Save(dest, static_cast<std::uint16_t>(whole));
            return;
        case dtInteger:
            Save(dest, static_cast<std::int16_t>(whole));
            return;
        case dtLongInt:
            Save(dest, static_cast<std::int32_t>(whole));
            return;
        case dtComp:
            // StoreExtended would not do here: it rounds through 32 bits, turning 1e10 into
            // -2147483648 and -3 into -2.
            Save(dest, static_cast<std::int64_t>(whole));
            return;
        default:
            StoreExtended(dest, Type_, value);
            return;
        }
    }
    template <typename T> static void Save(std::byte* dest, T value) {
        std::memcpy(dest, &value, sizeof value);
    }

    void SkipSpace() {
        while (Pos_ < Text_.size() && std::isspace(static_cast<unsigned char>(Text_[Pos_])))
            ++Pos_;
    }
    std::string_view Word() {
        SkipSpace();
        const std::size_t start = Pos_;
        // Stops before the delimiter without consuming it, so after x in (sin x) the closing
        // bracket is still there to end the loop in Item.
        while (Pos_ < Text_.size() && Text_[Pos_] != '(' && Text_[Pos_] != ')' &&
               !std::isspace(static_cast<unsigned char>(Text_[Pos_])))
            ++Pos_;
        return Text_.substr(start, Pos_ - start);
    }
    static std::uint16_t CodeOf(std::string_view word) {
        if (word == "neg")
            return opNeg;
        // Lets a test name a code directly, as #30 gives 30, even one without an operation.
        if (!word.empty() && word[0] == '#')
            return static_cast<std::uint16_t>(std::atoi(std::string(word.substr(1)).c_str()));
        // The comparison is case-sensitive, and the first entry with the text wins.
        for (const NodeCodeEntry& entry : NodeCodeTexts)
            if (entry.Text == word && !word.empty())
                return entry.Code;
        assert(false && "unknown operator in a list tree");
        return 0;
    }

    std::string_view Text_;
    std::size_t Pos_ = 0;
    TKaVarDepot& Depot_;
    std::uint8_t Type_;
};
} // namespace

NodePtr ListTree(std::string_view text, TKaVarDepot& depot, std::uint8_t dataType) {
    return ListReader(text, depot, dataType).Item();
}

EvaluationResult EvaluateTree(TKaOperatorNode& root) {
    std::array<std::byte, ExtendedBytes> dest;
    // A non-zero filling, so ValueIsZeroBytes comes out true only if the evaluation itself wrote
    // ten zero bytes.
    dest.fill(std::byte{0x5a});
    root.Evaluate(dest.data());
    EvaluationResult result{0.0L, root.ErrorText, true};
    for (std::byte b : dest)
        result.ValueIsZeroBytes = result.ValueIsZeroBytes && b == std::byte{0};
    std::memcpy(&result.Value, dest.data(), ExtendedBytes);
    return result;
}

EvaluationResult EvaluateTypedTree(TKaOperatorNode& root) {
    std::array<std::byte, 16> dest{};
    root.Evaluate(dest.data());
    // ValueIsZeroBytes is not measured here and is false whatever the value.
    return {ValueAsExtended(dest.data(), root.DataType), root.ErrorText, false};
}

} // namespace kalmor
