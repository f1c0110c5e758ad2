// Function creators: objects that make the tree of one tree function.
#pragma once

#include <memory>
#include <string>

namespace kalmor {

class TKaMathTreeFunction;

class TKaFunctionCreator {
  public:
    explicit TKaFunctionCreator(TKaMathTreeFunction* function) : MathFunction(function) {}
    virtual ~TKaFunctionCreator() = default;
    TKaFunctionCreator(const TKaFunctionCreator&) = delete;
    TKaFunctionCreator& operator=(const TKaFunctionCreator&) = delete;

    // Makes the tree and hands it to MathFunction (SetTree); ErrorText empty on success.
    virtual void Execute() = 0;
    // A new creator of the same class for another tree function, with the same settings.
    virtual std::unique_ptr<TKaFunctionCreator> CreateCopy(TKaMathTreeFunction* function) const = 0;

    bool Shared = false;
    std::string ErrorText;
    TKaMathTreeFunction* MathFunction;
};

} // namespace kalmor
