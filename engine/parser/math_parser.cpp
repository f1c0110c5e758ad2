// The parser facade: the function creator that makes a tree function's tree from formula text.
#include "engine/parser/math_parser.h"

#include "engine/functions/tree_function.h"
#include "engine/platform/engine_messages.h"
#include "engine/parser/tokenizer.h"
#include "engine/parser/tree_builder.h"

namespace kalmor {

TKaMathParser::TKaMathParser(TKaMathTreeFunction* function) : TKaFunctionCreator(function) {}

void TKaMathParser::SetText(std::string_view text) {
    MathFunction->SetTree(nullptr);
    Text_ = text;
    MathFunction->SetErrorText("");
}

void TKaMathParser::Execute() {
    ErrorPos = 0;
    try {
        TKaMathRealTokenizer tokenizer(MathFunction->VarDepot());
        std::unique_ptr<TKaTokenList> tokens;
        try {
            tokens = tokenizer.Tokenize(Text_);
        } catch (...) {
            ErrorPos = tokenizer.ErrorPos;
            throw;
        }
        TKaRealMathTreeBuilder builder;
        MathFunction->SetTree(builder.Build(*tokens));
        ErrorText.clear();
    } catch (...) {
        // The one boundary of the parse: whatever failed, the user sees "Syntaxfehler".
        ErrorText = MsgSyntaxError;
        MathFunction->SetTree(nullptr);
    }
}

std::unique_ptr<TKaFunctionCreator> TKaMathParser::CreateCopy(TKaMathTreeFunction* function) const {
    auto copy = std::make_unique<TKaMathParser>(function);
    copy->Shared = Shared;
    copy->Text_ = Text_;
    return copy;
}

} // namespace kalmor
