// Exceptions of the operator nodes.
#pragma once

#include <string>
#include <string_view>

#include "engine/platform/engine_messages.h"
#include "engine/values/variable_errors.h"

namespace kalmor {

class EMissingNode : public EKaOperatorNode {
  public:
    using EKaOperatorNode::EKaOperatorNode;
};

class ETooMuchInstances : public EKaOperatorNode {
  public:
    ETooMuchInstances() : EKaOperatorNode(MsgTooMuchInstances) {}
};

// A node code that no table knows: a fault of the engine, not of the formula.
class EKaUnknownCode : public EKaOperatorNode {
  public:
    EKaUnknownCode() : EKaOperatorNode(MsgInternalError) {}
};

} // namespace kalmor
