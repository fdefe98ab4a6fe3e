#pragma once
// Environment variables for tests: only those the test sets.
#include <map>
#include <optional>
#include <string>

#include "platform/environment.h"

namespace varra {

class FakeEnvironment final : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, std::string> values;
};

}  // namespace varra
