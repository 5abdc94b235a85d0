/*
 * Resolves calls made by Java class and method name to registered C++ callables, comparing
 * argument types exactly. Constructors and static fields sit in the bridge's class table, guarded
 * by mutex_; methods sit in each object's own table, which Invoke reads without a lock. NewObject
 * picks a constructor and runs it, and the object it returns then answers Invoke. A lookup that
 * finds nothing throws JavaException naming what was wanted.
 */
#include "engine/platform/JavaBridge.h"

namespace engine {

const char* JavaTypeName(JavaType type) {
  switch (type) {
    case JavaType::Void:
      return "void";
    case JavaType::Boolean:
      return "boolean";
    case JavaType::Int:
      return "int";
    case JavaType::Float:
      return "float";
    case JavaType::String:
      return "String";
    case JavaType::StringArray:
      return "String[]";
    case JavaType::Object:
      return "Object";
  }
  return "?";
}

JavaType TypeOf(const JavaValue& value) {
  // Entries follow the order of JavaValue's alternatives, so a new alternative needs its entry at
  // the same position: a float has index 3 and gives Float.
  static constexpr JavaType kByIndex[] = {JavaType::Void,   JavaType::Boolean,     JavaType::Int,   JavaType::Float,
                                          JavaType::String, JavaType::StringArray, JavaType::Object};
  return kByIndex[value.index()];
}

std::string JavaTypeList(const std::vector<JavaType>& types) {
  std::string out = "(";
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (i) out += ", ";
    out += JavaTypeName(types[i]);
  }
  return out + ")";
}

namespace {

std::vector<JavaType> TypesOf(const JavaArgs& args) {
  std::vector<JavaType> out;
  out.reserve(args.size());
  for (const JavaValue& a : args) out.push_back(TypeOf(a));
  return out;
}

}  // namespace

JavaValue JavaClassObject::Invoke(std::string_view method, const JavaArgs& args, JavaType result) {
  const std::vector<JavaType> types = TypesOf(args);
  auto [first, last] = methods_.equal_range(method);
  // There is no widening: an int argument does not reach a float parameter. Of two identical
  // signatures the one added first is taken, since a multimap keeps insertion order among equal
  // keys.
  for (auto it = first; it != last; ++it) {
    const Overload& o = it->second;
    if (o.params == types && o.result == result) return o.call(args);
  }
  std::string wanted = std::string(JavaTypeName(result)) + " " + std::string(method) + JavaTypeList(types);
  std::string message = "Java class " + className_ + " has no method " + wanted;
  // Overloads of the same name are listed to show a mismatch in types or result; an unknown name
  // gets no list.
  if (first != last) {
    message += "; it has";
    for (auto it = first; it != last; ++it)
      message += std::string(" ") + JavaTypeName(it->second.result) + " " + it->first + JavaTypeList(it->second.params);
  }
  throw JavaException(message);
}

JavaBridge::JavaBridge(Engine& engine) : engine_(engine) {
  RegisterStaticField(kPlayerClass, kCurrentActivity, JavaObjectRef(std::make_shared<JavaActivity>(engine)));
}

void JavaBridge::RegisterStaticField(const std::string& className, const std::string& field, JavaValue value) {
  std::lock_guard lock(mutex_);
  classes_[className].statics[field] = std::move(value);
}

bool JavaBridge::HasClass(std::string_view className) const {
  std::lock_guard lock(mutex_);
  return classes_.find(className) != classes_.end();
}

JavaObjectRef JavaBridge::NewObject(std::string_view className, const JavaArgs& args) const {
  const std::vector<JavaType> types = TypesOf(args);
  // Copied out under the lock so that it can run after the lock is released; it stays empty if no
  // constructor matches.
  std::function<JavaObjectRef(const JavaArgs&)> make;
  {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(className);
    if (it == classes_.end())
      throw JavaException("Java class " + std::string(className) + " is not there (new " + std::string(className) +
                          JavaTypeList(types) + ")");
    // The loop runs to the end: if two constructors take the same types, the one registered last
    // wins.
    for (const Constructor& c : it->second.constructors)
      if (c.params == types) make = c.make;
    if (!make) throw JavaException("Java class " + std::string(className) + " has no constructor " + JavaTypeList(types));
  }
  // Outside the lock: a constructor may look other classes up.
  return make(args);
}

JavaValue JavaBridge::GetStatic(std::string_view className, std::string_view field) const {
  std::lock_guard lock(mutex_);
  auto it = classes_.find(className);
  if (it != classes_.end())
    if (auto f = it->second.statics.find(field); f != it->second.statics.end()) return f->second;
  throw JavaException("Java class " + std::string(className) + " has no static field " + std::string(field));
}

}  // namespace engine
