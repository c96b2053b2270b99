// A small JSON reader for the conformance fixtures: enough of JSON for the
// files the fixture generator writes (objects, arrays, numbers, strings with
// simple escapes, true, false, null). Test-only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavona::testing {

class JsonValue {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0.0;
  std::string string;
  std::vector<JsonValue> array;
  std::map<std::string, JsonValue, std::less<>> object;

  bool is_null() const { return kind == Kind::Null; }
  // The member of an object, or null when absent.
  const JsonValue* find(std::string_view key) const;
  // The member of an object; a null value when absent.
  const JsonValue& operator[](std::string_view key) const;
};

// Parses a whole document; empty with a message in error on malformed input.
std::optional<JsonValue> parse_json(std::string_view text, std::string& error);

}  // namespace pavona::testing
