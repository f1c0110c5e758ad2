// Exceptions of the operator nodes.
#pragma once

#include <string>
#include <string_view>

#include "engine/values/variable_errors.h"

namespace kalmor {

inline constexpr std::string_view MsgTooMuchInstances = "Too much instances of TKaOperatorNode!";

class EMissingNode : public EKaOperatorNode {
  public:
    using EKaOperatorNode::EKaOperatorNode;
};

class ETooMuchInstances : public EKaOperatorNode {
  public:
    ETooMuchInstances() : EKaOperatorNode(MsgTooMuchInstances) {}
};

} // namespace kalmor
