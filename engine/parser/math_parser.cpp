// The parser facade: the function creator that makes a tree function's tree from formula text.
#include "engine/parser/math_parser.h"

#include <exception>

#include "engine/functions/tree_function.h"
#include "engine/parser/call_expansion.h"
#include "engine/parser/refusal_reason.h"
#include "engine/parser/tokenizer.h"
#include "engine/parser/tree_builder.h"
#include "engine/platform/engine_messages.h"

namespace kalmor {

// Turns stored formula text into a function's tree in two phases: a tokenizer makes the token
// list, then a builder makes the tree from it. SetText comes first, Execute after it. Each phase
// runs in its own inner try, which copies the place and the reason of a failure into the error
// fields while the tokenizer and builder still exist; the rethrow then ends in one outer handler
// that drops the tree.
TKaMathParser::TKaMathParser(TKaMathTreeFunction* function) : TKaFunctionCreator(function) {}

void TKaMathParser::SetText(std::string_view text) {
    MathFunction->SetTree(nullptr);
    Text_ = text;
    MathFunction->SetErrorText("");
    ErrorText.clear();
    ErrorPos = ErrorFirst = ErrorLast = 0;
    ErrorReason.clear();
}

void TKaMathParser::Execute() {
    ErrorPos = 0;
    ErrorFirst = ErrorLast = 0;
    ErrorReason.clear();
    try {
        TKaMathRealTokenizer tokenizer(MathFunction->VarDepot(), Format_);
        TKaExpansion expansion;
        expansion.Store = Definitions;
        if (Definitions != nullptr)
            tokenizer.Expansion = &expansion;
        std::unique_ptr<TKaTokenList> tokens;
        try {
            tokens = tokenizer.Tokenize(Text_);
        } catch (const std::exception& e) {
            ErrorPos = tokenizer.ErrorPos;
            ErrorFirst = tokenizer.ErrorFirst;
            ErrorLast = tokenizer.ErrorLast;
            ErrorReason = RefusalReason(e, tokenizer, nullptr, -1);
            throw;
        } catch (...) {
            ErrorPos = tokenizer.ErrorPos;
            throw;
        }
        TKaRealMathTreeBuilder builder;
        try {
            MathFunction->SetTree(builder.Build(*tokens));
        } catch (const std::exception& e) {
            ErrorReason = RefusalReason(e, tokenizer, tokens.get(), builder.ErrorFirstToken);
            // A builder that names no place leaves -1 here, and the check then keeps ErrorFirst
            // and ErrorLast at 0.
            if (builder.ErrorFirstToken >= 0 && builder.ErrorFirstToken < tokens->Count()) {
                const TKaToken& first = (*tokens)[builder.ErrorFirstToken];
                const TKaToken& last = (*tokens)[builder.ErrorLastToken];
                ErrorFirst = tokenizer.CharacterPosition(first.First);
                // A last token before the first one marks a gap: with ErrorFirst 4, ErrorLast
                // becomes 3, an empty range in front of character 4.
                ErrorLast = builder.ErrorLastToken < builder.ErrorFirstToken
                                ? ErrorFirst - 1
                                : tokenizer.CharacterPosition(last.Last);
            }
            throw;
        }
        ErrorText.clear();
    } catch (...) {
        // The one boundary of the parse: whatever failed, the user sees "Syntaxfehler".
        ErrorText = MsgSyntaxError;
        MathFunction->SetTree(nullptr);
    }
}

// The copy gets the text and the settings but not the error fields or a parse, so Execute must run
// on it. The Definitions pointer is shared, so the store must outlive the copies that parse with
// it.
std::unique_ptr<TKaFunctionCreator> TKaMathParser::CreateCopy(TKaMathTreeFunction* function) const {
    auto copy = std::make_unique<TKaMathParser>(function);
    copy->Shared = Shared;
    copy->Text_ = Text_;
    copy->Format_ = Format_;
    copy->Definitions = Definitions;
    return copy;
}

} // namespace kalmor
