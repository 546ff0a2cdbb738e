/*
 * Parses combinations written as NAME=EXPR, singly or one to a line, and checks their names
 * against the load cases. parse_combination() splits at the equals sign and lets parse_terms()
 * walk the expression through an expression_reader, whose position only moves forward. Problems
 * travel up as text, an empty string meaning success, with the combination and the line number put
 * in front on the way. What was parsed before a failure stays in the output, so the reason must be
 * looked at first.
 */
#include "diagrams/compute/load_combination.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>

namespace quorlan {

namespace {

// No '-' here, so that in 1*A-2*B the label ends at A and the sign starts the next term.
bool is_label_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c == '.';
}

// A '-' may stand inside a name, which ends at the '=', but not at its front.
bool is_name(std::string_view name) {
  return !name.empty() && name.front() != '-' &&
         std::all_of(name.begin(), name.end(), [](char c) { return is_label_char(c) || c == '-'; });
}

std::string quoted(std::string_view text) {
  std::string out = "'";
  out += text;
  out += '\'';
  return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// `text` without the blanks (and a carriage return) at either end.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  return text;
}

// Reads the expression one token at a time, blanks skipped before each.
class expression_reader {
 public:
  explicit expression_reader(std::string_view text) : text_(text) {}

  bool at_end() {
    skip_blanks();
    return at_ == text_.size();
  }
  bool take(char c) {
    skip_blanks();
    if (at_ == text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // A factor's text: up to the next blank, '*' or sign, but for the sign of
  // an exponent ("1e-3", "1E+2").
  std::string_view factor_text() {
    skip_blanks();
    std::size_t from = at_;
    while (at_ < text_.size() && !is_blank(text_[at_]) && text_[at_] != '*') {
      // In 1e-3*A the '-' follows an e and stays in the factor. A sign in first place gives an
      // empty text, which parse_terms() reports as a missing factor.
      bool sign = text_[at_] == '+' || text_[at_] == '-';
      if (sign && (at_ == from || (text_[at_ - 1] != 'e' && text_[at_ - 1] != 'E'))) break;
      ++at_;
    }
    return text_.substr(from, at_ - from);
  }
  std::string_view label() { return take_while(is_label_char); }
  // The rest, for a message.
  std::string_view rest() {
    skip_blanks();
    return text_.substr(at_);
  }

 private:
  template <class Keeps>
  std::string_view take_while(Keeps keeps) {
    skip_blanks();
    std::size_t from = at_;
    while (at_ < text_.size() && keeps(text_[at_])) ++at_;
    return text_.substr(from, at_ - from);
  }
  void skip_blanks() {
    while (at_ < text_.size() && is_blank(text_[at_])) ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The reason `text` is not a factor, an unsigned, finite decimal number
// written whole, or empty.
std::string factor_problem(std::string_view text, double& factor) {
  std::string bad = "bad factor " + quoted(text);
  // from_chars would also take a '-', inf or nan; asking for a digit or a point first bars them.
  if (text.empty() ||
      !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
    return bad;
  }
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, factor, std::chars_format::general);
  // Tested before the range: 1e999 is read to its end and gets the range message, while 1e999x is
  // a bad factor.
  if (ptr != end) return bad;
  // Too large a factor, or one so small it would be taken as 0.
  if (error == std::errc::result_out_of_range) {
    return "factor " + quoted(text) + " lies beyond what a double holds";
  }
  return error == std::errc{} && std::isfinite(factor) ? "" : bad;
}

std::string parse_terms(expression_reader& reader, load_combination& combination) {
  std::set<std::string, std::less<>> named;
  bool first = true;
  // 1.2*A - 0.5*B gives the terms 1.2 of A and -0.5 of B. The first term may have a '-' but no
  // '+', at which factor_text() stops with nothing read.
  while (first || !reader.at_end()) {
    double sign = 1;
    if (reader.take('-')) {
      sign = -1;
    } else if (!first && !reader.take('+')) {
      return "'+' or '-' expected before " + quoted(reader.rest());
    }
    first = false;
    std::string_view factor_text = reader.factor_text();
    combination_term term;
    if (factor_text.empty()) return "a factor expected before " + quoted(reader.rest());
    if (std::string problem = factor_problem(factor_text, term.factor); !problem.empty()) {
      return problem;
    }
    term.factor *= sign;
    if (!reader.take('*')) return "'*' expected after the factor " + quoted(factor_text);
    std::string_view label = reader.label();
    if (label.empty()) return "a load case expected after '*' before " + quoted(reader.rest());
    // Labels are compared as written, so 1 and 01 count as two cases here.
    if (!named.emplace(label).second) return "load case " + quoted(label) + " named twice";
    term.case_label = label;
    combination.terms.push_back(std::move(term));
  }
  return {};
}

}  // namespace

std::string parse_combination(std::string_view text, load_combination& combination) {
  // Cleared first, so that nothing of an earlier parse is left in a reused object.
  combination = {};
  // The first '=' splits the text; a further one lands in the expression and fails there.
  std::size_t equals = text.find('=');
  std::string reason;
  if (equals == std::string_view::npos) {
    reason = "NAME=EXPR expected";
  } else {
    std::string_view name = trimmed(text.substr(0, equals));
    expression_reader reader(text.substr(equals + 1));
    if (!is_name(name)) {
      reason = "bad name " + quoted(name);
    } else if (reader.at_end()) {
      reason = "no terms after '='";
    } else {
      combination.name = name;
      reason = parse_terms(reader, combination);
    }
  }
  if (reason.empty()) return {};
  return "bad combination " + quoted(text) + ": " + reason;
}

std::string parse_combination_lines(std::string_view text,
                                    std::vector<load_combination>& combinations) {
  std::size_t number = 0;
  while (!text.empty()) {
    // Both minimums serve a last line without a newline, where find gives npos and there is no
    // newline to skip.
    std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    // Counted before blank and comment lines are skipped, so the number in a message is that of
    // the line in the text.
    ++number;
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    // Appended to what the list already holds; a line that fails leaves its combination as the
    // last entry.
    std::string reason = parse_combination(line, combinations.emplace_back());
    if (!reason.empty()) return std::to_string(number) + ": " + reason;
  }
  return {};
}

std::string check_combination_names(const std::vector<load_combination>& combinations,
                                    const std::vector<std::string>& case_labels) {
  std::set<std::string, std::less<>> used(case_labels.begin(), case_labels.end());
  for (const load_combination& combination : combinations) {
    // The set below would refuse this name too, but could not tell a load case from an earlier
    // combination.
    if (std::find(case_labels.begin(), case_labels.end(), combination.name) != case_labels.end()) {
      return "combination " + quoted(combination.name) + " is named as a load case";
    }
    if (!used.insert(combination.name).second) {
      return "combination " + quoted(combination.name) + " given twice";
    }
  }
  return {};
}

}  // namespace quorlan
