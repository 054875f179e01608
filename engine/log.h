#pragma once

namespace engine {

// The printf-style debug log. The line goes to the platform's log sink without a newline.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
