// A page in headless Chromium, driven as a person uses it: the browser is
// started with its debugging protocol on a pipe (descriptors 3 and 4, one
// JSON message per NUL byte), a tab is opened on the page, and the test
// evaluates script, moves and clicks the mouse, presses keys and takes
// screenshots. Every wait ends on an event or a change of the page, within
// a generous time limit; a failure throws std::runtime_error with the
// reason and the end of the browser's log.
#pragma once

#include <sys/types.h>

#include <deque>
#include <string>
#include <string_view>

#include "png_image.h"
#include "support/json_value.h"

namespace quorlan::testing {

struct screen_point {
  double x = 0;
  double y = 0;
};

// An element's box in the window, and how far the page is scrolled.
struct page_box {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double scroll_x = 0;
  double scroll_y = 0;
};

class browser_page {
 public:
  // Starts `chromium` with a new empty profile and its log in `folder`, and
  // opens a tab of `width` × `height` pixels.
  browser_page(const std::string& chromium, const std::string& folder, int width, int height);
  ~browser_page();
  browser_page(const browser_page&) = delete;
  browser_page& operator=(const browser_page&) = delete;

  // Loads `url` and waits for its load event and for data-ready on its body.
  void open(const std::string& url);

  // The value of a script expression; a promise is awaited.
  json_value evaluate(std::string_view expression);
  // Waits until the script `condition` holds, checked at once and after
  // every change of the document.
  void wait_until(std::string_view condition);

  bool has(std::string_view selector);
  std::string text_of(std::string_view selector);
  // The first element `selector` matches, scrolled into view: its box, its middle.
  page_box box_of(std::string_view selector);
  screen_point centre_of(std::string_view selector);

  void move_mouse(screen_point to);
  void click(screen_point at);
  void click(std::string_view selector) { click(centre_of(selector)); }
  // Presses and releases one key: "Tab", "Enter", "Space", "Escape", "Home",
  // "End" or an arrow ("ArrowDown", ...), with the focus where it is.
  void press_key(std::string_view key);

  // The window as a PNG file's bytes, and its pixels.
  std::string png_screenshot();
  rgb_image screenshot();
  // The box of the first element `selector` matches, scrolled into view.
  rgb_image screenshot_of(std::string_view selector);

  // A command of the protocol; `params` is a JSON object. Sent to the tab
  // unless `to_browser`. Its result, or std::runtime_error with the error.
  json_value call(std::string_view method, std::string_view params = "{}", bool to_browser = false);

 private:
  void start(const std::string& chromium, const std::string& folder);
  // Closes the browser and waits for it; removes the profile.
  void stop();
  void send(const std::string& message);
  json_value receive();
  json_value next_event(std::string_view method);
  rgb_image decoded(const std::string& png);
  [[noreturn]] void fail(const std::string& what) const;

  std::string profile_;
  std::string log_;
  pid_t browser_ = -1;
  int commands_ = -1;   // our end of the browser's descriptor 3
  int responses_ = -1;  // our end of its descriptor 4
  std::string received_;
  std::deque<json_value> events_;
  std::string session_;
  int last_id_ = 0;
};

}  // namespace quorlan::testing
