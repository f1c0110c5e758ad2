// The general exception class: every error of the system carries only its message.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace kalmor {

class Exception : public std::exception {
  public:
    explicit Exception(std::string message) : Message_(std::move(message)) {}
    explicit Exception(std::string_view message) : Message_(message) {}
    explicit Exception(const char* message) : Message_(message) {}

    const char* what() const noexcept override { return Message_.c_str(); }
    const std::string& Message() const noexcept { return Message_; }

  private:
    std::string Message_;
};

} // namespace kalmor
