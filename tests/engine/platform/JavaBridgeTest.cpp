// The Java bridge on desktop: classes registered under Java names, typed calls of
// every argument and result type, proxies called by name, and the errors a caller
// gets for a class, constructor or method that is not there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "engine/testing/Harness.h"

namespace {

using namespace engine;

// A Java class with one method per type the bridge carries.
class Sample final : public JavaClassObject {
 public:
  // Registers the methods by name at construction. The lambdas capture this, so they work on this
  // one object's total and listener.
  Sample(int start, JavaObjectRef listener)
      : JavaClassObject("com.example.Sample"), total(start), listener_(std::move(listener)) {
    Method("Add", &Sample::Add);
    Method("IsBig", [this] { return total > 10; });
    Method("Half", [this]() -> float { return total / 2.0f; });
    Method("Join", [](std::vector<std::string> parts, std::string glue) {
      std::string out;
      // Glue goes before each part but the first: a, b, c with "-" become "a-b-c".
      for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? glue : "") + parts[i];
      return out;
    });
    Method("Split", [](std::string text) {
      // Starting with one empty piece keeps back() valid from the first character, and empty text
      // gives one empty piece. "x,,y" gives "x", "" and "y", since each comma opens a new piece.
      std::vector<std::string> out{""};
      for (char c : text) {
        if (c == ',')
          out.emplace_back();
        else
          out.back().push_back(c);
      }
      return out;
    });
    Method("Ping", [this](bool loud) { listener_->Call("OnPing", total, loud ? std::string("PING") : std::string("ping")); });
    // An overload: the same name with other types.
    Method("Add", [this](float f) { total += static_cast<int>(f * 10); });
  }
  // The string is unused; it gives this Add a signature that differs from the float overload in
  // both count and types.
  void Add(int n, const std::string&) { total += n; }
  int total;

 private:
  JavaObjectRef listener_;
};

class JavaBridgeTest : public testing::Test {
 protected:
  // Runs after the members below are initialised, so bridge and proxy are ready to use. The
  // registered types, int and an object reference, are what New matches its arguments against.
  JavaBridgeTest() {
    bridge.RegisterConstructor<int, JavaObjectRef>("com.example.Sample", [](int start, JavaObjectRef listener) {
      return std::make_shared<Sample>(start, std::move(listener));
    });
    // Records word and number joined, so a loud ping from a Sample started at 12 is kept as
    // "PING12".
    proxy->Implement("OnPing", [this](int total, std::string word) { pings.push_back(word + std::to_string(total)); });
  }
  // Must stay declared before bridge, which refers to a module owned by this harness's engine.
  Harness h;
  JavaBridge& bridge = h.engine().Module<JavaBridge>();
  std::shared_ptr<JavaProxy> proxy = std::make_shared<JavaProxy>("com.example.IOnSample");
  std::vector<std::string> pings;
};

TEST_F(JavaBridgeTest, CallsCarryEveryArgumentAndResultType) {
  JavaObjectRef o = bridge.New("com.example.Sample", 4, proxy);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->className(), "com.example.Sample");
  // The total goes from 4 to 7, still not above 10. The float overload then adds 0.5 * 10 = 5,
  // making 12, so IsBig turns true and Half gives 6.
  o->Call("Add", 3, "ignored");
  EXPECT_FALSE(o->Call<bool>("IsBig"));
  o->Call("Add", 0.5f);  // the float overload: +5
  EXPECT_TRUE(o->Call<bool>("IsBig"));
  EXPECT_FLOAT_EQ(o->Call<float>("Half"), 6.0f);
  EXPECT_EQ(o->Call<std::string>("Join", std::vector<std::string>{"a", "b", "c"}, "-"), "a-b-c");
  EXPECT_EQ(o->Call<std::vector<std::string>>("Split", "x,,y"), (std::vector<std::string>{"x", "", "y"}));
}

TEST_F(JavaBridgeTest, TheJavaSideCallsTheProxyByName) {
  JavaObjectRef o = bridge.New("com.example.Sample", 12, proxy);
  o->Call("Ping", true);
  o->Call("Ping", false);
  EXPECT_EQ(pings, (std::vector<std::string>{"PING12", "ping12"}));
  EXPECT_EQ(proxy->interfaceName(), "com.example.IOnSample");
  // A method the interface's implementation lacks is the Java side's error.
  EXPECT_THROW(proxy->Call("OnPong"), JavaException);
}

// Each message must spell out the requested signature in Java terms, and for a known method called
// with wrong types also the signatures that exist. The result type is part of it: a Call without a
// template argument asks for void, while Call<int> on IsBig asks for int where boolean is
// registered.
TEST_F(JavaBridgeTest, MissingClassesMethodsAndWrongTypesNameWhatWasAsked) {
  struct Case {
    const char* what;
    std::function<void()> call;
    std::vector<std::string> inMessage;
  };
  JavaObjectRef o = bridge.New("com.example.Sample", 1, proxy);
  const std::vector<Case> cases = {
      {"unknown class", [&] { bridge.New("com.example.Nothing", 1); }, {"com.example.Nothing", "(int)"}},
      {"no such constructor", [&] { bridge.New("com.example.Sample", "x"); }, {"com.example.Sample", "constructor", "(String)"}},
      {"unknown method", [&] { o->Call("Fly", 2); }, {"com.example.Sample", "void Fly(int)"}},
      {"wrong argument types",
       [&] { o->Call("Add", "one", 1); },
       {"void Add(String, int)", "it has", "void Add(int, String)", "void Add(float)"}},
      {"wrong result type", [&] { o->Call<int>("IsBig"); }, {"int IsBig()", "boolean IsBig()"}},
      {"unknown static", [&] { bridge.GetStatic("com.example.Sample", "instance"); }, {"com.example.Sample", "instance"}},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // Reached only when the call returned normally; the failure is recorded and the loop goes on
      // to the next case.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const JavaException& e) {
      for (const std::string& part : c.inMessage)
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // It is the engine's error, so the loop's guards report it like any other.
  EXPECT_THROW(o->Call("Fly"), Error);
}

TEST_F(JavaBridgeTest, ThePlayersCurrentActivityHoldsTheEngine) {
  JavaValue v = bridge.GetStatic(JavaBridge::kPlayerClass, JavaBridge::kCurrentActivity);
  // std::get throws if the static holds something other than an object, and the cast gives null if
  // that object is not a JavaActivity, which the next line catches.
  auto activity = std::dynamic_pointer_cast<JavaActivity>(std::get<JavaObjectRef>(v));
  ASSERT_TRUE(activity);
  EXPECT_EQ(&activity->engine(), &h.engine());
  // Known only because the fixture registered a constructor under this name.
  EXPECT_TRUE(bridge.HasClass("com.example.Sample"));
  EXPECT_FALSE(bridge.HasClass("com.example.Other"));
}

}  // namespace
