#pragma once
// The error that ends a run. Its text is the system's own message, in CP932
// bytes, exactly as the user is to see it; the front ends only convert it.
#include <exception>
#include <string>
#include <utility>

namespace fenrik {

class FenrikError : public std::exception {
 public:
  explicit FenrikError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

}  // namespace fenrik
