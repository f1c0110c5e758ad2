// Gives the calculator its input lines back at the end of a scope that reads other formulas
// through its input.
#pragma once

#include <string>
#include <vector>

#include "ui/core/session/calculator.h"

namespace kalmor {

class InputRestorer {
  public:
    explicit InputRestorer(Calculator& calculator)
        : Calculator_(calculator), Lines_(calculator.InputLines) {}
    ~InputRestorer() { Calculator_.InputLines = Lines_; }
    InputRestorer(const InputRestorer&) = delete;
    InputRestorer& operator=(const InputRestorer&) = delete;

  private:
    Calculator& Calculator_;
    std::vector<std::string> Lines_;
};

} // namespace kalmor
