#pragma once
// Readable type names for messages ("engine::Image", not "N6engine5ImageE").
#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

std::string TypeName(const std::type_info& type);
std::string TypeName(std::type_index type);

template <class T>
std::string TypeName() {
  return TypeName(typeid(T));
}

}  // namespace engine
