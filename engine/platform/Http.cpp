/*
 * Copies the reply's body bytes into a string, embedded zeros included.
 */
#include "engine/platform/Http.h"

namespace engine {

std::string HttpResponse::Text() const { return std::string(body.begin(), body.end()); }

}  // namespace engine
