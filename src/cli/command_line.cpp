/*
 * Parses arguments in one pass: each is an operand, the "--" end marker, or an option matched
 * against the specs by name or alias. Options are stored under their canonical names with their
 * values, in the order given. Has and Last scan that list from the end, so the last occurrence
 * wins.
 */
#include "cli/command_line.h"

namespace fenrik::cli {

CommandLine::CommandLine(const std::vector<std::string>& args, std::span<const OptionSpec> specs) {
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument are operands.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      operands_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    std::string name = arg;
    std::string value;
    bool has_inline_value = false;
    // Only long options split at '=': "-D=x" is looked up whole and reported unknown; "--now="
    // gives an empty inline value.
    if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_inline_value = true;
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& candidate : specs)
      if (name == candidate.name || (!candidate.alias.empty() && name == candidate.alias)) spec = &candidate;
    if (!spec) throw UsageError("unknown option '" + arg + "'");
    if (spec->takes_value && !has_inline_value) {
      if (i + 1 >= args.size()) throw UsageError("option '" + name + "' needs a value");
      // The next argument is taken verbatim even if it starts with '-', e.g. "--now --crlf" makes
      // "--crlf" the value.
      value = args[++i];
    } else if (!spec->takes_value && has_inline_value) {
      throw UsageError("option '" + name + "' takes no value");
    }
    options_.emplace_back(std::string(spec->name), value);
  }
}

bool CommandLine::Has(std::string_view name) const { return Last(name) != nullptr; }

const std::string* CommandLine::Last(std::string_view name) const {
  for (auto it = options_.rbegin(); it != options_.rend(); ++it)
    if (it->first == name) return &it->second;
  return nullptr;
}

}  // namespace fenrik::cli
