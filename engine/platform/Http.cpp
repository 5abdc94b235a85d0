#include "engine/platform/Http.h"

namespace engine {

std::string HttpResponse::Text() const { return std::string(body.begin(), body.end()); }

std::string ReplyTooLarge(std::size_t limit) { return "the reply is larger than " + std::to_string(limit) + " bytes"; }

}  // namespace engine
