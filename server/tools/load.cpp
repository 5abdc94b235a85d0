// carfix-server-load: sends the SDK's event requests to a running server at a set rate
// for a set time, then prints how many went through and how long they took.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "server/tools/SdkLoad.h"

int main(int argc, char** argv) {
  server::load::Target t;
  double rate = 100, seconds = 10;
  int devices = 16;
  std::string url = "http://127.0.0.1:8780";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--url")
      url = value();
    else if (a == "--account")
      t.account = value();
    else if (a == "--token")
      t.token = value();
    else if (a == "--bundle")
      t.bundle = value();
    else if (a == "--rate")
      rate = std::atof(value().c_str());
    else if (a == "--seconds")
      seconds = std::atof(value().c_str());
    else if (a == "--devices")
      devices = std::atoi(value().c_str());
    else {
      std::cerr << "usage: carfix-server-load --url http://127.0.0.1:8780 --account ID --token TOKEN [--bundle PKG]\n"
                   "                          [--rate PER_SECOND] [--seconds S] [--devices N]\n";
      return a == "--help" ? 0 : 2;
    }
  }
  if (url.rfind("http://", 0) != 0) {
    std::cerr << "only http:// addresses\n";
    return 2;
  }
  const std::string hostPort = url.substr(7, url.find('/', 7) == std::string::npos ? std::string::npos : url.find('/', 7) - 7);
  const auto colon = hostPort.rfind(':');
  t.host = hostPort.substr(0, colon);
  t.port = colon == std::string::npos ? 80 : std::atoi(hostPort.substr(colon + 1).c_str());
  if (rate <= 0 || seconds <= 0 || seconds > 3600 || devices < 1 || devices > 1024) {
    std::cerr << "rate and seconds must be positive (at most an hour), devices 1 to 1024\n";
    return 2;
  }
  const auto perDevice = static_cast<std::uint64_t>(rate * seconds / devices + 0.5);
  auto r = server::load::Run(t, devices, perDevice, rate, seconds + 30);
  std::printf("sent %llu ok, %llu failed in %.2f s: %.0f/s, p50 %.0f us, p99 %.0f us\n", static_cast<unsigned long long>(r.ok),
              static_cast<unsigned long long>(r.failed), r.seconds, static_cast<double>(r.ok) / r.seconds, r.Percentile(0.5),
              r.Percentile(0.99));
  return r.failed ? 1 : 0;
}
