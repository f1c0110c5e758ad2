// Exceptions of the expression tree's variables (and their base, the node error).
#pragma once

#include <string>
#include <string_view>

#include "engine/platform/engine_messages.h"
#include "engine/platform/exception.h"

namespace kalmor {

// Base of every error of operator nodes and variables.
class EKaOperatorNode : public Exception {
  public:
    using Exception::Exception;
};

class EKaVariable : public EKaOperatorNode {
  public:
    using EKaOperatorNode::EKaOperatorNode;
};

class EWrongDataType : public EKaVariable {
  public:
    EWrongDataType() : EKaVariable(MsgUnknownDataType) {}
};

class ENotExistingVariable : public EKaVariable {
  public:
    explicit ENotExistingVariable(std::string_view name)
        : EKaVariable(FillMessage(MsgNoSuchVariable, {name})) {}
};

} // namespace kalmor
