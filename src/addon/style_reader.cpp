// Reading LayoutStyle, Edges and Dimension objects from JavaScript. The order
// of the reads is behaviour: it decides which getter runs first and whose
// error is reported. Nothing here changes a tree.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "addon.h"
#include "napi_host.h"
#include "pavona_layout/embedded_js.h"
#include "pavona_layout/frame.h"
#include "pavona_layout/keywords.h"

namespace pavona::addon {
namespace {

// Every property key the readers use, created once per environment: the
// fields of a LayoutStyle (style_fields.json), then those of Edges and
// Dimension.
enum class Key : std::uint8_t {
#define PAVONA_STYLE_KEY(js_name, member, Type) js_name,
  PAVONA_STYLE_FIELDS(PAVONA_STYLE_KEY)
#undef PAVONA_STYLE_KEY
      top,
  right,
  bottom,
  left,
  value,
  unit,
};

constexpr std::array<std::string_view, 6> kRecordKeyNames{"top", "right", "bottom", "left", "value", "unit"};
constexpr std::size_t kKeyCount = style::kStyleFieldCount + kRecordKeyNames.size();
static_assert(static_cast<std::size_t>(Key::unit) + 1 == kKeyCount);

constexpr std::array<std::string_view, kKeyCount> kKeyNames = [] {
  std::array<std::string_view, kKeyCount> names{};
  std::size_t i = 0;
  for (const std::string_view name : style::kStyleFieldNames) names[i++] = name;
  for (const std::string_view name : kRecordKeyNames) names[i++] = name;
  return names;
}();

std::string_view name_of(Key key) { return kKeyNames[static_cast<std::size_t>(key)]; }

std::string quoted(std::string_view name) {
  std::string text;
  text.reserve(name.size() + 2);
  text.append("`").append(name).append("`");
  return text;
}

// The texts that the pre-reader hands over as their index: every keyword of
// the translation and the usual texts that fall back. Any other string is
// read through Node-API.
using style::keywords::kKnownTexts;

// The pre-reader's buffer: a number, then a kind code, per lookup.
constexpr std::size_t kPreReadBytes = kPreReadCapacity * (sizeof(double) + 1);

// What the pre-reader wrote for one lookup, and how its list ended; and, as
// the kind of a Value, Raw: a JavaScript value that the readers read through
// Node-API.
// Undefined to Nothing are the codes of a pre-read list; Raw is never in one.
enum class PreRead : std::uint8_t { Undefined, Number, Text, Object, Done, Stopped, Nothing, Raw };

// The lookups that one pre-reader call made, copied out of the environment's
// buffer at once: a getter or a conversion that calls back into a tree may
// run the pre-reader again.
struct PreReadList {
  std::array<PreRead, kPreReadCapacity> kinds{};
  std::array<double, kPreReadCapacity> numbers{};
  std::size_t count = 0;
  napi_value stop_value = nullptr;  // the value of lookup `count` when the list stopped
  bool stopped = false;

  void clear() {
    count = 0;
    stop_value = nullptr;
    stopped = false;
  }
};

// What one lookup gave: a JavaScript value in `raw`, or what the pre-reader
// made of one (a number, a known text, an object whose fields it read on).
struct Value {
  PreRead kind = PreRead::Raw;  // Raw: a JavaScript value in `raw`
  napi_value raw = nullptr;
  double number = 0.0;
};

// The environment's keys, fetched once per read, and the values that the
// pre-reader already looked up: the first lookups are served from those.
class Keys {
 public:
  Keys(napi_env env, const PreReadList& pre_read) : env_(env), pre_read_(pre_read) {
    const EnvironmentData* data = environment_data(env);
    status_ = data == nullptr ? napi_generic_failure : napi_get_reference_value(env, data->style_keys, &array_);
  }

  napi_env env() const { return env_; }

  CallResult<napi_value> key(Key key) const {
    napi_value result = nullptr;
    napi_status status = status_;
    if (status == napi_ok) status = napi_get_element(env_, array_, static_cast<std::uint32_t>(key), &result);
    if (status != napi_ok)
      return fail(host_failure(status, "Failed to create property key with " + quoted(name_of(key))));
    return result;
  }

  // A property of `object`, or empty when it reads as undefined.
  CallResult<std::optional<Value>> lookup(const Value& object, Key field) {
    if (next_ < pre_read_.count) {
      const std::size_t i = next_++;
      if (pre_read_.kinds[i] == PreRead::Undefined) return std::optional<Value>();
      return std::optional<Value>(Value{pre_read_.kinds[i], nullptr, pre_read_.numbers[i]});
    }
    napi_value property = nullptr;
    if (next_ == pre_read_.count && pre_read_.stopped) {
      ++next_;
      property = pre_read_.stop_value;
    } else {
      // From here on only JavaScript values are read from: the pre-reader
      // read an object's fields to its end or stopped at one of them.
      if (object.raw == nullptr) fatal("pavona_layout", "style lookups out of step with the pre-reader");
      PAVONA_TRY(const napi_value key_value, key(field));
      const napi_status status = napi_get_property(env_, object.raw, key_value, &property);
      if (status != napi_ok) {
        return fail(host_failure(status, "Failed to get property with field " + quoted(name_of(field))));
      }
    }
    napi_valuetype type;
    const napi_status status = napi_typeof(env_, property, &type);
    if (status != napi_ok) return fail(host_failure(status, ""));
    if (type == napi_undefined) return std::optional<Value>();
    return std::optional<Value>(Value{PreRead::Raw, property, 0.0});
  }

 private:
  napi_env env_;
  const PreReadList& pre_read_;
  std::size_t next_ = 0;
  napi_value array_ = nullptr;
  napi_status status_ = napi_ok;
};

// A string as a Text: only a string as short as the longest known text can
// be one, so only such a string is copied out.
CallResult<style::Text> to_text(napi_env env, napi_value value) {
  std::size_t length = 0;
  napi_status status = napi_get_value_string_utf8(env, value, nullptr, 0, &length);
  const char* failed_step = "Failed to convert JavaScript value `";
  if (status == napi_ok) {
    if (length > style::Text::kMaxKnownBytes) return style::Text();
    std::array<char, style::Text::kMaxKnownBytes + 1> text{};
    status = napi_get_value_string_utf8(env, value, text.data(), text.size(), &length);
    if (status == napi_ok) return style::Text(std::string_view(text.data(), length));
    failed_step = "Failed to convert napi `";
  }
  PAVONA_TRY(const std::string description, description_of(env, value));
  return fail(host_failure(status, failed_step + description + "` into " + std::string(kStringPhrase)));
}

// Looks up one optional field and converts it; a failure names the field:
// " on {type}.{field}".
template <typename T, typename Convert>
CallResult<void> read_field(Keys& keys, const Value& object, Key field, std::string_view type, std::optional<T>& out,
                            Convert convert) {
  auto read = [&]() -> CallResult<void> {
    PAVONA_TRY(const std::optional<Value> property, keys.lookup(object, field));
    if (!property) return {};
    PAVONA_TRY(out, convert(keys, *property));
    return {};
  };
  auto result = read();
  if (!result) {
    return fail(result.take_error().with_suffix(" on " + std::string(type) + "." + std::string(name_of(field))));
  }
  return {};
}

CallResult<double> number_field(Keys& keys, const Value& value) {
  if (value.kind == PreRead::Number) return value.number;
  return to_double(keys.env(), value.raw);
}

CallResult<style::Text> text_field(Keys& keys, const Value& value) {
  if (value.kind == PreRead::Text) return style::Text::known(static_cast<std::size_t>(value.number));
  return to_text(keys.env(), value.raw);
}

CallResult<style::Edges> read_edges(Keys& keys, const Value& object) {
  style::Edges edges;
  PAVONA_CHECK(read_field(keys, object, Key::top, "Edges", edges.top, number_field));
  PAVONA_CHECK(read_field(keys, object, Key::right, "Edges", edges.right, number_field));
  PAVONA_CHECK(read_field(keys, object, Key::bottom, "Edges", edges.bottom, number_field));
  PAVONA_CHECK(read_field(keys, object, Key::left, "Edges", edges.left, number_field));
  return edges;
}

// A required field of a Dimension: absent is "Missing field `{name}`", without a suffix.
template <typename T, typename Convert>
CallResult<T> read_required(Keys& keys, const Value& object, Key field, Convert convert) {
  std::optional<T> out;
  PAVONA_CHECK(read_field(keys, object, field, "Dimension", out, convert));
  if (!out) return fail(ErrorRecord(CallStatus::InvalidArg, "Missing field " + quoted(name_of(field))));
  return std::move(*out);
}

CallResult<style::Dimension> read_dimension(Keys& keys, const Value& object) {
  PAVONA_TRY(const double value, read_required<double>(keys, object, Key::value, number_field));
  PAVONA_TRY(const style::Text unit, read_required<style::Text>(keys, object, Key::unit, text_field));
  return style::Dimension{value, unit};
}

// The lookups of a pre-reader call that ended with every value taken as it
// is, read straight from the environment's buffer: decoding them runs no
// JavaScript, so nothing can run the pre-reader again meanwhile. Each lookup
// must be of the kind that the field order asks for.
class PreReadCursor {
 public:
  explicit PreReadCursor(const char* buffer)
      : numbers_(reinterpret_cast<const double*>(buffer)),
        kinds_(reinterpret_cast<const std::uint8_t*>(buffer + kPreReadCapacity * sizeof(double))) {}

  // Whether the next lookup gave a value (of `kind`) rather than undefined.
  bool given(PreRead kind) {
    const auto found = static_cast<PreRead>(kinds_[next_]);
    if (found != kind && found != PreRead::Undefined)
      fatal("pavona_layout", "style lookups out of step with the pre-reader");
    if (found == PreRead::Undefined) ++next_;
    return found == kind;
  }
  // The number of the lookup that given() just accepted.
  double take() { return numbers_[next_++]; }
  void take_object() { ++next_; }

  // Each decode sets `out`, or empties it when the lookup gave undefined.
  void decode(std::optional<double>& out) {
    if (given(PreRead::Number)) {
      out = take();
    } else {
      out.reset();
    }
  }
  void decode(std::optional<style::Text>& out) {
    if (given(PreRead::Text)) {
      out = style::Text::known(static_cast<std::size_t>(take()));
    } else {
      out.reset();
    }
  }
  void decode(std::optional<style::Dimension>& out) {
    if (!given(PreRead::Object)) {
      out.reset();
      return;
    }
    take_object();
    std::optional<double> value;
    std::optional<style::Text> unit;
    decode(value);
    decode(unit);
    if (!value || !unit) fatal("pavona_layout", "style lookups out of step with the pre-reader");
    out = style::Dimension{*value, *unit};
  }
  void decode(std::optional<style::Edges>& out) {
    if (!given(PreRead::Object)) {
      out.reset();
      return;
    }
    take_object();
    style::Edges& edges = out.emplace();
    decode(edges.top);
    decode(edges.right);
    decode(edges.bottom);
    decode(edges.left);
  }

 private:
  const double* numbers_;
  const std::uint8_t* kinds_;
  std::size_t next_ = 0;
};

// How a pre-reader call went.
enum class PreReadOutcome : std::uint8_t {
  None,      // nothing pre-read: every lookup goes through Node-API
  Partial,   // the list holds the first lookups, the readers make the rest
  Complete,  // every lookup was made and taken as it is: see PreReadCursor
};

// Runs the environment's pre-reader on a style value. Nothing is pre-read
// when there is no pre-reader, when it is already running (a getter that
// calls back into a tree) or when it cannot run; a JavaScript exception from
// a getter or a trap ends the read as it would end a lookup. A partial list
// is copied out of the environment's buffer: a getter or a conversion that
// calls back into a tree may run the pre-reader again.
CallResult<PreReadOutcome> pre_read(napi_env env, EnvironmentData* data, napi_value object, PreReadList& list) {
  list.clear();
  if (data == nullptr || data->pre_reader == nullptr || data->pre_reader_running) return PreReadOutcome::None;
  napi_value reader = nullptr;
  if (napi_get_reference_value(env, data->pre_reader, &reader) != napi_ok || reader == nullptr) {
    return PreReadOutcome::None;
  }
  napi_value stop_value = nullptr;
  data->pre_reader_running = true;
  // The pre-reader does not look at its receiver: the style will do.
  const napi_status status = napi_call_function(env, object, reader, 1, &object, &stop_value);
  data->pre_reader_running = false;
  if (status == napi_pending_exception) {
    return fail(host_failure(status, "Failed to get property with field " + quoted(name_of(Key::position))));
  }
  if (status != napi_ok) return PreReadOutcome::None;
  copy_shared_bytes_from_javascript(env, data->pre_read_array_buffer, kPreReadBytes);
  const auto* numbers = reinterpret_cast<const double*>(data->pre_read_buffer);
  const auto* kinds = reinterpret_cast<const std::uint8_t*>(data->pre_read_buffer + kPreReadCapacity * sizeof(double));
  std::size_t count = 0;
  while (count < kPreReadCapacity && kinds[count] < static_cast<std::uint8_t>(PreRead::Done)) ++count;
  if (count == kPreReadCapacity || kinds[count] == static_cast<std::uint8_t>(PreRead::Nothing)) {
    return PreReadOutcome::None;
  }
  if (kinds[count] == static_cast<std::uint8_t>(PreRead::Done)) return PreReadOutcome::Complete;
  for (std::size_t i = 0; i < count; ++i) {
    list.kinds[i] = static_cast<PreRead>(kinds[i]);
    list.numbers[i] = numbers[i];
  }
  list.count = count;
  list.stopped = true;
  list.stop_value = stop_value;
  return PreReadOutcome::Partial;
}

// An array of the texts, as strings.
template <std::size_t N>
bool make_string_array(napi_env env, const std::array<std::string_view, N>& strings, napi_value& array) {
  if (napi_create_array_with_length(env, N, &array) != napi_ok) return false;
  for (std::size_t i = 0; i < N; ++i) {
    napi_value text = nullptr;
    if (napi_create_string_utf8(env, strings[i].data(), strings[i].size(), &text) != napi_ok ||
        napi_set_element(env, array, static_cast<std::uint32_t>(i), text) != napi_ok) {
      return false;
    }
  }
  return true;
}

// The most lookups that one pre-read writes: one per text or number field,
// the object and its two fields per Dimension, the object and its four sides
// per Edges, and the end mark.
constexpr std::size_t kMostPreReadLookups = [] {
  std::size_t lookups = 1;
  for (const std::string_view kind : style::kStyleFieldKinds) {
    lookups += kind == "dimension" ? 3 : kind == "edges" ? 5 : 1;
  }
  return lookups;
}();
static_assert(kMostPreReadLookups <= kPreReadCapacity, "a pre-read of every field must fit its buffer");

// The pre-reader's factory arguments after the two typed arrays: the known
// texts, the code of each kind of lookup by name, and the names and kinds of
// the style's fields in their read order.
bool make_factory_arguments(napi_env env, std::span<napi_value, 4> arguments) {
  napi_value& codes = arguments[1];
  if (!make_string_array(env, kKnownTexts, arguments[0]) ||
      !make_string_array(env, style::kStyleFieldNames, arguments[2]) ||
      !make_string_array(env, style::kStyleFieldKinds, arguments[3])) {
    return false;
  }
  static constexpr std::array<std::pair<const char*, PreRead>, 7> kCodes{{
      {"absent", PreRead::Undefined},
      {"number", PreRead::Number},
      {"text", PreRead::Text},
      {"object", PreRead::Object},
      {"done", PreRead::Done},
      {"stopped", PreRead::Stopped},
      {"nothing", PreRead::Nothing},
  }};
  if (napi_create_object(env, &codes) != napi_ok) return false;
  for (const auto& [name, kind] : kCodes) {
    napi_value code = nullptr;
    if (napi_create_uint32(env, static_cast<std::uint32_t>(kind), &code) != napi_ok ||
        napi_set_named_property(env, codes, name, code) != napi_ok) {
      return false;
    }
  }
  return true;
}

// The pre-reader's compileSites(): the factory of a new copy of the lookup
// sites, or undefined. Each copy's source ends in a line of its own, so that
// the engine compiles it as code of its own rather than the copy before.
napi_value compile_pre_read_sites(napi_env env, napi_callback_info info) {
  void* data = nullptr;
  napi_value result = nullptr;
  if (napi_get_cb_info(env, info, nullptr, nullptr, nullptr, &data) != napi_ok || data == nullptr ||
      napi_get_undefined(env, &result) != napi_ok) {
    return nullptr;
  }
  auto& environment = *static_cast<EnvironmentData*>(data);
  std::string source(js::kStylePreReadSites);
  source.append("\n// copy ").append(std::to_string(environment.pre_read_site_copies++)).append("\n");
  napi_value script = nullptr;
  napi_value factory = nullptr;
  if (napi_create_string_utf8(env, source.data(), source.size(), &script) != napi_ok ||
      napi_run_script(env, script, &factory) != napi_ok) {
    // The pre-reader goes on without a new copy; a termination that cut the
    // compilation short stays in force.
    bool pending = false;
    napi_value exception = nullptr;
    if (napi_is_exception_pending(env, &pending) == napi_ok && pending &&
        napi_get_and_clear_last_exception(env, &exception) == napi_ok && termination_of(env, exception)) {
      return nullptr;
    }
    return result;
  }
  return factory;
}

}  // namespace

bool create_pre_reader(napi_env env, EnvironmentData& data) {
  napi_value buffer = nullptr;
  void* bytes = nullptr;
  std::array<napi_value, 7> arguments{};
  const bool shared =
      napi_create_arraybuffer(env, kPreReadBytes, &bytes, &buffer) == napi_ok &&
      napi_create_typedarray(env, napi_uint8_array, kPreReadCapacity, buffer, kPreReadCapacity * sizeof(double),
                             &arguments[0]) == napi_ok &&
      napi_create_typedarray(env, napi_float64_array, kPreReadCapacity, buffer, 0, &arguments[1]) == napi_ok &&
      make_factory_arguments(env, std::span<napi_value, 4>(arguments.data() + 2, 4)) &&
      napi_create_function(env, "compileSites", NAPI_AUTO_LENGTH, compile_pre_read_sites, &data, &arguments[6]) ==
          napi_ok;
  data.pre_reader =
      shared ? make_from_embedded_factory(env, js::kStylePreReader, arguments.data(), arguments.size()) : nullptr;
  if (data.pre_reader == nullptr) {
    clear_pending_exception(env);
    return false;
  }
  data.pre_read_array_buffer = keep_shared_buffer(env, buffer);
  data.pre_read_buffer = static_cast<const char*>(bytes);
  return true;
}

CallResult<napi_ref> create_style_keys(napi_env env) {
  napi_value array = nullptr;
  napi_status status = napi_create_array_with_length(env, kKeyNames.size(), &array);
  for (std::size_t i = 0; status == napi_ok && i < kKeyNames.size(); ++i) {
    napi_value key = nullptr;
    status = napi_create_string_utf8(env, kKeyNames[i].data(), kKeyNames[i].size(), &key);
    if (status == napi_ok) status = napi_set_element(env, array, static_cast<std::uint32_t>(i), key);
  }
  napi_ref reference = nullptr;
  if (status == napi_ok) status = napi_create_reference(env, array, 1, &reference);
  if (status != napi_ok) return fail(host_failure(status, "Failed to create the style property keys"));
  return reference;
}

// The conversion of a field of a LayoutStyle.
template <typename T>
CallResult<T> convert_field(Keys& keys, const Value& value) {
  if constexpr (std::is_same_v<T, style::Text>) return text_field(keys, value);
  if constexpr (std::is_same_v<T, double>) return number_field(keys, value);
  if constexpr (std::is_same_v<T, style::Dimension>) return read_dimension(keys, value);
  if constexpr (std::is_same_v<T, style::Edges>) return read_edges(keys, value);
}

// One field of a LayoutStyle: its key, and how each reader fills it.
struct StyleField {
  Key key;
  CallResult<void> (*read)(Keys& keys, const Value& object, Key key, style::LayoutStyle& s);
  void (*decode)(PreReadCursor& cursor, style::LayoutStyle& s);
};

template <auto member>
CallResult<void> read_member(Keys& keys, const Value& object, Key key, style::LayoutStyle& s) {
  using T = typename std::remove_reference_t<decltype(s.*member)>::value_type;
  return read_field(keys, object, key, "LayoutStyle", s.*member, convert_field<T>);
}

template <auto member>
void decode_member(PreReadCursor& cursor, style::LayoutStyle& s) {
  cursor.decode(s.*member);
}

template <auto member>
constexpr StyleField style_field(Key key) {
  return {key, read_member<member>, decode_member<member>};
}

// The fields of a LayoutStyle in their fixed read order.
using LS = style::LayoutStyle;
constexpr std::array<StyleField, style::kStyleFieldCount> kStyleFields{{
#define PAVONA_STYLE_READER(js_name, member, Type) style_field<&LS::member>(Key::js_name),
    PAVONA_STYLE_FIELDS(PAVONA_STYLE_READER)
#undef PAVONA_STYLE_READER
}};

// Sets every field of `s` from a complete pre-read, one call per field that
// the compiler can inline: the list of fields is known at compile time.
template <std::size_t... I>
PAVONA_OWN_FRAME void decode_layout_style(const char* pre_read_buffer, style::LayoutStyle& s,
                                          std::index_sequence<I...>) {
  PreReadCursor cursor(pre_read_buffer);
  (kStyleFields[I].decode(cursor, s), ...);
}

// Fills `s` from the style value (whatever it held before). Its frame is
// kept small: a getter that reads another style stacks it once per level.
CallResult<void> read_layout_style(napi_env env, EnvironmentData* data, napi_value value, PreReadList& pre_read_list,
                                   style::LayoutStyle& s) {
  PAVONA_TRY(const PreReadOutcome outcome, pre_read(env, data, value, pre_read_list));
  if (outcome == PreReadOutcome::Complete) {
    decode_layout_style(data->pre_read_buffer, s, std::make_index_sequence<kStyleFields.size()>());
    return {};
  }
  // The readers set only the fields they find.
  s = style::LayoutStyle{};
  Keys keys(env, pre_read_list);
  const Value object{PreRead::Raw, value, 0.0};
  for (const StyleField& field : kStyleFields) PAVONA_CHECK(field.read(keys, object, field.key, s));
  return {};
}

// What one style read works in: the pre-read lookups and the record.
struct StyleReadBuffers {
  PreReadList pre_read;
  style::LayoutStyle style;
};

// Sets of buffers beyond this many are freed when the last read ends: deep nesting is rare.
constexpr std::size_t kSpareStyleReadBuffers = 4;

StyleRead::StyleRead(napi_env env) : env_(env), data_(environment_data(env)), buffers_(nullptr) {
  if (data_ == nullptr) {
    buffers_ = new StyleReadBuffers();
    return;
  }
  std::vector<StyleReadBuffers*>& buffer_sets = data_->style_read_buffers;
  if (data_->style_reads_in_progress == buffer_sets.size()) buffer_sets.push_back(new StyleReadBuffers());
  buffers_ = buffer_sets[data_->style_reads_in_progress++];
}

StyleRead::~StyleRead() {
  if (data_ == nullptr) {
    delete buffers_;
    return;
  }
  std::vector<StyleReadBuffers*>& buffer_sets = data_->style_read_buffers;
  if (--data_->style_reads_in_progress == 0 && buffer_sets.size() > kSpareStyleReadBuffers) {
    for (std::size_t i = kSpareStyleReadBuffers; i < buffer_sets.size(); ++i) delete buffer_sets[i];
    buffer_sets.resize(kSpareStyleReadBuffers);
  }
}

CallResult<const style::LayoutStyle*> StyleRead::layout_style(napi_value value) {
  PAVONA_CHECK(read_layout_style(env_, data_, value, buffers_->pre_read, buffers_->style));
  return &buffers_->style;
}

void free_style_read_buffers(EnvironmentData& data) {
  for (StyleReadBuffers* buffers : data.style_read_buffers) delete buffers;
  data.style_read_buffers.clear();
}

}  // namespace pavona::addon
