#pragma once
// A small parser for fenrik-cli's arguments: options may stand before or
// after the operands, "--opt=value" equals "--opt value", "--" ends the
// options, and a repeated option counts once, the last one.
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fenrik::cli {

// Wrong usage: an unknown option, a missing operand or a malformed value.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  std::string_view name;   // canonical name, e.g. "--order"
  std::string_view alias;  // another spelling ("-D" for "--delimiters"), or empty
  bool takes_value;
};

class CommandLine {
 public:
  // Parses `args` (the arguments after the command name) against `specs`.
  CommandLine(const std::vector<std::string>& args, std::span<const OptionSpec> specs);

  // Options in the order given, by canonical name.
  const std::vector<std::pair<std::string, std::string>>& options() const { return options_; }
  const std::vector<std::string>& operands() const { return operands_; }
  bool Has(std::string_view name) const;
  // The value of the last occurrence, or nullptr.
  const std::string* Last(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> options_;
  std::vector<std::string> operands_;
};

}  // namespace fenrik::cli
