// The parser facade: the function creator that makes a tree function's tree from formula text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/functions/function_creator.h"
#include "engine/platform/number_format.h"

namespace kalmor {

class TKaDefinitionStore;

class TKaMathParser : public TKaFunctionCreator {
  public:
    explicit TKaMathParser(TKaMathTreeFunction* function);

    // Destroys the function's tree, stores the text and clears the function's ErrorText and
    // the parser's own error fields.
    void SetText(std::string_view text);
    const std::string& Text() const { return Text_; }
    // The decimal separator the text may use besides "." (copies keep it).
    void SetNumberFormat(NumberFormat format) { Format_ = format; }
    NumberFormat Format() const { return Format_; }

    // Parses Text into the function's tree. Never raises: every failure leaves ErrorText
    // "Syntaxfehler", no tree, and ErrorPos for the tokenizer's positional errors.
    void Execute() override;
    std::unique_ptr<TKaFunctionCreator> CreateCopy(TKaMathTreeFunction* function) const override;

    // 1-based character position in the normalized text, 0 = none.
    int ErrorPos = 0;
    // Every refusal: the characters it concerns, 1-based and inclusive in the normalized
    // text (ErrorLast = ErrorFirst - 1: the place before ErrorFirst; 0 and 0: no place), and
    // the reason the tokenizer or the tree builder gave.
    int ErrorFirst = 0;
    int ErrorLast = 0;
    std::string ErrorReason;
    // The own functions the formula may call (not owned; copies share it); none when null.
    const TKaDefinitionStore* Definitions = nullptr;

  private:
    std::string Text_;
    NumberFormat Format_;
};

} // namespace kalmor
