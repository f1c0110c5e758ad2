// The reason a user reads when the parser refuses a formula: one German sentence about the
// formula's text at the place, never the builder's own wording.
#pragma once

#include <exception>
#include <string>

namespace kalmor {

class TKaMathAbstractTokenizer;
class TKaTokenList;

// The reason of error, raised by the tokenizer (tokens null) or by the tree builder over
// tokens with the place firstToken (-1: none).
std::string RefusalReason(const std::exception& error, const TKaMathAbstractTokenizer& tokenizer,
                          const TKaTokenList* tokens, int firstToken);

} // namespace kalmor
