/*
 * Parses JSON text by recursive descent into a tree of JsonValue and offers lookups on the result.
 * parse_json runs a Parser whose methods share one cursor: value picks a method by the next
 * character, and object and array call value again for their contents. A failure is recorded once
 * and passed up as false through all callers. On the finished tree, find tells an absent key from
 * a present one, while operator[] lets lookups be chained without checks.
 */
#include "fixture_json.h"

#include <cstdlib>

namespace pavona::testing {
namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool document(JsonValue& out) {
    if (!value(out)) return false;
    skip_space();
    // Without this check "{} x" would be accepted, with the rest silently ignored.
    return at_end() || fail("trailing characters");
  }
  const std::string& error() const { return error_; }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  // The '\0' at the end matches no case in value, so input that stops early ends up in number and
  // is reported there.
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  bool fail(const char* what) {
    // Only the first message is kept. It comes from the innermost failure, so an unterminated key
    // is not overwritten by "expected a key" from the caller.
    if (error_.empty()) error_ = std::string(what) + " at offset " + std::to_string(pos_);
    return false;
  }
  void skip_space() {
    while (!at_end() && (peek() == ' ' || peek() == '\n' || peek() == '\r' || peek() == '\t')) ++pos_;
  }
  bool literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return fail("unknown literal");
    pos_ += word.size();
    return true;
  }

  bool value(JsonValue& out) {
    // Bounds the recursion: 256 nested values are accepted, the outermost included, and the next
    // one fails. This return skips the decrement, which does no harm because a failure ends the
    // whole parse.
    if (++depth_ > 256) return fail("nesting too deep");
    skip_space();
    bool ok = false;
    switch (peek()) {
      case '{':
        ok = object(out);
        break;
      case '[':
        ok = array(out);
        break;
      case '"':
        out.kind = JsonValue::Kind::String;
        ok = string(out.string);
        break;
      case 't':
        out.kind = JsonValue::Kind::Bool;
        out.boolean = true;
        ok = literal("true");
        break;
      case 'f':
        out.kind = JsonValue::Kind::Bool;
        ok = literal("false");
        break;
      case 'n':
        out.kind = JsonValue::Kind::Null;
        ok = literal("null");
        break;
      default:
        ok = number(out);
        break;
    }
    --depth_;
    return ok;
  }

  bool object(JsonValue& out) {
    out.kind = JsonValue::Kind::Object;
    ++pos_;
    skip_space();
    if (peek() == '}') return ++pos_, true;
    // A comma must be followed by another key, so {"a":1,} fails; array likewise refuses [1,].
    while (true) {
      skip_space();
      std::string key;
      if (peek() != '"' || !string(key)) return fail("expected a key");
      skip_space();
      if (peek() != ':') return fail("expected ':'");
      ++pos_;
      if (!value(out.object[key])) return false;
      skip_space();
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == '}') return ++pos_, true;
      return fail("expected ',' or '}'");
    }
  }

  bool array(JsonValue& out) {
    out.kind = JsonValue::Kind::Array;
    ++pos_;
    skip_space();
    if (peek() == ']') return ++pos_, true;
    while (true) {
      // The element is created first and filled in place, which saves copying a finished subtree.
      out.array.emplace_back();
      if (!value(out.array.back())) return false;
      skip_space();
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == ']') return ++pos_, true;
      return fail("expected ',' or ']'");
    }
  }

  bool string(std::string& out) {
    ++pos_;
    while (!at_end()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (at_end()) break;
      const char e = text_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out.push_back(e);
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        default:
          return fail("unsupported escape");
      }
    }
    return fail("unterminated string");
  }

  bool number(JsonValue& out) {
    const std::size_t start = pos_;
    while (!at_end() && std::string_view("+-0123456789.eE").find(peek()) != std::string_view::npos) ++pos_;
    if (pos_ == start) return fail("unexpected character");
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string digits(text_.substr(start, pos_ - start));
    char* end = nullptr;
    out.kind = JsonValue::Kind::Number;
    out.number = std::strtod(digits.c_str(), &end);
    // The scan above takes any run of number characters; strtod must use all of it. "1-2" is
    // scanned whole but converted only up to the 1, so it is malformed.
    return end == digits.c_str() + digits.size() || fail("malformed number");
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::string error_;
};

// Shared result for absent keys. Being static, it stays valid for every reference that operator[]
// returns.
const JsonValue kNull{};

}  // namespace

const JsonValue* JsonValue::find(std::string_view key) const {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &it->second;
}

const JsonValue& JsonValue::operator[](std::string_view key) const {
  const JsonValue* found = find(key);
  return found ? *found : kNull;
}

std::optional<JsonValue> parse_json(std::string_view text, std::string& error) {
  Parser parser(text);
  JsonValue out;
  if (!parser.document(out)) {
    error = parser.error();
    return std::nullopt;
  }
  return out;
}

}  // namespace pavona::testing
