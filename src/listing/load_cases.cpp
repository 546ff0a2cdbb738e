/*
 * Recognizes lines that name a load case by peeling them from the right: blanks, digits, blanks,
 * then the case words. The tracker keeps the last case named and copies it at each force title, so
 * a case named below a title counts only from the next one. Lines must therefore arrive in listing
 * order.
 */
#include "listing/load_cases.h"

#include "listing/section_scan.h"
#include "text/scan.h"

namespace quorlan {

namespace {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view without_trailing_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// `text` with `word` cut from its end, when it ends with the whole word.
std::optional<std::string_view> before_word(std::string_view text, std::string_view word) {
  if (!text.ends_with(word)) return std::nullopt;
  text.remove_suffix(word.size());
  if (!text.empty() && !is_blank(text.back())) return std::nullopt;
  return text;
}

// `text` with its trailing blanks cut, when it has at least one.
std::optional<std::string_view> before_blanks(std::string_view text) {
  std::string_view cut = without_trailing_blanks(text);
  if (cut.size() == text.size()) return std::nullopt;
  return cut;
}

bool ends_with_case_words(std::string_view text) {
  if (before_word(text, "SUBCASE")) return true;
  std::optional<std::string_view> load = before_word(text, "CASE");
  if (!load) return false;
  // A bare "CASE" stops here, with nothing left to cut.
  std::optional<std::string_view> words = before_blanks(*load);
  return words && before_word(*words, "LOAD");
}

}  // namespace

std::optional<std::string_view> named_load_case(std::string_view line) {
  std::string_view text = without_trailing_blanks(line.substr(0, line.find('\n')));
  std::size_t digits = text.size();
  while (digits > 0 && is_digit(text[digits - 1])) --digits;
  if (digits == text.size()) return std::nullopt;
  // "SUBCASE 03" leaves "SUBCASE " here and yields "03"; "SUBCASE3" has no blank to cut and names
  // nothing.
  std::optional<std::string_view> words = before_blanks(text.substr(0, digits));
  if (!words || !ends_with_case_words(*words)) return std::nullopt;
  return text.substr(digits);
}

void load_case_tracker::see(std::string_view line, std::uint64_t line_number) {
  if (std::optional<std::string_view> label = named_load_case(line)) {
    // The label is copied because the view points into the caller's line.
    last_named_ = named_case{std::string(*label), line_number};
  }
  if (line.find(forces_title) != std::string_view::npos) {
    // Only the first title decides; a case first named later leaves this false.
    if (!titles_seen_) names_cases_ = last_named_.has_value();
    titles_seen_ = true;
    section_case_ = last_named_;
  }
}

}  // namespace quorlan
