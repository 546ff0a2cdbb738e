/*
 * Drives a headless Chromium through two pipes, exchanging JSON messages that each end in a NUL.
 * The constructor starts the process, creates a page and attaches a session to it; after that call
 * sends a command with a new id and reads messages until its reply arrives, setting events aside
 * in a queue for next_event. Navigation, script evaluation, mouse, keyboard and screenshots are
 * all built on call, and the queries about elements on evaluate. A page should be opened before it
 * is queried, since open is what waits for it to load and declare itself ready. A failed step
 * throws with the end of the browser's log, and stop ends the process and removes its profile.
 */
#include "browser_page.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

// Passed to posix_spawn so that the browser inherits this process's environment.
extern char** environ;

namespace quorlan::testing {

namespace {

// A loaded two-processor machine may take this long for any one step.
constexpr int step_seconds = 120;

using steady = std::chrono::steady_clock;

// A pipe whose two ends stand above the numbers the browser is to get, so
// that moving them into place can never overwrite one of them.
void high_pipe(int& read_end, int& write_end) {
  // Both ends are close-on-exec, so the browser does not inherit the ends this process keeps. The
  // copies made by dup2 at spawning lose that flag, which is how the browser still gets its own
  // two.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("browser_page: pipe2 failed");
  // F_DUPFD_CLOEXEC takes the lowest free number that is at least 10, well clear of the 0 to 4 set
  // up in the child.
  read_end = ::fcntl(ends[0], F_DUPFD_CLOEXEC, 10);
  write_end = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
  ::close(ends[0]);
  ::close(ends[1]);
  if (read_end < 0 || write_end < 0) throw std::runtime_error("browser_page: fcntl failed");
}

// Gathers six bits per character and gives out a byte whenever eight are waiting. For "TWFu", T is
// 19 and W is 22, so bits is 19 * 64 + 22 = 1238 with count 12; shifted right by 4 that is 77, the
// letter M, and 4 bits wait for the next character.
std::string decode_base64(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int value = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
    if (value < 0) continue;  // padding
    // Old bits fall off the top of the unsigned value. That does no harm, as fewer than eight are
    // still needed at this point.
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xff);
    }
  }
  return out;
}

// The stream's default precision is six significant digits, so 100.123456 is sent as 100.123. Very
// large values come out like 1e+07, which is valid JSON too.
std::string number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// One key as the browser's input command needs it. The text is empty for keys that type no
// character, and press_key chooses the kind of event by that.
struct key_code {
  std::string_view name;
  std::string_view code;
  int windows_code;
  std::string_view text;
};

constexpr key_code keys[] = {
    {"Tab", "Tab", 9, ""},
    {"Enter", "Enter", 13, "\r"},
    {"Space", "Space", 32, " "},
    {"Escape", "Escape", 27, ""},
    {"End", "End", 35, ""},
    {"Home", "Home", 36, ""},
    {"ArrowLeft", "ArrowLeft", 37, ""},
    {"ArrowUp", "ArrowUp", 38, ""},
    {"ArrowRight", "ArrowRight", 39, ""},
    {"ArrowDown", "ArrowDown", 40, ""},
};

}  // namespace

// A constructor that throws gets no destructor call, so once the browser runs, failures in the
// setup have to stop it here.
browser_page::browser_page(const std::string& chromium, const std::string& folder, int width,
                           int height) {
  start(chromium, folder);
  try {
    // These first two commands go to the browser itself, because there is no page session to
    // address yet.
    std::string target =
        call("Target.createTarget", R"({"url":"about:blank"})", true)["targetId"].as_string();
    // With flatten the session's messages travel over the same pipe and are told apart by a
    // sessionId, which call adds to each page command.
    session_ =
        call("Target.attachToTarget",
             R"({"targetId":)" + json_quote(target) + R"(,"flatten":true})", true)["sessionId"]
            .as_string();
    // The browser reports page events only after this. Without it open would wait in vain for
    // Page.loadEventFired.
    call("Page.enable");
    // A scale factor of 1 makes one CSS pixel one pixel of a screenshot, whatever the machine's
    // display.
    call("Emulation.setDeviceMetricsOverride", R"({"width":)" + std::to_string(width) +
                                                   R"(,"height":)" + std::to_string(height) +
                                                   R"(,"deviceScaleFactor":1,"mobile":false})");
  } catch (...) {
    stop();
    throw;
  }
}

void browser_page::start(const std::string& chromium, const std::string& folder) {
  // The browser leaving early must fail the step, not end the test program.
  ::signal(SIGPIPE, SIG_IGN);
  // A profile of its own keeps the browser away from any other running instance and from settings
  // left by earlier use.
  profile_ = folder + "/chromium-profile";
  log_ = folder + "/chromium.log";
  std::filesystem::create_directories(profile_);
  std::vector<std::string> arguments = {chromium,
                                        "--headless",
                                        "--disable-gpu",
                                        "--disable-quic",
                                        "--no-first-run",
                                        "--disable-background-networking",
                                        "--disable-component-update",
                                        "--disable-sync",
                                        "--hide-scrollbars",
                                        "--remote-debugging-pipe",
                                        "--user-data-dir=" + profile_};
  // Chromium's sandbox refuses to run as root.
  if (::geteuid() == 0) arguments.push_back("--no-sandbox");
  arguments.push_back("about:blank");
  // The pointers refer to the strings in arguments, so that vector must not change from here until
  // the process is spawned.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // These two ends belong to the browser, and this process closes its copies after spawning. If it
  // kept browser_writes open, receive would never see the end of the pipe when the browser dies.
  int browser_reads = -1;
  int browser_writes = -1;
  high_pipe(browser_reads, commands_);
  high_pipe(responses_, browser_writes);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The actions run in the order they are added: standard output must be the log before it is
  // duplicated onto standard error.
  posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // With --remote-debugging-pipe Chromium reads commands from descriptor 3 and writes its messages
  // to descriptor 4.
  posix_spawn_file_actions_adddup2(&actions, browser_reads, 3);
  posix_spawn_file_actions_adddup2(&actions, browser_writes, 4);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group, so that its helper processes can be ended with it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose number is the child's own process id, so stop can signal the
  // whole group as -browser_.
  posix_spawnattr_setpgroup(&attributes, 0);
  int error =
      ::posix_spawn(&browser_, chromium.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(browser_reads);
  ::close(browser_writes);
  // posix_spawn returns the error number and does not report it through errno.
  if (error != 0) {
    browser_ = -1;
    throw std::runtime_error("browser_page: cannot start " + chromium + ": " +
                             std::strerror(error));
  }
}

browser_page::~browser_page() { stop(); }

// Used by the destructor and by the constructor when setup fails. Setting browser_ to -1 at the
// end makes a second call skip the process.
void browser_page::stop() {
  if (browser_ > 0) {
    // Asked to close, and its pipe closed, the browser ends its helpers and
    // leaves; one that does not within the time limit is ended, with its
    // whole process group.
    std::string close = R"({"id":)" + std::to_string(++last_id_) + R"(,"method":"Browser.close"})";
    close += '\0';
    // Written directly and not with send, which throws on failure and must not do so from a
    // destructor. A failed write is tolerable, since closing the pipe also tells the browser to
    // leave.
    [[maybe_unused]] ssize_t sent = ::write(commands_, close.data(), close.size());
    ::close(commands_);
    ::close(responses_);
    // A process descriptor becomes readable when the process ends, so poll can wait for that with
    // a time limit, which waitpid does not offer.
    int ended = static_cast<int>(::syscall(SYS_pidfd_open, browser_, 0));
    pollfd wait{ended, POLLIN, 0};
    // If the kernel gives no descriptor there is no way to wait with a limit, so the group is
    // killed at once. The waitpid below then cannot block for long, and it also reaps the child.
    if (ended < 0 || ::poll(&wait, 1, step_seconds * 1000) != 1) ::kill(-browser_, SIGKILL);
    if (ended >= 0) ::close(ended);
    int status = 0;
    ::waitpid(browser_, &status, 0);
    browser_ = -1;
  }
  // The profile goes last, because a running browser still writes to it. The error_code form
  // reports failure without throwing.
  std::error_code ignored;
  std::filesystem::remove_all(profile_, ignored);
}

// Always throws, so callers need no return after it. Only the last 2000 bytes of the log are kept,
// which is where the cause of a recent failure is likely to be.
void browser_page::fail(const std::string& what) const {
  std::ifstream log(log_);
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  if (text.size() > 2000) text = "..." + text.substr(text.size() - 2000);
  throw std::runtime_error("browser_page: " + what + "\nchromium's log:\n" + text);
}

// A pipe may accept only part of a long message, so the rest is sent in further writes. Since
// start ignores SIGPIPE, a browser that has gone shows up as a failed write here.
void browser_page::send(const std::string& message) {
  std::string framed = message + '\0';
  for (std::size_t done = 0; done < framed.size();) {
    ssize_t wrote = ::write(commands_, framed.data() + done, framed.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) fail("the browser's command pipe is closed");
    done += static_cast<std::size_t>(wrote);
  }
}

json_value browser_page::receive() {
  // One deadline covers the whole message, so a browser that trickles out bytes cannot extend the
  // wait.
  auto deadline = steady::now() + std::chrono::seconds(step_seconds);
  for (;;) {
    // A read may bring several messages or part of one. What follows the first NUL stays in
    // received_ for the next call.
    std::size_t end = received_.find('\0');
    if (end != std::string::npos) {
      // The view points into received_, so the message has to be parsed before it is erased.
      json_value message = parse_json(std::string_view(received_).substr(0, end));
      received_.erase(0, end + 1);
      return message;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now());
    if (left.count() <= 0)
      fail("no message from the browser within " + std::to_string(step_seconds) + " s");
    pollfd wait{responses_, POLLIN, 0};
    int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // After a timeout the loop goes back to the deadline check, which reports the failure.
    if (ready <= 0) continue;
    char block[1 << 16];
    ssize_t got = ::read(responses_, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 bytes is the end of the pipe: the browser has closed it or died.
    if (got <= 0) fail("the browser closed its end of the pipe");
    received_.append(block, static_cast<std::size_t>(got));
  }
}

// params is inserted as it stands and must already be a JSON object. Text from a caller goes
// through json_quote first.
json_value browser_page::call(std::string_view method, std::string_view params, bool to_browser) {
  int id = ++last_id_;
  std::string message = R"({"id":)" + std::to_string(id);
  if (!to_browser) message += R"(,"sessionId":)" + json_quote(session_);
  message += R"(,"method":)" + json_quote(method) + R"(,"params":)" + std::string(params) + "}";
  send(message);
  for (;;) {
    json_value reply = receive();
    // Messages without an id are events and may arrive ahead of the reply. They are kept in order,
    // because open asks for the load event only after its command has returned.
    if (reply["id"].is_null()) {
      events_.push_back(std::move(reply));
      continue;
    }
    if (reply["id"].as_number() != id) continue;  // the reply to a command given up on
    if (!reply["error"].is_null()) {
      fail(std::string(method) + " failed: " + reply["error"]["message"].as_string());
    }
    return reply["result"];
  }
}

// Takes queued events first and then reads more. Events of other kinds that come before the wanted
// one are dropped, so two waits must be made in the order the events arrive.
json_value browser_page::next_event(std::string_view method) {
  for (;;) {
    while (!events_.empty()) {
      json_value event = std::move(events_.front());
      events_.pop_front();
      if (event["method"].as_string() == method) return event["params"];
    }
    events_.push_back(receive());
  }
}

void browser_page::open(const std::string& url) {
  // A load event left from an earlier page would otherwise end the wait below before the new page
  // has loaded.
  events_.clear();
  json_value navigated = call("Page.navigate", R"({"url":)" + json_quote(url) + "}");
  // A page that cannot be reached is reported inside a successful reply, so call does not catch
  // it.
  if (!navigated["errorText"].is_null())
    fail("cannot open " + url + ": " + navigated["errorText"].as_string());
  next_event("Page.loadEventFired");
  // The load event does not show that the page's scripts have finished; the data-ready attribute
  // is the page's own sign for that.
  wait_until("document.body && document.body.hasAttribute('data-ready')");
}

// A promise is awaited and its result returned by value, so wait_until can block inside the page
// and the others get plain JSON back.
json_value browser_page::evaluate(std::string_view expression) {
  json_value result = call("Runtime.evaluate", R"({"expression":)" + json_quote(expression) +
                                                   R"(,"returnByValue":true,"awaitPromise":true})");
  // An exception in the script does not make the command fail, so it has to be looked for in the
  // result.
  const json_value& thrown = result["exceptionDetails"];
  if (!thrown.is_null()) {
    // Error objects carry a description. Other thrown values may have none, and then the general
    // text is used.
    const json_value& description = thrown["exception"]["description"];
    fail("the script threw: " +
         (description.is_string() ? description.as_string() : thrown["text"].as_string()) +
         "\nscript: " + std::string(expression));
  }
  return result["result"]["value"];
}

// The condition is wrapped so that an exception counts as false, for example when it reads a
// property of an element that does not exist yet. It is tested once at the start and then after
// each change to the document, so a condition that comes true without such a change is not
// noticed.
void browser_page::wait_until(std::string_view condition) {
  std::string test = "(() => { try { return !!(" + std::string(condition) +
                     "); } catch (error) { return false; } })";
  // The page gives up after (120 - 10) * 1000 = 110000 ms, ten seconds before receive would. The
  // error then names the condition and not just a silent browser.
  evaluate(
      "new Promise((resolve, reject) => {\n"
      "  const holds = " +
      test +
      ";\n"
      "  if (holds()) { resolve(true); return; }\n"
      "  const watch = new MutationObserver(() => {\n"
      "    if (holds()) { watch.disconnect(); clearTimeout(timer); resolve(true); }\n"
      "  });\n"
      "  watch.observe(document, {subtree: true, childList: true, attributes: true,\n"
      "                           characterData: true});\n"
      "  const timer = setTimeout(() => { watch.disconnect();\n"
      "    reject(new Error('timed out waiting for ' + " +
      json_quote(condition) + ")); }, " + std::to_string((step_seconds - 10) * 1000) +
      ");\n"
      "})");
}

bool browser_page::has(std::string_view selector) {
  // Quoting as JSON also makes the selector a valid JavaScript string, so quotes inside it cannot
  // break the script.
  return evaluate("document.querySelector(" + json_quote(selector) + ") !== null").as_bool();
}

std::string browser_page::text_of(std::string_view selector) {
  // If nothing matches, the script throws on null and evaluate turns that into a failure that
  // shows the script.
  return evaluate("document.querySelector(" + json_quote(selector) + ").textContent").as_string();
}

page_box browser_page::box_of(std::string_view selector) {
  // The element is scrolled into view before it is measured, as mouse events reach only what is
  // visible. The box is relative to the window, and the scroll offsets are added so that
  // screenshot_of can convert it to page coordinates.
  json_value box =
      evaluate("(() => { const element = document.querySelector(" + json_quote(selector) +
               ");\n"
               "  element.scrollIntoView({block: 'center', inline: 'center'});\n"
               "  const box = element.getBoundingClientRect();\n"
               "  return [box.x, box.y, box.width, box.height, scrollX, scrollY];"
               " })()");
  const json_value::array& at = box.as_array();
  return {at.at(0).as_number(), at.at(1).as_number(), at.at(2).as_number(),
          at.at(3).as_number(), at.at(4).as_number(), at.at(5).as_number()};
}

// In window coordinates, as mouse events expect. The point holds only until the page scrolls,
// which asking for another element's box may cause.
screen_point browser_page::centre_of(std::string_view selector) {
  page_box box = box_of(selector);
  return {box.x + box.width / 2, box.y + box.height / 2};
}

void browser_page::move_mouse(screen_point to) {
  call("Input.dispatchMouseEvent",
       R"({"type":"mouseMoved","x":)" + number(to.x) + R"(,"y":)" + number(to.y) + "}");
}

// The pointer is moved first, so the page sees it arrive over the element before the button goes
// down. Press and release at the same point make one click.
void browser_page::click(screen_point at) {
  move_mouse(at);
  for (std::string_view type : {"mousePressed", "mouseReleased"}) {
    call("Input.dispatchMouseEvent", R"({"type":")" + std::string(type) + R"(","x":)" +
                                         number(at.x) + R"(,"y":)" + number(at.y) +
                                         R"(,"button":"left","clickCount":1})");
  }
}

void browser_page::press_key(std::string_view key) {
  const key_code* found = nullptr;
  for (const key_code& each : keys) {
    if (each.name == key) found = &each;
  }
  // Only names in the table above are accepted. Ordinary characters are not in it.
  if (found == nullptr) fail("no such key: " + std::string(key));
  // The key value of the space bar is a blank and not its name, while its code remains "Space".
  std::string named = R"("key":)" + json_quote(found->name == "Space" ? " " : found->name) +
                      R"(,"code":)" + json_quote(found->code) + R"(,"windowsVirtualKeyCode":)" +
                      std::to_string(found->windows_code);
  // A key that types a character goes down as "keyDown" with its text.
  std::string down = found->text.empty() ? R"({"type":"rawKeyDown",)" + named + "}"
                                         : R"({"type":"keyDown",)" + named + R"(,"text":)" +
                                               json_quote(found->text) + "}";
  // Keys without text go down as "rawKeyDown", which produces no character. The release is the
  // same for both kinds.
  call("Input.dispatchKeyEvent", down);
  call("Input.dispatchKeyEvent", R"({"type":"keyUp",)" + named + "}");
}

rgb_image browser_page::decoded(const std::string& png) {
  rgb_image image;
  std::string reason;
  if (!decode_png(png, image, reason)) fail("the screenshot is no PNG: " + reason);
  return image;
}

std::string browser_page::png_screenshot() {
  // Without a clip the picture shows the visible window, at the size given to the constructor.
  return decode_base64(call("Page.captureScreenshot")["data"].as_string());
}

rgb_image browser_page::screenshot() { return decoded(png_screenshot()); }

rgb_image browser_page::screenshot_of(std::string_view selector) {
  page_box box = box_of(selector);
  // The clip counts from the top of the page, not of the window, so the scroll offsets are added.
  // A box at y = 200.4 with the page scrolled by 1000 starts at 1200, and a height of 30.2 is
  // rounded up to 31 so that the picture has whole pixels.
  return decoded(decode_base64(
      call("Page.captureScreenshot", R"({"format":"png","clip":{"x":)" +
                                         number(std::floor(box.x + box.scroll_x)) + R"(,"y":)" +
                                         number(std::floor(box.y + box.scroll_y)) + R"(,"width":)" +
                                         number(std::ceil(box.width)) + R"(,"height":)" +
                                         number(std::ceil(box.height)) + R"(,"scale":1}})")["data"]
          .as_string()));
}

}  // namespace quorlan::testing
