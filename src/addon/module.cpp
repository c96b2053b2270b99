// The module entry and the LayoutTree class: its property table, constructor,
// finalizer and twelve methods. Each method reads like one row of the method
// table: how many arguments, their conversions left to right, one operation,
// the result conversion.
#include <array>
#include <string>
#include <utility>

#include "addon.h"
#include "napi_host.h"

namespace pavona::addon {
namespace {

// V8 sees a small object per tree. Telling it what the native memory behind
// it holds makes it collect dropped trees before that memory piles up. The
// edits tell it in steps of kMemoryReportStep bytes (a few dozen nodes):
// telling it of every node costs a twentieth of createNode, and a tree holds
// at most a step more than V8 was told.
constexpr std::int64_t kMemoryReportStep = 32 * 1024;

// A layout tells V8 of smaller changes: it runs once a frame, not once a
// node, and a tree smaller than kMemoryReportStep (a hundred nodes) would
// otherwise never be reported at all, so that V8 saw no reason to collect
// thousands of dropped ones.
constexpr std::int64_t kLayoutMemoryReportStep = 1024;

void report_memory(napi_env env, tree::LayoutTree& tree, std::int64_t step = kMemoryReportStep) {
  const std::int64_t change = tree.take_memory_change(step);
  std::int64_t total = 0;
  if (change != 0) napi_adjust_external_memory(env, change, &total);
}

// Sweeps the registry of live trees when a collection has happened since
// the last sweep, looked at once every kCallsPerCanaryCheck calls: a
// program that keeps building nodes in its trees without making new ones
// (whose constructor sweeps) still has its dropped trees freed.
void sweep_trees_now_and_then(napi_env env);

// The shape every method shares: read the call, find the native tree, run the
// body (conversions, operation, result), throw the record of a failure.
template <std::size_t N, typename Body>
napi_value run_method(napi_env env, napi_callback_info info, Body body) {
  auto call = [&]() -> CallResult<napi_value> {
    PAVONA_TRY(const CallFrame<N> frame, read_call<N>(env, info));
    PAVONA_TRY(tree::LayoutTree* const tree, find_tree(env, frame.receiver));
    return body(*tree, frame.arguments);
  };
  auto result = call();
  if (!result) {
    throw_record(env, result.take_error());
    return nullptr;
  }
  return result.value();
}

napi_value compute_layout_method(napi_env env, napi_callback_info info) {
  return run_method<3>(env, info, [env](tree::LayoutTree& tree, const auto& args) -> CallResult<napi_value> {
    PAVONA_TRY(const tree::JsNodeId root, to_uint32(env, args[0]));
    PAVONA_TRY(const double width, to_double(env, args[1]));
    PAVONA_TRY(const std::optional<double> height, to_optional_double(env, args[2]));
    PAVONA_CHECK(layout::compute_layout(tree, root, width, height));
    report_memory(env, tree, kLayoutMemoryReportStep);
    return undefined_result(env);
  });
}

napi_value create_node_method(napi_env env, napi_callback_info info) {
  return run_method<1>(env, info, [env](tree::LayoutTree& tree, const auto& args) -> CallResult<napi_value> {
    StyleRead read(env);
    PAVONA_TRY(const style::LayoutStyle* const style, read.layout_style(args[0]));
    PAVONA_TRY(const tree::JsNodeId id, tree.create_node(*style));
    report_memory(env, tree);
    sweep_trees_now_and_then(env);
    return uint32_result(env, id);
  });
}

napi_value get_child_count_method(napi_env env, napi_callback_info info) {
  return run_method<1>(env, info, [env](tree::LayoutTree& tree, const auto& args) -> CallResult<napi_value> {
    PAVONA_TRY(const tree::JsNodeId id, to_uint32(env, args[0]));
    PAVONA_TRY(const std::uint32_t count, layout::get_child_count(tree, id));
    return uint32_result(env, count);
  });
}

napi_value get_layout_method(napi_env env, napi_callback_info info) {
  return run_method<1>(env, info, [env](tree::LayoutTree& tree, const auto& args) -> CallResult<napi_value> {
    PAVONA_TRY(const tree::JsNodeId id, to_uint32(env, args[0]));
    PAVONA_TRY(const layout::LayoutResult result, layout::get_layout(tree, id));
    return write_layout_result(env, result);
  });
}

napi_value insert_child_method(napi_env env, napi_callback_info info) {
  return run_method<3>(env, info, [env](tree::LayoutTree& tree, const auto& args) -> CallResult<napi_value> {
    PAVONA_TRY(const tree::JsNodeId parent, to_uint32(env, args[0]));
    PAVONA_TRY(const tree::JsNodeId child, to_uint32(env, args[1]));
    PAVONA_TRY(const std::uint32_t index, to_uint32(env, args[2]));
    PAVONA_CHECK(tree.insert_child(parent, child, index));
    report_memory(env, tree);
    return undefined_result(env);
  });
}

// The methods that take one node id and return undefined.
template <CallResult<void> (tree::LayoutTree::*operation)(tree::JsNodeId)>
napi_value node_id_method(napi_env env, napi_callback_info info) {
  return run_method<1>(env, info, [env](tree::LayoutTree& tree, const auto& args) -> CallResult<napi_value> {
    PAVONA_TRY(const tree::JsNodeId id, to_uint32(env, args[0]));
    PAVONA_CHECK((tree.*operation)(id));
    return undefined_result(env);
  });
}

napi_value remove_node_method(napi_env env, napi_callback_info info) {
  return run_method<1>(env, info, [env](tree::LayoutTree& tree, const auto& args) -> CallResult<napi_value> {
    PAVONA_TRY(const tree::JsNodeId id, to_uint32(env, args[0]));
    PAVONA_CHECK(tree.remove_node(id));
    report_memory(env, tree);
    return undefined_result(env);
  });
}

napi_value remove_child_method(napi_env env, napi_callback_info info) {
  return run_method<2>(env, info, [env](tree::LayoutTree& tree, const auto& args) -> CallResult<napi_value> {
    PAVONA_TRY(const tree::JsNodeId parent, to_uint32(env, args[0]));
    PAVONA_TRY(const tree::JsNodeId child, to_uint32(env, args[1]));
    PAVONA_CHECK(tree.remove_child(parent, child));
    report_memory(env, tree);
    return undefined_result(env);
  });
}

napi_value set_style_method(napi_env env, napi_callback_info info) {
  return run_method<2>(env, info, [env](tree::LayoutTree& tree, const auto& args) -> CallResult<napi_value> {
    PAVONA_TRY(const tree::JsNodeId id, to_uint32(env, args[0]));
    StyleRead read(env);
    PAVONA_TRY(const style::LayoutStyle* const style, read.layout_style(args[1]));
    PAVONA_CHECK(tree.set_style(id, *style));
    report_memory(env, tree);
    return undefined_result(env);
  });
}

napi_value set_text_dimensions_method(napi_env env, napi_callback_info info) {
  return run_method<3>(env, info, [env](tree::LayoutTree& tree, const auto& args) -> CallResult<napi_value> {
    PAVONA_TRY(const tree::JsNodeId id, to_uint32(env, args[0]));
    PAVONA_TRY(const double width, to_double(env, args[1]));
    PAVONA_TRY(const double height, to_double(env, args[2]));
    PAVONA_CHECK(tree.set_text_dimensions(id, width, height));
    return undefined_result(env);
  });
}

// Frees a listed tree, tells V8 so, and takes its entry off the registry
// (the last entry takes its place).
void free_listed_tree(napi_env env, EnvironmentData& data, TreeSlot& slot) {
  std::int64_t total = 0;
  const auto reported = static_cast<std::int64_t>(slot.tree->reported_bytes());
  if (reported != 0) napi_adjust_external_memory(env, -reported, &total);
  if (data.last_tree == slot.tree) data.last_tree = nullptr;
  delete slot.tree;
  slot.tree = nullptr;
  napi_delete_reference(env, slot.instance);
  slot.instance = nullptr;
  TreeSlot* const last = data.trees.back();
  data.trees[slot.index] = last;
  last->index = slot.index;
  data.trees.pop_back();
  slot.listed = false;
}

// Whether a weak reference reads empty. Read in a handle scope of its own:
// the handle of a live object would keep it alive through any collection
// that ends while the scope is open.
bool collected(napi_env env, napi_ref reference) {
  napi_handle_scope scope = nullptr;
  if (napi_open_handle_scope(env, &scope) != napi_ok) return false;
  napi_value value = nullptr;
  const bool empty = napi_get_reference_value(env, reference, &value) == napi_ok && value == nullptr;
  napi_close_handle_scope(env, scope);
  return empty;
}

// Frees every tree whose instance was collected, and lays a new canary.
void sweep_trees(napi_env env, EnvironmentData& data) {
  data.swept.clear();
  napi_handle_scope scope = nullptr;
  if (napi_open_handle_scope(env, &scope) == napi_ok) {
    for (TreeSlot* slot : data.trees) {
      napi_value value = nullptr;
      if (napi_get_reference_value(env, slot->instance, &value) == napi_ok && value == nullptr) {
        data.swept.push_back(slot);
      }
    }
    napi_close_handle_scope(env, scope);
  }
  for (TreeSlot* slot : data.swept) free_listed_tree(env, data, *slot);
  data.swept.clear();
  data.made_since_sweep = 0;
  data.live_at_sweep = data.trees.size();
  if (data.canary != nullptr) napi_delete_reference(env, data.canary);
  data.canary = nullptr;
  napi_value canary = nullptr;
  if (napi_create_object(env, &canary) != napi_ok || napi_create_reference(env, canary, 0, &data.canary) != napi_ok) {
    data.canary = nullptr;
  }
}

void sweep_trees_when_due(napi_env env, EnvironmentData& data) {
  const bool due =
      ++data.made_since_sweep >= data.live_at_sweep || (data.canary != nullptr && collected(env, data.canary));
  if (due) sweep_trees(env, data);
}

constexpr std::uint32_t kCallsPerCanaryCheck = 256;

void sweep_trees_now_and_then(napi_env env) {
  EnvironmentData* data = environment_data(env);
  if (data == nullptr || ++data->calls_since_canary_check < kCallsPerCanaryCheck) return;
  data->calls_since_canary_check = 0;
  if (data->canary != nullptr && collected(env, data->canary)) sweep_trees(env, *data);
}

// Runs on a later turn of the event loop (see kModuleApiVersion), or when
// the environment ends, before its instance data is finalized.
void finalize_tree(napi_env env, void* native, void*) {
  auto* slot = static_cast<TreeSlot*>(native);
  EnvironmentData* data = slot->listed ? environment_data(env) : nullptr;
  if (data != nullptr) {
    free_listed_tree(env, *data, *slot);
  } else {
    delete slot->tree;  // a tree made without a registry, or none
  }
  delete slot;
}

CallResult<void> attach_tree(napi_env env, napi_value receiver) {
  EnvironmentData* data = environment_data(env);
  if (data != nullptr) sweep_trees_when_due(env, *data);
  // The tag comes first: a receiver that is tagged but not wrapped is still
  // refused by find_tree, so a failed wrap leaves nothing usable behind.
  napi_status status = napi_type_tag_object(env, receiver, &kLayoutTreeTag);
  if (status != napi_ok) return fail(host_failure(status, "Failed to initialize class `constructor`"));
  auto* slot = new TreeSlot{new tree::LayoutTree(), nullptr, 0, false};
  if (data != nullptr) status = napi_create_reference(env, receiver, 0, &slot->instance);
  if (status == napi_ok) status = napi_wrap(env, receiver, slot, finalize_tree, nullptr, nullptr);
  if (status != napi_ok) {
    if (slot->instance != nullptr) napi_delete_reference(env, slot->instance);
    delete slot->tree;
    delete slot;
    return fail(host_failure(status, "Failed to initialize class `constructor`"));
  }
  if (data != nullptr) {
    slot->index = data->trees.size();
    data->trees.push_back(slot);
    slot->listed = true;
  }
  report_memory(env, *slot->tree, 0);
  return {};
}

napi_value construct(napi_env env, napi_callback_info info) {
  auto result = [&]() -> CallResult<void> {
    PAVONA_TRY(const CallFrame<0> frame, read_call<0>(env, info));
    // Called without new, the receiver would be the global object (or any
    // object the caller chose), which would then carry a tree for good.
    napi_value new_target = nullptr;
    const napi_status status = napi_get_new_target(env, info, &new_target);
    if (status != napi_ok) return fail(host_failure(status, "Failed to initialize napi function call."));
    if (new_target == nullptr) {
      return fail(host_failure(napi_generic_failure, "Class constructor LayoutTree cannot be invoked without 'new'"));
    }
    return attach_tree(env, frame.receiver);
  }();
  if (!result) throw_record(env, result.take_error());
  return nullptr;
}

struct ClassEntry {
  const char* name;
  napi_callback method;
};

// The class table, in its fixed order (the constructor is entry 2).
constexpr std::array<ClassEntry, 12> kMethods{{
    {"computeLayout", compute_layout_method},
    {"createNode", create_node_method},
    {"getChildCount", get_child_count_method},
    {"getLayout", get_layout_method},
    {"insertChild", insert_child_method},
    {"markDirty", node_id_method<&tree::LayoutTree::mark_dirty>},
    {"removeChild", remove_child_method},
    {"removeNode", remove_node_method},
    {"setDisplayFlex", node_id_method<&tree::LayoutTree::set_display_flex>},
    {"setDisplayNone", node_id_method<&tree::LayoutTree::set_display_none>},
    {"setStyle", set_style_method},
    {"setTextDimensions", set_text_dimensions_method},
}};

// Runs when the environment ends, never from a garbage collection, so it may
// delete references.
void finalize_environment(napi_env env, void* data, void*) {
  auto* environment = static_cast<EnvironmentData*>(data);
  if (environment->layout_tree_class != nullptr) napi_delete_reference(env, environment->layout_tree_class);
  if (environment->map_keeper != nullptr) napi_delete_reference(env, environment->map_keeper);
  if (environment->style_keys != nullptr) napi_delete_reference(env, environment->style_keys);
  if (environment->layout_result_maker != nullptr) napi_delete_reference(env, environment->layout_result_maker);
  if (environment->pre_reader != nullptr) napi_delete_reference(env, environment->pre_reader);
  if (environment->no_op != nullptr) napi_delete_reference(env, environment->no_op);
  if (environment->json_text_of != nullptr) napi_delete_reference(env, environment->json_text_of);
  if (environment->last_receiver != nullptr) napi_delete_reference(env, environment->last_receiver);
  if (environment->pre_read_array_buffer != nullptr) napi_delete_reference(env, environment->pre_read_array_buffer);
  if (environment->canary != nullptr) napi_delete_reference(env, environment->canary);
  // Trees whose instances were never finalized; their entries stay with
  // their wrap finalizers, which find them unlisted.
  for (TreeSlot* slot : environment->trees) {
    delete slot->tree;
    slot->tree = nullptr;
    napi_delete_reference(env, slot->instance);
    slot->listed = false;
  }
  free_style_read_buffers(*environment);
  keep_instance_data(nullptr);
  delete environment;
}

#ifdef PAVONA_LAYOUT_COUNTERS
// layoutCounters(tree): the work of the tree's computations so far, as
// { layouts, flexRuns }; exported by builds with PAVONA_LAYOUT_COUNTERS only.
napi_value layout_counters(napi_env env, napi_callback_info info) {
  auto call = [&]() -> CallResult<napi_value> {
    PAVONA_TRY(const CallFrame<1> frame, read_call<1>(env, info));
    PAVONA_TRY(tree::LayoutTree* const tree, find_tree(env, frame.arguments[0]));
    const engine::LayoutCounts& counts = tree->layout_counts();
    napi_value result = nullptr;
    napi_status status = napi_create_object(env, &result);
    const std::pair<const char*, std::uint64_t> fields[] = {{"layouts", counts.layouts},
                                                            {"flexRuns", counts.flex_runs}};
    for (const auto& [name, count] : fields) {
      napi_value value = nullptr;
      if (status == napi_ok) status = napi_create_double(env, static_cast<double>(count), &value);
      if (status == napi_ok) status = napi_set_named_property(env, result, name, value);
    }
    if (status != napi_ok) return fail(host_failure(status, "Failed to report the layout counters"));
    return result;
  };
  auto result = call();
  if (!result) {
    throw_record(env, result.take_error());
    return nullptr;
  }
  return result.value();
}

CallResult<void> register_counters(napi_env env, napi_value exports) {
  napi_value function = nullptr;
  napi_status status =
      napi_create_function(env, "layoutCounters", NAPI_AUTO_LENGTH, layout_counters, nullptr, &function);
  if (status == napi_ok) status = napi_set_named_property(env, exports, "layoutCounters", function);
  if (status != napi_ok) return fail(host_failure(status, "Failed to register `layoutCounters`"));
  return {};
}
#endif

// Keeps one instance for the environment's life. V8 gives every instance the
// same hidden class (the constructor's, with the tag and the wrap), and code
// optimised for calls on instances (a loop over getLayout) checks for that
// class. Once no instance lives, the collector drops the class, the next tree
// gets a new one and all such code is thrown away and compiled again: every
// program that drops its last tree and builds another would pay for it.
// Failing to make it costs nothing but that.
void keep_instance_map(napi_env env, napi_value constructor, EnvironmentData& environment) {
  napi_value keeper = nullptr;
  if (napi_new_instance(env, constructor, 0, nullptr, &keeper) != napi_ok ||
      napi_create_reference(env, keeper, 1, &environment.map_keeper) != napi_ok) {
    environment.map_keeper = nullptr;
    clear_pending_exception(env);
  }
}

CallResult<void> register_class(napi_env env, napi_value exports) {
  const auto failure = [](napi_status status) {
    return fail(host_failure(status, "Failed to register class `LayoutTree`"));
  };
  // The methods go onto the prototype with napi_define_properties rather than
  // through napi_define_class: a class template's methods carry a receiver
  // signature, and V8 would refuse a foreign `this` with its own TypeError
  // before the call frame could report the unwrap failure.
  napi_value constructor = nullptr;
  napi_status status = napi_define_class(env, "LayoutTree", 10, construct, nullptr, 0, nullptr, &constructor);
  if (status != napi_ok) return failure(status);
  std::array<napi_property_descriptor, kMethods.size()> properties{};
  for (std::size_t i = 0; i < kMethods.size(); ++i) {
    napi_value method = nullptr;
    status = napi_create_function(env, kMethods[i].name, NAPI_AUTO_LENGTH, kMethods[i].method, nullptr, &method);
    if (status != napi_ok) return failure(status);
    // Attributes 7 (writable, enumerable, configurable), never static: prototype methods.
    properties[i] = {kMethods[i].name, nullptr, nullptr, nullptr, nullptr, method, napi_default_jsproperty, nullptr};
  }
  napi_value prototype = nullptr;
  status = napi_get_named_property(env, constructor, "prototype", &prototype);
  if (status != napi_ok) return failure(status);
  status = napi_define_properties(env, prototype, properties.size(), properties.data());
  if (status != napi_ok) return failure(status);

  auto* environment = new EnvironmentData();
  status = napi_set_instance_data(env, environment, finalize_environment, nullptr);
  if (status != napi_ok) {
    delete environment;
    return failure(status);
  }
  keep_instance_data(environment);
  status = napi_create_reference(env, constructor, 1, &environment->layout_tree_class);
  if (status != napi_ok) return failure(status);
  auto keys = create_style_keys(env);
  if (!keys) return fail(ErrorRecord(keys.error().status(), "Failed to register class `LayoutTree`"));
  environment->style_keys = keys.value();
  create_no_op(env, *environment);
  create_json_text_of(env, *environment);
  create_layout_result_maker(env, *environment);
  create_pre_reader(env, *environment);
  keep_instance_map(env, constructor, *environment);
  status = napi_set_named_property(env, exports, "LayoutTree", constructor);
  if (status != napi_ok) return failure(status);
#ifdef PAVONA_LAYOUT_COUNTERS
  return register_counters(env, exports);
#else
  return {};
#endif
}

}  // namespace

EnvironmentData* environment_data(napi_env env) {
  if (void* kept = kept_instance_data()) return static_cast<EnvironmentData*>(kept);
  void* data = nullptr;
  if (napi_get_instance_data(env, &data) != napi_ok) return nullptr;
  return static_cast<EnvironmentData*>(data);
}

}  // namespace pavona::addon

// The Node-API version the module asks for: see kModuleApiVersion, and the
// finalizers above.
// The Node-API headers name both entry points for the platform (the WebAssembly build's differ).
extern "C" NAPI_MODULE_EXPORT std::int32_t NODE_API_MODULE_GET_API_VERSION() {
  return pavona::addon::kModuleApiVersion;
}

extern "C" NAPI_MODULE_EXPORT napi_value NAPI_MODULE_INITIALIZER(napi_env env, napi_value exports) {
  pavona::addon::bind_node_api_to_host();
  if (auto registered = pavona::addon::register_class(env, exports); !registered) {
    pavona::addon::throw_record(env, registered.take_error());
  }
  return exports;
}
