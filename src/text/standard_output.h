// Standard output written straight to its descriptor, so that a write that
// fails keeps its reason, and the one wording of that failure, which both
// programs give when they end, as coreutils' close_stdout does.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace quorlan {

// Writes `text` on standard output; after a write that failed, nothing more.
void write_standard_output(std::string_view text);
// 0, or the errno of the first write_standard_output() that failed.
int standard_output_error();

// "write error on standard output: Broken pipe".
std::string standard_output_failure(int error);

// Whether the file `info` describes, at `path`, keeps what it is given as
// one stream: all but a device other than a terminal (/dev/null).
bool keeps_a_stream(const struct stat& info, const std::string& path);

// Whether `path` leads to the file that standard output is (/dev/stdout,
// say, or the file it was sent to), which then takes two outputs in one
// stream, if it keeps a stream.
bool leads_to_standard_output(const std::string& path);

}  // namespace quorlan
