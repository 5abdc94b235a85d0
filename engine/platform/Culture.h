#pragma once
// The calling thread's culture (number and date formatting of the C library), by
// name ("en-GB"). A culture the system has no locale for falls back to "C", which
// formats numbers the same way as the English ones.
#include <string_view>

namespace engine {

void SetThreadCulture(std::string_view name);

}  // namespace engine
