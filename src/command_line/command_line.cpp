/*
 * Sorts argument words into options, operands and at most one error, guided by a table the caller
 * supplies. A loop hands each option word to the long or the short reader, which appends to the
 * shared result and returns the index of the next word to read. On bad usage a reader sets the
 * error and returns the end of the arguments, so what was gathered earlier stays in the result
 * beside the error. The other functions word usage errors and report failed output on standard
 * error.
 */
#include "command_line/command_line.h"

#include <cstdio>

#include "text/standard_output.h"

namespace quorlan {

namespace {

// Built by appending: g++ 12 warns falsely (-Wrestrict) on "literal" + std::string.
std::string quoted(std::string_view prefix, std::string_view text) {
  std::string shown = "'";
  shown.append(prefix).append(text).append("'");
  return shown;
}

std::string quoted(std::string_view text) { return quoted("", text); }

// The entry a long option names: its exact name, or else the one long name
// it begins; null with `error` set when there is none or more than one.
const option_entry* find_long(std::string_view name, std::string_view whole,
                              std::span<const option_entry> table, std::string& error) {
  std::vector<const option_entry*> candidates;
  for (const option_entry& entry : table) {
    if (entry.long_name.empty()) continue;
    // An exact name wins at once, even after longer names were gathered as candidates: with
    // "color-map" and "color" in the table, "--color" is not ambiguous.
    if (entry.long_name == name) return &entry;
    // An empty name, as in "--=x", begins every long name, so it is ambiguous once the table has
    // two of them.
    if (entry.long_name.starts_with(name)) candidates.push_back(&entry);
  }
  if (candidates.size() == 1) return candidates.front();
  if (candidates.empty()) {
    error = "unrecognized option " + quoted(whole);
    return nullptr;
  }
  error = "option " + quoted("--", name) + " is ambiguous; possibilities:";
  for (const option_entry* entry : candidates)
    error.append(" ").append(quoted("--", entry->long_name));
  return nullptr;
}

const option_entry* find_short(char name, std::span<const option_entry> table) {
  for (const option_entry& entry : table) {
    if (entry.short_name != '\0' && entry.short_name == name) return &entry;
  }
  return nullptr;
}

// Reads the long option args[i] ("--name" or "--name=value"), taking its
// argument from the next word when it requires one; returns the next index.
std::size_t take_long(std::span<const std::string_view> args, std::size_t i,
                      std::span<const option_entry> table, parsed_command_line& line) {
  std::string_view word = args[i];
  std::string_view body = word.substr(2);
  std::size_t equals = body.find('=');
  // Without '=', `equals` is npos and the whole body is the name. Only the first '=' splits:
  // "--output-dir=a=b" gives the value "a=b".
  std::string_view name = body.substr(0, equals);
  const option_entry* entry = find_long(name, word, table, line.error);
  if (entry == nullptr) return args.size();
  // Messages show the full name from the table, even when the user typed only its beginning.
  std::string shown = quoted("--", entry->long_name);
  if (entry->argument == option_argument::none) {
    if (equals != std::string_view::npos) {
      line.error = "option " + shown + " doesn't allow an argument";
      return args.size();
    }
    line.options.push_back({entry->id, {}});
    return i + 1;
  }
  if (equals != std::string_view::npos) {
    // "--name=" stores an empty string, which the caller can tell from the missing value stored
    // for an option without argument.
    line.options.push_back({entry->id, std::string(body.substr(equals + 1))});
    return i + 1;
  }
  // The next word is an operand: an optional argument is only ever given after '='.
  if (entry->argument == option_argument::optional) {
    line.options.push_back({entry->id, {}});
    return i + 1;
  }
  if (i + 1 == args.size()) {
    line.error = "option " + shown + " requires an argument";
    return args.size();
  }
  // The next word is taken whatever it looks like: "--output-dir --quiet" makes "--quiet" the
  // value.
  line.options.push_back({entry->id, std::string(args[i + 1])});
  return i + 2;
}

// Reads the cluster of short options args[i] ("-q", "-qo FILE", "-oFILE").
std::size_t take_short(std::span<const std::string_view> args, std::size_t i,
                       std::span<const option_entry> table, parsed_command_line& line) {
  std::string_view word = args[i];
  // Starts past the dash. In "-qo FILE", 'q' is stored and the loop goes on; 'o' ends the word, so
  // FILE is its value and reading resumes two words further.
  for (std::size_t at = 1; at < word.size(); ++at) {
    const option_entry* entry = find_short(word[at], table);
    if (entry == nullptr) {
      line.error = "invalid option -- " + quoted(word.substr(at, 1));
      return args.size();
    }
    if (entry->argument == option_argument::none) {
      line.options.push_back({entry->id, {}});
      continue;
    }
    // The rest of the word is the value as it stands: "-oq" gives "q", and "-o=DIR" keeps the '='.
    if (at + 1 < word.size()) {
      line.options.push_back({entry->id, std::string(word.substr(at + 1))});
      return i + 1;
    }
    if (entry->argument == option_argument::optional) {
      line.options.push_back({entry->id, {}});
      return i + 1;
    }
    if (i + 1 == args.size()) {
      line.error = "option requires an argument -- " + quoted(word.substr(at, 1));
      return args.size();
    }
    line.options.push_back({entry->id, std::string(args[i + 1])});
    return i + 2;
  }
  return i + 1;
}

}  // namespace

parsed_command_line parse_command_line(std::span<const std::string_view> args,
                                       std::span<const option_entry> table) {
  parsed_command_line line;
  std::size_t i = 0;
  while (i < args.size() && line.error.empty()) {
    std::string_view word = args[i];
    // Tested before the long options, since "--" also starts with "--" and would be read as an
    // empty name.
    if (word == "--") {
      for (++i; i < args.size(); ++i) line.operands.emplace_back(args[i]);
    } else if (word.starts_with("--")) {
      i = take_long(args, i, table, line);
    } else if (word.size() > 1 && word[0] == '-') {
      i = take_short(args, i, table, line);
    } else {
      // A lone "-" and an empty word both end up here, as neither is longer than one character.
      line.operands.emplace_back(word);
      ++i;
    }
  }
  return line;
}

std::string usage_error_text(std::string_view program, std::string_view reason) {
  std::string text(program);
  text += ": ";
  text += reason;
  text += "\nTry '";
  text += program;
  text += " --help'.\n";
  return text;
}

int usage_error(std::string_view program, std::string_view reason) {
  std::string text = usage_error_text(program, reason);
  std::fwrite(text.data(), 1, text.size(), stderr);
  return 2;
}

std::string extra_operand(std::string_view operand) { return "extra operand " + quoted(operand); }

int close_standard_output(std::string_view program, int status) {
  int error = standard_output_error();
  if (error == 0) return status;
  std::string line = std::string(program) + ": " + standard_output_failure(error) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  // Replaces whatever status was passed in, so a 2 also becomes 1.
  return 1;
}

}  // namespace quorlan
