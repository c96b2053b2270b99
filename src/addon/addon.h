// The binding: everything that talks to Node-API. The module entry and the
// LayoutTree class (module.cpp), the call frame with its argument and result
// conversions and the throwing of records (call.cpp), the reading of style
// objects (style_reader.cpp, with the pre-reader js/style_pre_reader.js), the
// writing of layout results (layout_result.cpp, with the maker
// js/layout_result_maker.js) and, on Windows, the table of the host's
// Node-API functions (napi_win.cpp).
#pragma once

#include <node_api.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pavona_layout/error.h"
#include "pavona_layout/layout.h"
#include "pavona_layout/style.h"
#include "pavona_layout/tree.h"

namespace pavona::addon {

// A record of a failed Node-API call: its status and the failing step's text.
inline ErrorRecord host_failure(napi_status status, std::string reason) {
  return ErrorRecord(call_status_from_host(status), std::move(reason));
}

// "Undefined", "Null", "Boolean", "Number", "String", "Symbol", "Object",
// "Function", "External"; "Unknown" for anything else (BigInt included).
std::string_view value_type_name(napi_valuetype type);

// The fixed phrases that name native types in conversion messages.
inline constexpr std::string_view kUint32Phrase = "native type `uint32_t`";
inline constexpr std::string_view kDoublePhrase = "native type `double`";
inline constexpr std::string_view kOptionalPhrase = "native type `std::optional<double>`";
inline constexpr std::string_view kStringPhrase = "native type `std::string`";

// ---------------------------------------------------------------------------
// Per-environment data, kept as the module's instance data.

struct StyleReadBuffers;

// A tree's entry in its environment's registry of live trees, wrapped in the
// instance. While listed, the registry owns the tree and the weak reference;
// the instance's wrap finalizer always owns the entry itself. Whoever finds
// it listed first frees the tree: a sweep that reads the weak reference
// empty (the collector took the instance, and no call can reach the tree
// again), or the finalizer. So trees dropped in a loop that never yields to
// the event loop (where Node-API 8 runs finalizers) are freed by the calls of
// the loop, and no module code runs inside a garbage collection.
struct TreeSlot {
  tree::LayoutTree* tree = nullptr;
  napi_ref instance = nullptr;  // weak: reads empty once the instance is collected
  std::size_t index = 0;        // in EnvironmentData::trees, while listed
  bool listed = false;
};

struct EnvironmentData {
  napi_ref layout_tree_class = nullptr;          // strong: count 1 for the environment's life
  napi_ref map_keeper = nullptr;                 // strong: see keep_instance_map; may be absent
  napi_ref style_keys = nullptr;                 // an array of the style readers' property keys
  napi_ref layout_result_maker = nullptr;        // see create_layout_result_maker; may be absent
  double* layout_numbers = nullptr;              // the numbers that the maker reads, as doubles
  std::int32_t* layout_whole_numbers = nullptr;  // or as whole numbers: see create_layout_result_maker
  napi_ref pre_reader = nullptr;                 // see create_pre_reader; may be absent
  napi_ref no_op = nullptr;                      // see can_run_javascript; may be absent
  napi_ref json_text_of = nullptr;               // see create_json_text_of; may be absent
  const char* pre_read_buffer = nullptr;         // the bytes under the pre-reader's typed arrays
  bool pre_reader_running = false;
  std::uint32_t pre_read_site_copies = 0;    // copies of the pre-reader's lookup sites compiled so far
  napi_ref pre_read_array_buffer = nullptr;  // the buffer under them, where the platform copies it (napi_host.h)
  // The receiver that find_tree last accepted (a weak reference: it keeps
  // nothing alive) and its native tree, so that calls on the same instance
  // skip the tag check and the unwrap.
  napi_ref last_receiver = nullptr;
  tree::LayoutTree* last_tree = nullptr;
  // The buffers of the style reads in progress (a getter may start another one),
  // and spare ones for the next reads; see StyleRead.
  std::vector<StyleReadBuffers*> style_read_buffers;
  std::size_t style_reads_in_progress = 0;
  // The registry of live trees (see TreeSlot) and when to sweep it: once as
  // many trees were made as lived at the last sweep, or as soon as the
  // canary, a plain object held only weakly, was collected (a collection has
  // happened since, and may have taken trees).
  std::vector<TreeSlot*> trees;
  std::vector<TreeSlot*> swept;  // the sweep's work list, kept for its storage
  std::size_t made_since_sweep = 0;
  std::size_t live_at_sweep = 0;
  std::uint32_t calls_since_canary_check = 0;
  napi_ref canary = nullptr;
};

// Frees the environment's style read buffers.
void free_style_read_buffers(EnvironmentData& data);

EnvironmentData* environment_data(napi_env env);

// ---------------------------------------------------------------------------
// The call frame.

// One call: the receiver and N argument slots (missing arguments read as undefined).
template <std::size_t N>
struct CallFrame {
  napi_env env;
  napi_value receiver;
  std::array<napi_value, N> arguments;
};

template <std::size_t N>
CallResult<CallFrame<N>> read_call(napi_env env, napi_callback_info info) {
  CallFrame<N> frame{env, nullptr, {}};
  std::size_t count = N;
  const napi_status status =
      napi_get_cb_info(env, info, &count, N == 0 ? nullptr : frame.arguments.data(), &frame.receiver, nullptr);
  if (status != napi_ok) return fail(host_failure(status, "Failed to initialize napi function call."));
  return frame;
}

// The native tree of a receiver made by this module's LayoutTree constructor.
CallResult<tree::LayoutTree*> find_tree(napi_env env, napi_value receiver);

// The tag that marks objects made by this build's LayoutTree constructor
// (src/addon/type_tag.cpp): another build's trees carry another tag.
extern const napi_type_tag kLayoutTreeTag;

// ---------------------------------------------------------------------------
// Argument conversions.

CallResult<std::uint32_t> to_uint32(napi_env env, napi_value value);  // ECMAScript ToUint32
CallResult<double> to_double(napi_env env, napi_value value);
CallResult<std::optional<double>> to_optional_double(napi_env env, napi_value value);  // undefined, null: none

// The text of a JavaScript string as UTF-8; a failure has an empty reason.
CallResult<std::string> utf8_of(napi_env env, napi_value string);

// How a conversion message shows a value that is not a string: `Number 5 `,
// `Object [1,2]`, `function f(..) `, `Null` (value_description.cpp).
CallResult<std::string> description_of(napi_env env, napi_value value);

// Result conversions.
CallResult<napi_value> undefined_result(napi_env env);
CallResult<napi_value> uint32_result(napi_env env, std::uint32_t value);

// ---------------------------------------------------------------------------
// Records and JavaScript exceptions.

// Throws one JavaScript exception for the record: nothing when its status says
// an exception is pending, a pending exception in preference to the record,
// otherwise the record's value (a captured error, or a new Error with `code`).
void throw_record(napi_env env, ErrorRecord record);

// Captures a JavaScript exception value into a record (reference, reason, cause).
ErrorRecord capture_exception(napi_env env, napi_value exception);

// Whether the environment can run JavaScript at this moment. It cannot while
// the host ends execution (worker.terminate(), a vm timeout, the environment
// closing): the host then refuses calls that run script, and its termination
// must reach the end of the call untouched, never swallowed and never
// replaced by an error of ours, or the script would run on. Calls a native
// function that does nothing; an exception that calling it raised (the
// termination, or a full stack) is left pending. True when the environment
// has no such function.
bool can_run_javascript(napi_env env);

// Makes the environment's function for can_run_javascript.
void create_no_op(napi_env env, EnvironmentData& data);

// Makes the environment's function for json_text: it applies a stringify
// function to a value, and gives an array of what was thrown when that throws.
void create_json_text_of(napi_env env, EnvironmentData& data);

// After a call into JavaScript failed with `exception` taken from the host
// (and cleared): when execution is ending, the record that throws nothing
// (status PendingException); otherwise nothing, and the caller deals with
// the exception.
std::optional<ErrorRecord> termination_of(napi_env env, napi_value exception);

// Calls a JavaScript function; a thrown exception comes back captured.
CallResult<napi_value> call_function(napi_env env, napi_value receiver, napi_value function, std::size_t argc,
                                     const napi_value* argv);

// Ends the process with a diagnostic: for faults that no input can reach.
[[noreturn]] void fatal(std::string_view location, std::string_view message);

// ---------------------------------------------------------------------------
// Style objects (style_reader.cpp).

// Creates the property keys of LayoutStyle, Edges and Dimension once per environment.
CallResult<napi_ref> create_style_keys(napi_env env);

// Lookups that one pre-reader call can record: every field of a LayoutStyle
// with the fields of its Dimension and Edges objects, and the end mark (51
// for the 24 fields; style_reader.cpp checks that they fit).
inline constexpr std::size_t kPreReadCapacity = 64;

// Leaves no exception pending (embedded_factory.cpp).
void clear_pending_exception(napi_env env);

// Runs `source`, an embedded script whose value is a factory, calls the
// factory with the arguments and keeps what it returns in a reference; null,
// with no exception left pending, when any step fails (embedded_factory.cpp).
napi_ref make_from_embedded_factory(napi_env env, std::string_view source, const napi_value* arguments,
                                    std::size_t argument_count);

// Makes the environment's style pre-reader, a JavaScript function that makes
// a LayoutStyle's lookups with the engine's property caches and leaves the
// conversions to the readers. False, with nothing made, when the environment
// cannot compile it: styles are then read through Node-API alone.
bool create_pre_reader(napi_env env, EnvironmentData& data);

// Reads a LayoutStyle object field by field, in the fixed order; the first
// failure ends the read with " on LayoutStyle.{field}" added to its reason.
// The record and the reader's working state sit in buffers that the
// environment keeps from one read to the next, not on the native stack: a
// getter may read another style (createNode inside a style getter), and every
// byte a read holds on the stack is taken from the JavaScript that runs above
// it. The record lives as long as the StyleRead.
class StyleRead {
 public:
  explicit StyleRead(napi_env env);
  ~StyleRead();
  StyleRead(const StyleRead&) = delete;
  StyleRead& operator=(const StyleRead&) = delete;

  CallResult<const style::LayoutStyle*> layout_style(napi_value value);

 private:
  napi_env env_;
  EnvironmentData* data_;
  StyleReadBuffers* buffers_;
};

// ---------------------------------------------------------------------------
// Layout results (layout_result.cpp).

// A fresh object with the numbers of getLayout, attributes 7, in the order of kLayoutFieldNames.
CallResult<napi_value> write_layout_result(napi_env env, const layout::LayoutResult& result);

// Makes the environment's layout result maker: a function, compiled once per
// environment, that returns the same object as an object literal of the
// numbers in data.layout_numbers or data.layout_whole_numbers: defining twelve properties one by one
// through Node-API costs several times more. False, with nothing made, when
// the environment cannot compile it: getLayout then defines the properties
// itself.
bool create_layout_result_maker(napi_env env, EnvironmentData& data);

}  // namespace pavona::addon
