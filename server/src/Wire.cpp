#include "server/src/Wire.h"

namespace server::wire {
namespace {

const CommandInfo kCommands[] = {
    {Command::Init, "/qurator", "/api/init", "init"},
    {Command::Scenario, "/qurator", "/api/gs", "gs"},
    {Command::Session, "/session", "/api/session", "session"},
    {Command::Install, "/event", "/api/install", "install"},
    {Command::RateApp, "/event", "/api/ETRateApp", "ETRateApp"},
    {Command::Loaded, "/event", "/api/ETAdLoaded", "ETAdLoaded"},
    {Command::LoadFailed, "/event", "/api/ETLoadFailed", "ETLoadFailed"},
    {Command::Show, "/event", "/api/ETShow", "ETShow"},
    {Command::ShowError, "/event", "/api/ETShowError", "ETShowError"},
    {Command::Click, "/event", "/api/ETClick", "ETClick"},
    {Command::Reward, "/event", "/api/ETReward", "ETReward"},
    {Command::Crash, "/crash", "/report", "report"},
};

}  // namespace

const CommandInfo& Info(Command c) { return kCommands[static_cast<int>(c)]; }

const CommandInfo* AllCommands(std::size_t* count) {
  *count = std::size(kCommands);
  return kCommands;
}

std::optional<Command> CommandNamed(std::string_view name) {
  for (const auto& c : kCommands)
    if (name == c.name) return c.command;
  return std::nullopt;
}

bool IsPersonalField(std::string_view name) { return name == kYearOfBirth || name == kGender || name == kClientId; }

char StoreLetter(int store) { return store == 0 ? 'a' : store == 1 ? 'h' : 'i'; }

nlohmann::ordered_json RewardDocument(bool ignore, int perDay, int shown24h, long long nextShow) {
  nlohmann::ordered_json d;
  d["I"] = ignore;
  d["D"] = perDay;
  d["S"] = shown24h;
  d["N"] = nextShow;
  return d;
}

nlohmann::ordered_json RateDocument(long long next, int question, int minStars) {
  nlohmann::ordered_json d;
  d["N"] = next;
  d["Q"] = question;
  d["R"] = minStars;
  return d;
}

}  // namespace server::wire
